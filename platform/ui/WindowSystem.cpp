/*
 * Chooses X11 through XWayland by setting QT_QPA_PLATFORM to xcb, and only when nothing has set
 * that variable already.
 */
#include "platform/ui/WindowSystem.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void PreferX11OnWayland() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    // Either sign counts as a Wayland session.
    const bool wayland = qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (wayland && !qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace platform
