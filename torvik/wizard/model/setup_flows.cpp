// The button logic of the three-point dialog and the finishing rule of the reference-mark dialog.
#include "torvik/wizard/model/setup_flows.h"

namespace torvik::wizard {

FramePointTaker::Step FramePointTaker::step(bool pressed)
{
    if (!pressed) {
        latch_ = false;
        return points_ == 3 ? Step::Done : Step::Nothing;
    }
    if (latch_ || points_ == 3)
        return Step::Nothing;
    latch_ = true;
    ++points_;
    return Step::PointTaken;
}

ReferenceMarkFinish::Tick ReferenceMarkFinish::tick(int marksResult, bool autodetect)
{
    if (marksResult != 1)
        return Tick::Wait;
    if (mayFinish_ || autodetect)
        return Tick::Finish;
    return ++waiting_ % 11 == 0 ? Tick::Beep : Tick::Wait;
}

} // namespace torvik::wizard
