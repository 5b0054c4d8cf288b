// API_Corvel frames: modes, processed frames and raw strips from the simulated head, the wait's checks.
#include "corvel_fixture.h"

#include "devices/corvel/frame_assembly.h"
#include "testing/corvel_sim/corvel_frames.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace corveltest;

namespace {

struct AssemblyCase {
    const char* what;
    uint32_t mode;
    std::vector<size_t> datagrams;
    uint32_t expectedBytes;
    size_t completesAt; // index of the datagram that completes, or datagrams.size() for none
};

} // namespace

TEST(FrameAssembly, CompletesByCountSizeOrByteTotal)
{
    const std::vector<AssemblyCase> cases = {
        {"480 rows", 2, {512, 512, 512, 392}, 1928, 3},
        {"four full datagrams", 2, {512, 512, 512, 512}, 4000, 3},
        {"126 rows: exactly 512 bytes", 2, {512}, 512, 0},
        {"254 rows: exactly 1,024 bytes", 2, {512, 512}, 1024, 1},
        {"short datagram ends early", 2, {512, 100}, 1928, 1},
        {"raw strip", 1, std::vector<size_t>(15, 1024), 0, 14},
        {"raw strip cut short", 1, {1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 600}, 0, 8},
        {"mode 4 strip", 4, std::vector<size_t>(15, 1024), 0, 14},
    };
    std::vector<uint8_t> data(1024, 0x11);
    for (const auto& c : cases) {
        corvel::FrameAssembly a;
        a.launch();
        size_t completed = c.datagrams.size();
        for (size_t i = 0; i < c.datagrams.size() && completed == c.datagrams.size(); ++i)
            if (a.accept(data.data(), c.datagrams[i], c.mode, c.expectedBytes))
                completed = i;
        EXPECT_EQ(completed, c.completesAt) << c.what;
        EXPECT_TRUE(a.frameDone()) << c.what;
        EXPECT_FALSE(a.receiving()) << c.what;
    }
}

TEST(FrameAssembly, OverlongFramesAreCountedNotStoredAndTimeOutsSignalOnce)
{
    corvel::FrameAssembly a;
    a.launch();
    std::vector<uint8_t> big(16000, 0x22);
    EXPECT_TRUE(a.accept(big.data(), big.size(), 1, 0));
    EXPECT_EQ(a.bytes(), 16000u);
    EXPECT_EQ(a.data()[0], 0xCC); // not stored
    // A datagram no launch waits for is late: dropped and counted, the counts kept for the wait.
    EXPECT_FALSE(a.accept(big.data(), 1024, 1, 0));
    EXPECT_FALSE(a.accept(big.data(), 1024, 1, 0));
    EXPECT_EQ(a.datagrams(), 1u);
    EXPECT_EQ(a.bytes(), 16000u);
    EXPECT_EQ(a.data()[0], 0xCC);
    EXPECT_EQ(a.lateDatagrams(), 2u);
    EXPECT_EQ(a.lateFrames(), 1u);
    EXPECT_FALSE(a.timeOut()); // no launch waits for it
    a.launch();
    EXPECT_TRUE(a.timeOut());
    EXPECT_FALSE(a.timeOut());
}

class CorvelFrames : public CorvelRig {
protected:
    void SetUp() override
    {
        CorvelRig::SetUp();
        ASSERT_NE(open(), CORVEL_INVALID_HANDLE);
    }
    int32_t grab(uint32_t& count, uint32_t& bytes)
    {
        EXPECT_EQ(Corvel_LaunchAcquisition(h), CORVEL_OK);
        return Corvel_WaitForImageReady(h, &count, &bytes);
    }
};

TEST_F(CorvelFrames, ModeChangesSetTheWindowAndReadTheModeBack)
{
    sent();
    ASSERT_EQ(Corvel_SetModeAcquisition(h, 2), CORVEL_OK);
    const std::vector<Bytes> expected = {
        frame(0x34, 1), frame(0x36, 1), frame(0x34, 2), frame(0x36, 4), frame(0x34, 3), frame(0x36, 480),
        frame(0x34, 4), frame(0x36, 752), frame(0x34, 5), frame(0x36, 48), frame(0x10, 0), frame(0x60, 2), frame(0x61),
    };
    EXPECT_EQ(sent(), expected);
    ASSERT_EQ(Corvel_SetModeAcquisition(h, 4), CORVEL_OK);
    auto c = sent();
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[10], frame(0x10, 2));
    EXPECT_EQ(c[11], frame(0x60, 1));
    // Modes 0 and 3 stop the thread and tell the head nothing but the read-back.
    ASSERT_EQ(Corvel_SetModeAcquisition(h, 3), CORVEL_OK);
    EXPECT_EQ(sent(), (std::vector<Bytes>{frame(0x61)}));
}

