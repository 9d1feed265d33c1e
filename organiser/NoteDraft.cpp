#include "organiser/NoteDraft.h"

#include "platform/OleDateTime.h"

namespace organiser {

void NoteDraft::Keep(const std::string& text) { Store(text, true); }

void NoteDraft::Store(const std::string& text, bool inBackground) {
    auto save = [&] {
        if (inBackground)
            notes_.SaveInBackground();
        else
            notes_.Save();
    };
    if (id_ != 0 && text == kept_) {
        if (!inBackground) save();  // leaving the page writes the file, as it always has
        return;
    }
    CActionEntry entry;
    const bool stored = id_ != 0 && notes_.FindById(id_, entry);
    if (text.empty()) {
        if (stored && notes_.DeleteById(id_)) save();
        id_ = 0;
        kept_.clear();
        return;
    }
    if (stored) {
        notes_.DeleteById(id_);  // stored again with the same id and date, now last
    } else {
        entry = CActionEntry();
        entry.date = platform::COleDateTime::GetCurrentTime();
    }
    if (!notes_.Root()) notes_.StartEmpty();
    entry.SetText(text);
    notes_.Add(entry);
    id_ = entry.id;
    kept_ = text;
    save();  // in the background while typing: typing never waits on the disk
}

std::optional<CActionEntry> NoteDraft::Finish(const std::string& text) {
    Store(text, false);
    if (id_ == 0) return std::nullopt;
    CActionEntry entry;
    const bool found = notes_.FindById(id_, entry);
    id_ = 0;
    kept_.clear();
    if (!found) return std::nullopt;
    entry.kind = notes_.GetType();
    entry.store = &notes_;
    return entry;
}

}  // namespace organiser
