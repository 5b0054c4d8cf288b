// Tests of the laser-line and pose queues: limits, errors, pairing and notices, through a fake host.
#include "core/laser_queues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "core/toolkit_error.h"
#include "platform/named_mutex.h"
#include "scanner/framework/include/laser_line_profile.h"

namespace {

// One message as the host received it, with its own copy of the payload.
struct Sent {
    uint8_t code;
    std::vector<uint8_t> data;
    uint32_t word() const
    {
        uint32_t v = 0;
        // A payload shorter than four bytes reads as 0. Copying the bytes avoids any demand on the
        // alignment of the buffer.
        std::memcpy(&v, data.data(), data.size() >= 4 ? 4 : 0);
        return v;
    }
};

// Stands in for the real host: it records messages and counts requests, so the tests can check
// what the queues sent and in which order.
class FakeHost : public core::ScanHost {
public:
    void sendClient(uint8_t code, const void* data, int32_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // A null pointer is stored as an empty payload whatever size is given. The bytes are
        // copied, so they stay readable after the sender's buffer is gone.
        sent.push_back({code, std::vector<uint8_t>(bytes, bytes + (data ? size : 0))});
        // Runs after the message is recorded, so a callback that re-enters the queues finds the
        // outer message already in the list, ahead of the ones it causes.
        if (onSend)
            onSend(code);
    }
    bool hasClient() const override { return true; }
    void setPluginBusy(bool) override {}
    void requestAcquisition() override { ++requests; }
    bool poseFromAxes(const double axes[6], CQD_Matrix& pose) override
    {
        pose.SetIdentity();
        // The first axis value becomes the X translation, which lets a test recognise which record
        // a computed pose came from.
        pose.m[12] = axes[0];
        return true;
    }
    void pumpMessages() override { ++pumps; }

