// The arm simulator's application object with an injected performance counter: the curve, modes and parameters.
#include "arm/simu/simu_app.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "arm/include/arm_contract.h"
#include "framework/config/arm_settings.h"
#include "platform/text.h"

namespace {

// A performance counter the test moves by hand, at 10 MHz.
struct FakeCounter {
    // Nonzero start: a clock that took the raw counter instead of a difference would begin near t
    // = 6173 ms, not 0.
    int64_t value = 123456789;
    static constexpr int64_t kFrequency = 10'000'000;
    // The cast drops fractions of a tick. One tick is 0.1 microseconds, or 0.00005 simulated ms,
    // so gaps should be whole ticks to match an expected t computed from the seconds.
    void advanceSeconds(double s) { value += static_cast<int64_t>(s * kFrequency); }
};

// Gives each test a fresh app over its own temporary folder and a counter that moves only when the
// test moves it. The app reads counter_ through a captured pointer to the fixture, so counter_
// must outlive app_.
class SimuApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests running in parallel from sharing a settings
        // file.
        folder_ = std::filesystem::temp_directory_path() /
                  ("qdsimu_app_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        app_ = std::make_unique<CQDSimuApp>(
            platform::fromUtf8(folder_.string()),
            simu::PerformanceCounterSource{[this] { return counter_.value; }, [] { return FakeCounter::kFrequency; }});
        // The value is passed by address as one byte. Verbose starts true, so tests that check
        // debug lines have to switch it on again.
        uint8_t quiet = 0;
        app_->SetParameter("Verbose", &quiet);
    }
    void TearDown() override
    {
        // The app goes first, so its destructor still finds the folder it was constructed with.
        app_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The pose the Part's curve gives at simulated time t, evaluated here on its own.
    static void expectPose(const double pose[16], double x, double t)
    {
        const double y = 10.0 * std::sin(t / 500.0);
        const double z = 0.05 * t;
        for (int i = 0; i < 16; ++i) {
            // Zero angles give the identity rotation, whose ones sit at elements 0, 5, 10 and 15
            // of the 4 by 4 array. The translation in 12 to 14 replaces the zeros there.
            double expected = (i % 5 == 0) ? 1.0 : 0.0;
            if (i == 12)
                expected = x;
            if (i == 13)
                expected = y;
            if (i == 14)
                expected = z;
            EXPECT_NEAR(pose[i], expected, 1e-9) << "element " << i << " at t = " << t;
        }
    }

    std::filesystem::path folder_;
    FakeCounter counter_;
    std::unique_ptr<CQDSimuApp> app_;
};

} // namespace

TEST_F(SimuApp, CurrentPosesFollowTheCurveAtHalfTheCounterRate)
{
    ASSERT_EQ(app_->BeginArm(), 1);
    double pose[16];
    // The first request takes the counter as its base: t = 0.
    ASSERT_EQ(app_->GetCurrentPosition(pose, nullptr), 1);
    expectPose(pose, 0.0, 0.0);
    // Real seconds elapsed before each request, and the simulated ms they add (half rate).
    const double gaps[] = {2.0, 0.001, 0.7853981, 3.5, 0.0, 12.25};
    // Summed separately from the app's clock: 2 s adds 1000 ms, the next 0.001 s adds 0.5, giving
    // 1000.5. The gap of 0.0 checks that a repeated request at the same counter value leaves t
    // unchanged.
    double t = 0.0;
    for (double gap : gaps) {
        counter_.advanceSeconds(gap);
        t += gap * 1000.0 * 0.5;
        ASSERT_EQ(app_->GetCurrentPosition(pose, nullptr), 1);
        expectPose(pose, 0.0, t);
        EXPECT_NEAR(app_->SimulatedMilliseconds(), t, 1e-6);
    }
}

TEST_F(SimuApp, TwoSecondsApartAdvanceZByFifty)
{
    ASSERT_EQ(app_->BeginArm(), 1);
    double first[16], second[16];
    ASSERT_EQ(app_->GetCurrentPosition(first, nullptr), 1);
    counter_.advanceSeconds(2.0);
    ASSERT_EQ(app_->GetCurrentPosition(second, nullptr), 1);
    // 2 s are 20,000,000 ticks, or 1000 simulated ms at half rate, and 0.05 * 1000 = 50.
    EXPECT_NEAR(second[14] - first[14], 50.0, 1e-9);
}

