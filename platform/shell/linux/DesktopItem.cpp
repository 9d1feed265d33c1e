#include "platform/shell/DesktopItem.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace platform {
namespace {

// The window's own X window. QWidget::winId() may still name a window that a change of
// flags has replaced; the platform window knows the current one.
xcb_window_t NativeWindow(QWidget* window) {
    window->winId();  // makes the native window when there is none yet
    QWindow* handle = window->windowHandle();
    return static_cast<xcb_window_t>(handle ? handle->winId() : window->winId());
}

// The atoms the hints use, interned once per program: every request goes out before the
// first reply is read, so the whole set costs one round trip.
struct HintAtoms {
    xcb_atom_t state, skipTaskbar, skipPager, sticky, above, below, desktop;
};

const HintAtoms& Atoms(xcb_connection_t* c) {
    static xcb_connection_t* internedFor = nullptr;
    static HintAtoms atoms{};
    if (internedFor == c) return atoms;
    static constexpr const char* kNames[] = {
        "_NET_WM_STATE",       "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_STICKY",
        "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_BELOW",        "_NET_WM_DESKTOP"};
    constexpr std::size_t kCount = std::size(kNames);
    xcb_intern_atom_cookie_t cookies[kCount];
    for (std::size_t i = 0; i < kCount; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(kNames[i])), kNames[i]);
    xcb_atom_t values[kCount];
    for (std::size_t i = 0; i < kCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        values[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
    }
    atoms = {values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
    internedFor = c;
    return atoms;
}

// Writes _NET_WM_STATE of an unmapped window whole (the window manager reads it when it maps
// the window; Qt adds the states it manages and keeps ours) and puts it on every workspace.
// Nothing is read back, so this never waits on the server: a window that is not mapped has
// no states but those its flags give, and the one of them that matters here is written too.
void SetX11Hints(QWidget* window, bool below) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;  // Wayland and offscreen: the flags are all there is
    xcb_connection_t* c = x11->connection();
    const xcb_window_t id = NativeWindow(window);
    const HintAtoms& a = Atoms(c);
    std::vector<xcb_atom_t> atoms;
    for (xcb_atom_t atom : {below ? a.below : a.above, a.skipTaskbar, a.skipPager, a.sticky})
        if (atom != XCB_ATOM_NONE) atoms.push_back(atom);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a.state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()),
                        atoms.data());
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a.desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(c);
}

// A request to the window manager about a mapped window, as the EWMH conventions
// have it: sent to the root window.
void SendToWindowManager(xcb_connection_t* c, xcb_window_t id, xcb_atom_t type, uint32_t d0, uint32_t d1, uint32_t d2) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem) return;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = id;
    ev.type = type;
    ev.data.data32[0] = d0;
    ev.data.data32[1] = d1;
    ev.data.data32[2] = d2;
    ev.data.data32[3] = 1;  // from an ordinary application
    xcb_send_event(c, 0, screens.data->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
}

}  // namespace

void KeepOutOfTaskbar(QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window->isVisible()) return;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t id = NativeWindow(window);
    const HintAtoms& a = Atoms(c);
    const uint32_t add = 1;
    SendToWindowManager(c, id, a.state, add, a.skipTaskbar, a.skipPager);
    SendToWindowManager(c, id, a.state, add, a.sticky, 0);
    SendToWindowManager(c, id, a.desktop, 0xFFFFFFFF, 0, 0);
    xcb_flush(c);
}

void MakeDesktopItem(QWidget* window) {
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    window->setAttribute(Qt::WA_X11NetWmWindowTypeUtility, false);
    SetX11Hints(window, true);
}

void MakeAlertItem(QWidget* window) {
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SetX11Hints(window, false);
}

}  // namespace platform
