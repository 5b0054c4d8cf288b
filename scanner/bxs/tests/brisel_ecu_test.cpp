// The device layer against the simulated unit: connection, identity check, temperature, coders, exposure registers, laser power.
#include "scanner/bxs/brisel_ecu.h"
#include "devices/brisel/brisel_link.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using bxs::CQD_Ecu;

// Exercises the device layer directly, call by call, with the unit, the clock, the pauses and the
// message box all replaced. The tests prepare the simulated unit's registers, flash or status
// queue, make one call and compare both the result and what the unit received. Most of them
// connect first through the fixture's helper; the connection test does it itself because it needs
// other board indexes. The cases concentrate on limits: how many retries, which values are
// refused, and what the object keeps after a refusal.
class BriselEcu : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisel::installDevice(unit.device());
        brisel::setSleeper([](int) {});
        ecu.sleepMs = [this](int ms) { slept.push_back(ms); };
        // Time stands still at the value of now.
        ecu.nowMs = [this] { return now; };
        ecu.messageBox = [this](const char* text) { boxes.push_back(text); };
    }
    void TearDown() override { brisel::installDevice(nullptr); }
    void connect()
    {
        ecu.Connect(0);
        ASSERT_NE(ecu.m_Handle, BRISEL_HANDLE_CLOSED);
    }

    briselsim::BriselUnit unit;
    CQD_Ecu ecu;
    std::vector<int> slept;
    std::vector<std::string> boxes;
    int64_t now = 100000;
};

TEST_F(BriselEcu, ConnectStartsAtTheInstancesBoardIndex)
{
    unit.deviceIndex = 2;
    // The argument is one more than the first board index tried: 3 starts at index 2, where this
    // unit sits.
    ecu.Connect(3);
    EXPECT_EQ(ecu.m_Handle, 0);
    EXPECT_EQ(unit.sensorLink, 0); // the head's serial link was reset

    briselsim::BriselUnit other;
    other.deviceIndex = 1;
    brisel::installDevice(other.device());
    CQD_Ecu late;
    // With this flag set the failed connection is reported in a message box, which the test
    // collects.
    late.m_MakerHost = true;
    late.messageBox = [this](const char* text) { boxes.push_back(text); };
    late.Connect(3); // indexes 2 to 15 only
    EXPECT_EQ(late.m_Handle, BRISEL_HANDLE_CLOSED);
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot connect to Brisel!"});
}

TEST_F(BriselEcu, AutotestBusyPollsAreBounded)
{
    connect();
    unit.autotest = 4;
    EXPECT_FALSE(ecu.IsConnected());
    // Twenty polls 400 ms apart, about 8 s on a real clock, then the unit counts as not connected.
    EXPECT_EQ(slept, std::vector<int>(20, 400));
    unit.autotest = 0;
    EXPECT_TRUE(ecu.IsConnected());
    ecu.m_Acquiring = true;
    // A poll would now fail, so a true answer shows that none was made.
    unit.failTransfers[2] = 5;
    EXPECT_TRUE(ecu.IsConnected()); // not polled while acquiring
}

TEST_F(BriselEcu, DeadPixelIdentityComparesTheWholeList)
{
    connect();
    std::vector<int32_t> columns(100), lines(100);
    for (int i = 0; i < 100; ++i) {
        columns[size_t(i)] = 10 + i;
        lines[size_t(i)] = 500 - i;
    }
    std::vector<int32_t> stored(512, 0);
    // Flash format: column in the low 16 bits, line in the high 16. The first entry is 10 | 500 <<
    // 16, and the entries left at 0 end the list.
    for (int i = 0; i < 100; ++i)
        stored[size_t(i)] = (10 + i) | ((500 - i) << 16);
    ASSERT_EQ(Brisel_StoreDeadPixels(0, 1, stored.data()), 0);

    EXPECT_TRUE(ecu.SetDeadPixels(100, columns.data(), lines.data(), 1));
    // The whole table is loaded, 512 entries of 4 bytes, not just the 100 used ones.
    EXPECT_EQ(unit.loadedDeadPixels[1].size(), 2048u);

    // A difference past the first 64 entries is a different sensor.
    unit.loadedDeadPixels[1].clear();
    lines[80] += 1;
    EXPECT_FALSE(ecu.SetDeadPixels(100, columns.data(), lines.data(), 1));
    EXPECT_TRUE(unit.loadedDeadPixels[1].empty());
    // So is a list the flash holds more of.
    lines[80] -= 1;
    // The 99 given pixels all agree, but the flash has a hundredth entry where the list ends.
    EXPECT_FALSE(ecu.SetDeadPixels(99, columns.data(), lines.data(), 1));
}

TEST_F(BriselEcu, ErasedFlashMatchesAnEmptyListAndIsRepaired)
{
    connect();
    // Nothing was stored before, so the table is still in its erased state. It is accepted as an
    // empty list, rewritten with zeros and then loaded like any other table.
    EXPECT_TRUE(ecu.SetDeadPixels(0, nullptr, nullptr, 2));
    std::vector<int32_t> back(512);
    ASSERT_EQ(Brisel_ReadDeadPixels(0, 2, back.data()), 0);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(unit.loadedDeadPixels[2].size(), 2048u);
    EXPECT_EQ(slept, std::vector<int>{100});
}