TEST_F(CorvelFrames, ProcessedFramesArriveWholeAndSplitOverDatagrams)
{
    ASSERT_EQ(Corvel_SetModeAcquisition(h, 2), CORVEL_OK);
    const Bytes line = corvelsim::lineFrame(480);
    sim.setProcessedFrame(line);
    uint32_t count = 0, bytes = 0;
    EXPECT_EQ(grab(count, bytes), CORVEL_OK);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(bytes, 1928u);
    Bytes copy(CORVEL_PROCESSED_FRAME_BYTES);
    EXPECT_EQ(Corvel_GetProcessedImage(h, copy.data()), CORVEL_OK);
    EXPECT_EQ(copy, line);

    // A frame cut into other datagram sizes ends at the first short one: the wait reports it.
    sim.setProcessedFrame(line, {512, 300});
    EXPECT_EQ(grab(count, bytes), CORVEL_FAILED);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(bytes, 812u);

    // Datagrams from anyone but the head are dropped.
    sim.setProcessedFrame(line);
    sim.setStreamOnLaunch(false);
    EXPECT_EQ(Corvel_LaunchAcquisition(h), CORVEL_OK);
    sim.sendFromStranger(Bytes(512, 0x77));
    sim.setStreamOnLaunch(true);
    EXPECT_EQ(grab(count, bytes), CORVEL_OK);
    EXPECT_EQ(Corvel_GetProcessedImage(h, copy.data()), CORVEL_OK);
    EXPECT_EQ(copy, line);
}

