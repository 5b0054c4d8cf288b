// The acquisition threads on the simulated unit: each trigger's two frames become one posted record; the stop never hangs.
#include "scanner/bxs/brisel_ecu.h"
#include "scanner/bxs/brisel_host.h"
#include "scanner/bxs/tests/frame_builder.h"
#include "devices/brisel/brisel_link.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Runs the acquisition threads against the simulated unit and checks the records they post. A
// trigger makes the unit queue one frame per imager and one event; the device layer joins the two
// frames into a record and passes it to the host, whose queue hands it over to the test thread.
// The test then plays the message handler: it takes the record, calls LineReceived, requests the
// next trigger and frees the record. A second fixture uses the same device layer without a host to
// grab a raw image strip by strip. Threads have to be stopped before the simulated device is
// removed.
class RecordingHost : public bxs::BriselHost {
public:
    void PostLine(LaserLineProfile* record) override
    {
        // Records arrive from an acquisition thread while the test waits in next(), so the queue
        // is touched under the mutex on both sides.
        std::lock_guard lock(mutex);
        records.push_back(record);
        posted.notify_all();
    }
    bxs::DecodeSettings LineSettings() override
    {
        bxs::DecodeSettings s;
        s.production = true;
        s.log = false;
        return s;
    }
    VideoParameters CurrentVideo() override { return video; }
    double AqcTarget() override { return 120; }

    // The next posted record, or null after a generous wait.
    LaserLineProfile* next()
    {
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so a record posted earlier is not missed. A
        // record that never comes gives null after 30 s and fails the test instead of blocking it.
        if (!posted.wait_for(lock, 30s, [&] { return !records.empty(); }))
            return nullptr;
        LaserLineProfile* r = records.front();
        records.pop_front();
        return r;
    }
    ~RecordingHost() override
    {
        // Frees what no test took. A record returned by next() has left the queue and belongs to
        // the caller, who must free it.
        for (LaserLineProfile* r : records)
            FreeLaserLineProfile(r);
    }

    VideoParameters video{};
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<LaserLineProfile*> records;
};

class BriselAcquisition : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The simulated device and the empty sleeper go in before Connect, which already talks to
        // the unit.
        brisel::installDevice(unit.device());
        brisel::setSleeper([](int) {});
        ecu.sleepMs = [](int) {};
        ecu.Connect(0);
        ASSERT_NE(ecu.m_Handle, BRISEL_HANDLE_CLOSED);
        // Each software trigger of both imagers: one frame per imager and the processed-image event.
        unit.onTrigger = [this](briselsim::BriselUnit& u, uint8_t, uint8_t, uint8_t) {
            ++triggers;
            bxs::test::Frame a(0), b(1);
            // The trigger number is part of each point: trigger 3 gives 13 on imager A and 23 on
            // imager B. A record that joined frames of two different triggers would show it in its
            // words.
            a.point(10 + triggers, 0, 3200);
            b.point(20 + triggers, 1, 1600);
            u.fifos[0].push_back(bytesOf(a));
            u.fifos[1].push_back(bytesOf(b));
            ++u.pendingEvents;
        };
    }
    void TearDown() override
    {
        // A test that left early on a failed ASSERT still has its threads running, so they are
        // stopped before the device they use is taken away. Tests that stopped by themselves come
        // through here a second time.
        ecu.StopAcquisition();
        brisel::installDevice(nullptr);
    }
    static briselsim::Bytes bytesOf(const bxs::test::Frame& f)
    {
        briselsim::Bytes b(bxs::kFrameWords * 4);
        std::memcpy(b.data(), f.data(), b.size());
        return b;
    }

    briselsim::BriselUnit unit;
    RecordingHost host;
    // Declared after unit and host, so it is destroyed before them: it was given a pointer to
    // host.
    bxs::CQD_Ecu ecu{&host};
    int triggers = 0;
};

TEST_F(BriselAcquisition, EachTriggerBecomesOneRecordOfBothImagers)
{
    ASSERT_TRUE(ecu.StartAcquisition(2, 1));
    EXPECT_EQ(unit.acquisitionMode, 2);
    EXPECT_EQ(unit.head[1][102], 0);   // size: first line 1 (high byte 0)
    EXPECT_EQ(unit.head[1][100], 1);
    for (int line = 1; line <= 5; ++line) {
        LaserLineProfile* r = host.next();
        ASSERT_NE(r, nullptr) << line;
        // The handler's steps: the line received, then (paced) the next trigger.
        ecu.LineReceived();
        EXPECT_EQ(std::vector<uint16_t>(r->words, r->words + r->wordCount),
                  (std::vector<uint16_t>{2, 2, 2, uint16_t(10 + line), 3200, uint16_t(20 + line), 1600}));
        EXPECT_EQ(r->pointCount, 1u);
        EXPECT_EQ(r->pointCount2, 1u);
        EXPECT_DOUBLE_EQ(r->temperature, 30.0);
        FreeLaserLineProfile(r);
        // The start sends the first trigger and the first four passes request one each, which
        // makes the five counted after the stop.
        if (line < 5)
            ecu.RequestAcquisition();
    }
    ecu.StopAcquisition();
    EXPECT_FALSE(ecu.m_Acquiring);
    EXPECT_EQ(triggers, 5);
    // Each frame queued for imager A was read, so none is left over for a later start.
    EXPECT_TRUE(unit.fifos[0].empty());
    ecu.RequestAcquisition(); // after the stop: logged, nothing sent
    EXPECT_EQ(triggers, 5);
}

