/*
 * Turns the Note page's text field into a stored note: Keep hands the current text to the draft
 * while typing goes on, and StoreEditedNote cancels any pending keep, finishes the draft and opens
 * a window for the entry it returns.
 */
#include "organiser/ui/NoteComposer.h"

#include "app/Translator.h"
#include "organiser/ActionText.h"
#include "organiser/ui/NoteText.h"
#include "organiser/ui/NoteWindows.h"
#include "platform/ui/PlainText.h"

#include <QSignalBlocker>
#include <QTextEdit>

#include <optional>

namespace organiser {

NoteComposer::NoteComposer(CAction& notes, CNoteWindows& windows, std::function<void()> stopKeeping)
    : draft_(notes), windows_(windows), stopKeeping_(std::move(stopKeeping)) {}

std::string NoteComposer::EditedText() const {
    if (!text_) return {};
    std::string text = FromWidgetText(platform::ExactPlainText(*text_->document()));
    // The hint shown in an empty field counts as nothing written.
    if (text == app::Tr("<Comment>")) text.clear();
    return FilterText(text, '\0');
}

void NoteComposer::Keep() {
    if (text_) draft_.Keep(EditedText());
}

void NoteComposer::StoreEditedNote() {
    if (!text_) return;  // nothing was written
    // The pending keep is cancelled before the draft is finished, so it does not run on the
    // finished draft.
    if (stopKeeping_) stopKeeping_();
    const std::string text = EditedText();
    // Kept while it was written, the note is now one of its own: the same entry, once.
    std::optional<CActionEntry> entry = draft_.Finish(text);
    if (!text.empty()) {
        const QSignalBlocker quiet(text_);
        text_->clear();
    }
    if (entry) windows_.Open(*entry);
}

}  // namespace organiser
