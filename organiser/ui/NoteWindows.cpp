#include "organiser/ui/NoteWindows.h"

#include "app/AppTitle.h"
#include "organiser/Action.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

namespace organiser {
namespace {

// Windows are opened for this long at a time before the event loop runs again: far below
// what a user notices as a delay to a click.
constexpr qint64 kBatchMs = 15;

}  // namespace

CNoteWindows::CNoteWindows(Hooks hooks) : hooks_(std::move(hooks)) {
    batches_.setSingleShot(true);
    batches_.setInterval(0);
    QObject::connect(&batches_, &QTimer::timeout, [this] { OpenNextBatch(); });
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
    // Windows still open belong to nobody now: they go without storing anything, the way
    // every window goes (hidden now, deleted from the event loop).
    for (auto& [key, window] : windows_)
        if (window) window->Discard();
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
    if (windows_.contains(key)) return;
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

void CNoteWindows::OpenInBatches(const std::vector<CAction*>& stores) {
    for (CAction* store : stores) {
        if (!store || !store->HasEntries()) continue;
        CActionEntry entry;
        while (store->Next(entry)) waiting_.push_back({store, entry.id});
    }
    if (!waiting_.empty()) batches_.start();
}

void CNoteWindows::OpenNextBatch() {
    QElapsedTimer slice;
    slice.start();
    while (!waiting_.empty() && slice.elapsed() < kBatchMs) {
        const QueuedEntry next = waiting_.front();
        waiting_.pop_front();
        // Looked up now: the entry may have been deleted or replaced since it was queued.
        CActionEntry entry;
        if (!next.store->FindById(next.id, entry)) continue;
        entry.kind = next.store->GetType();
        entry.store = next.store;
        Open(entry);
    }
    if (!waiting_.empty()) batches_.start();
}

void CNoteWindows::StoreEntries() {
    batches_.stop();
    waiting_.clear();
    for (auto& [key, window] : windows_)
        if (window) window->StoreEntry(false);
}

void CNoteWindows::CloseAll() {
    auto windows = std::move(windows_);
    windows_.clear();
    for (auto& [key, window] : windows)
        if (window) window->Discard();
}

void CNoteWindows::StoreAll() {
    // Entries still waiting stay in their stores as they are; they get no window now.
    batches_.stop();
    waiting_.clear();
    auto windows = std::move(windows_);
    windows_.clear();
    for (auto& [key, window] : windows)
        if (window) window->CloseForShutdown();
}

}  // namespace organiser
