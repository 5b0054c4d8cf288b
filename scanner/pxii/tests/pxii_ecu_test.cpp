// The PellixII device layer on the simulated unit: per-model tuning and laser tables, the delays, dead pixels, power, the acquisition threads.
#include "scanner/pxii/pxii_ecu.h"

#include "devices/brisel/brisel_link.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/pxii/tests/pxii_frame_builder.h"
#include "scanner/usbhead/usb_head_video.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace {

using namespace std::chrono_literals;
using pxii::Model;

// Stands in for the application behind the device layer. Posted records go into a queue under the
// mutex, and the test's thread takes them out with next(). A record belongs to the queue until
// next() hands it to the caller, who then frees it; the destructor frees the rest.
class RecordingHost : public pxii::PellixHost {
public:
    bool PostLine(LaserLineProfile* record) override
    {
        std::lock_guard lock(mutex);
        records.push_back(record);
        posted.notify_all();
        return true;
    }
    // The reference area of 128 equals the area of the points that the simulated frames below
    // carry (8 << 4).
    pxii::DecodeSettings LineSettings() override
    {
        pxii::DecodeSettings s;
        s.production = true;
        s.log = false;
        s.referenceArea = 128;
        return s;
    }
    VideoParameters CurrentVideo() override { return video; }
    void StoreVideoFilters(uint8_t hardware, double software) override
    {
        video.HardwareFilter = hardware;
        video.SoftwareFilter = software;
    }
    std::string UserDefinedFilter() override { return userFilter; }
    const TrackerSharedState* Tracker() override { return nullptr; }
    // Only notes that the timer is wanted; nothing ticks, so a test calls OnCounterTimer itself.
    bool StartCounterTimer() override { return timer = true; }
    void StopCounterTimer() override { timer = false; }
    void PumpMessages() override { }
    bool MessageBoxesEnabled() override { return false; }
    void ShowMessage(const char*) override { }

    // The next posted record (the caller frees it), or null after a generous wait.
    LaserLineProfile* next()
    {
        std::unique_lock lock(mutex);
        // The predicate is checked before waiting, so a record posted earlier is not missed, and
        // again after each wake-up, so a spurious one does not end the wait.
        if (!posted.wait_for(lock, 30s, [&] { return !records.empty(); }))
            return nullptr;
        LaserLineProfile* r = records.front();
        records.pop_front();
        return r;
    }
    ~RecordingHost() override
    {
        for (LaserLineProfile* r : records)
            FreeLaserLineProfile(r);
    }

    VideoParameters video{};
    std::string userFilter;
    bool timer = false;
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<LaserLineProfile*> records;
};

// Installs the simulated unit as the device for the whole process and removes it at the end, so
// only one may be alive at a time. The link's sleeps are replaced by nothing, which keeps the
// tests quick.
struct Unit {
    Unit()
    {
        brisel::installDevice(unit.device());
        brisel::setSleeper([](int) {});
    }
    ~Unit() { brisel::installDevice(nullptr); }
    // The exposure the head really received, in microseconds: register 98 holds the high byte and
    // 96 the low one.
    int headTime() const { return unit.head[1][98] << 8 | unit.head[1][96]; }
    briselsim::BriselUnit unit;
};

// A connected device layer of one model; its sleeps are recorded, never taken.
struct Rig : Unit {
    explicit Rig(Model model, int32_t idle = 0) : ecu(host, model, 0, false, idle)
    {
        // Sleeping moves the simulated clock on by the same amount, so code that waits and then
        // looks at the time sees a consistent picture. Both hooks are set before Connect, so
        // connecting takes no real time either.
        ecu.sleepMs = [this](int ms) {
            slept.push_back(ms);
            now += ms;
        };
        ecu.nowMs = [this] { return now; };
        ecu.Connect();
    }
    // Declared before ecu, which is built with it, and so also destroyed after it. The unit in the
    // base class outlives both.
    RecordingHost host;
    pxii::CQD_Ecu ecu;
    std::vector<int> slept;
    int64_t now = 10000;
};

