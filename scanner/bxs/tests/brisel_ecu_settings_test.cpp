// Video settings on the simulated unit: SetTuning's registers and retries, indexes, LUT, filters, the permanent laser.
#include "scanner/bxs/brisel_ecu.h"
#include "devices/brisel/brisel_link.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using briselsim::Bytes;

// Checks which registers, tables and members change when video settings are applied to the
// simulated unit. A test calls one setter of the device layer, then compares the unit's head
// pages, filter and LUT tables with the values the device object keeps. Statuses queued in the
// unit stand for a busy or failing head, and the recorded sleeps show how often a write was
// retried. The tests also fix when the members may change: they are stored with the head off, but
// keep their old values when the retries run out.
class BriselSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisel::installDevice(unit.device());
        brisel::setSleeper([](int) {});
        ecu.sleepMs = [this](int ms) { slept.push_back(ms); };
        ecu.Connect(0);
        ASSERT_NE(ecu.m_Handle, BRISEL_HANDLE_CLOSED);
        video.IntegrationTime = 0;  // 16,666 us
        video.IntegrationTimeB = 8; // 1,000 us
        video.LUTThreshold = 40;
        video.LUTThresholdB = 50;
        video.LaserPower = 2;
        video.HardwareFilter = 1;
        video.SoftwareFilter = 1.0;
    }
    void TearDown() override { brisel::installDevice(nullptr); }
    // Joins the two byte registers of one imager's exposure, page 1 for imager A and page 2 for B:
    // 1,000 us is 3 in register 98 and 232 in 96.
    int headTime(int page) const { return unit.head[size_t(page)][98] << 8 | unit.head[size_t(page)][96]; }

    briselsim::BriselUnit unit;
    bxs::CQD_Ecu ecu;
    VideoParameters video{};
    std::vector<int> slept;
};

TEST_F(BriselSettings, TuningCentresTheExposuresAndStoresTheMembers)
{
    EXPECT_EQ(ecu.SetTuning(video, 27), 0);
    EXPECT_EQ(headTime(1), 16666);
    EXPECT_EQ(headTime(2), 1000);
    // The longer exposure starts without delay. The shorter one waits half the difference so that
    // both share a centre: (16,666 - 1,000) / 2 = 7,833 us, sent in units of 32.
    EXPECT_EQ(unit.head[1][20], 0);   // RacqA
    EXPECT_EQ(unit.head[2][20], 245); // round half up of 7,833 / 32
    // Half the longer exposure plus 20: 8,333 + 20.
    EXPECT_EQ(unit.ecu[10], 8353);    // Rpos of imager A
    EXPECT_EQ(unit.ecu[12], 0);
    EXPECT_EQ(unit.head[1][40], 156);
    EXPECT_EQ(unit.head[1][112], 40);
    EXPECT_EQ(unit.head[2][112], 50);
    EXPECT_EQ(ecu.m_LaserMode, 0); // A exposes longer
    EXPECT_EQ(ecu.m_IntegrationIndexB, 8);
    EXPECT_EQ(ecu.m_LongestIntegrationTime, 16666);
    EXPECT_EQ(unit.filter[1], (Bytes{0, 0, 0, 4, 11, 21, 11, 4, 0, 0, 0}));
    EXPECT_EQ(unit.head[1][88], 5);
}

TEST_F(BriselSettings, TuningWithoutAPoweredHeadStoresAndAnswersBusy)
{
    unit.ecu[2] = 0; // head off
    EXPECT_EQ(ecu.SetTuning(video, 0), BRISEL_STATUS_BUSY);
    // With the head off the settings are still kept in the members, while the exposure registers
    // stay at 0.
    EXPECT_EQ(ecu.m_IntegrationIndexA, 0);
    EXPECT_EQ(ecu.m_ThresholdB, 50);
    EXPECT_EQ(ecu.m_LaserPowerIndex, 2);
    EXPECT_EQ(headTime(1), 0);
    EXPECT_EQ(ecu.SetTuning(video, 9), 0); // no selector of its
}

TEST_F(BriselSettings, BusyAnswersAreRetriedAndTheLastLeavesTheMembers)
{
    // Statuses 3 and 7 are both retried after 400 ms, and the third try finds the list used up and
    // succeeds.
    unit.headStatuses = {3, 7};
    EXPECT_EQ(ecu.SetTuning(video, 1), 0);
    EXPECT_EQ(slept, (std::vector<int>{400, 400}));
    // 5 differs from the 0 in video, so a call that stored its index in spite of failing would be
    // seen.
    ecu.m_IntegrationIndexA = 5;
    unit.headStatuses.assign(20, 3);
    EXPECT_EQ(ecu.SetTuning(video, 1), BRISEL_STATUS_BUSY);
    EXPECT_EQ(ecu.m_IntegrationIndexA, 5);
    // Status 9 is handed back at once. A retry would have found the list empty and returned 0.
    unit.headStatuses = {9};
    EXPECT_EQ(ecu.SetTuning(video, 1), 9);
}

