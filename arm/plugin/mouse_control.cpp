// The mouse-control state machine: reference pose, long and short presses, pointer moves, clicks and keys.
#include "arm/plugin/mouse_control.h"
#include "platform/log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace quendaarm {
namespace {

// To the nearest integer, halves away from zero.
int rounded(double v) { return int(std::lround(v)); }

} // namespace

MouseControl::MouseControl(InputSink& sink, std::function<uint32_t()> milliseconds)
    : sink_(sink), milliseconds_(std::move(milliseconds))
{
    // The clock is called already during construction, so the function passed in must not be
    // empty.
    pressTime_ = milliseconds_();
}

// The reference pose and the forced level survive a reset, so a forced level 2 can go on from the
// earlier reference.
void MouseControl::reset()
{
    active_ = pressedNow_ = pressedBefore_ = false;
    std::memset(previous_, 0, sizeof previous_);
    pressTime_ = milliseconds_();
    overlay_ = kOverlayHidden;
}

// Ends a press while control is active. A long press takes a new reference and, unless a level is
// forced, switches control off; a short one becomes a click or a key.
void MouseControl::release(const double pose[16], bool mouseMode, uint32_t held)
{
    overlay_ = kOverlayHidden;
    if (held > kLongPressMs) {
        std::memcpy(reference_, pose, sizeof reference_);
        referenceTaken_ = true;
        if (forced_ < 0) {
            active_ = false;
            platform::log("Stop Mouse Control by QuendaArm\n");
        }
        return;
    }
    // The buttons are already up in this step, so the previous step's states tell which one it
    // was. The third button clicks even in keys mode.
    if (mouseMode || previous_[2]) {
        sink_.click(previous_[1]       ? InputSink::Button::Left
                        : previous_[0] ? InputSink::Button::Right
                                       : InputSink::Button::Middle);
    } else {
        sink_.type(previous_[1] ? InputSink::Key::Tab : InputSink::Key::Enter);
    }
}

void MouseControl::step(const double pose[16], const uint8_t buttons[3], int setting)
{
    if (!pose || !buttons) {
        reset();
        return;
    }
    if (setting == kMouseControlNothing && forced_ <= 0)
        return;
    pressedNow_ = buttons[0] || buttons[1] || buttons[2];
    bool mouseMode = setting == kMouseControlMouse;
    if (forced_ > 0) {
        // Level 1 takes the present pose as reference, level 2 keeps an earlier one if there is
        // any. Adding the mark turns 1 into 257, so this runs once until clearForcedMark() takes
        // it off.
        if ((forced_ == 1 || forced_ == 2) && !active_) {
            if (forced_ == 1 || !referenceTaken_) {
                std::memcpy(reference_, pose, sizeof reference_);
                referenceTaken_ = true;
            }
            active_ = true;
            forced_ += kForcedMark;
        }
        mouseMode = true;
    }
    const uint32_t now = milliseconds_();
    const bool freshPress = pressedNow_ && !pressedBefore_;
    const bool released = !pressedNow_ && pressedBefore_;
    if (freshPress)
        pressTime_ = now;
    // Unsigned subtraction stays right when the clock wraps: pressed at 4294967040 and now at 256
    // gives 512 ms.
    const uint32_t held = now - pressTime_;
    if (active_) {
        const double delta[3] = {pose[12] - reference_[12], pose[13] - reference_[13], pose[14] - reference_[14]};
        // Rotation columns 0 and 1 of the reference: its x and y axes.
        const double alongY = reference_[4] * delta[0] + reference_[5] * delta[1] + reference_[6] * delta[2];
        const double alongX = reference_[0] * delta[0] + reference_[1] * delta[1] + reference_[2] * delta[2];
        // Five pixels per millimetre: 2 mm along the reference's x axis moves the pointer 10 down,
        // 2 mm along its y axis 10 to the left.
        sink_.moveBy(rounded(-5 * alongY), rounded(5 * alongX));
        // Only the translation moves on, so each step sends the movement since the last one while
        // the axes stay those of the reference.
        reference_[12] = pose[12], reference_[13] = pose[13], reference_[14] = pose[14];
        if (pressedNow_ && forced_ < 0 && held > kLongPressMs)
            overlay_ = mouseMode ? kOverlayMouseDisabled : kOverlayKeysDisabled;
        if (released)
            release(pose, mouseMode, held);
    } else {
        if (pressedNow_ && forced_ < 0 && held > kLongPressMs)
            overlay_ = mouseMode ? kOverlayMouseEnabled : kOverlayKeysEnabled;
        if (released) {
            overlay_ = kOverlayHidden;
            if (held > kLongPressMs) {
                std::memcpy(reference_, pose, sizeof reference_);
                referenceTaken_ = true;
                if (forced_ < 0) {
                    active_ = true;
                    platform::log("Start Mouse Control by QuendaArm\n");
                }
            }
        }
    }
    pressedBefore_ = pressedNow_;
    std::memcpy(previous_, buttons, sizeof previous_);
}

} // namespace quendaarm
