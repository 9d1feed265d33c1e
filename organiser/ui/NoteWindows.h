#pragma once
// The table of open entry windows (key → window) that the board owns and hands the
// entry-window commands to: open a window, start a card's alarm, forget a closed window.
#include "organiser/ui/NoteDlg.h"
#include "platform/Types.h"
#include "platform/ui/CommandPayload.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QScreen;

namespace organiser {

class CNoteWindows {
public:
    // Commands between the entry windows and the board.
    static constexpr platform::UINT ID_NOTE_CLOSED = 140;
    static constexpr platform::UINT ID_OPEN_ENTRY_WINDOW = 143;
    static constexpr platform::UINT ID_BIRTHDAY_CLOSED = 145;
    static constexpr platform::UINT ID_REMINDER_DUE = 147;
    // What each carries: the closing window's key, or the entry.
    static constexpr platform::TypedCommand<std::string> kNoteClosed{ID_NOTE_CLOSED};
    static constexpr platform::TypedCommand<CActionEntry> kOpenEntryWindow{ID_OPEN_ENTRY_WINDOW};
    static constexpr platform::TypedCommand<std::string> kBirthdayClosed{ID_BIRTHDAY_CLOSED};
    static constexpr platform::TypedCommand<CActionEntry> kReminderDue{ID_REMINDER_DUE};

    struct Hooks {
        // Closing windows report here (the board sends the closing commands to itself).
        std::function<void(platform::TypedCommand<std::string> command, const std::string& key)> sendCommand;
        // Refills the board's birthday list after a card has closed.
        std::function<void()> refillBirthdayList;
        std::function<void(int waveId)> playSound;
        // The desktop's window tree; null takes the session's.
        std::shared_ptr<platform::WindowTree> tree;
    };

    explicit CNoteWindows(Hooks hooks);
    ~CNoteWindows();
    CNoteWindows(const CNoteWindows&) = delete;
    CNoteWindows& operator=(const CNoteWindows&) = delete;

    // Adds the four commands above to the board's command table.
    void RegisterCommands(platform::CommandTable& table);

    // Opens the entry's window unless its key has one (143).
    void Open(const CActionEntry& entry);
    // Starts the alarm of the entry's card unless it has started (147).
    void Alarm(const CActionEntry& entry);
    // A window has closed: its key leaves the table; a birthday's refills the list first (140, 145).
    void Closed(const std::string& key, bool birthday);

    // The application title, "N" (note) or "T" (birthday), "ID:" and the id.
    static std::string EntryKey(const CActionEntry& entry);

    // Opens a window for every entry of the stores, store by store in their order, a few at a
    // time from the event loop, so that the program answers while thousands open. An entry
    // deleted or already given a window meanwhile is passed over.
    void OpenInBatches(const std::vector<CAction*>& stores);
    // Stored entries still waiting for their windows.
    std::size_t Waiting() const { return waiting_.size(); }

    // The end of the program: every window stores its entry into its store (not the file)
    // and closes; entries still waiting get no window; the table is empty afterwards.
    void StoreAll();
    // The same in two steps, so that the files can be written before the windows go: every
    // window stores its entry and stays; entries still waiting get no window.
    void StoreEntries();
    // Then every window goes without storing again; the table is empty afterwards.
    void CloseAll();

    CNoteDlg* Find(const std::string& key) const;
    // Forgets a window and lets it go without storing anything.
    void Drop(const std::string& key);
    const std::map<std::string, QPointer<CNoteDlg>>& Windows() const { return windows_; }

private:
    void OpenNextBatch();
    void WatchScreen(QScreen* screen);
    void KeepAllOnScreen();

    Hooks hooks_;
    std::map<std::string, QPointer<CNoteDlg>> windows_;
    QObject screenWatch_;  // ends the screen connections with the table
    struct QueuedEntry {
        CAction* store;
        std::int32_t id;
    };
    std::deque<QueuedEntry> waiting_;
    QTimer batches_;
};

}  // namespace organiser