TEST(PellixIIDevice, TuningByModel)
{
    struct Case {
        Model model;
        uint8_t integration, laser;
        int time, rpos, laserByte;
    };
    // Rpos is half the exposure plus 20, with the half cut to a whole number: 16,666 / 2 + 20 =
    // 8,353 and 125 / 2 + 20 = 82. The same laser index 2 is byte 143 on one model and 70 on the
    // other, and index 6 is the laser off.
    const Case cases[] = {
        {Model::P2_120, 0, 2, 16666, 8353, 143},
        {Model::P2_80, 0, 2, 11111, 5575, 70}, // the P2-80's longest exposure
        {Model::P2_80, 8, 5, 1000, 520, 25},
        {Model::P2_120, 14, 6, 125, 82, 0},
    };
    for (const Case& c : cases) {
        Rig rig(c.model);
        VideoParameters v{};
        v.IntegrationTime = c.integration;
        v.LaserPower = c.laser;
        v.LUTThreshold = 40;
        EXPECT_EQ(rig.ecu.SetTuning(v, 27), 0);
        EXPECT_EQ(rig.headTime(), c.time);
        EXPECT_EQ(rig.unit.ecu[10], c.rpos);
        // No acquisition delay is set, so the head's own delay stays at 0.
        EXPECT_EQ(rig.unit.head[1][20], 0);
        EXPECT_EQ(rig.unit.head[1][40], c.laserByte);
        EXPECT_EQ(rig.unit.head[1][112], 40);
        EXPECT_EQ(rig.ecu.GetIntegrationTimeIndex(), c.integration);
        EXPECT_EQ(rig.ecu.GetLaserPowerIndex(), c.laser);
    }
}

TEST(PellixIIDevice, TuningWithoutAPoweredHeadStoresAndAnswersBusy)
{
    Rig rig(Model::P2_120);
    rig.unit.ecu[2] = 0; // head off
    VideoParameters v{};
    v.IntegrationTime = 3;
    v.LaserPower = 1;
    v.LUTThreshold = 77;
    // The head cannot take the values now, but the layer keeps them: the getters give the new
    // index and threshold while the head's exposure registers are still 0.
    EXPECT_EQ(rig.ecu.SetTuning(v, 0), BRISEL_STATUS_BUSY);
    EXPECT_EQ(rig.ecu.GetIntegrationTimeIndex(), 3);
    EXPECT_EQ(rig.ecu.GetThreshold(), 77);
    EXPECT_EQ(rig.headTime(), 0);
    // With 9 in place of 0 the same call answers 0 although the head is still off.
    EXPECT_EQ(rig.ecu.SetTuning(v, 9), 0); // no selector of its
}

TEST(PellixIIDevice, AcquisitionDelayMovesIntoTheHeadDelayAndWhatItCannotHoldIsRefused)
{
    Rig rig(Model::P2_120);
    ASSERT_TRUE(rig.ecu.SetIntegrationTimeIndex(8)); // 1,000 us: Rpos 520
    // A delay shorter than Rpos is simply taken off it: 520 - 300 = 220, and the head's delay is
    // not needed.
    EXPECT_TRUE(rig.ecu.SetAcquisitionDelay(300));
    EXPECT_EQ(rig.unit.ecu[10], 220);
    EXPECT_EQ(rig.unit.head[1][20], 0);
    // Rpos goes no lower than 1. The 480 us it cannot take go to the head in units of 4 us: 480 /
    // 4 = 120.
    EXPECT_TRUE(rig.ecu.SetAcquisitionDelay(1000)); // 480 past Rpos
    EXPECT_EQ(rig.unit.ecu[10], 1);
    EXPECT_EQ(rig.unit.head[1][20], 120);
    // The longest delay that fits: 1,020 us past Rpos is 255 units, the most a byte holds.
    EXPECT_TRUE(rig.ecu.SetAcquisitionDelay(520 + 4 * 255));
    EXPECT_EQ(rig.unit.head[1][20], 255);
    // 256 units of 4 us do not fit the head's byte: refused whole, not cut to 0.
    EXPECT_FALSE(rig.ecu.SetAcquisitionDelay(520 + 4 * 256));
    EXPECT_EQ(rig.unit.head[1][20], 255);
}

