#pragma once
// The note being written on the board's Note page. It is kept in the notes store while the
// user writes (shortly after typing stops), so that a crash loses nothing, and becomes a
// note of its own, with its window, when the page is left.
#include "organiser/Action.h"
#include "organiser/ActionEntry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace organiser {

class NoteDraft {
public:
    explicit NoteDraft(CAction& notes) : notes_(notes) {}

    // Stores the text (display form, already filtered) as it stands and has the file written
    // in the background; an empty text takes a draft already stored away again.
    void Keep(const std::string& text);
    // The page is left with this text: the stored note, ready for its window, or nothing
    // when the text is empty. The next text written is a new note.
    std::optional<CActionEntry> Finish(const std::string& text);
    bool Stored() const { return id_ != 0; }

private:
    void Store(const std::string& text, bool inBackground);

    CAction& notes_;
    std::int32_t id_ = 0;
    std::string kept_;
};

}  // namespace organiser
