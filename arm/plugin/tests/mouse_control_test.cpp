// The mouse-control state machine on a fake clock: reference moves to pointer moves, press times, clicks and keys.
#include "arm/plugin/mouse_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quendaarm;

// Drives MouseControl with a hand-set clock, pose and buttons, and compares the moves, clicks and
// keys it sends with expected lists. Machine feeds each step: it sets the time its clock lambda
// returns and calls control.step, and the output lands in RecordingSink as short strings in order
// of arrival. The last test checks MouseOverlay in a similar way, changing a selection variable
// and calling look() to make the windows follow.
class RecordingSink : public InputSink {
public:
    void moveBy(int dx, int dy) override
    {
        // Moves of 0 0 are dropped, so an empty list means that nothing visible was sent.
        if (dx || dy)
            events.push_back("move " + std::to_string(dx) + " " + std::to_string(dy));
    }
    void click(Button b) override
    {
        events.push_back(b == Button::Left ? "left" : b == Button::Right ? "right" : "middle");
    }
    void type(Key k) override { events.push_back(k == Key::Tab ? "tab" : "enter"); }
    std::vector<std::string> events;
};

// The control works on the sink and clock beside it, and the lambda holds `this`: `sink` and `now`
// must stay declared before `control`, and a Machine must not be copied or moved.
struct Machine {
    RecordingSink sink;
    uint32_t now = 1000;
    MouseControl control{sink, [this] { return now; }};
    // Column-major identity; the position is in elements 12 to 14, which the tests change to move
    // the probe.
    double pose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    void at(uint32_t ms, uint8_t b0, uint8_t b1, uint8_t b2, int setting = kMouseControlMouse)
    {
        now = ms;
        const uint8_t buttons[3] = {b0, b1, b2};
        control.step(pose, buttons, setting);
    }
    // A press of button `which` held `ms`, then released.
    void press(int which, uint32_t ms, int setting = kMouseControlMouse)
    {
        uint8_t b[3] = {};
        b[which] = 1;
        // Each time counts from the clock as the previous step left it. From 1000, press(1, 600)
        // goes down at 1010, is seen held at 1610 and is released at 1610.
        at(now + 10, b[0], b[1], b[2], setting);
        at(now + ms, b[0], b[1], b[2], setting);
        at(now, 0, 0, 0, setting); // released at once: held `ms`
    }
    // 600 ms is past the 500 ms limit, so this counts as a long press.
    void activate(int setting = kMouseControlMouse) { press(1, 600, setting); }
};

TEST(MouseControl, LongPressActivatesOnReleaseWithTheOverlayFirst)
{
    Machine m;
    m.at(2000, 0, 1, 0);
    m.at(2500, 0, 1, 0);
    EXPECT_EQ(m.control.overlay(), kOverlayHidden) << "500 ms is not yet long";
    m.pose[12] = 3; // moving before the release moves nothing
    m.at(2501, 0, 1, 0);
    EXPECT_EQ(m.control.overlay(), kOverlayMouseEnabled);
    EXPECT_FALSE(m.control.active());
    m.at(2600, 0, 0, 0);
    EXPECT_TRUE(m.control.active());
    EXPECT_EQ(m.control.overlay(), kOverlayHidden);
    EXPECT_TRUE(m.sink.events.empty());
    // Keys mode shows its own overlay; a long press while active switches off.
    Machine k;
    k.at(2000, 1, 0, 0, kMouseControlKeys);
    k.at(2600, 1, 0, 0, kMouseControlKeys);
    EXPECT_EQ(k.control.overlay(), kOverlayKeysEnabled);
    k.at(2700, 0, 0, 0, kMouseControlKeys);
    // Held from 3000 to 3600, the second long press announces the switch-off while the button is
    // down; the release at 3700 carries it out.
    k.at(3000, 1, 0, 0, kMouseControlKeys);
    k.at(3600, 1, 0, 0, kMouseControlKeys);
    EXPECT_EQ(k.control.overlay(), kOverlayKeysDisabled);
    k.at(3700, 0, 0, 0, kMouseControlKeys);
    EXPECT_FALSE(k.control.active());
}

