/*
 * Brings up a private system tray for tests in three steps: its own session bus, a
 * StatusNotifierWatcher on that bus, and a standalone tray bar. Each step is awaited before the
 * next starts. up_ turns true only when the bar has a window and the watcher reports a registered
 * host; any earlier failure returns early and leaves it false. Ask() queries the private bus. The
 * destructor stops the three processes in reverse order of start.
 */
#include "tests/support/TrayHost.h"

#include "tests/support/Desktop.h"
#include "tests/support/Wait.h"

#include <QImage>
#include <QStandardPaths>

namespace testenv {

// Returns the first tool not found on PATH, or empty when all are present.
QString StatusNotifierTray::MissingTool() {
    for (const char* tool : {"dbus-daemon", "dbus-send", "status-notifier-watcher", "gtk-sni-tray-standalone"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) return tool;
    return {};
}

QString StatusNotifierTray::Ask(const QStringList& call) const {
    // Every call targets the private bus by its address; --print-reply lets callers search the
    // reply text for "boolean true", and a failed call gives an empty string.
    return RunTool("dbus-send", QStringList{"--bus=" + address_, "--print-reply"} + call);
}

QRect StatusNotifierTray::WaitForIcon() const {
    // The bar is started with --top and --beginning, so the icon is looked for in the square at
    // the screen's top-left corner.
    const QRect icon(0, 0, kIconSize, kIconSize);
    QImage last;
    const bool still = WaitUntil([&] {
        const QImage now = Screenshot().copy(icon);
        // Settled means two consecutive captures are identical and not flat; the first round never
        // matches because `last` starts null.
        const bool same = !Flat(now) && now == last;
        last = now;
        return same;
    });
    return still ? icon : QRect();
}

StatusNotifierTray::StatusNotifierTray() {
    // --print-address=1 makes the daemon write the bus address on its standard output, and the
    // first line read here is that address.
    bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(5000)) return;
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    if (address_.isEmpty()) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    // The watcher first, so the bar's host can never register before there is one to take it.
    watcher_.setProcessEnvironment(env);
    watcher_.start("status-notifier-watcher", {});
    if (!watcher_.waitForStarted(5000)) return;
    // Waits until the watcher owns its well-known name on the bus.
    if (!WaitUntil(
            [&] {
                return Ask({"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                            "string:org.kde.StatusNotifierWatcher"})
                    .contains("boolean true");
            },
            30000))
        return;
    tray_.setProcessEnvironment(env);
    tray_.start("gtk-sni-tray-standalone", {"--top", "--beginning", "--size", QString::number(kIconSize)});
    if (!tray_.waitForStarted(5000)) return;
    // The bar is up once it shows and the watcher reports its host: a program started before
    // that finds no tray. A loaded machine can take a long while.
    up_ = WaitUntil([&] { return !ProcessWindows(tray_.processId()).isEmpty(); }, 30000) &&
          WaitUntil(
              [&] {
                  return Ask({"--dest=org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                              "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierWatcher",
                              "string:IsStatusNotifierHostRegistered"})
                      .contains("boolean true");
              },
              30000);
}

StatusNotifierTray::~StatusNotifierTray() {
    // Order: tray, watcher, then bus, so the bus outlives its clients; each gets terminate, then
    // kill after 5 seconds.
    for (QProcess* p : {&tray_, &watcher_, &bus_}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(5000)) p->kill();
        p->waitForFinished(5000);
    }
}

}  // namespace testenv