TEST_F(SimuApp, TriggeredPosesMoveInXAsInZAndShareTheClock)
{
    ASSERT_EQ(app_->BeginArm(), 1);
    ASSERT_EQ(app_->BeginAcquisition(arm::TOUCH_PROBE), 1);
    double pose[16];
    counter_.advanceSeconds(1.0); // before the first request: not counted
    ASSERT_EQ(app_->GetTriggeredPosition(pose, nullptr), 1);
    expectPose(pose, 0.0, 0.0);
    counter_.advanceSeconds(0.6);
    ASSERT_EQ(app_->GetCurrentPosition(pose, nullptr), 1); // both requests advance one clock
    expectPose(pose, 0.0, 300.0);
    counter_.advanceSeconds(4.0);
    ASSERT_EQ(app_->GetTriggeredPosition(pose, nullptr), 1);
    // 300 ms from the request before plus 2000 for these 4 s. Had each kind of request its own
    // clock, t would not be 2300 and x would not be 115.
    expectPose(pose, 0.05 * 2300.0, 2300.0);
}

TEST_F(SimuApp, RequestsThatDeliverNoPoseLeaveTheBufferAndTheClock)
{
    ASSERT_EQ(app_->BeginArm(), 1);
    ASSERT_EQ(app_->BeginAcquisition(arm::BUTTONS), 1);
    double pose[16];
    // A filler the curve can't be mistaken for, so a write to any element shows up.
    std::fill(std::begin(pose), std::end(pose), -3.0);
    counter_.advanceSeconds(1.0);
    // In this mode the two requests refuse with different codes, 2 for the current position and -1
    // for the triggered one.
    EXPECT_EQ(app_->GetCurrentPosition(pose, nullptr), 2);
    EXPECT_EQ(app_->GetTriggeredPosition(pose, nullptr), -1);
    for (double v : pose)
        EXPECT_EQ(v, -3.0);
    EXPECT_EQ(app_->SimulatedMilliseconds(), 0.0);
}

TEST_F(SimuApp, ForcedCurrentPositionModeReturnsTheFailureOfItsBeginAcquisition)
{
    double pose[16];
    // BeginArm has not been called, so the acquisition this request forces fails; its code is
    // passed on unchanged and the mode stays 0.
    EXPECT_EQ(app_->GetCurrentPosition(pose, nullptr), -2);
    EXPECT_EQ(app_->GetAcquisitionMode(), 0);
}