TEST(MouseControl, ProbeMovesBecomePointerMoves)
{
    Machine m;
    m.activate();
    m.pose[12] = 1; // 1 mm along the reference's x axis: 5 down
    m.at(m.now + 20, 0, 0, 0);
    // Element 12 keeps its 1, yet the expected move has no vertical part: moves count from the
    // previous step, not from the activation.
    m.pose[13] = 1; // then 1 mm along y: 5 to the left
    m.at(m.now + 20, 0, 0, 0);
    // 0.1 mm times 5 is half a step, expected as 1.
    m.pose[12] = 1.1; // half-steps round away from zero
    m.at(m.now + 20, 0, 0, 0);
    EXPECT_EQ(m.sink.events, (std::vector<std::string>{"move 0 5", "move -5 0", "move 0 1"}));
}

TEST(MouseControl, ShortPressesClickOrTypeByTheirButtons)
{
    // The pair 500 and 501 pins the limit: 500 ms still clicks, 501 ms does not.
    struct Case {
        int setting;
        int button;
        uint32_t held;
        std::string event;
    } cases[] = {
        {kMouseControlMouse, 1, 500, "left"},   {kMouseControlMouse, 0, 100, "right"},
        {kMouseControlMouse, 2, 100, "middle"}, {kMouseControlKeys, 1, 100, "tab"},
        {kMouseControlKeys, 0, 100, "enter"},   {kMouseControlKeys, 2, 100, "middle"},
        {kMouseControlMouse, 1, 501, ""}, // a long press: no click, mouse control ends
    };
    // A new Machine for each case keeps events and the active state from carrying over. The
    // activating press must send nothing itself, or the one-event lists would not match.
    for (const Case& c : cases) {
        Machine m;
        m.activate(c.setting);
        m.press(c.button, c.held, c.setting);
        EXPECT_EQ(m.sink.events, c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event})
            << c.setting << " " << c.button << " " << c.held;
        EXPECT_EQ(m.control.active(), c.held <= 500) << c.held;
    }
}

TEST(MouseControl, ForcedLevels)
{
    Machine m;
    m.control.setForcedLevel(1);
    // Set before the first step, so the jump from 0 to 50 must not show up as a move; only the
    // later step from 50 to 51 does.
    m.pose[12] = 50;
    m.at(2000, 0, 0, 0, kMouseControlNothing);
    EXPECT_TRUE(m.control.active()) << "level 1 switches on without a press, at the pose";
    // Once the step has applied the level, it reads back with kForcedMark added, until
    // clearForcedMark restores the plain 1.
    EXPECT_EQ(m.control.forcedLevel(), 1 + kForcedMark);
    m.pose[12] = 51;
    m.at(2020, 0, 0, 0, kMouseControlNothing);
    EXPECT_EQ(m.sink.events, std::vector<std::string>{"move 0 5"});
    m.press(1, 700, kMouseControlNothing);
    EXPECT_TRUE(m.control.active()) << "a forced level disables the toggling";
    m.control.clearForcedMark();
    EXPECT_EQ(m.control.forcedLevel(), 1);

    Machine off;
    off.control.setForcedLevel(0);
    off.press(1, 700, kMouseControlNothing);
    EXPECT_FALSE(off.control.active()) << "setting 0 and no forced level: nothing";
}

} // namespace

#include "arm/plugin/mouse_overlay.h"

#include <QWidget>

namespace {

// Qt widgets need a QApplication, so the test program must have made one before this runs.
TEST(MouseOverlay, ShowsTheSelectedPictureAndHidesThemAll)
{
    // Captured by reference: changing it has no effect on the windows until the next look().
    int selection = quendaarm::kOverlayHidden;
    quendaarm::MouseOverlay overlay([&] { return selection; });
    overlay.look();
    for (int s = 1; s <= 4; ++s)
        EXPECT_FALSE(overlay.window(s)->isVisible());
    selection = quendaarm::kOverlayMouseEnabled;
    overlay.look();
    EXPECT_TRUE(overlay.window(1)->isVisible());
    EXPECT_EQ(overlay.window(1)->size(), QSize(256, 256));
    selection = quendaarm::kOverlayKeysDisabled;
    overlay.look();
    EXPECT_TRUE(overlay.window(4)->isVisible());
    EXPECT_FALSE(overlay.window(1)->isVisible());
    // Outside the windows 1 to 4, so the previous picture stays selected, whereas kOverlayHidden
    // below does hide it.
    selection = 9; // ignored
    overlay.look();
    EXPECT_EQ(overlay.shown(), quendaarm::kOverlayKeysDisabled);
    selection = quendaarm::kOverlayHidden;
    overlay.look();
    EXPECT_FALSE(overlay.window(4)->isVisible());
    EXPECT_EQ(overlay.shown(), quendaarm::kOverlayHidden);
}

} // namespace