TEST(PellixIIDevice, LaserPowerByValueKeepsTheNearestIndex)
{
    const std::tuple<Model, uint8_t, int> cases[] = {
        {Model::P2_120, 60, 5}, // 56 nearer than 85
        {Model::P2_120, 70, 5}, // halfway between 56 and 85 rounds down here: 85 - 70 > 70 - 56
        {Model::P2_120, 71, 4}, {Model::P2_120, 255, 0}, {Model::P2_120, 10, 6}, // nearer the laser off (0) than 56
        {Model::P2_80, 62, 3}, // halfway between 55 and 70: a tie keeps the lower byte's index
        {Model::P2_80, 0, 6},
    };
    // The byte goes to the head unchanged and is also the answer; only the index kept beside it is
    // rounded. For 71, the distance to 85 is 14 and to 56 is 15, hence index 4, while 70 is the
    // other way round and gives 5.
    for (const auto& [model, value, index] : cases) {
        Rig rig(model);
        EXPECT_EQ(rig.ecu.SetLaserPower(value, false), value);
        EXPECT_EQ(rig.ecu.GetLaserPowerIndex(), index) << int(value);
        EXPECT_EQ(rig.unit.head[1][40], value);
    }
    Rig rig(Model::P2_120);
    // With true the number is an index and not a byte, and 8 is past the table's end, so the call
    // answers -1.
    EXPECT_EQ(rig.ecu.SetLaserPower(8, true), -1);
}

TEST(PellixIIDevice, IdleLaserIndexIsCheckedAgainstItsFourEntryTable)
{
    for (const auto& [model, byte] : {std::pair{Model::P2_120, 160}, std::pair{Model::P2_80, 160}}) {
        Rig rig(model, 9); // a setting past the table: no idle laser rather than a byte read past it
        // The getter gives the index and not the byte sent: the setting 9 was turned into 0 when
        // the layer was built.
        EXPECT_EQ(rig.ecu.GetIdleLaserPower(), 0);
        rig.ecu.SetLaserPermanentIndex(3);
        rig.ecu.SetLaserPermanent(true);
        EXPECT_EQ(rig.unit.head[1][40], byte);
        // 4 is one past the last entry, so the call leaves the index at the 3 set before.
        rig.ecu.SetLaserPermanentIndex(4);
        EXPECT_EQ(rig.ecu.GetIdleLaserPower(), 3);
    }
    // Index 1 comes through the constructor this time and is within the table, so it is used as it
    // stands: byte 180.
    Rig rig(Model::P2_80, 1);
    rig.ecu.SetLaserPermanent(true);
    EXPECT_EQ(rig.unit.head[1][40], 180);
}

TEST(PellixIIDevice, TwoPowerSwitchesAreAtLeast1500MsApart)
{
    Rig rig(Model::P2_120);
    // Forgets the sleeps made while connecting, so that the first entry belongs to the switches
    // below.
    rig.slept.clear();
    EXPECT_TRUE(rig.ecu.SetPowerState(false));
    // The simulated clock moves only when the layer sleeps, so no time has passed since the switch
    // off and the full 1,500 ms are due.
    EXPECT_TRUE(rig.ecu.SetPowerState(true)); // at once: waits out the 1,500 ms
    ASSERT_GE(rig.slept.size(), 1u);
    EXPECT_EQ(rig.slept[0], 1500);
}

TEST(PellixIIDevice, DeadPixelListWithAnErasedEndIsRewrittenThenLoaded)
{
    Rig rig(Model::P2_120);
    const int32_t columns[] = {100, 1279}, lines[] = {5, 1000};
    int32_t stored[BRISEL_DEAD_PIXEL_ENTRIES] = {};
    // Every entry starts as -1, as erased memory reads, so the list has no 0 to mark its end.
    std::fill(std::begin(stored), std::end(stored), -1);
    stored[0] = (5 << 16) | 100;
    stored[1] = (1000 << 16) | 1279;
    ASSERT_EQ(PellixII_StoreDeadPixels(0, 1, stored), BRISEL_OK);
    // The one pixel asked about matches the first entry, but the sensor's list goes on with a
    // second.
    EXPECT_FALSE(rig.ecu.CheckDeadPixels(1, columns, lines)) << "a list that differs";
    EXPECT_TRUE(rig.ecu.CheckDeadPixels(2, columns, lines));
    int32_t read[BRISEL_DEAD_PIXEL_ENTRIES] = {};
    ASSERT_EQ(PellixII_ReadDeadPixels(0, 1, read), BRISEL_OK);
    EXPECT_EQ(read[1], stored[1]);
    EXPECT_EQ(read[2], 0) << "the erased end became the list's end";
    EXPECT_FALSE(rig.unit.loadedDeadPixels[1].empty());
    // The list now ends in 0 instead of -1, and the check must accept that form too.
    EXPECT_TRUE(rig.ecu.CheckDeadPixels(2, columns, lines)) << "the same list again";
}

