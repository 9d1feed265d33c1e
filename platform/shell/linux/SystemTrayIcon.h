#pragma once
// The tray icon through QSystemTrayIcon (StatusNotifierItem or XEmbed, whichever the
// desktop offers).
#include "platform/shell/TrayIcon.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

namespace platform {

// What a host's activation of the icon means in the mouse messages of the tray's owner.
// A StatusNotifierItem host (KDE Plasma, GNOME's AppIndicator extension, most current
// panels) reports every click as one activation and never a double click: there the
// activation is the restore gesture. An XEmbed tray reports a single click as a trigger
// and keeps its double click. 0: nothing to report.
// A StatusNotifierItem host with the icon's own menu shows that menu on a right click; a
// Context activation then is no right click of ours.
UINT TrayActivationMessage(QSystemTrayIcon::ActivationReason reason, bool statusNotifierHost, bool ownMenu = false);
// Whether the session has a StatusNotifierItem host, which Qt then uses for the icon.
bool StatusNotifierHostPresent();

class SystemTrayIcon : public QObject, public TrayIcon {
public:
    SystemTrayIcon();
    ~SystemTrayIcon() override;

    bool Add(const QIcon& icon, const std::string& tip) override;
    bool Delete() override;
    bool IsShown() const override { return icon_.isVisible(); }
    bool HostAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    QRect Geometry() const override;
    void SetMenu(std::function<std::vector<TrayMenuItem>()> items, std::function<void(UINT)> chosen) override;

    // The menu a StatusNotifierItem host is given (tests look at it); null on an XEmbed tray.
    QMenu* ExportedMenu() { return icon_.contextMenu(); }
    // Fills the exported menu from the items now.
    void RefreshMenu();

private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    void WatchForHost();

    QMenu menu_;
    QSystemTrayIcon icon_;
    bool statusNotifierHost_;  // fixed, as Qt's choice of the icon's kind is, at creation
    QTimer hostWatch_;         // a panel started after us is noticed by polling
};

}  // namespace platform
