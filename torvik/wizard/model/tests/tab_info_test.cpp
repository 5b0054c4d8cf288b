// The TAB information rows and the reference-mark dialog's joint rows.
#include "torvik/wizard/model/tab_info.h"

#include "wizard_fixture.h"

#include <gtest/gtest.h>

namespace torvik::wizard {
namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class TabInfoTest : public test::WizardFixture {};

TEST_F(TabInfoTest, RowsOfAnArmWithoutProfilesEndWithTheProbesHeading)
{
    loadArm(0);
    ArmRecord& f = GetFactoryArmRecord();
    f.markReset = 1;
    f.resetDialog = 1;
    f.batteryType = 2;
    f.wirelessType = kWirelessWifi;
    f.wirelessVersion = 3;
    // The limits are set on the active record, the hardware fields above on the factory one.
    // Entries 1 and 4 count from 0, and their row lists them from 1 with a space after each: "2 5
    // ".
    GetActiveArmRecord().jointLimits[1] = {-90, 90};
    GetActiveArmRecord().jointLimits[4] = {0, 120};
    const auto rows = tabInfoRows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::pair<std::u16string, std::u16string>{u"Version", u"t44"}));
    EXPECT_EQ(rows[1].second, u"6");
    EXPECT_EQ(rows[2].second, u"Mark + Dialog");
    EXPECT_EQ(rows[7].second, u"USB");
    EXPECT_EQ(rows[13].second, u"Enabled (v2)");
    EXPECT_EQ(rows[14], (std::pair<std::u16string, std::u16string>{u"Wireless", u"Wi-Fi (v3)"}));
    EXPECT_EQ(rows[15].second, u"2 5 ");
    // With no profiles the heading has nothing after it and so is the last row.
    EXPECT_EQ(rows.back(), (std::pair<std::u16string, std::u16string>{u"PROBES MANAGEMENT", u""}));
}

TEST_F(TabInfoTest, ProfilesAreListedAndAnUnnamedOneIsNotDefined)
{
    loadArm(3);
    // An unnamed profile still takes up a row, which keeps the rows in step with the slots.
    GetProbeProfileRecord(1)->probeName.clear();
    GetProbeProfileRecord(2)->triggeredProbe = 1;
    GetProbeProfileRecord(2)->twoButtonProbe = 1;
    GetProbeProfileRecord(0)->markResetMemory = 0;
    GetProbeProfileRecord(2)->markResetMemory = 0;
    const auto rows = tabInfoRows();
    // Stepping back three places from the end is only valid when there are at least three rows.
    ASSERT_GE(rows.size(), 3u);
    // The parentheses matter: with braces the vector would hold the two iterators instead of the
    // rows between them.
    const auto last = std::vector(rows.end() - 3, rows.end());
    // The row shows a diameter, so the radius of 1 reads 2.000mm, and the third profile's radius
    // of 3 reads 6.000mm.
    EXPECT_EQ(last[0], (std::pair<std::u16string, std::u16string>{u"stylus 1", u"2.000mm, Standard"}));
    EXPECT_EQ(last[1], (std::pair<std::u16string, std::u16string>{u"_not defined", u""}));
    EXPECT_EQ(last[2], (std::pair<std::u16string, std::u16string>{u"stylus 3", u"6.000mm, Renishaw, Use two-button probe"}));
}

TEST_F(TabInfoTest, ReferenceMarkRowsFollowTheTableAndTheAdditionalAxis)
{
    loadArm(1);
    ArmRecord& a = GetActiveArmRecord();
    a.axisCount = 7;
    a.rotatingTable = 1;
    EXPECT_EQ(referenceMarkRowLabels(0), (std::vector<std::u16string>{u"JOINT 1", u"JOINT 2", u"JOINT 3", u"JOINT 4",
                                                                       u"JOINT 5", u"JOINT 6", u"ROTATING TABLE"}));
    // The axis count stays at 7, yet without the table the seventh axis gets no row by itself. The
    // additional axis needs two settings: the arm must have it and the chosen profile must use it.
    a.rotatingTable = 0;
    GetFactoryArmRecord().extraScannerAxis = 1;
    EXPECT_EQ(referenceMarkRowLabels(1).size(), 6u) << "the probe does not use the additional axis";
    // Argument 1 means the first profile, which is slot 0; argument 0 above is the factory
    // calibration.
    GetProbeProfileRecord(0)->extraScannerAxisEnabled = 1;
    const auto withAxis = referenceMarkRowLabels(1);
    ASSERT_EQ(withAxis.size(), 7u);
    EXPECT_EQ(withAxis.back(), u"Additional scanner axis");
}

} // namespace
} // namespace torvik::wizard
