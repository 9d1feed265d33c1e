// Desktop items on a real X server with a window manager: setting their hints never waits on
// the server once the program has its atoms (that the window manager sees them, the notes'
// and cards' end-to-end tests show).
#include "platform/shell/DesktopItem.h"
#include "tests/support/Wait.h"
#include "tests/support/XcbRoundTrips.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Native(QWidget& w) {
    return static_cast<xcb_window_t>(w.windowHandle() ? w.windowHandle()->winId() : w.winId());
}

xcb_atom_t Intern(const char* name) {
    xcb_connection_t* c = Connection();
    auto* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The 32-bit values of a window property.
std::vector<uint32_t> Property(QWidget& w, const char* name, xcb_atom_t type) {
    xcb_connection_t* c = Connection();
    std::vector<uint32_t> values;
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, Native(w), Intern(name), type, 0, 64), nullptr);
    if (reply && reply->format == 32) {
        auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

std::set<std::string> States(QWidget& w) {
    xcb_connection_t* c = Connection();
    std::set<std::string> names;
    for (uint32_t atom : Property(w, "_NET_WM_STATE", XCB_ATOM_ATOM)) {
        auto* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
        if (reply) names.emplace(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
        std::free(reply);
    }
    return names;
}

// A window as the note windows have it before their hints: flags given, native window made,
// so what the hints themselves cost is all that is counted.
std::unique_ptr<QWidget> PreparedWindow(Qt::WindowFlags stay) {
    auto w = std::make_unique<QWidget>();
    w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | stay);
    w->resize(146, 165);
    w->winId();
    return w;
}

}  // namespace

TEST(DesktopItem, HintsAreSetWithoutWaitingOnTheServer) {
    ASSERT_NE(Connection(), nullptr) << "needs the xcb platform on an X display";
    std::vector<std::unique_ptr<QWidget>> windows;
    // The program's first desktop item may intern the atoms: all in one round trip.
    windows.push_back(PreparedWindow(Qt::WindowStaysOnBottomHint));
    testenv::XcbTraffic before = testenv::XcbCounts();
    platform::MakeDesktopItem(windows.back().get());
    testenv::XcbTraffic first = testenv::XcbCounts() - before;
    EXPECT_LE(first.roundTrips, 1);
    EXPECT_GE(first.requests, 2);  // the two properties at least

    for (int i = 0; i < 20; ++i) {
        windows.push_back(PreparedWindow(Qt::WindowStaysOnBottomHint));
        before = testenv::XcbCounts();
        platform::MakeDesktopItem(windows.back().get());
        testenv::XcbTraffic each = testenv::XcbCounts() - before;
        EXPECT_EQ(each.roundTrips, 0) << "window " << i;
        EXPECT_EQ(each.waits, 0) << "window " << i;
    }
    // Lifting one above every window and asking again for the taskbar: no wait either.
    auto alert = PreparedWindow(Qt::WindowStaysOnTopHint);
    before = testenv::XcbCounts();
    platform::MakeAlertItem(alert.get());
    EXPECT_EQ((testenv::XcbCounts() - before).waits, 0);
    alert->show();
    ASSERT_TRUE(testenv::WaitUntil([&] { return alert->isVisible() && !States(*alert).empty(); }));
    before = testenv::XcbCounts();
    platform::KeepOutOfTaskbar(alert.get());
    EXPECT_EQ((testenv::XcbCounts() - before).waits, 0);
}
