/*
 * Shows the tray icon through QSystemTrayIcon and turns its activations and menu choices into the
 * owner's notifications. The constructor checks once for a StatusNotifierItem host; that answer
 * decides whether a menu is exported and how clicks translate. When no tray is available, Add
 * starts a three-second poll that reports the host's arrival once; RefreshMenu rebuilds or updates
 * the exported menu from the owner's items.
 */
#include "platform/shell/linux/SystemTrayIcon.h"

#include "platform/TextCodec.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>

namespace platform {

UINT TrayActivationMessage(QSystemTrayIcon::ActivationReason reason, bool statusNotifierHost, bool ownMenu) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick: return WM_LBUTTONDBLCLK;
        // Example: a right click on a StatusNotifierItem host that shows our menu gives 0, since
        // the host has already opened it; without our menu it gives WM_RBUTTONDOWN.
        case QSystemTrayIcon::Context: return statusNotifierHost && ownMenu ? 0 : WM_RBUTTONDOWN;
        case QSystemTrayIcon::Trigger: return statusNotifierHost ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        default: return 0;
    }
}

bool StatusNotifierHostPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // No session bus, or no watcher service on it, means no host.
    if (!bus.isConnected() || !bus.interface()) return false;
    const QString service = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.interface()->isServiceRegistered(service)) return false;
    QDBusInterface watcher(service, QStringLiteral("/StatusNotifierWatcher"), service, bus);
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

SystemTrayIcon::SystemTrayIcon() : statusNotifierHost_(StatusNotifierHostPresent()) {
    connect(&icon_, &QSystemTrayIcon::activated, this, &SystemTrayIcon::OnActivated);
    connect(&menu_, &QMenu::aboutToShow, this, &SystemTrayIcon::RefreshMenu);
    hostWatch_.setInterval(3000);
    connect(&hostWatch_, &QTimer::timeout, this, &SystemTrayIcon::WatchForHost);
}

SystemTrayIcon::~SystemTrayIcon() { icon_.hide(); }

void SystemTrayIcon::SetMenu(std::function<std::vector<TrayMenuItem>()> items, std::function<void(UINT)> chosen) {
    TrayIcon::SetMenu(std::move(items), std::move(chosen));
    // Exported only to a StatusNotifierItem host, which otherwise shows an empty menu; an
    // XEmbed tray leaves the right click to the board's own menu.
    if (!statusNotifierHost_) return;
    RefreshMenu();
    icon_.setContextMenu(&menu_);
}

void SystemTrayIcon::RefreshMenu() {
    const std::vector<TrayMenuItem> items = MenuItems();
    // The same entries are updated in place, so a host that already has the menu's layout
    // sees only changed texts and check marks.
    QList<QAction*> actions = menu_.actions();
    bool same = actions.size() == static_cast<qsizetype>(items.size());
    // The layout counts as the same only when the count and every separator position match; four
    // entries with a separator third still match after a text change.
    for (qsizetype i = 0; same && i < actions.size(); ++i) same = actions[i]->isSeparator() == items[i].separator;
    if (!same) {
        menu_.clear();
        for (const TrayMenuItem& item : items) {
            if (item.separator) {
                menu_.addSeparator();
                continue;
            }
            QAction* action = menu_.addAction(QString());
            // Queued: the command may hide the icon and so change this menu.
            connect(action, &QAction::triggered, this, [this, action] {
                // The command is read from the action's data when it fires, so in-place updates
                // keep it current.
                const UINT command = action->data().toUInt();
                QMetaObject::invokeMethod(
                    this,
                    [this, command] {
                        NotifyMenuChosen(command);
                        // Refreshed after the command so the check marks show its effect.
                        RefreshMenu();
                    },
                    Qt::QueuedConnection);
            });
        }
        actions = menu_.actions();
    }
    for (qsizetype i = 0; i < actions.size(); ++i) {
        // Actions and items now have the same count, so the index pairs them one to one.
        const TrayMenuItem& item = items[static_cast<std::size_t>(i)];
        if (item.separator) continue;
        actions[i]->setText(ToQString(item.text));
        actions[i]->setData(item.command);
        actions[i]->setCheckable(item.checkable);
        actions[i]->setChecked(item.checked);
    }
}

bool SystemTrayIcon::Add(const QIcon& icon, const std::string& tip) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // With no tray, polling starts and the owner hears of the host later through WatchForHost.
        hostWatch_.start();
        return false;
    }
    hostWatch_.stop();
    // The states of the toggles as they are when the icon shows.
    if (icon_.contextMenu()) RefreshMenu();
    icon_.setIcon(icon);
    icon_.setToolTip(ToQString(tip));
    icon_.show();
    return true;
}

bool SystemTrayIcon::Delete() {
    hostWatch_.stop();
    icon_.hide();
    return true;
}

// Empty while the icon is hidden, the same as an unknown place.
QRect SystemTrayIcon::Geometry() const { return icon_.isVisible() ? icon_.geometry() : QRect(); }

void SystemTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    if (UINT message = TrayActivationMessage(reason, statusNotifierHost_, icon_.contextMenu() != nullptr))
        NotifyMouse(message);
}

void SystemTrayIcon::WatchForHost() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    // Stopped first so the host's arrival is reported only once.
    hostWatch_.stop();
    NotifyHostAppeared();
}

}  // namespace platform
