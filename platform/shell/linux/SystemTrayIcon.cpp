#include "platform/shell/linux/SystemTrayIcon.h"

#include "platform/TextCodec.h"

namespace platform {

SystemTrayIcon::SystemTrayIcon() {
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
    switch (reason) {
        case QSystemTrayIcon::DoubleClick: NotifyMouse(WM_LBUTTONDBLCLK); break;
        case QSystemTrayIcon::Context: NotifyMouse(WM_RBUTTONDOWN); break;
        case QSystemTrayIcon::Trigger: NotifyMouse(WM_LBUTTONDOWN); break;
        default: break;
    }
}

void SystemTrayIcon::WatchForHost() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    hostWatch_.stop();
    NotifyHostAppeared();
}

}  // namespace platform
