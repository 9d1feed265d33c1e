// The window system chosen before the application starts.
#include "platform/ui/WindowSystem.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// QT_QPA_PLATFORM becomes xcb when it is unset and both WAYLAND_DISPLAY and DISPLAY are set,
// whatever XDG_SESSION_TYPE says. A value the user set, a missing DISPLAY or a missing
// WAYLAND_DISPLAY leaves it as it was.
TEST(WindowSystem, AWaylandSessionRunsThroughX11UnlessTheUserChose) {
    struct Case {
        const char* platform;  // QT_QPA_PLATFORM before, null = unset
        const char* sessionType;
        const char* waylandDisplay;
        const char* display;
        const char* expected;  // after, null = unset
    } cases[] = {
        {nullptr, "wayland", "wayland-0", ":0", "xcb"},
        {nullptr, nullptr, "wayland-0", ":0", "xcb"},
        {"wayland", "wayland", "wayland-0", ":0", "wayland"},  // the user's choice stands
        {nullptr, "wayland", "wayland-0", nullptr, nullptr},   // no XWayland: Wayland it is
        {nullptr, "x11", nullptr, ":0", nullptr},
    };
    // Each case sets or unsets all four variables through ScopedEnv before the call, so the result
    // depends only on that case's values.
    for (const Case& c : cases) {
        testenv::ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        testenv::ScopedEnv session("XDG_SESSION_TYPE", c.sessionType);
        testenv::ScopedEnv wayland("WAYLAND_DISPLAY", c.waylandDisplay);
        testenv::ScopedEnv display("DISPLAY", c.display);
        platform::PreferX11OnWayland();
        const char* now = std::getenv("QT_QPA_PLATFORM");
        if (c.expected)
            EXPECT_STREQ(now, c.expected) << (c.sessionType ? c.sessionType : "-");
        else
            EXPECT_EQ(now, nullptr) << (c.sessionType ? c.sessionType : "-");
    }
}
