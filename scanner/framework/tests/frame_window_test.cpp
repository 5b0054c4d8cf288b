// Tests of the frame window path: records from a worker thread to the line callback, conversion, CSYN, ownership.
#include "testing/test_scanner_plugin/test_scanner.h"

#include "platform/qt/message_window.h"
#include "scanner/framework/counter_conversion.h"
#include "scanner/framework/laser_line_profile_allocation.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// What the callback saw of one record, copied out as values so that the checks never touch the
// record after the callback has returned.
struct Received {
    bool null = false;
    int32_t trigger = 0;
    double x = 0, y = 0, a = 0;
    bool onHostThread = false;
};

// The callbacks are plain function pointers without a context argument, so they store their
// results in static lists. These outlive a test, which is why SetUp clears them.
std::vector<Received>& received()
{
    static std::vector<Received> list;
    return list;
}
std::thread::id g_hostThread;

void lineCallback(LaserLineProfile* line)
{
    Received r;
    r.onHostThread = std::this_thread::get_id() == g_hostThread;
    if (!line) {
        r.null = true;
    } else {
        r.trigger = line->triggerId;
        r.x = line->axisValues[0];
        r.y = line->axisValues[1];
        // A is the fourth axis, index 3, matching the entry that counterConfig enables; index 2 is
        // not configured.
        r.a = line->axisValues[3];
    }
    received().push_back(r);
}

std::vector<CSYNPosition>& positions()
{
    static std::vector<CSYNPosition> list;
    return list;
}
void subscriber(CSYNPosition* p) { positions().push_back(*p); }

// X on channel 2 at 1000 counts a unit, Y on channel 1 disabled, A on channel 6 at 0.5.
CounterAxisConfig counterConfig()
{
    CounterAxisConfig c{};
    c.m_Enabled[0] = 1;
    c.m_PlugNumber[0] = 2;
    c.m_CSYNResolution[0] = 1000.0;
    c.m_Enabled[1] = 0;
    c.m_PlugNumber[1] = 1;
    c.m_CSYNResolution[1] = 10.0;
    c.m_Enabled[3] = 1;
    c.m_PlugNumber[3] = 6;
    c.m_CSYNResolution[3] = 0.5;
    return c;
}

// Channel numbers start at 1 and array indexes at 0: channel 2 is encoderCounts[1] and channel 6
// is encoderCounts[5]. The 7 on channel 1 belongs to the disabled Y axis and must not show up in
// any result.
LaserLineProfile* makeLine(int32_t trigger)
{
    LaserLineProfile* line = AllocateLaserLineProfile(line_format::kSimulator.wordCapacity, 0);
    line->words[0] = line_format::kSimulator.code;
    line->wordCount = 2;
    line->triggerId = trigger;
    line->encoderCounts[0] = 7;
    line->encoderCounts[1] = int64_t(trigger) * 1000;
    line->encoderCounts[5] = -3;
    // Only the low 8 bits fit: record 17 carries 17, record 300 carries 44.
    line->positionFlag = uint8_t(trigger & 0xFF);
    return line;
}

class FrameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        received().clear();
        positions().clear();
        g_hostThread = std::this_thread::get_id();
        ASSERT_TRUE(scanner.Install(&host));
        CounterAxisConfig config = counterConfig();
        // The counter configuration is in place before acquisition begins, so that the first
        // record can already be converted.
        scanner.COUNTER_INITIALISE(&config);
        scanner.BeginDigitization(nullptr, nullptr, nullptr);
        scanner.BeginAcquisition(lineCallback, 1, 0, 1);
    }
    // Also runs after tests in which the frame has already closed, so Uninstall must accept that
    // state.
    void TearDown() override { scanner.Uninstall(true); }

    // Declared before the scanner so that it is destroyed after it: the scanner is installed on
    // this widget.
    QWidget host;
    TestScanner scanner;
};