TEST(PellixIIDevice, HardwareFiltersAndTheUserDefinedOne)
{
    Rig rig(Model::P2_120);
    // Eleven numbers in groups of 1, 4, 1, 4 and 1 become the filter's eleven bytes in the order
    // written; the number after the slash is not among them.
    rig.host.userFilter = "1:2 3 4 5:6:7 8 9 10:11/3";
    rig.ecu.SetHardwareFilter(5);
    EXPECT_EQ(rig.unit.filter[1], (briselsim::Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(rig.host.video.HardwareFilter, 5);
    // A text with too few numbers is not loaded in part. Filter 4 is taken instead, and the record
    // says 4 rather than the 5 asked for, so it agrees with what the sensor holds.
    rig.host.userFilter = "1:2 3";
    rig.ecu.SetHardwareFilter(5);
    EXPECT_EQ(rig.unit.filter[1], (briselsim::Bytes{12, 10, 12, 12, 12, 12, 12, 12, 12, 10, 12}));
    EXPECT_EQ(rig.host.video.HardwareFilter, 4);
    // Switching the filter off is stored as filter 0.
    rig.ecu.EnableHardwareFilter(false);
    EXPECT_EQ(rig.host.video.HardwareFilter, 0);
}

TEST(PellixIIDevice, CodersAreSignedTwentySixBitsAndMarkedInitialised)
{
    Rig rig(Model::P2_120);
    EXPECT_FALSE(rig.ecu.IsCodersInitializationDone());
    // 26 bits with a sign run from -0x2000000 to 0x1FFFFFF, and both ends are here. The small
    // negative counts show that the sign is extended on reading: without it, -1 would come back as
    // 0x3FFFFFF.
    const int64_t counts[6] = {-1, 0x1FFFFFF, -0x2000000, 5, 0, -7};
    ASSERT_TRUE(rig.ecu.SetCoders(counts));
    EXPECT_TRUE(rig.ecu.IsCodersInitializationDone());
    int64_t back[6] = {};
    ASSERT_TRUE(rig.ecu.GetCoders(back));
    EXPECT_EQ(std::vector<int64_t>(back, back + 6), std::vector<int64_t>(counts, counts + 6));
}

// The acquisition: every software launch of the unit answers with one frame and its event.
struct Acquisition : Rig {
    explicit Acquisition(bool frames = true) : Rig(Model::P2_120)
    {
        unit.onTrigger = [this, frames](briselsim::BriselUnit& u, uint8_t, uint8_t, uint8_t) {
            ++launches;
            // A launch that is counted but never answered, for the test of the missing frame.
            if (!frames)
                return;
            pxii::test::Frame f;
            f.point(10 + launches, 100, 8, 4);
            // The frame is in the FIFO before the event is announced, so whoever the event wakes
            // finds it there.
            u.fifos[0].push_back(pxii::test::bytesOf(f));
            ++u.pendingEvents;
        };
    }
    // Stops the acquisition before any member goes, as its launches still run the hook that uses
    // them.
    ~Acquisition() { ecu.StopAcquisition(); }
    // Atomic because the hook can count on an acquisition thread while the test reads.
    std::atomic<int> launches{0};
};

TEST(PellixIIDevice, TriggeredLinesCarryTheirOwnLaunchCount)
{
    Acquisition a;
    a.ecu.SetIntegrationTimeIndex(8);
    ASSERT_TRUE(a.ecu.StartAcquisition(1, 1));
    for (uint32_t k = 1; k <= 3; ++k) {
        LaserLineProfile* r = a.host.next();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->words[0], 5);
        // The second word is the number of words that follow: one point is two words, its line and
        // its position.
        ASSERT_EQ(r->words[1], 2);
        EXPECT_EQ(r->words[2], 10 + k) << "the line of launch " << k;
        EXPECT_EQ(r->lineCounter, k);
        EXPECT_EQ(pxii::RecordFields::triggered(*r), 1);
        EXPECT_EQ(r->triggerId, int32_t(a.ecu.TriggerTime()) + 1) << "half the 1,000 us exposure, rounded";
        FreeLaserLineProfile(r);
        // Each record has to be followed by a request for the next launch, or the next pass would
        // have nothing to wait for.
        a.ecu.RequestAcquisition(); // as the record's handler does
    }
    a.ecu.StopAcquisition();
    EXPECT_FALSE(a.ecu.IsAcquiring());
    const int before = a.launches;
    // The request is still answered with true after the stop, so only the launch count shows that
    // it had no effect.
    EXPECT_TRUE(a.ecu.RequestAcquisition());
    EXPECT_EQ(a.launches, before) << "nothing launched once stopped";
}

TEST(PellixIIDevice, AFrameThatNeverCameIsPostedAsAnEmptyRecord)
{
    Acquisition a(false);
    // Started with 2 instead of 1, and the record below is not marked as triggered.
    ASSERT_TRUE(a.ecu.StartAcquisition(2, 1));
    LaserLineProfile* r = a.host.next();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->words[0], 5);
    EXPECT_EQ(r->words[1], 0);
    // Even without a frame the record has its two leading words, 5 and a count of 0, so a reader
    // can treat it like any other.
    EXPECT_EQ(r->wordCount, 2u);
    EXPECT_EQ(pxii::RecordFields::triggered(*r), 0);
    FreeLaserLineProfile(r);
    a.ecu.StopAcquisition();
}

