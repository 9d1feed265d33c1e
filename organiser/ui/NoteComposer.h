#pragma once
// The note written on the board's Note page: kept in the notes store while it is written,
// and a note of its own, with its window, when the page is left.
#include "organiser/NoteDraft.h"

#include <functional>
#include <string>

class QTextEdit;

namespace organiser {

class CAction;
class CNoteWindows;

// What the board's page controller asks of the Note page.
class NotePage {
public:
    virtual ~NotePage() = default;
    // The page is left: what was written becomes a note with its window.
    virtual void StoreEditedNote() = 0;
};

class NoteComposer : public NotePage {
public:
    // `stopKeeping` cancels a pending Keep (the board's draft timer).
    NoteComposer(CAction& notes, CNoteWindows& windows, std::function<void()> stopKeeping);

    // The page's text field, once it is made; null until then.
    void SetField(QTextEdit* text) { text_ = text; }
    // The text as the user wrote it (display form, filtered); empty for the hint.
    std::string EditedText() const;
    // Typing has stopped: the text is kept as it stands.
    void Keep();
    void StoreEditedNote() override;

private:
    NoteDraft draft_;
    CNoteWindows& windows_;
    std::function<void()> stopKeeping_;
    QTextEdit* text_ = nullptr;
};

}  // namespace organiser