TEST_F(SimuApp, TriggerCountIsKeptUntilTheNextAcquisition)
{
    ASSERT_EQ(app_->BeginArm(), 1);
    int32_t count = -1;
    // The trigger keys act as commands and accept a null value, unlike Verbose, which reads one.
    EXPECT_TRUE(app_->SetParameter("AddTrigger", nullptr));
    EXPECT_TRUE(app_->SetParameter("AddTrigger", nullptr));
    ASSERT_TRUE(app_->GetParameter("NbTriggers", &count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(app_->SetParameter("ClearTriggers", nullptr));
    app_->GetParameter("NbTriggers", &count);
    EXPECT_EQ(count, 0);
    // Leaves the count at 1, so the 0 read below can only come from BeginAcquisition.
    app_->SetParameter("AddTrigger", nullptr);
    ASSERT_EQ(app_->BeginAcquisition(arm::SYNCHRONOUS), 1);
    app_->GetParameter("NbTriggers", &count);
    EXPECT_EQ(count, 0);
}

TEST_F(SimuApp, GetParameterKeys)
{
    struct IntCase {
        const char* key;
        int32_t expected;
    };
    for (const IntCase& c : {IntCase{"EdgeType", 1}, IntCase{"NbButtons", 3}}) {
        int32_t v = -1;
        EXPECT_TRUE(app_->GetParameter(c.key, &v)) << c.key;
        EXPECT_EQ(v, c.expected) << c.key;
    }
    // These flags are written as a single byte, and both spellings of the one-shot key are
    // answered.
    for (const char* key : {"AsynchronousModeSupported", "ContinuousModeSupported", "SynchronousModeSupported",
                            "OneShotModeSupported", "OneShootModeSupported"}) {
        uint8_t v = 0;
        EXPECT_TRUE(app_->GetParameter(key, &v)) << key;
        EXPECT_EQ(v, 1) << key;
    }
    // A 16-bit value: the bytes beyond it are left alone.
    uint16_t duration[2] = {0, 0xBEEF};
    EXPECT_TRUE(app_->GetParameter("TriggerDuration", duration));
    EXPECT_EQ(duration[0], 500);
    EXPECT_EQ(duration[1], 0xBEEF);
    // Keys match by exact case, so "edgetype" is refused although "EdgeType" is known. A refused
    // key must leave the caller's value as it was.
    for (const char* key : {"ProbeDiameter", "Tracker", "edgetype", "", "Calibration"}) {
        double v = 7.5;
        EXPECT_FALSE(app_->GetParameter(key, &v)) << key;
        EXPECT_EQ(v, 7.5) << key;
    }
    EXPECT_FALSE(app_->GetParameter("NbButtons", nullptr));
    EXPECT_FALSE(app_->GetParameter(nullptr, nullptr));
}

TEST_F(SimuApp, SetParameterKeysAndTheirDebugLines)
{
    uint8_t on = 1, off = 0;
    EXPECT_FALSE(app_->SetParameter("Tracker", &off));
    EXPECT_FALSE(app_->SetParameter("Verbose", nullptr)); // reads its value: refused without one
    EXPECT_FALSE(app_->SetParameter(nullptr, &on));

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(app_->SetParameter("Verbose", &on));
    EXPECT_TRUE(app_->SetParameter("Unknown", &on) == false);
    EXPECT_TRUE(app_->SetParameter("Verbose", &off));
    // Each line depends on the flag at the moment it is printed. Switching on happens after the
    // name line, so only "=> true" appears; switching off happens before the result line, so only
    // the name appears. The unknown key in between prints both.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "=> true\nQDSimu::SetParameter(Unknown)\n=> false\nQDSimu::SetParameter(Verbose)\n");
    EXPECT_FALSE(app_->Verbose());
}

TEST_F(SimuApp, DebugLinesOfAVerboseAcquisition)
{
    uint8_t on = 1;
    app_->SetParameter("Verbose", &on);
    ASSERT_EQ(app_->BeginArm(), 1);
    ::testing::internal::CaptureStderr();
    // Mode 9 is refused, so no acquisition is running and the next request has to force one, which
    // prints the bracketed block.
    app_->BeginAcquisition(9);
    uint8_t buttons[3];
    // The pose may be null when only the buttons are wanted.
    app_->GetCurrentPosition(nullptr, buttons);
    // The backslashes keep the question marks from forming a trigraph, which older language modes
    // would replace with another character.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "QDSimu::BeginAcquisition(WRONG MODE\?\?\?!!!)\n=> QD_ARM_MODE_NOT_SUPPORTED\n"
              "QDSimu::GetCurrentPosition\n"
              "Warning! GetCurrentPosition without BeginAcq => Forcing BeginAcq(CURPOS)\n[\n"
              "QDSimu::BeginAcquisition(Mode: CURRENT_POS)\n=> QD_ARM_OK\n]\n"
              "No button pressed.\n=> QD_ARM_OK\n");
}

TEST_F(SimuApp, NameLinesGoToStandardOutput)
{
    ::testing::internal::CaptureStdout();
    app_->BeginArm();
    // The second call finds the arm connected and adds its own line after the name.
    app_->BeginArm();
    app_->BeginAcquisition(4);
    // The name line is printed even with no place to store the value. These lines also appear with
    // Verbose off, as SetUp left it.
    app_->GetParameter("EdgeType", nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "QDSimu::BeginArm\nQDSimu::BeginArm\nArm already connected\nQDSimu::BeginAcquisition(Mode=4)\n"
              "QDSimu::GetParameter(EdgeType)\n");
}

TEST_F(SimuApp, ConstructionResetsTheNdiToolTrayRate)
{
    // The construction being checked already happened in SetUp; the result is read from a setting
    // held outside the app, as text.
    EXPECT_EQ(QD_GetNDIConfigToolTrayMaxRate(), u"-1.0");
}