TEST(PellixIIDevice, CounterTimerRecordsCarryTheCountsOnly)
{
    Rig rig(Model::P2_120);
    const int64_t counts[6] = {1, 2, 3, -4, 5, 6};
    ASSERT_TRUE(rig.ecu.SetCoders(counts));
    ASSERT_TRUE(rig.ecu.StartCounterTimer());
    EXPECT_TRUE(rig.host.timer);
    rig.ecu.OnCounterTimer();
    LaserLineProfile* r = rig.host.next();
    ASSERT_NE(r, nullptr);
    // No words at all, unlike the empty record of a missing frame, which has two.
    EXPECT_EQ(r->wordCount, 0u);
    EXPECT_EQ(std::vector<int64_t>(r->encoderCounts, r->encoderCounts + 6), std::vector<int64_t>(counts, counts + 6));
    FreeLaserLineProfile(r);
    // Taking the record from the host and freeing it does not lower this count; it still stands at
    // 1 for the record posted.
    EXPECT_EQ(rig.ecu.pendingProfiles, 1);
    rig.ecu.StopAcquisition();
    EXPECT_FALSE(rig.host.timer);
    EXPECT_FALSE(rig.ecu.CounterTimerOn());
}

} // namespace

namespace {

TEST(PellixIIDevice, AutomaticExposureByModeAndTheRegulator)
{
    Rig rig(Model::P2_120);
    LaserLineProfile record{};
    VideoParameters v{};
    v.AutoSettings = 1;
    v.HighContrast = 1;
    v.HCIntegrationTimeBlack = 4; // 4,000 us
    v.HCIntegrationTimeWhite = 10; // 500 us
    // The high-contrast modes take their exposure from the two indexes and not from the measured
    // record, which is all zero here. One rig serves all three cases, so the phase carries over
    // from one to the next.
    const struct {
        uint8_t mode;
        std::vector<int> times;
    } cases[] = {{0, {4000, 4000, 4000}}, {1, {500, 500, 500}}, {2, {4000, 500, 4000}}};
    for (const auto& c : cases) {
        v.HCBlackOrWhite = c.mode;
        std::vector<int> sent;
        for (size_t i = 0; i < c.times.size(); ++i) {
            rig.ecu.AutoExposure(record, v, 128);
            sent.push_back(rig.headTime());
        }
        // Mode 2 alternates from the phase the last frame left (white after mode 1's frames).
        EXPECT_EQ(sent, c.times) << int(c.mode);
    }
    // The regulator alone: a line at the reference area keeps the exposure the integral gives.
    v.HighContrast = 0;
    v.AutoSettings = 0;
    v.IntegrationTime = 8;
    rig.ecu.AutoExposure(record, v, 128); // the automatic mode off: the regulator starts from index 8
    v.AutoSettings = 1;
    // The measured area equals the reference of 128 passed to the call, so the regulator has no
    // error to correct.
    pxii::RecordFields::meanArea(record) = 128;
    rig.ecu.AutoExposure(record, v, 128);
    // 1.414 is a little under the square root of 2, so index 8 gives 16,000 / 15.98 = 1,001 us and
    // not the table's 1,000. The head gets this exact time, while the index kept is looked up from
    // it.
    EXPECT_EQ(rig.headTime(), int(16000 / std::pow(1.414, 8.0))) << "error 0: 16,000 / 1.414^integral";
    EXPECT_EQ(rig.ecu.GetIntegrationTimeIndex(), usbhead::FindIntegrationTimeIndex(16000 / std::pow(1.414, 8.0)));
}

} // namespace
