// The three-point dialog's one point per press, and the reference-mark dialog's finishing rule.
#include "torvik/wizard/model/setup_flows.h"

#include <gtest/gtest.h>

#include <string>

namespace torvik::wizard {
namespace {

TEST(FramePointTaker, OnePointPerPressDoneAtTheThirdRelease)
{
    FramePointTaker taker;
    std::string steps;
    // Held for three readings, released, pressed twice more with a long hold, then released.
    for (bool pressed : {false, true, true, true, false, true, false, true, true, true, true, false, false}) {
        const auto s = taker.step(pressed);
        steps += s == FramePointTaker::Step::PointTaken ? 'P' : s == FramePointTaker::Step::Done ? 'D' : '.';
    }
    EXPECT_EQ(steps, ".P...P.P...DD");
    EXPECT_EQ(taker.taken(), 3);
}

TEST(ReferenceMarkFinish, ArmWithProfilesWaitsForAChoiceAndBeepsEveryEleventhTick)
{
    ReferenceMarkFinish finish(false);
    EXPECT_EQ(finish.tick(0, false), ReferenceMarkFinish::Tick::Wait) << "marks not all passed";
    int beeps = 0;
    for (int i = 0; i < 22; ++i)
        beeps += finish.tick(1, false) == ReferenceMarkFinish::Tick::Beep;
    EXPECT_EQ(beeps, 2);
    finish.profileChosen(true);
    EXPECT_NE(finish.tick(1, false), ReferenceMarkFinish::Tick::Finish);
    finish.profileChosen(false);
    EXPECT_EQ(finish.tick(1, false), ReferenceMarkFinish::Tick::Finish);
    EXPECT_EQ(ReferenceMarkFinish(false).tick(1, true), ReferenceMarkFinish::Tick::Finish) << "autodetection";
    EXPECT_EQ(ReferenceMarkFinish(true).tick(1, false), ReferenceMarkFinish::Tick::Finish) << "a serial arm";
}

} // namespace
} // namespace torvik::wizard
