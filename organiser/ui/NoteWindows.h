#pragma once
// The table of open entry windows (key → window) that the board owns and hands the
// entry-window commands to: open a window, start a card's alarm, forget a closed window.
#include "organiser/ui/NoteDlg.h"
#include "platform/Types.h"

#include <QObject>
#include <QPointer>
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

    struct Hooks {
        // Closing windows report here (the board sends the closing commands to itself).
        std::function<void(platform::UINT command, const std::string& key)> sendCommand;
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

    // The commands this table handles, for the board's command table.
    static std::vector<platform::UINT> Commands();
    // Runs one of Commands(); lParam carries an entry (143, 147) or a key text (140, 145).
    bool OnCommand(platform::UINT id, platform::LPARAM lParam);

    // The application title, "N" (note) or "T" (birthday), "ID:" and the id.
    static std::string EntryKey(const CActionEntry& entry);

    // The end of the program: every window stores its entry into its store (not the file)
    // and closes; the table is empty afterwards.
    void StoreAll();

    CNoteDlg* Find(const std::string& key) const;
    // Forgets a window and lets it go without storing anything.
    void Drop(const std::string& key);
    const std::map<std::string, QPointer<CNoteDlg>>& Windows() const { return windows_; }

private:
    void Open(const CActionEntry& entry);
    void Alarm(const CActionEntry& entry);

    void WatchScreen(QScreen* screen);
    void KeepAllOnScreen();

    Hooks hooks_;
    std::map<std::string, QPointer<CNoteDlg>> windows_;
    QObject screenWatch_;  // ends the screen connections with the table
};

}  // namespace organiser