TEST_F(BriselAcquisition, AFailedFrameAStillPostsARecordWithoutPoints)
{
    unit.failAfter[5] = 0; // the first image of imager A does not come
    ASSERT_TRUE(ecu.StartAcquisition(2, 1));
    LaserLineProfile* r = host.next();
    ASSERT_NE(r, nullptr);
    // Only the three leading words remain. The frame of imager B was queued as usual, yet its
    // point is left out too.
    EXPECT_EQ(r->wordCount, 3u);
    EXPECT_EQ(r->words[1], 0);
    EXPECT_EQ(r->words[2], 0);
    FreeLaserLineProfile(r);
}

TEST_F(BriselAcquisition, StopReturnsWhileTheProcessingThreadWaitsForTheHandler)
{
    ASSERT_TRUE(ecu.StartAcquisition(1, 1));
    LaserLineProfile* r = host.next();
    ASSERT_NE(r, nullptr);
    FreeLaserLineProfile(r);
    // Nobody calls LineReceived: thread 2 waits for it, thread 1 for the next trigger.
    const auto before = std::chrono::steady_clock::now();
    ecu.StopAcquisition();
    // The bound also catches a stop that returns only after some long internal timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 20s);
    EXPECT_FALSE(ecu.m_Acquiring);
}

TEST_F(BriselAcquisition, ARefusedModeStartsNothing)
{
    unit.headStatuses = {0, 0, 3}; // the laser power and mode, then the acquisition-mode write answered BUSY
    // The statuses are used up in order, one per head write, so the third write is the one
    // refused. It has to come before the first trigger, hence the count of 0.
    EXPECT_FALSE(ecu.StartAcquisition(2, 1));
    EXPECT_FALSE(ecu.m_Acquiring);
    EXPECT_EQ(triggers, 0);
}

TEST_F(BriselAcquisition, TheAqcOfEachRecordSetsTheIntegrationTimes)
{
    host.video.AutoSettings = 1;
    host.video.HighContrast = 1;
    host.video.HCBlackOrWhite = 2;
    // These are indexes, not times: 0 selects 16,666 us and 12 selects 250 us.
    host.video.HCIntegrationTimeBlack = 0;
    host.video.HCIntegrationTimeWhite = 12;
    ASSERT_TRUE(ecu.StartAcquisition(2, 1));
    std::vector<int> times;
    for (int line = 0; line < 2; ++line) {
        LaserLineProfile* r = host.next();
        ASSERT_NE(r, nullptr);
        FreeLaserLineProfile(r);
        ecu.LineReceived();
        // Register 98 holds the high byte and 96 the low one: 16,666 is 65 x 256 + 26.
        times.push_back(unit.head[1][98] << 8 | unit.head[1][96]);
        // The second pass requests a line that nobody takes; if its record is posted, the host's
        // destructor frees it.
        ecu.RequestAcquisition();
    }
    EXPECT_EQ(times, (std::vector<int>{16666, 250})); // the toggle starts set: the first record flips it to black
}

} // namespace

namespace {

class BriselRawGrab : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisel::installDevice(unit.device());
        brisel::setSleeper([](int) {});
        // Pauses are recorded instead of slept, so the tests can check their number and length.
        ecu.sleepMs = [this](int ms) { slept.push_back(ms); };
        ecu.Connect(0);
        ASSERT_NE(ecu.m_Handle, BRISEL_HANDLE_CLOSED);
    }
    void TearDown() override { brisel::installDevice(nullptr); }

    briselsim::BriselUnit unit;
    bxs::CQD_Ecu ecu;
    std::vector<int> slept;
};

TEST_F(BriselRawGrab, FourStripsMakeTheImage)
{
    // Each trigger makes a strip starting at the first column register: pixel = (column + row) & 0xFF.
    unit.onTrigger = [](briselsim::BriselUnit& u, uint8_t, uint8_t a, uint8_t) {
        // The column register pair counts from 1: a value of 321 (1 in register 76, 65 in 74)
        // means the strip starts at column 320.
        const int first = (u.head[1][76] << 8 | u.head[1][74]) - 1;
        briselsim::Bytes strip(320 * 1024);
        for (int row = 0; row < 1024; ++row)
            for (int c = 0; c < 320; ++c)
                strip[size_t(row * 320 + c)] = uint8_t(first + c + row);
        // The trigger names the imager from 1 while raw is indexed from 0. The ready bit uses the
        // number itself, so imager 2 sets bit 2, the value 4.
        u.raw[a - 1] = strip;
        u.ecu[4] = uint16_t(1u << a);
    };
    std::vector<uint8_t> image;
    ASSERT_TRUE(ecu.GrabImage(2, image));
    ASSERT_EQ(image.size(), 1280u * 1024u);
    // Columns 319 and 320 lie on either side of a seam, 959 ends the third strip and 1279 the
    // fourth, so a strip put in the wrong place shows. Values wrap at 256: row 1023, column 1279
    // gives 2302 & 0xFF = 254.
    for (int row : {0, 511, 1023})
        for (int column : {0, 319, 320, 959, 1279})
            EXPECT_EQ(image[size_t(row * 1280 + column)], uint8_t(column + row)) << row << "," << column;
    // One 700 ms pause per strip and no further sleep, because the ready bit is already set at the
    // first poll.
    EXPECT_EQ(slept, std::vector<int>(4, 700));
}

TEST_F(BriselRawGrab, AStripThatNeverComesEndsTheGrab)
{
    unit.ecu[4] = 0; // never ready
    std::vector<uint8_t> image;
    EXPECT_FALSE(ecu.GrabImage(1, image));
    // One pause for the strip, then a sleep between polls: n polls have n - 1 gaps. Trying a
    // second strip after the failure would add more.
    EXPECT_EQ(slept.size(), 1u + bxs::CQD_Ecu::kRawImagePolls - 1);
    EXPECT_FALSE(ecu.GrabImage(3, image));
}

} // namespace
