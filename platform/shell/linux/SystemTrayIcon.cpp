#include "platform/shell/linux/SystemTrayIcon.h"

#include "platform/TextCodec.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>

namespace platform {

UINT TrayActivationMessage(QSystemTrayIcon::ActivationReason reason, bool statusNotifierHost) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick: return WM_LBUTTONDBLCLK;
        case QSystemTrayIcon::Context: return WM_RBUTTONDOWN;
        case QSystemTrayIcon::Trigger: return statusNotifierHost ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        default: return 0;
    }
}

bool StatusNotifierHostPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QString service = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.interface()->isServiceRegistered(service)) return false;
    QDBusInterface watcher(service, QStringLiteral("/StatusNotifierWatcher"), service, bus);
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

SystemTrayIcon::SystemTrayIcon() : statusNotifierHost_(StatusNotifierHostPresent()) {
    connect(&icon_, &QSystemTrayIcon::activated, this, &SystemTrayIcon::OnActivated);
    hostWatch_.setInterval(3000);
    connect(&hostWatch_, &QTimer::timeout, this, &SystemTrayIcon::WatchForHost);
}

SystemTrayIcon::~SystemTrayIcon() { icon_.hide(); }

bool SystemTrayIcon::Add(const QIcon& icon, const std::string& tip) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        hostWatch_.start();
        return false;
    }
    hostWatch_.stop();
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

QRect SystemTrayIcon::Geometry() const { return icon_.isVisible() ? icon_.geometry() : QRect(); }

void SystemTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    if (UINT message = TrayActivationMessage(reason, statusNotifierHost_)) NotifyMouse(message);
}

void SystemTrayIcon::WatchForHost() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    hostWatch_.stop();
    NotifyHostAppeared();
}

}  // namespace platform