TEST_F(FrameWindowTest, WorkerRecordsArriveInOrderOnTheHostThreadConverted)
{
    constexpr int kLines = 500;
    scanner.SubscribeToAcquisitionCSYN(subscriber);
    std::thread worker([&] {
        for (int i = 0; i < kLines; ++i) {
            // Each record is announced before it is posted. Delivery has to take the count down
            // again, which the final check for 0 pending lines relies on.
            scanner.AddPendingLine();
            // A failed ASSERT leaves only this lambda, not the test; the size check after the
            // pumping then stops the test.
            ASSERT_TRUE(scanner.PostLine(makeLine(i)));
        }
    });
    // The host thread waits here without pumping, so all 500 records are queued before the first
    // one is delivered.
    worker.join();
    // Ends as soon as everything has arrived; the limit on the rounds turns a lost record into a
    // failed check instead of a hang.
    for (int spins = 0; received().size() < size_t(kLines) && spins < 6000; ++spins)
        platform::pumpMessagesFor(10);
    ASSERT_EQ(received().size(), size_t(kLines));
    for (int i = 0; i < kLines; ++i) {
        const Received& r = received()[i];
        ASSERT_EQ(r.trigger, i);
        EXPECT_TRUE(r.onHostThread);
        EXPECT_DOUBLE_EQ(r.x, i * 1000 / 1000.0); // channel 2 over 1000
        EXPECT_EQ(r.y, 0.0);                      // disabled: exactly 0 whatever its count
        EXPECT_DOUBLE_EQ(r.a, -6.0);              // channel 6 over 0.5
    }
    ASSERT_EQ(positions().size(), size_t(kLines));
    // The subscriber receives converted values too: record 17 has 17000 counts on channel 2, and
    // 17000 / 1000 is 17.0.
    EXPECT_EQ(positions()[17].positionFlag, 17);
    EXPECT_DOUBLE_EQ(positions()[17].axisValues[0], 17.0);
    EXPECT_EQ(scanner.PendingLines(), 0);
}

TEST_F(FrameWindowTest, FailedFrameReachesTheCallbackAsNull)
{
    scanner.SubscribeToAcquisitionCSYN(subscriber);
    // The subscriber reads through its pointer without a check, so it must not be called for a
    // failed frame, while the line callback has to handle null.
    scanner.PostFailedFrame();
    platform::pumpMessages();
    ASSERT_EQ(received().size(), 1u);
    EXPECT_TRUE(received()[0].null);
    EXPECT_TRUE(positions().empty()) << "a null record reaches no subscriber";
}

TEST_F(FrameWindowTest, LockedVideoSetupFreesRecordsWithoutCallbacks)
{
    scanner.SubscribeToAcquisitionCSYN(subscriber);
    scanner.LockVideoSetup();
    scanner.scanning = false;
    scanner.PostLine(makeLine(1));
    platform::pumpMessages();
    EXPECT_TRUE(received().empty());
    EXPECT_TRUE(positions().empty());
    // The dropped line is remembered, so that a new one can be requested on unlocking.
    EXPECT_TRUE(scanner.restartPending());
    scanner.UnlockVideoSetup();
}

TEST_F(FrameWindowTest, UnlockRequestsALineDroppedWhileLockedOnlyWhenNoScanRuns)
{
    scanner.scanning = false;
    scanner.LockVideoSetup();
    scanner.PostLine(makeLine(1));
    platform::pumpMessages();
    ASSERT_TRUE(scanner.restartPending());
    EXPECT_TRUE(scanner.unlockRequestingDropped());
    EXPECT_EQ(scanner.requests, 1);
    EXPECT_FALSE(scanner.restartPending());
    // The first unlock used up the remembered drop, so a second call has nothing to request.
    scanner.unlockRequestingDropped();
    EXPECT_EQ(scanner.requests, 1) << "one request a dropped line";

    // A scan that began meanwhile brings its own lines: nothing is requested, nothing stays pending.
    scanner.LockVideoSetup();
    scanner.PostLine(makeLine(2));
    platform::pumpMessages();
    // Set after the line was dropped but before the unlock: what counts is whether a scan runs at
    // the moment of unlocking.
    scanner.scanning = true;
    scanner.unlockRequestingDropped();
    EXPECT_EQ(scanner.requests, 1);
    EXPECT_FALSE(scanner.restartPending());
}

TEST_F(FrameWindowTest, RecordsWithoutAnyCallbackAreStillFreed)
{
    scanner.EndAcquisition(nullptr);
    scanner.BeginAcquisition(nullptr, 1, 0, 1);
    scanner.PostLine(makeLine(3));
    platform::pumpMessages();
    EXPECT_TRUE(received().empty()); // LeakSanitizer checks the record went
}

TEST_F(FrameWindowTest, RecordsForAGoneWindowAreFreedNotLeaked)
{
    // Queued when the frame goes: the window's disposer frees them.
    scanner.PostLine(makeLine(1));
    scanner.PostLine(makeLine(2));
    // Nothing was pumped since the two posts, so both records are still in the queue when the
    // frame goes.
    scanner.Uninstall(true);
    platform::pumpMessages();
    EXPECT_TRUE(received().empty());
    // Posted after the frame went: freed at once.
    EXPECT_FALSE(scanner.PostLine(makeLine(3)));
    ASSERT_TRUE(scanner.Install(&host));
    // The window exists again here, so this refusal comes from the stopped acquisition, not from a
    // gone frame.
    scanner.EndAcquisition(nullptr);
    EXPECT_FALSE(scanner.PostLine(makeLine(4))) << "not running: freed instead of posted";
    EXPECT_EQ(scanner.PendingLines(), 0);
}

