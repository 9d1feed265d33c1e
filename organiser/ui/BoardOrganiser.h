#pragma once
// The board's organiser: the notes and birthday stores, their windows on the desktop, the
// birthday pages and the Note page. The board owns it, hands it the entry windows' commands
// and forwards the pages' work to the parts it holds.
#include "organiser/Action.h"
#include "organiser/ui/BirthdayManager.h"
#include "organiser/ui/NoteComposer.h"
#include "organiser/ui/NoteWindows.h"

#include <functional>
#include <memory>
#include <string>

namespace organiser {

class CBoardOrganiser {
public:
    struct Hooks {
        // The entry windows' closing commands, sent to the board.
        std::function<void(platform::TypedCommand<std::string> command, const std::string& key)> sendCommand;
        std::function<void(int waveId)> playSound;
        // Runs the reminder check after that many milliseconds.
        std::function<void(unsigned ms)> reminderTimer;
        // Cancels a pending keep of the Note page's text.
        std::function<void()> stopKeeping;
    };

    explicit CBoardOrganiser(Hooks hooks);
    CBoardOrganiser(const CBoardOrganiser&) = delete;
    CBoardOrganiser& operator=(const CBoardOrganiser&) = delete;

    // The entry windows' commands (140, 143, 145, 147).
    void RegisterCommands(platform::CommandTable& table) { windows_->RegisterCommands(table); }
    // Both stores, before anything can be saved over them.
    void Load();
    // Birthdays first, then notes, a few at a time.
    void OpenWindows();
    // The reminder timer: every due birthday alarms its card; the next check is at the start
    // of the next minute.
    void CheckReminders();
    // The end of the program: the note being written (when its page shows) is kept, every
    // window stores its entry, then both files are written.
    void Shutdown(bool notePageShown);

    CActionNotes& Notes() { return notes_; }
    CNoteWindows& Windows() { return *windows_; }
    CBirthdayManager& Birthdays() { return *birthdays_; }
    NoteComposer& NotePage() { return *notePage_; }

private:
    std::function<void(unsigned ms)> reminderTimer_;
    CActionNotes notes_;
    CActionTimer birthdayStore_;
    std::unique_ptr<CNoteWindows> windows_;
    std::unique_ptr<CBirthdayManager> birthdays_;
    std::unique_ptr<NoteComposer> notePage_;
};

}  // namespace organiser
