#include "platform/shell/DesktopItem.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Adds the states to _NET_WM_STATE of an unmapped window (the window manager reads them when
// it maps the window; Qt keeps states it does not manage itself) and puts it on every workspace.
void SetX11Hints(QWidget* window, bool below) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;  // Wayland and offscreen: the flags are all there is
    xcb_connection_t* c = x11->connection();
    const xcb_window_t id = NativeWindow(window);
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> wanted = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(c, "_NET_WM_STATE_SKIP_PAGER"),
                                      Atom(c, "_NET_WM_STATE_STICKY")};
    const xcb_atom_t drop = Atom(c, below ? "_NET_WM_STATE_ABOVE" : "_NET_WM_STATE_BELOW");
    std::vector<xcb_atom_t> atoms;
    if (xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    std::erase(atoms, drop);
    for (xcb_atom_t a : wanted)
        if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end()) atoms.push_back(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()),
                        atoms.data());
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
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
    xcb_send_event(c, 0, screens.data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
}

}  // namespace

void KeepOutOfTaskbar(QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window->isVisible()) return;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t id = NativeWindow(window);
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const uint32_t add = 1;
    SendToWindowManager(c, id, state, add, Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(c, "_NET_WM_STATE_SKIP_PAGER"));
    SendToWindowManager(c, id, state, add, Atom(c, "_NET_WM_STATE_STICKY"), 0);
    SendToWindowManager(c, id, Atom(c, "_NET_WM_DESKTOP"), 0xFFFFFFFF, 0, 0);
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
