// Mouse control: the arm as a pointing device while the host is not measuring (probe moves, clicks, Tab/Enter).
//
// A long press (more than 500 ms) toggles it, announced by an overlay; short presses click or
// type. The pointer and key events go to an `InputSink`; the overlay selection is a number a
// window layer may show (none is built here). Used under the plug-in's driver lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quendaarm {

// Where synthesised input goes: the system's input queue in a desktop session, a recorder in tests.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void moveBy(int dx, int dy) = 0;
    enum class Button {
        Left,
        Right,
        Middle
    };
    virtual void click(Button button) = 0;
    enum class Key {
        Tab,
        Enter
    };
    virtual void type(Key key) = 0;
};

// Overlay selections.
inline constexpr int kOverlayHidden = -1;
inline constexpr int kOverlayMouseEnabled = 1;
inline constexpr int kOverlayMouseDisabled = 2;
inline constexpr int kOverlayKeysEnabled = 3;
inline constexpr int kOverlayKeysDisabled = 4;
// Settings ("MouseControl").
inline constexpr int kMouseControlNothing = 0;
inline constexpr int kMouseControlMouse = 1;
inline constexpr int kMouseControlKeys = 2;
inline constexpr uint32_t kLongPressMs = 500;
inline constexpr int kForcedMark = 256;

class MouseControl {
public:
    // The sink and the millisecond clock are observed, not owned: they must outlive the object.
    MouseControl(InputSink& sink, std::function<uint32_t()> milliseconds);

    // The reset form (no pose, no buttons).
    void reset();
    // One step: the pose (column-major 16 doubles), the three button states, the setting.
    void step(const double pose[16], const uint8_t buttons[3], int setting);
    // `SetParameter` "ForceMouseControl"; EndAcquisition's removal of the activation mark.
    void setForcedLevel(int level) { forced_ = level; }
    int forcedLevel() const { return forced_; }
    void clearForcedMark()
    {
        if (forced_ >= kForcedMark)
            forced_ -= kForcedMark;
    }
    void deactivate() { active_ = false; }

    bool active() const { return active_; }
    int overlay() const { return overlay_; }

private:
    void release(const double pose[16], bool mouseMode, uint32_t held);

    InputSink& sink_;
    std::function<uint32_t()> milliseconds_;
    bool active_ = false;
    double reference_[16] = {};
    bool referenceTaken_ = false;
    bool pressedNow_ = false, pressedBefore_ = false;
    uint32_t pressTime_ = 0;
    uint8_t previous_[3] = {};
    std::atomic<int> overlay_{kOverlayHidden}; // read by the overlay windows' thread
    int forced_ = -1;
};

} // namespace quendaarm
