#pragma once
// A StatusNotifierItem tray as KDE Plasma, GNOME's AppIndicator extension and most current
// panels offer one, on a private session bus: Debian's status-notifier-watcher and the bar
// gtk-sni-tray-standalone, its icons lined up from the top left corner.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

namespace testenv {

class StatusNotifierTray {
public:
    static constexpr int kIconSize = 30;

    StatusNotifierTray();
    ~StatusNotifierTray();
    StatusNotifierTray(const StatusNotifierTray&) = delete;
    StatusNotifierTray& operator=(const StatusNotifierTray&) = delete;

    // Empty when every tool is there; otherwise the one missing.
    static QString MissingTool();
    // True once the bar shows and its host is registered with the watcher.
    bool Up() const { return up_; }
    // The private bus's address, for the program's environment.
    const QString& BusAddress() const { return address_; }
    qint64 BarProcess() const { return tray_.processId(); }
    // Where the bar shows the first icon, once it is drawn and holds still (the bar has laid it
    // out where a click goes); empty if that never happens.
    QRect WaitForIcon() const;
    // A method call on the private bus through dbus-send; its printed reply.
    QString Ask(const QStringList& call) const;

private:
    QProcess bus_;
    QProcess watcher_;
    QProcess tray_;
    QString address_;
    bool up_ = false;
};

}  // namespace testenv