TEST_F(FrameWindowTest, CsynReferenceCounts)
{
    // Subscribing the same function twice raises its count to 2. It takes two unsubscriptions to
    // remove it, and with a count of 1 each line still calls it once.
    scanner.SubscribeToAcquisitionCSYN(subscriber);
    scanner.SubscribeToAcquisitionCSYN(subscriber);
    scanner.UnSubscribeFromAcquisitionCSYN(subscriber);
    scanner.PostLine(makeLine(5));
    platform::pumpMessages();
    EXPECT_EQ(positions().size(), 1u) << "one unsubscription of two leaves it listed once";
    scanner.UnSubscribeFromAcquisitionCSYN(subscriber);
    scanner.PostLine(makeLine(6));
    platform::pumpMessages();
    EXPECT_EQ(positions().size(), 1u);
}

TEST_F(FrameWindowTest, CommandMessageRunsThePendingCommandOnce)
{
    scanner.connectable = false;
    scanner.SetPendingCommand(u"ScannerVideoSetup");
    // The results are checked without pumping, so the message has to be handled before send
    // returns.
    platform::MessageWindow::send(scanner.FrameHandle(), platform::WindowMessage{kCommandMessage, 0, 0});
    CQD_String text;
    EXPECT_TRUE(scanner.CommandManager().GetLastDialogCommandText(text));
    EXPECT_EQ(text, u"ScannerVideoSetup");
    CQD_String current;
    EXPECT_TRUE(scanner.CommandManager().GetCurrentCommandName(current));
    EXPECT_EQ(current, u"ScannerVideoSetup");
}

TEST_F(FrameWindowTest, CloseIsRefusedWhileACommandIsBusy)
{
    const uintptr_t frame = scanner.FrameHandle();
    // Nothing in the test makes the command ready again between the two messages, so the refused
    // close must itself leave it ready for the second one.
    scanner.videoCommand()->SetReady(false);
    platform::MessageWindow::send(frame, platform::WindowMessage{0x0010, 0, 0});
    EXPECT_EQ(scanner.FrameHandle(), frame) << "busy: the frame stays";
    platform::MessageWindow::send(frame, platform::WindowMessage{0x0010, 0, 0});
    EXPECT_EQ(scanner.FrameHandle(), 0u) << "ready again: the frame closes";
    EXPECT_FALSE(scanner.PostLine(makeLine(1)));
}

TEST(CounterConversion, BadChannelsAndZeroResolutionGiveZero)
{
    CounterAxisConfig c{};
    for (int k = 0; k < 6; ++k) {
        c.m_Enabled[k] = 1;
        c.m_CSYNResolution[k] = 2.0;
    }
    c.m_PlugNumber[0] = 0;   // out of range below
    c.m_PlugNumber[1] = 7;   // out of range above
    c.m_PlugNumber[2] = 255;
    c.m_PlugNumber[3] = 3;
    c.m_CSYNResolution[3] = 0.0; // no division by zero
    c.m_PlugNumber[4] = 1;
    c.m_PlugNumber[5] = 6;
    LaserLineProfile line{};
    for (int k = 0; k < 6; ++k) {
        line.encoderCounts[k] = (k + 1) * 10;
        // A value no conversion here yields: it shows that the bad axes are really written as 0
        // and not just skipped.
        line.axisValues[k] = 99;
    }
    // The most negative count must survive the change to double. It is a power of two, so the
    // halved value is exact. Axis 4 reads channel 1 instead: 10 / 2.0 = 5.0.
    line.encoderCounts[5] = INT64_MIN;
    ConvertEncoderCounts(c, line);
    EXPECT_EQ(line.axisValues[0], 0.0);
    EXPECT_EQ(line.axisValues[1], 0.0);
    EXPECT_EQ(line.axisValues[2], 0.0);
    EXPECT_EQ(line.axisValues[3], 0.0);
    EXPECT_DOUBLE_EQ(line.axisValues[4], 5.0);
    EXPECT_DOUBLE_EQ(line.axisValues[5], double(INT64_MIN) / 2.0);
}

} // namespace
