// The X test extension behind X11Input: relative motion, button and key events, each flushed at once.
#include "platform/x11/x11_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace platform {

// Fakes pointer and key input over one display connection, which open makes on first use and each
// public call asks for before it sends. Display here is the class's own wrapper, hence ::Display
// for Xlib's type; it exists only once the connection and the extension are both there.
struct X11Input::Display {
    ::Display* x = nullptr;
};

X11Input::X11Input() = default;

X11Input::~X11Input()
{
    if (display_ && display_->x)
        XCloseDisplay(display_->x);
}

bool X11Input::open()
{
    if (tried_)
        return display_ && display_->x;
    // Set before the attempt, so a failure is remembered and later calls do not try the display
    // again.
    tried_ = true;
    ::Display* x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x, &event, &error, &major, &minor)) {
        XCloseDisplay(x);
        return false;
    }
    display_ = std::make_unique<Display>();
    display_->x = x;
    return true;
}

bool X11Input::available()
{
    return open();
}

void X11Input::moveBy(int dx, int dy)
{
    if (!open() || (dx == 0 && dy == 0))
        return;
    XTestFakeRelativeMotionEvent(display_->x, dx, dy, CurrentTime);
    XFlush(display_->x);
}

void X11Input::click(Button button)
{
    if (!open())
        return;
    XTestFakeButtonEvent(display_->x, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(display_->x, unsigned(button), False, CurrentTime);
    XFlush(display_->x);
}

void X11Input::type(Key key)
{
    if (!open())
        return;
    const KeyCode code = XKeysymToKeycode(display_->x, key == Key::Tab ? XK_Tab : XK_Return);
    // No key in the current keyboard mapping gives this symbol.
    if (code == 0)
        return;
    XTestFakeKeyEvent(display_->x, code, True, CurrentTime);
    XTestFakeKeyEvent(display_->x, code, False, CurrentTime);
    XFlush(display_->x);
}

} // namespace platform