    size_t count(uint8_t code) const
    {
        size_t n = 0;
        for (const Sent& s : sent)
            n += s.code == code;
        return n;
    }
    std::vector<Sent> sent;
    std::function<void(uint8_t)> onSend;
    int requests = 0;
    int pumps = 0;
};

class Queues : public ::testing::Test {
protected:
    // Clears an error left by an earlier test, since several tests read the last error and one
    // expects it to be 0.
    void SetUp() override { core::takeLastError(); }
    // The record points at the fixture's word array and does not copy it, so a test that swaps in
    // its own array must keep it alive during the callback. Fields not set here are zero,
    // including the colour pointer.
    LaserLineProfile record(uint32_t trigger, double x = 0)
    {
        LaserLineProfile r{};
        r.words = words;
        r.wordCount = 6;
        r.triggerId = static_cast<int32_t>(trigger);
        r.axisValues[0] = x;
        r.temperature = 21.0;
        return r;
    }
    static void pose(double p[16], double x, double w = 1.0)
    {
        // Multiples of 5 are the diagonal elements 0, 5, 10 and 15, giving an identity matrix.
        // Element 15 is then overwritten with w so that tests can make it invalid.
        for (int k = 0; k < 16; ++k)
            p[k] = (k % 5 == 0) ? 1.0 : 0.0;
        p[12] = x;
        p[15] = w;
    }
    uint16_t words[6] = {3, 4, 5, 64, 7, 96};
    std::unique_ptr<platform::Mutex> video = platform::Mutex::create(u"TestVideoMutex", false);
    std::unique_ptr<platform::Mutex> position = platform::Mutex::create(u"TestPositionMutex", false);
    FakeHost host;
    // Declared last because it is built from the host and both mutexes. Members are destroyed in
    // reverse order, so the queues go before the objects they were given.
    core::LaserQueues queues{host, *video, *position};
};

TEST_F(Queues, The502ndUnfetchedLineIsRefusedWithError8)
{
    queues.machineType = 10;
    // 501 lines fit. The 502nd still asks for its position and is refused afterwards, which is why
    // there are 502 requests but 501 queued lines.
    for (int k = 0; k < 502; ++k) {
        LaserLineProfile r = record(k);
        queues.callbackSensor(&r);
    }
    EXPECT_EQ(host.count(31), 502u); // every line asked for its position
    ASSERT_EQ(host.count(255), 1u);
    EXPECT_EQ(host.sent.back().code, 255);
    EXPECT_EQ(host.sent.back().word(), 8u);
    EXPECT_EQ(core::takeLastError(), 8u);
    core::QueuedLine line;
    // The return value is the number of lines waiting, and peeking does not remove one.
    EXPECT_EQ(queues.peekLine(line), 501);
}

TEST_F(Queues, CounterMachineLineRefusedLeavesNoPoseBehind)
{
    // With this machine type the pose is computed from the record's axis values instead of being
    // sent by the client.
    queues.machineType = 1;
    for (int k = 0; k < 503; ++k) {
        // Trigger and first axis carry the same number, so the pose's X must equal the line's
        // frame identifier. The last two of the 503 lines are refused, and a pose left over from
        // them would show up in the count.
        LaserLineProfile r = record(k, k);
        queues.callbackSensor(&r);
    }
    EXPECT_EQ(queues.queuedPoses(), 501u);
    // Lines and poses still pair one to one, in order.
    for (int k = 0; k < 501; ++k) {
        core::QueuedLine line;
        CQD_Matrix p;
        ASSERT_GT(queues.popLine(line), 0);
        ASSERT_GT(queues.getMachinePosition(p, nullptr), 0);
        EXPECT_EQ(p.m[12], line.frameId);
    }
}

TEST_F(Queues, ArmLinesAndPosesPairOneToOneAndNoticeEachPair)
{
    queues.machineType = 10;
    for (int k = 0; k < 3; ++k) {
        LaserLineProfile r = record(100 + k);
        queues.callbackSensor(&r);
    }
    EXPECT_EQ(host.count(30), 0u);
    // The request is two 32-bit integers, eight bytes in all.
    ASSERT_EQ(host.sent[0].data.size(), 8u);
    int32_t request[2];
    std::memcpy(request, host.sent[2].data.data(), 8);
    EXPECT_EQ(request[0], 102); // trigger identifier, then line counter
    EXPECT_EQ(request[1], 3);
    double p[16];
    pose(p, 1.0);
    queues.setMachinePosition(p, nullptr);
    queues.setMachinePosition(p, nullptr);
    // Three lines are waiting, so each of the first two poses completes a pair and sends its own
    // notice, code 30.
    EXPECT_EQ(host.count(30), 2u);
    queues.setMachinePosition(p, nullptr);
    EXPECT_EQ(host.count(30), 3u);
    queues.setMachinePosition(p, nullptr); // a pose without line announces nothing
    EXPECT_EQ(host.count(30), 3u);
}

TEST_F(Queues, PosesWithoutAValidElement15AreIgnored)
{
    queues.machineType = 10;
    // A line is already waiting, so an accepted pose would form a pair and send code 30. That
    // makes the missing notice below meaningful.
    LaserLineProfile r = record(1);
    queues.callbackSensor(&r);
    for (double w : {0.0, -1.0}) {
        double p[16];
        pose(p, 5.0, w);
        // The call still reports success; the pose is dropped silently.
        EXPECT_TRUE(queues.setMachinePosition(p, nullptr));
    }
    EXPECT_EQ(queues.queuedPoses(), 0u);
    EXPECT_EQ(host.count(30), 0u);
}

TEST_F(Queues, TheCallersPoseIsNeverWritten)
{
    queues.machineType = 10;
    double p[16];
    // Element 15 is positive but not 1, so the pose is accepted and normalised on the way in. The
    // queued copy gets 1.0 there, while the translation stays 7.0 and is not divided by 2.5.
    pose(p, 7.0, 2.5);
    const std::vector<double> before(p, p + 16);
    queues.setMachinePosition(p, nullptr);
    EXPECT_EQ(std::vector<double>(p, p + 16), before);
    CQD_Matrix queued;
    // Starts at 9 so that the 0 read back must have been written; the pose was queued without user
    // data.
    uint8_t data = 9;
    ASSERT_EQ(queues.getMachinePosition(queued, &data), 1);
    EXPECT_EQ(queued.m[15], 1.0);
    EXPECT_EQ(queued.m[12], 7.0);
    EXPECT_EQ(data, 0);
}

TEST_F(Queues, NestingOf20IsRefusedWithError3)
{
    queues.machineType = 10;
    LaserLineProfile r = record(1);
    int depth = 0;
    // Each position request calls the sensor callback again from inside the send, so every
    // accepted record adds one level of nesting.
    host.onSend = [&](uint8_t code) {
        // The limit of 25 ends the recursion should the queues fail to refuse. Normally the 19th
        // request opens level 20, which sends error 3 and no further request.
        if (code == 31 && ++depth < 25)
            queues.callbackSensor(&r);
    };
    queues.callbackSensor(&r);
    ASSERT_EQ(host.count(255), 1u);
    for (const Sent& s : host.sent) {
        if (s.code == 255) {
            EXPECT_EQ(s.word(), 3u);
        }
    }
    core::QueuedLine line;
    EXPECT_EQ(queues.peekLine(line), 19); // the 19 accepted levels queued their lines
}

TEST_F(Queues, ThreeEmptyRecordsMeanTheScannerIsDown)
{
    queues.machineType = 10;
    // Two empty records in a row are tolerated; the third reports error 29.
    queues.callbackSensor(nullptr);
    queues.callbackSensor(nullptr);
    EXPECT_EQ(host.count(255), 0u);
    queues.callbackSensor(nullptr);
    ASSERT_EQ(host.count(255), 1u);
    EXPECT_EQ(host.sent.back().word(), 29u);
    LaserLineProfile r = record(1);
    queues.callbackSensor(&r); // a record resets the count
    // After the reset this is the first empty record of a new series, so the number of errors
    // stays at one.
    queues.callbackSensor(nullptr);
    EXPECT_EQ(host.count(255), 1u);
}

TEST_F(Queues, InconsistentRecordIsRefusedBeforeItsPoseIsAskedFor)
{
    queues.machineType = 10;
    uint16_t bad[4] = {3, 40, 5, 64};
    LaserLineProfile r = record(1);
    r.words = bad;
    r.wordCount = 4;
    queues.callbackSensor(&r);
    // The check comes before the request, so the client is not asked for the position of a line
    // that will not be queued. Otherwise its answer could pair with the wrong line.
    EXPECT_EQ(host.count(31), 0u);
    ASSERT_EQ(host.count(255), 1u);
    EXPECT_EQ(host.sent.back().word(), 27u);
    core::QueuedLine line;
    EXPECT_EQ(queues.peekLine(line), -1);
}

TEST_F(Queues, NoPositionAvailableDropsTheOldestLine)
{
    queues.machineType = 10;
    LaserLineProfile r = record(1);
    queues.callbackSensor(&r);
    EXPECT_TRUE(queues.setNoMachinePositionAvailable());
    // The count goes up along with the line being dropped; the second call finds no line and still
    // must not raise an error.
    EXPECT_EQ(queues.discardedLines(), 1u);
    EXPECT_TRUE(queues.setNoMachinePositionAvailable()); // with none queued it only counts
    EXPECT_EQ(core::takeLastError(), 0u);
}

TEST_F(Queues, NoPositionGivenInsideTheRequestDropsTheLineAskedAbout)
{
    queues.machineType = 10;
    // The client answers inside each request, before its line is queued: no position for line 2.
    host.onSend = [this](uint8_t code) {
        if (code != 31)
            return;
        double p[16];
        // The counter already includes the line being asked about, so pose k belongs to line k.
        pose(p, queues.lineCounter());
        if (queues.lineCounter() == 2)
            queues.setNoMachinePositionAvailable();
        else
            queues.setMachinePosition(p, nullptr);
    };
    for (int k = 1; k <= 3; ++k) {
        LaserLineProfile r = record(k);
        queues.callbackSensor(&r);
    }
    EXPECT_EQ(queues.discardedLines(), 1u);
    for (uint32_t k : {1u, 3u}) {
        core::QueuedLine line;
        CQD_Matrix p;
        ASSERT_GT(queues.popLine(line), 0);
        ASSERT_GT(queues.getMachinePosition(p, nullptr), 0);
        EXPECT_EQ(line.lineNumber, k);
        EXPECT_EQ(p.m[12], k) << "each line under its own pose";
    }
    EXPECT_EQ(queues.queuedPoses(), 0u);
}

TEST_F(Queues, NoPositionsFlagNoticesEveryLine)
{
    queues.machineType = 10;
    // With this flag a line does not wait for a pose: no position is requested, and the notice
    // goes out as soon as the line is queued.
    queues.method = core::kMethodNoPositions;
    for (int k = 0; k < 3; ++k) {
        LaserLineProfile r = record(k);
        queues.callbackSensor(&r);
    }
    EXPECT_EQ(host.count(31), 0u);
    EXPECT_EQ(host.count(30), 3u);
}

TEST_F(Queues, BackPressureAbove500PosesTimesOutAndReportsIt)
{
    queues.machineType = 10;
    queues.method = core::kMethodRequest;
    queues.acquisitionRunning = true;
    queues.pacingFrequency = 0;
    // Keeps the test short, as nothing here will fetch a pose and the wait must run into its
    // limit.
    queues.backPressureTimeoutMs = 30;
    double p[16];
    pose(p, 1.0);
    for (int k = 0; k < 500; ++k)
        queues.setMachinePosition(p, nullptr);
    EXPECT_EQ(host.count(255), 0u);
    // Up to 500 queued poses, each accepted pose asks for one more acquisition at once.
    EXPECT_EQ(host.requests, 500);
    queues.setMachinePosition(p, nullptr); // the 501st waits for the host, which never fetches
    ASSERT_EQ(host.count(255), 1u);
    EXPECT_EQ(host.sent.back().word(), 23u);
    EXPECT_EQ(host.requests, 500); // no further acquisition is asked for
}

TEST_F(Queues, ColourBytesFollowTheWordCount)
{
    queues.machineType = 10;
    uint8_t colours[64] = {};
    // The colour buffer has 64 bytes, but seven words yield just six of them, so the length comes
    // from the word count and not from the buffer.
    uint16_t seven[7] = {3, 4, 5, 64, 7, 96, 0};
    LaserLineProfile r = record(1);
    r.words = seven;
    r.wordCount = 7;
    r.colours = colours;
    queues.callbackSensor(&r);
    // The colour pointer stays set for this record, so its empty result is due to the two-word
    // length alone.
    uint16_t two[2] = {3, 0};
    r.words = two;
    r.wordCount = 2;
    queues.callbackSensor(&r);
    core::QueuedLine line;
    ASSERT_GT(queues.popLine(line), 0);
    EXPECT_EQ(line.colours.size(), 6u);
    ASSERT_GT(queues.popLine(line), 0);
    EXPECT_EQ(line.colours.size(), 0u);
}

TEST_F(Queues, PluginErrorsBecomeToolkitErrors)
{
    // The client receives the plugin's own number, while the last error holds the toolkit's: 131
    // becomes 3, and 7 becomes 29.
    queues.onPluginError(131);
    EXPECT_EQ(core::takeLastError(), 3u);
    EXPECT_EQ(host.sent.back().word(), 131u);
    queues.onPluginError(7);
    EXPECT_EQ(core::takeLastError(), 29u);
    EXPECT_EQ(host.sent.back().word(), 7u);
}

TEST_F(Queues, PosesKeepTheirOrderAcrossTheRingsGrowth)
{
    queues.machineType = 10;
    double p[16];
    // Poses are numbered as they go in and compared as they come out, so a lost, doubled or
    // swapped entry shows at once.
    int next = 0, expected = 0;
    auto push = [&](int n) {
        for (int k = 0; k < n; ++k) {
            pose(p, next++);
            queues.setMachinePosition(p, nullptr);
        }
    };
    auto pop = [&](int n) {
        for (int k = 0; k < n; ++k) {
            CQD_Matrix m;
            // A failed assertion leaves just this lambda; the calls after it still run.
            ASSERT_GT(queues.getMachinePosition(m, nullptr), 0);
            EXPECT_EQ(m.m[12], expected++);
        }
    };
    push(6);
    pop(3); // the oldest entry now sits in the middle of the ring
    // Three entries remain, so this brings the queue to 33. If the ring grows while its oldest
    // entry is not at the start, the entries must be moved in queue order, not in storage order.
    push(30);
    pop(20);
    push(5);
    // 33 - 20 + 5 = 18, so this empties the queue exactly and the next fetch must return -1.
    pop(18);
    CQD_Matrix m;
    EXPECT_EQ(queues.getMachinePosition(m, nullptr), -1);
}

// Machine type 74: more than ten lines ahead of their positions ask the client to catch up (code 31 with
// 0 and the line counter) and hold the acquisition requests until the positions have caught up.
TEST_F(Queues, Type74CatchUpHoldsRequestsUntilPositionsCatchUp)
{
    queues.machineType = 74;
    queues.method = core::kMethodRequest;
    queues.acquisitionRunning = true;
    queues.resetCounters(0); // no pacing: only the catch-up decides
    // Twelve lines without a pose: each sends its ordinary request, which accounts for the 12
    // messages before any catch-up.
    for (int k = 0; k < 12; ++k) {
        LaserLineProfile r = record(k);
        queues.callbackSensor(&r);
    }
    ASSERT_EQ(host.count(31), 12u);
    double p[16];
    pose(p, 1.0);
    queues.setMachinePosition(p, nullptr); // 1 received, 12 lines: 1 + 10 < 12
    ASSERT_EQ(host.count(31), 13u);
    int32_t request[2];
    std::memcpy(request, host.sent.back().data.data(), 8);
    // The leading 0 takes the place of a trigger identifier and sets a catch-up message apart from
    // an ordinary request.
    EXPECT_EQ(request[0], 0);
    EXPECT_EQ(request[1], 12);
    EXPECT_EQ(host.requests, 0);
    queues.setNoMachinePositionAvailable(); // counts as received: 2 + 10 = 12, caught up
    EXPECT_EQ(host.count(31), 13u);
    EXPECT_EQ(host.requests, 1);
    // 3 + 10 is more than 12, so the hold stays lifted and this pose asks for an acquisition
    // directly.
    queues.setMachinePosition(p, nullptr);
    EXPECT_EQ(host.requests, 2);
    EXPECT_EQ(host.count(31), 13u);
}

TEST_F(Queues, OtherArmsNeverAskToCatchUp)
{
    queues.machineType = 10;
    queues.method = core::kMethodRequest;
    queues.acquisitionRunning = true;
    queues.resetCounters(0);
    // 20 lines against one pose is far beyond the margin that holds back type 74 (1 + 10 < 20),
    // yet here the request goes out immediately.
    for (int k = 0; k < 20; ++k) {
        LaserLineProfile r = record(k);
        queues.callbackSensor(&r);
    }
    double p[16];
    pose(p, 1.0);
    queues.setMachinePosition(p, nullptr);
    EXPECT_EQ(host.count(31), 20u);
    EXPECT_EQ(host.requests, 1);
}

TEST_F(Queues, RequestsWaitForTheirSlotWhilePumpingMessages)
{
    using Clock = std::chrono::steady_clock;
    queues.machineType = 10;
    // With both flags set there are no poses to trigger the next acquisition, so the requests come
    // from the line callback itself.
    queues.method = core::kMethodRequest | core::kMethodNoPositions;
    queues.resetCounters(100.0); // one request every 10 ms, the first 10 ms after the start
    const auto start = Clock::now();
    for (int k = 0; k < 5; ++k) {
        LaserLineProfile r = record(k);
        queues.callbackSensor(&r);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_EQ(host.requests, 5);
    // The fifth slot lies 50 ms after the reset. The clock is read just after the reset and the
    // cast drops fractions, so 49 is the lowest correct reading.
    EXPECT_GE(elapsed, 49); // never faster than the frequency
    // Deliberately wide, so that a busy machine does not fail the test.
    EXPECT_LT(elapsed, 5000);
    EXPECT_GT(host.pumps, 0); // the host's messages kept flowing meanwhile
}

TEST_F(Queues, PositionsPaceTheirRequestsOnlyInOneShotPositioning)
{
    using Clock = std::chrono::steady_clock;
    queues.machineType = 10;
    queues.method = core::kMethodRequest;
    queues.acquisitionRunning = true;
    double p[16];
    pose(p, 1.0);
    queues.positioningOneShot = false;
    queues.resetCounters(2.0); // a slot every 500 ms, not waited for here
    auto start = Clock::now();
    for (int k = 0; k < 5; ++k)
        queues.setMachinePosition(p, nullptr);
    EXPECT_EQ(host.requests, 5);
    // Waiting even for the first slot would take 500 ms, so staying under 400 shows that no
    // request was paced.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 400);

    queues.positioningOneShot = true;
    queues.resetCounters(50.0); // 20 ms
    start = Clock::now();
    for (int k = 0; k < 3; ++k)
        queues.setMachinePosition(p, nullptr);
    // Five requests from the first half plus three paced ones.
    EXPECT_EQ(host.requests, 8);
    // Three slots of 20 ms make 60, less one for the rounding and the later clock reading.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 59);

    queues.acquisitionRunning = false; // a pose after the end asks for nothing more
    queues.setMachinePosition(p, nullptr);
    EXPECT_EQ(host.requests, 8);
}

} // namespace