TEST_F(BriselSettings, OneImagersIndexKeepsTheOthersTime)
{
    ASSERT_TRUE(ecu.ApplyIntegrationTimeIndexes(8, 8));
    EXPECT_TRUE(ecu.SetIntegrationTimeIndex(10, 1));
    EXPECT_EQ(headTime(1), 500);
    EXPECT_EQ(headTime(2), 1000);
    // The laser mode follows the shorter exposure: 2 when A is shorter, 0 when B is.
    EXPECT_EQ(ecu.m_LaserMode, 2); // A shorter
    EXPECT_TRUE(ecu.SetIntegrationTimeIndex(6, 2));
    EXPECT_EQ(headTime(1), 500);
    // Index 6 gives 2,000 us. The 500 us of imager A has to survive, since the call names imager 2
    // only.
    EXPECT_EQ(headTime(2), 2000);
    EXPECT_EQ(ecu.m_IntegrationIndexA, 10);
}

TEST_F(BriselSettings, ThresholdsSendTheIdentityLutOnceWithoutALutFile)
{
    EXPECT_EQ(ecu.SetThresholds(77, 2), 77);
    // The call names imager 2, yet both imagers receive the table, in which each entry equals its
    // index.
    ASSERT_EQ(unit.lut[2].size(), 256u);
    EXPECT_EQ(unit.lut[1][200], 200);
    EXPECT_EQ(unit.head[2][112], 77);
    EXPECT_EQ(unit.head[2][114], 77);
    EXPECT_EQ(ecu.m_ThresholdB, 77);
    // Emptied by hand so that a second sending would be visible.
    unit.lut[1].clear();
    EXPECT_EQ(ecu.SetThresholds(30, 3), 30);
    EXPECT_TRUE(unit.lut[1].empty()); // sent once until the next power switch
    EXPECT_EQ(ecu.m_ThresholdA, 30);
}

TEST_F(BriselSettings, HardwareFilterPresetsAndABadUserDefinedOne)
{
    std::vector<int> stored;
    ecu.storeVideoFilters = [&](uint8_t hardware, double) { stored.push_back(hardware); };
    // Eleven coefficients separated by blanks or colons, then a slash and the number that goes to
    // register 88.
    ecu.m_UserDefinedFilter = "1:2 3 4 5:6:7 8 9 10:11/12";
    ecu.SetHardwareFilter(5);
    EXPECT_EQ(unit.filter[2], (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(unit.head[2][88], 12);
    ecu.m_UserDefinedFilter = "1:2 3";
    ecu.SetHardwareFilter(5);
    // Three coefficients are too few, so preset 4 is sent in place of the user-defined filter, and
    // 4 is also what gets stored.
    EXPECT_EQ(unit.filter[1], (Bytes{12, 10, 12, 12, 12, 12, 12, 12, 12, 10, 12}));
    EXPECT_EQ(stored, (std::vector<int>{5, 4}));
}

TEST_F(BriselSettings, PermanentLaserWaitsForTheEndOfAnAcquisition)
{
    ecu.m_LaserPermanentIndex = 3;
    ecu.SetLaserPermanent(true);
    EXPECT_EQ(unit.head[1][40], 135);
    EXPECT_EQ(unit.head[1][42], 1);
    EXPECT_EQ(unit.head[1][32], 1);
    // Only the flag is set, no thread runs. Clearing the power register afterwards makes any write
    // by the next call show.
    ecu.m_Acquiring = true;
    unit.head[1][40] = 0;
    ecu.SetLaserPermanent(false);
    EXPECT_EQ(unit.head[1][40], 0); // nothing sent while acquiring
    // The request is remembered although the unit was not touched.
    EXPECT_FALSE(ecu.m_SavedLaserPermanent);
    ecu.m_Acquiring = false;
    EXPECT_EQ(ecu.SetLaserPower(120, false), 120);
    // 120 is 5 away from 115 but 15 away from 135.
    EXPECT_EQ(ecu.m_LaserPowerIndex, 4); // 115 is nearer than 135
    EXPECT_EQ(ecu.SetLaserPower(6, true), 6);
    EXPECT_EQ(unit.head[1][40], 0);
}

} // namespace
