#include "organiser/ui/NoteWindows.h"

#include "app/AppTitle.h"

#include <QGuiApplication>
#include <QScreen>

namespace organiser {

CNoteWindows::CNoteWindows(Hooks hooks) : hooks_(std::move(hooks)) {
    // Screens come and go (a monitor unplugged, a resolution changed): no window is lost.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &screenWatch_, [this](QScreen* screen) {
        WatchScreen(screen);
        KeepAllOnScreen();
    });
    // Queued: the screen is still listed while it is being removed.
    QObject::connect(
        qGuiApp, &QGuiApplication::screenRemoved, &screenWatch_, [this] { KeepAllOnScreen(); }, Qt::QueuedConnection);
}

void CNoteWindows::WatchScreen(QScreen* screen) {
    QObject::connect(screen, &QScreen::availableGeometryChanged, &screenWatch_, [this] { KeepAllOnScreen(); });
}

void CNoteWindows::KeepAllOnScreen() {
    for (auto& [key, window] : windows_)
        if (window) window->KeepOnScreen();
}

CNoteWindows::~CNoteWindows() {
    // Windows still open belong to nobody now: they go without storing anything.
    for (auto& [key, window] : windows_)
        if (window) delete window.data();
}

std::string CNoteWindows::EntryKey(const CActionEntry& entry) {
    return std::string(kAppTitle) + (entry.kind == 2 ? "N" : "T") + "ID:" + std::to_string(entry.id);
}

void CNoteWindows::RegisterCommands(platform::CommandTable& table) {
    table.Add(kOpenEntryWindow, [this](const CActionEntry& entry) { Open(entry); });
    table.Add(kReminderDue, [this](const CActionEntry& entry) { Alarm(entry); });
    table.Add(kNoteClosed, [this](const std::string& key) { Closed(key, false); });
    table.Add(kBirthdayClosed, [this](const std::string& key) { Closed(key, true); });
}

void CNoteWindows::Closed(const std::string& key, bool birthday) {
    if (birthday && hooks_.refillBirthdayList) hooks_.refillBirthdayList();
    windows_.erase(key);
}

void CNoteWindows::Open(const CActionEntry& entry) {
    const std::string key = EntryKey(entry);
    if (windows_.count(key)) return;
    CNoteDlg::Hooks hooks;
    hooks.closed = [send = hooks_.sendCommand](const std::string& closedKey, int kind) {
        if (send) send(kind == 1 ? kBirthdayClosed : kNoteClosed, closedKey);
    };
    hooks.playSound = hooks_.playSound;
    auto* window = new CNoteDlg(std::move(hooks), hooks_.tree);
    window->Init(entry, key);
    windows_[key] = window;
    // Without a desktop the entry waits for the next start; its object stays in the table.
    if (window->CreateOnDesktop()) window->ShowOnDesktop();
}

void CNoteWindows::Alarm(const CActionEntry& entry) {
    CNoteDlg* window = Find(EntryKey(entry));
    if (window && !window->AlarmStarted()) window->StartAlarm();
}

CNoteDlg* CNoteWindows::Find(const std::string& key) const {
    auto it = windows_.find(key);
    return it == windows_.end() ? nullptr : it->second.data();
}

void CNoteWindows::Drop(const std::string& key) {
    auto it = windows_.find(key);
    if (it == windows_.end()) return;
    QPointer<CNoteDlg> window = it->second;
    windows_.erase(it);
    if (window) window->Discard();
}

void CNoteWindows::StoreAll() {
    auto windows = std::move(windows_);
    windows_.clear();
    for (auto& [key, window] : windows)
        if (window) window->CloseForShutdown();
}

}  // namespace organiser