TEST_F(CorvelFrames, AScanWithStraysFromTheHeadsOtherPortsLosesNoFrameAndMisplacesNoByte)
{
    ASSERT_EQ(Corvel_SetModeAcquisition(h, 2), CORVEL_OK);
    Bytes line = corvelsim::lineFrame(480);
    sim.setProcessedFrame(line);
    uint32_t count = 0, bytes = 0;
    ASSERT_EQ(grab(count, bytes), CORVEL_OK); // the head's data port is known from here on
    // Copies of the frame's own datagrams, cut and grown ones, garbage: from the head's address.
    int frameNumber = 0;
    std::atomic<uint64_t> strays{0};
    sim.setBeforeDatagram([&](size_t index, const Bytes& d) {
        const int kind = (frameNumber + int(index)) % 5;
        if ((frameNumber + int(index)) % 2)
            return;
        Bytes stray = d;
        if (kind == 1)
            stray.resize(100);
        else if (kind == 2)
            stray.resize(1500, 0x5A);
        else if (kind == 3)
            stray.assign(512, 0x77);
        sim.sendFromOtherPort(stray);
        ++strays;
    });
    Bytes copy(CORVEL_PROCESSED_FRAME_BYTES);
    for (frameNumber = 0; frameNumber < 20; ++frameNumber) {
        // Each frame different: a misplaced datagram shows.
        for (size_t i = 8; i < line.size(); ++i)
            line[i] = uint8_t(i * 7 + size_t(frameNumber) * 13);
        sim.setProcessedFrame(line);
        ASSERT_EQ(grab(count, bytes), CORVEL_OK) << "frame " << frameNumber;
        EXPECT_EQ(count, 4u);
        EXPECT_EQ(bytes, 1928u);
        ASSERT_EQ(Corvel_GetProcessedImage(h, copy.data()), CORVEL_OK);
        EXPECT_EQ(copy, line) << "frame " << frameNumber;
        sim.sendFromOtherPort(Bytes(300, 0x33)); // and one between frames
        ++strays;
    }
    sim.setBeforeDatagram(nullptr);
    for (int i = 0; i < 2000 && h->foreignPortData.load() < strays.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(h->foreignPortData.load(), strays.load());
}

TEST_F(CorvelFrames, AFrameAfterItsWaitGaveUpIsDroppedAndTheNextWaitGetsTheNextFrame)
{
    ASSERT_EQ(Corvel_SetModeAcquisition(h, 2), CORVEL_OK);
    Bytes late = corvelsim::lineFrame(480);
    Bytes next = late;
    for (size_t i = 8; i < next.size(); ++i)
        next[i] = uint8_t(i * 3 + 1);
    sim.setStreamOnLaunch(false);
    uint32_t count = 0, bytes = 0;
    EXPECT_EQ(grab(count, bytes), CORVEL_FRAME_TIMEOUT);
    // The head answers that launch only now.
    sim.setProcessedFrame(late);
    sim.streamNow();
    auto lateFrames = [&] {
        std::lock_guard guard(h->frameLock);
        return h->assembly.lateFrames();
    };
    for (int i = 0; i < 2000 && lateFrames() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(lateFrames(), 1u);
    sim.setProcessedFrame(next);
    sim.setStreamOnLaunch(true);
    ASSERT_EQ(grab(count, bytes), CORVEL_OK);
    EXPECT_EQ(count, 4u);
    Bytes copy(CORVEL_PROCESSED_FRAME_BYTES);
    ASSERT_EQ(Corvel_GetProcessedImage(h, copy.data()), CORVEL_OK);
    EXPECT_EQ(copy, next);
    // And the one after is in step too.
    ASSERT_EQ(grab(count, bytes), CORVEL_OK);
    ASSERT_EQ(Corvel_GetProcessedImage(h, copy.data()), CORVEL_OK);
    EXPECT_EQ(copy, next);
    {
        std::lock_guard guard(h->frameLock);
        EXPECT_EQ(h->assembly.lateDatagrams(), 4u);
    }
}

TEST_F(CorvelFrames, PictureSizeSetsTheWindowAndTheExpectedFrame)
{
    ASSERT_EQ(Corvel_SetModeAcquisition(h, 1), CORVEL_OK);
    EXPECT_EQ(Corvel_SetPictureSize(h, 400, -200), CORVEL_FAILED);
    ASSERT_EQ(Corvel_SetModeAcquisition(h, 2), CORVEL_OK);
    EXPECT_EQ(Corvel_SetPictureSize(h, 400, -200), CORVEL_OK);
    EXPECT_EQ(sim.reg(2), 281);
    EXPECT_EQ(sim.reg(3), 200);
    EXPECT_EQ(sim.reg(6), 4);
    uint32_t count = 0, bytes = 0;
    EXPECT_EQ(grab(count, bytes), CORVEL_OK); // the head sends its 200-row frame
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(bytes, 808u);

    EXPECT_EQ(Corvel_SetPictureSize(h, 0, 100), CORVEL_OK);
    EXPECT_EQ(sim.reg(1), 1);
    EXPECT_EQ(sim.reg(4), 100);
    EXPECT_EQ(sim.reg(5), 560);
    EXPECT_EQ(Corvel_SetPictureSize(h, 700, 752), CORVEL_OK);
    EXPECT_EQ(sim.reg(1), 1);
    EXPECT_EQ(sim.reg(5), 43);
    EXPECT_EQ(Corvel_SetPictureSize(h, 1, -10), CORVEL_OK); // at least 64 rows
    EXPECT_EQ(sim.reg(3), 64);
    EXPECT_EQ(Corvel_SetPictureSize(h, 1, -480), CORVEL_OK);
}

TEST_F(CorvelFrames, RawStripsCompleteByCountOrEndEarly)
{
    ASSERT_EQ(Corvel_SetModeAcquisition(h, 1), CORVEL_OK);
    ASSERT_EQ(Corvel_SetRawImageStart(h, 17), CORVEL_OK);
    uint32_t count = 0, bytes = 0;
    EXPECT_EQ(grab(count, bytes), CORVEL_OK);
    EXPECT_EQ(count, 15u);
    EXPECT_EQ(bytes, 15360u);
    Bytes strip(CORVEL_RAW_STRIP_BYTES);
    EXPECT_EQ(Corvel_GetRawImage(h, strip.data()), CORVEL_OK);
    EXPECT_EQ(strip[0], 16);              // row 0, column 16
    EXPECT_EQ(strip[479 * 32 + 31], uint8_t(479 + 16 + 31));

    sim.setRawStripBytes(8 * 1024 + 600);
    EXPECT_EQ(grab(count, bytes), CORVEL_FAILED);
    EXPECT_EQ(count, 9u);
    // The last strip may come a few rows short.
    ASSERT_EQ(Corvel_SetRawImageStart(h, 721), CORVEL_OK);
    sim.setRawStripBytes(14 * 1024 + 600);
    EXPECT_EQ(grab(count, bytes), CORVEL_OK);
    EXPECT_EQ(bytes, 14936u);
}

TEST_F(CorvelFrames, AFrameThatNeverComesIsSignalledByTheReceiveTimeOut)
{
    ASSERT_EQ(Corvel_SetModeAcquisition(h, 2), CORVEL_OK);
    sim.setStreamOnLaunch(false);
    uint32_t count = 9, bytes = 9;
    const int32_t r = grab(count, bytes);
    // The wait's 500 ms and the thread's 500 ms race: a time-out either way.
    EXPECT_TRUE(r == CORVEL_FRAME_TIMEOUT || r == CORVEL_FAILED) << r;
    EXPECT_EQ(count, 0u);
}

TEST_F(CorvelFrames, TheWaitLeavesOtherCommandsFree)
{
    ASSERT_EQ(Corvel_SetModeAcquisition(h, 2), CORVEL_OK);
    sim.setStreamOnLaunch(false);
    // A wait for a frame that does not come runs 500 ms; another thread's command must go through
    // meanwhile, which it could not if the wait held the library's lock. A try whose command came
    // only after the wait (a stalled machine) proves nothing and is made again.
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        std::atomic<bool> waiting{true};
        std::thread waiter([&] {
            Corvel_WaitForImageReady(h, nullptr, nullptr);
            waiting = false;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const bool answered = Corvel_GetStatus(h) == CORVEL_OK;
        shown = answered && waiting;
        waiter.join();
    }
    EXPECT_TRUE(shown);
}
