// X11Input on the test display: a relative move moves the pointer by as much.
#include "platform/x11/x11_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Xlib's macros (None, Bool, Status) would clash with the test framework's names: included last.
#include <X11/Xlib.h>

namespace {

struct Pointer {
    int x = 0, y = 0;
};

Pointer pointerOf(Display* d)
{
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

TEST(X11Input, RelativeMovesReachThePointer)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        GTEST_SKIP() << "no display";
    platform::X11Input input;
    ASSERT_TRUE(input.available());
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 200, 200);
    XSync(d, False);
    input.moveBy(5, -7);
    Pointer p = pointerOf(d);
    for (int i = 0; i < 4000 && (p.x != 205 || p.y != 193); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        p = pointerOf(d);
    }
    EXPECT_EQ(p.x, 205);
    EXPECT_EQ(p.y, 193);
    input.click(platform::X11Input::Button::Left);
    input.type(platform::X11Input::Key::Tab);
    XCloseDisplay(d);
}

} // namespace
