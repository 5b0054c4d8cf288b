// A scan through the exports on the recording plug-in: the window, its callback codes, stripes by step, arm pacing.
#include "core/include/quenda_core.h"
#include "core/include/quenda_host.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include "core/cmd_scan.h"
#include "core/dialog_scanning.h"
#include "core/laser_queues.h"
#include "core/tests/qt/window_test_support.h"
#include "core/toolkit_error.h"
#include "framework/ui/dialog_view_positioning.h"
#include "framework/config/arm_settings.h"
#include "framework/config/config_settings.h"
#include "platform/clock.h"

namespace {

using namespace window_test;

uint32_t word(const Event* e, size_t at = 0)
{
    uint32_t v = 0;
    if (e && e->data.size() >= at + 4)
        std::memcpy(&v, e->data.data() + at, 4);
    return v;
}

class Scan : public WindowTest {
protected:
    void* open(size_t n)
    {
        const std::vector<QD_PublicIndex> records = indices(n);
        void* window = nullptr;
        EXPECT_TRUE(QD_OpenScanWindow(records.data(), uint8_t(n), 0, &window)) << core::peekLastError();
        EXPECT_NE(window, nullptr);
        return window;
    }
    CQD_DialogScanning* window() const
    {
        CQD_CmdScan* command = app().ScanCommand();
        return command ? command->Window() : nullptr;
    }
    std::string pluginLog() { return recorder.plugin.callLog("TestPlugin_CallLog"); }
};

TEST_F(Scan, RunsThroughTheExportsWithItsCallbackCodes)
{
    ASSERT_TRUE(start(10));
    QD_SetSensorConfigFrequency(CQD_String(u"100")); // the calibration in use names the sensor's section
    void* handle = open(2);
    ASSERT_NE(window(), nullptr);
    const std::vector<QD_PublicIndex> records = indices(1);
    EXPECT_FALSE(QD_OpenScanWindow(records.data(), 1, 0, nullptr));
    EXPECT_EQ(core::takeLastError(), uint32_t(QD_ERR_SCAN_WINDOW_OPENED));
    EXPECT_FALSE(QD_OpenPositioningWindow(testWindow(), 0, records.data(), 1, 0, nullptr, nullptr, 15, 25, 0, 0, 0, 255));
    EXPECT_EQ(core::takeLastError(), uint32_t(QD_ERR_SCAN_WINDOW_OPENED));

    // The client's begin presses Scan: code 12 with the method, then 33 with the frequency before the start.
    ASSERT_TRUE(app().BeginAcquisition(1));
    pump();
    ASSERT_EQ(count(QD_CB_COMMAND_STARTS), 1u);
    EXPECT_EQ(word(last(QD_CB_COMMAND_STARTS)), 0u) << "a chosen frequency: lines timed, not requested";
    ASSERT_EQ(count(QD_CB_ARM_SCAN_STARTS), 1u);
    EXPECT_EQ(word(last(QD_CB_ARM_SCAN_STARTS)), 100u);
    EXPECT_NE(pluginLog().find("BeginAcquisition(1)"), std::string::npos) << pluginLog();

    // Lines 1 and 2 a millimetre apart are shown; line 3 at line 2's pose is within the 0.2 mm step.
    line();
    line();
    g_step = 2.0 / 3.0;
    line();
    ASSERT_EQ(count(QD_CB_POSITION_REQUEST), 3u);
    EXPECT_EQ(word(last(QD_CB_POSITION_REQUEST), 0), 5u) << "trigger";
    EXPECT_EQ(word(last(QD_CB_POSITION_REQUEST), 4), 3u) << "line number";
    EXPECT_EQ(window()->View()->GetCount(0), 2u);
    EXPECT_EQ(static_cast<QLineEdit*>(window()->Control(CQD_DialogScanning::controlStripeCount))->text(), "2 stripes");

    // The stripes read back with their matrix (no index matrix chosen: the stripe's own).
    double points[3 * QD_LINE_POINTS_MAX], matrix[16];
    unsigned n = 0;
    ASSERT_TRUE(QD_GetLaserLine(1, &n, points, matrix));
    EXPECT_GT(n, 0u);
    EXPECT_DOUBLE_EQ(matrix[12], 2.0) << "line 2's pose";
    EXPECT_FALSE(QD_GetLaserLine(2, &n, points, matrix));
    EXPECT_FALSE(QD_GetLaserLine(0, nullptr, points, matrix));
    EXPECT_EQ(core::takeLastError(), uint32_t(QD_ERR_BAD_PARAMETER));

    // Only a scan without positions can be locked.
    EXPECT_FALSE(QD_LockScan());
    EXPECT_EQ(core::takeLastError(), uint32_t(QD_ERR_SCAN_LOCK_REFUSED));

    // The client's end pauses (code 13); Stop ends the digitisation (14, the index) and counts the stripes (32).
    ASSERT_TRUE(app().EndAcquisition());
    pump();
    EXPECT_EQ(count(QD_CB_ACQUISITION_ENDS), 1u);
    EXPECT_TRUE(app().IsScanWindowOpened()) << "a pause keeps the window";
    EXPECT_TRUE(QDHost_SendCommand(handle, CQD_CmdScan::commandStop));
    ASSERT_EQ(count(QD_CB_DIGITIZATION_ENDS), 1u);
    ASSERT_EQ(last(QD_CB_DIGITIZATION_ENDS)->data.size(), 4u);
    EXPECT_EQ(word(last(QD_CB_DIGITIZATION_ENDS)), 0u);
    ASSERT_EQ(count(QD_CB_SCAN_STOPPED), 1u);
    EXPECT_EQ(word(last(QD_CB_SCAN_STOPPED)), 2u);
    EXPECT_FALSE(app().IsScanWindowOpened());
    EXPECT_FALSE(QD_GetLaserLine(0, &n, points, matrix));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the window goes
    EXPECT_FALSE(QDHost_SendCommand(handle, CQD_CmdScan::commandStop)) << "no longer a window";
    EXPECT_EQ(QD_GetConfigStep(), u"0.200000");
}

TEST_F(Scan, ClosingWithoutStripesSendsNoCount)
{
    ASSERT_TRUE(start(10));
    void* handle = open(1);
    ASSERT_TRUE(QDHost_SendCommand(handle, CQD_CmdScan::commandStop));
    EXPECT_EQ(count(QD_CB_DIGITIZATION_ENDS), 1u);
    EXPECT_EQ(count(QD_CB_SCAN_STOPPED), 0u);
    pump();
}

// The stored frequency chooses the list's entry or the optimized frequency; the list lies below the
// plug-in's maximum (200 for the recorder).
TEST_F(Scan, FrequencyListFollowsTheSetting)
{
    const struct {
        const char16_t* stored;
        bool optimized;
        const char* selected;
    } cases[] = {{u"OPTIMIZED_FREQUENCY", true, "30"}, {u"45", false, "45"}, {u"200", false, "150"}};
    ASSERT_TRUE(start(10));
    for (const auto& c : cases) {
        QD_SetSensorConfigFrequency(CQD_String(c.stored));
        void* handle = open(1);
        auto* list = static_cast<QComboBox*>(window()->Control(CQD_DialogScanning::controlFrequency));
        EXPECT_EQ(list->count(), 14) << "150 down to 2";
        EXPECT_EQ(list->itemText(0), "150");
        EXPECT_EQ(list->currentText().toStdString(), c.selected);
        EXPECT_EQ(list->isEnabled(), !c.optimized);
        QDHost_SendCommand(handle, CQD_CmdScan::commandStop);
        pump();
    }
}

TEST_F(Scan, TheSameAxisValueIsWrittenOnce)
{
    ASSERT_TRUE(start(10));
    open(1);
    auto* x = static_cast<QLineEdit*>(window()->Control(CQD_DialogScanning::kAxisFields[0]));
    const double axes[6] = {12.5, 0, 0, 0, 0, 0};
    window()->ShowAxes(axes);
    EXPECT_EQ(x->text(), "12.500000");
    x->setText("edited");
    window()->ShowAxes(axes);
    EXPECT_EQ(x->text(), "edited") << "unchanged value: not written again";
    QDHost_SendCommand(window(), CQD_CmdScan::commandStop);
    pump();
}

// Lines handed on by an arm scan are at least the pacing interval apart (a lower bound the wait
// guarantees, whatever the machine's load); counter machines wait 3 ms a line; the setting's cap holds.
TEST_F(Scan, ArmLinesArePacedByTheMaximumFrequency)
{
    const struct {
        uint8_t machine;
        const char16_t* setting;
        double paced;       // the command's pacing frequency
        uint64_t leastGap;  // ms between two lines handed on
    } cases[] = {
        {10, u"250", 250, 4}, {10, u"750", 500, 2}, {10, u"100", 100, 10}, {10, u"0", 0, 0}, {9, u"250", 250, 3},
    };
    for (const auto& c : cases) {
        QD_SetArmsConfigArmMaxFrequency(c.setting);
        ASSERT_TRUE(start(c.machine));
        QD_SetSensorConfigFrequency(CQD_String(u"100"));
        void* handle = open(1);
        EXPECT_EQ(app().ScanCommand()->ArmMaxFrequency(), c.paced);
        ASSERT_TRUE(app().BeginAcquisition(1));
        pump();
        std::vector<uint64_t> handed;
        for (int k = 0; k < 4; ++k) {
            line();
            // The arm's lines by the time the pacing let them through; a counter line's sleep lies
            // between the two returns.
            handed.push_back(c.machine >= 10 ? app().ScanCommand()->LastPacedLine() : platform::tickCount64());
        }
        EXPECT_EQ(app().ScanCommand()->LineCounter(), 4u);
        for (size_t k = 1; k < handed.size(); ++k)
            EXPECT_GE(handed[k] - handed[k - 1], c.leastGap) << int(c.machine) << " " << c.paced << " line " << k;
        QDHost_SendCommand(handle, CQD_CmdScan::commandStop);
        pump();
        app().EndQUENDA(0);
    }
}

} // namespace
