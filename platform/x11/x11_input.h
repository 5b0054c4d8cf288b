// Synthesised pointer and key input on the X display (the X test extension): the system's input queue.
#pragma once

#include <memory>

namespace platform {

// One connection to the display named by DISPLAY, made when first needed. Without a display
// or the extension every call does nothing and available() is false. Calls from one thread
// at a time.
class X11Input {
public:
    X11Input();
    ~X11Input();
    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    bool available();
    // A relative pointer move, in pixels (y down the screen).
    void moveBy(int dx, int dy);
    enum class Button { Left = 1, Middle = 2, Right = 3 };
    // A press and a release.
    void click(Button button);
    enum class Key { Tab, Enter };
    void type(Key key);

private:
    struct Display;
    std::unique_ptr<Display> display_;
    bool tried_ = false;
    bool open();
};

} // namespace platform