TEST_F(BriselEcu, TemperatureRetriesBadBytes)
{
    connect();
    // 0 and 255 both count as bad readings. With true the caller gets -1000 for a bad byte; with
    // false it gets the last good value, or 30.0 if there has been none.
    unit.head[1][53] = 0;
    EXPECT_EQ(ecu.GetTemperature(true), -1000.0);
    EXPECT_DOUBLE_EQ(ecu.GetTemperature(false), 30.0); // 102 x 75 / 255 before any good reading
    unit.head[1][53] = 153;
    // 153 x 75 / 255 = 45; this good reading is the one the next bad byte falls back on.
    EXPECT_DOUBLE_EQ(ecu.GetTemperature(true), 45.0);
    unit.head[1][53] = 255;
    EXPECT_DOUBLE_EQ(ecu.GetTemperature(false), 45.0);
}

TEST_F(BriselEcu, CodersAreSigned26BitCountsAndMarkTheirInitialisation)
{
    connect();
    EXPECT_FALSE(ecu.IsCodersInitializationDone());
    // Includes both ends of the signed 26-bit range, 2^25 - 1 and -2^25. -1 travels as 0x3FFFFFF
    // and must come back with its sign extended.
    const int64_t counts[6] = {0, 1, -1, 0x1FFFFFF, -0x2000000, 123456};
    EXPECT_TRUE(ecu.SetCoders(counts));
    EXPECT_TRUE(ecu.IsCodersInitializationDone());
    int64_t back[6]{};
    EXPECT_TRUE(ecu.GetCoders(back));
    EXPECT_EQ(std::vector<int64_t>(back, back + 6), std::vector<int64_t>(counts, counts + 6));
    unit.failTransfers[2] = 1;
    EXPECT_FALSE(ecu.GetCoders(back));
}

TEST_F(BriselEcu, TriggerDurations)
{
    // 0 is kept as 0, 1 to 199 are raised to 200, and longer durations pass unchanged. No
    // connection is needed for this.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 200}, {199, 200}, {200, 200}, {5000, 5000}};
    for (const auto& [in, out] : cases) {
        ecu.SetExternalTriggerDuration(uint16_t(in));
        EXPECT_EQ(ecu.m_TriggerPulseWidth, out) << in;
    }
}

TEST_F(BriselEcu, IntegrationTimesCentreBothExposures)
{
    connect();
    struct Case {
        uint16_t a, b;
        int racqA, racqB, rposA, laserMode, result;
    };
    // The order of the cases matters: the equal exposures keep the laser mode 0 that the case
    // before them set. In the last one half the difference is 8,270, and 8,270 >> 5 = 258 does not
    // fit a byte register.
    const Case cases[] = {
        {1000, 2000, 16, 0, 1020, 2, 0},   // d = 500: 500 >> 5 = 15, bit 4 set: 16
        {2000, 1000, 0, 16, 1020, 0, 0},
        {1500, 1500, 0, 0, 770, 0, 0},     // equal: no delay, laser mode kept
        {1000, 1063, 1, 0, 551, 2, 0},     // d = 31: 0, bit 4 set: 1
        {16666, 125, 0, 258, 8353, 2, BRISEL_BAD_ARGUMENT}, // a delay of 258 the head cannot hold: refused
    };
    for (const Case& c : cases) {
        // 0xEE is none of the expected delays, so a register that was not written fails the
        // comparison.
        unit.head[1][20] = unit.head[2][20] = 0xEE;
        const int r = ecu.SetIntegrationTimes(c.a, c.b);
        EXPECT_EQ(r, c.result) << c.a << "/" << c.b;
        // The longest time is stored even when the exposures are refused.
        EXPECT_EQ(ecu.m_LongestIntegrationTime, std::max(c.a, c.b));
        if (c.result != 0)
            continue;
        EXPECT_EQ(unit.head[1][20], c.racqA) << c.a << "/" << c.b;
        EXPECT_EQ(unit.head[2][20], c.racqB);
        EXPECT_EQ(unit.ecu[10], c.rposA);
        EXPECT_EQ(unit.ecu[12], 0);
        EXPECT_EQ(ecu.m_LaserMode, c.laserMode);
    }
}

TEST_F(BriselEcu, LaserPowerByIndexOrNearestValueWithItsRetry)
{
    connect();
    EXPECT_EQ(ecu.SetLaserPower(2, true), 2);
    EXPECT_EQ(unit.head[1][40], 156);
    // The indexes run from 0 to 6; 7 is refused with -1.
    EXPECT_EQ(ecu.SetLaserPower(7, true), -1);
    // The nearest level wins: 160 is 4 away from the 156 of index 2. Index 6 is power 0, so 40
    // goes down to it while 50 goes up to index 5.
    const std::pair<int, int> nearest[] = {{160, 2}, {170, 1}, {255, 0}, {0, 6}, {50, 5}, {40, 6}};
    for (const auto& [value, index] : nearest) {
        // The call returns the value asked for, not the level chosen; the index tells which one
        // was taken.
        EXPECT_EQ(ecu.SetLaserPower(uint8_t(value), false), value);
        EXPECT_EQ(ecu.m_LaserPowerIndex, index) << value;
    }
    slept.clear();
    unit.headStatuses = {3, 7};
    EXPECT_EQ(ecu.SetLaserPower(1, true), 1);
    // The pause grows with each retry, 100 ms and then 200 ms, unlike the fixed pause of the
    // autotest polls.
    EXPECT_EQ(slept, (std::vector<int>{100, 200}));
    // Eleven busy answers outlast the retries, and the index of the last successful call stays.
    unit.headStatuses.assign(11, 3);
    EXPECT_EQ(ecu.SetLaserPower(4, true), -1);
    EXPECT_EQ(ecu.m_LaserPowerIndex, 1); // unchanged
}

} // namespace
