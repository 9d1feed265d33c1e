#pragma once
// The tray icon through QSystemTrayIcon (StatusNotifierItem or XEmbed, whichever the
// desktop offers).
#include "platform/shell/TrayIcon.h"

#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

namespace platform {

class SystemTrayIcon : public QObject, public TrayIcon {
public:
    SystemTrayIcon();
    ~SystemTrayIcon() override;

    bool Add(const QIcon& icon, const std::string& tip) override;
    bool Delete() override;
    bool IsShown() const override { return icon_.isVisible(); }
    bool HostAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    QRect Geometry() const override;

private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    void WatchForHost();

    QSystemTrayIcon icon_;
    QTimer hostWatch_;  // a panel started after us is noticed by polling
};

}  // namespace platform
