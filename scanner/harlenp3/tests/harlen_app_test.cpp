// The application object on the simulated devices: connection, modes 0 to 5 with their device traces, pacing, counters.
#include "scanner/harlenp3/harlen_app.h"
#include "scanner/harlenp3/hdr_dialog.h"
#include "scanner/framework/windows/small_dialogs.h"
#include "scanner/harlenp3/tests/harlen_rig.h"

#include "platform/qt/message_window.h"
#include "scanner/framework/include/counter_axis_config.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <atomic>

namespace {

// Answers for "Head.cal", the current sensor set in SetUp, with the rig's calibration, and refuses
// other names, so BeginSensor runs without a calibration file.
class TestHarlenApp : public CQDHarlenApp {
protected:
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override
    {
        if (name != u"Head.cal")
            return false;
        calibration.Copy(*harlentest::MakeHeadCalibration());
        return true;
    }
};

// Atomic, so that the tests can poll them whichever thread delivers the lines. They outlive a
// single test, which is why SetUp clears the two counters.
std::atomic<int> g_lines{0};
std::atomic<int> g_emptyLines{0};
std::atomic<int64_t> g_lastCount{0};
// The line callback handed to BeginAcquisition. A null line is not counted; a line without words
// counts both as a line and as an empty one, so equal counters mean that no line carried points.
void OnLine(LaserLineProfile* line)
{
    if (!line)
        return;
    ++g_lines;
    if (line->wordCount == 0)
        ++g_emptyLines;
    g_lastCount = line->encoderCounts[0];
}
std::atomic<int> g_csyn{0};
void OnCsyn(CSYNPosition*) { ++g_csyn; }

class HarlenApp : public harlentest::DeviceRig {
protected:
    // The sensor name must be stored before the application connects, and the counters are cleared
    // so that lines of an earlier test do not satisfy a wait in this one.
    void SetUp() override
    {
        DeviceRig::SetUp();
        ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Head.cal")));
        app = std::make_unique<TestHarlenApp>();
        ASSERT_TRUE(app->Install(&window));
        g_lines = 0;
        g_emptyLines = 0;
    }
    void TearDown() override
    {
        // Released while the rig's simulated board and head still exist.
        app.reset();
        DeviceRig::TearDown();
    }
    // Keeps the message loop running while it waits, since lines and timers may depend on it, and
    // returns as soon as the condition holds; the time is an upper limit.
    bool PumpUntil(const std::function<bool()>& done, uint32_t ms = 20000)
    {
        return platform::pumpMessagesUntil(done, ms);
    }

    QWidget window;
    std::unique_ptr<TestHarlenApp> app;
};

} // namespace

TEST_F(HarlenApp, ConnectsRestoresItsSettingsAndAnswersTheCore)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    EXPECT_TRUE(app->IsConnected());
    EXPECT_EQ(app->GetSensorState(), 1);
    EXPECT_TRUE(board.powered());
    // The model's default integration index 8: 331 lines a second.
    EXPECT_EQ(app->MaximumAuthorizedFrequency(), 331);
    int32_t threshold = 0, laser = 0, integration = 0;
    app->GetVideoSettings(&threshold, &laser, &integration);
    EXPECT_EQ(integration, 4) << "index 8 is reported halved";
    // Zeroed and compared as a C string: the model name starts at byte 0 and needs its terminator
    // within the buffer.
    uint8_t parameters[136] = {};
    ASSERT_TRUE(app->GetSensorParameters(parameters));
    EXPECT_STREQ(reinterpret_cast<const char*>(parameters), "Harlen Wide HW210");
    EXPECT_EQ(parameters[100], 1);
    // Switching off through this call also records that the user asked for it; switching on again
    // clears that mark along with restoring the board's power.
    EXPECT_TRUE(app->SetSensorState(false));
    EXPECT_TRUE(app->SensorSwitchOffByUser());
    EXPECT_FALSE(board.powered());
    EXPECT_TRUE(app->SetSensorState(true));
    EXPECT_FALSE(app->SensorSwitchOffByUser());
    EXPECT_TRUE(board.powered());
    EXPECT_TRUE(app->EndSensor());
}

TEST_F(HarlenApp, ModesAndTheirDeviceTraces)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    // Set before the starts because the duration ends up in the upper half of the head's trigger
    // word: 300 << 16 | 0x2A is 0x012C002A.
    ASSERT_TRUE(app->SetExternalTriggerDuration(300));
    ASSERT_TRUE(app->BeginDigitization(nullptr, nullptr, nullptr));
    struct Mode {
        int32_t mode;
        bool result;
        uint32_t boardMode;    // register 13: 1 for records per trigger (mode 2), 3 on request (mode 1)
        uint32_t triggerWord;  // head register 6: duration << 16 | code
        bool oneShot, continuous, scanning;
    } modes[] = {
        {1, true, 1, 300u << 16 | 0x2A, false, true, true},
        {3, true, 1, 300u << 16 | 0x2A, true, false, true},
        {4, true, 1, 300u << 16 | 0x2A, true, true, true},
        {0, false, 1, 300u << 16 | 0x2A, false, false, true},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.mode);
        // Cleared before the start, as lines may arrive at once and those of the previous mode
        // must not count.
        g_lines = 0;
        // Mode 0 answers false although the registers are written and the sensor counts as
        // scanning, so the stop below is needed after that result too.
        EXPECT_EQ(app->BeginAcquisition(OnLine, m.mode, 100, 1), m.result);
        EXPECT_EQ(board.reg(13), m.boardMode);
        EXPECT_EQ(head.reg(6), m.triggerWord);
        EXPECT_EQ(app->IsOneShotActive(), m.oneShot);
        EXPECT_EQ(app->IsContinuousActive(), m.continuous);
        EXPECT_EQ(app->SensorScanning(), m.scanning);
        if (m.mode == 1) {
            EXPECT_TRUE(PumpUntil([] { return g_lines >= 10; })) << "paced lines keep coming";
        }
        if (m.mode == 3 || m.mode == 4) {
            // The start yields a first line without a request. It is awaited before
            // RequestAcquisition, so that the second line can be put down to the request.
            EXPECT_TRUE(PumpUntil([] { return g_lines >= 1; }));
            ASSERT_TRUE(app->RequestAcquisition());
            EXPECT_TRUE(PumpUntil([] { return g_lines >= 2; })) << "one line per request";
        }
        EXPECT_TRUE(app->EndAcquisition(nullptr));
        EXPECT_EQ(board.reg(13), 0u);
        EXPECT_EQ(head.reg(6), 0u) << "the stop sends the trigger signal without duration";
        EXPECT_FALSE(app->Ecu()->IsAcquiring()) << "mode 0's start answered false but was stopped";
    }
    // Mode 5: encoder-only records from the counters every 100 ms.
    board.setCount(0, 4242);
    g_lines = g_emptyLines = 0;
    ASSERT_TRUE(app->BeginAcquisition(OnLine, 5, 5, 1));
    EXPECT_TRUE(PumpUntil([] { return g_lines >= 2; }));
    EXPECT_EQ(g_emptyLines.load(), g_lines.load());
    EXPECT_EQ(g_lastCount.load(), 4242);
    EXPECT_TRUE(app->EndAcquisition(nullptr));
    EXPECT_FALSE(app->Ecu()->PositionTimerActive());
}

TEST_F(HarlenApp, PacingRaisesThePriorityClassWhenThereIsSlack)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    ASSERT_TRUE(app->BeginDigitization(nullptr, nullptr, nullptr));
    // 20 lines a second leave about 45 ms a line: the class climbs from normal to 0x80.
    ASSERT_TRUE(app->BeginAcquisition(OnLine, 1, 20, 1));
    EXPECT_EQ(app->CurrentPriorityClass(), 0x80u);
    EXPECT_TRUE(PumpUntil([] { return g_lines >= 4; }));
    EXPECT_TRUE(app->EndAcquisition(nullptr));
    // The raised class lasts no longer than the acquisition: the stop puts back the one saved
    // before.
    EXPECT_EQ(app->CurrentPriorityClass(), app->SavedPriorityClass());
    // No frequency is no line rate: refused rather than a division by zero.
    EXPECT_FALSE(app->BeginAcquisition(OnLine, 1, 0, 1));
    app->EndAcquisition(nullptr);
}

// Plug numbers count from 1 and board channels from 0, so plug 2 is channel 1. Values are
// multiplied by the resolution on preset and divided by it on reading.
TEST_F(HarlenApp, CounterPresetAndReadThroughTheAxisConfiguration)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    CounterAxisConfig config{};
    config.m_Enabled[0] = 1;
    config.m_PlugNumber[0] = 2;
    config.m_CSYNResolution[0] = 1000;
    config.m_Enabled[1] = 1;
    config.m_PlugNumber[1] = 0; // "none": no channel, never an index of -1
    config.m_CSYNResolution[1] = 1000;
    config.m_Enabled[2] = 1;
    config.m_PlugNumber[2] = 3;
    config.m_CSYNResolution[2] = 0; // no resolution: no division by zero
    ASSERT_TRUE(app->COUNTER_INITIALISE(&config));
    // 1.2345 x 1000 = 1234.5 is rounded to 1235 counts. The 5 and 7 belong to the axes without a
    // plug or a resolution and are not zero, so a stray write would show on the board.
    double values[6] = {1.2345, 5, 7, 0, 0, 0};
    ASSERT_TRUE(app->COUNTER_PRESET(&config, values));
    EXPECT_EQ(board.count(1), 1235);
    for (int channel : {0, 2, 3, 4, 5})
        EXPECT_EQ(board.count(channel), 0) << channel;
    board.setCount(1, 2500);
    // Filled with 9 so that the zeros expected for the unusable axes prove that the call wrote
    // them.
    double read[6] = {9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(app->COUNTER_CURRENT_READ(read));
    EXPECT_DOUBLE_EQ(read[0], 2.5);
    for (int axis = 1; axis < 6; ++axis)
        EXPECT_EQ(read[axis], 0.0) << axis;
    int32_t done = -1;
    EXPECT_TRUE(app->COUNTER_DUMMY("PresetDone", nullptr, &done));
    EXPECT_FALSE(app->COUNTER_DUMMY("Other", nullptr, &done));
}

TEST_F(HarlenApp, CsynSubscribersRunTheMachinePositionMode)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    // SetUp leaves this counter alone, so the test clears it itself.
    g_csyn = 0;
    app->SubscribeToAcquisitionCSYN(OnCsyn);
    EXPECT_TRUE(app->Ecu()->PositionTimerActive());
    // The same callback a second time counts as another subscription; the position timer runs
    // until both have been taken back.
    app->SubscribeToAcquisitionCSYN(OnCsyn);
    EXPECT_TRUE(PumpUntil([] { return g_csyn >= 2; }));
    app->UnSubscribeFromAcquisitionCSYN(OnCsyn);
    EXPECT_TRUE(app->Ecu()->PositionTimerActive()) << "two subscriptions need two unsubscriptions";
    app->UnSubscribeFromAcquisitionCSYN(OnCsyn);
    EXPECT_FALSE(app->Ecu()->PositionTimerActive());
}

TEST_F(HarlenApp, TheVideoSetupOffersTheHdrDialogAndRunsItsVideoAcquisition)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    void* dialogWindow = nullptr;
    ASSERT_TRUE(app->VideoSetup(1, 0, &dialogWindow, nullptr, nullptr, nullptr));
    auto* dialog = static_cast<QWidget*>(dialogWindow);
    ASSERT_NE(dialog, nullptr);
    // The button is found by its object name, the control's number as text; the cast gives null if
    // that control is not a push button.
    auto* hdr = qobject_cast<QPushButton*>(dialog->findChild<QWidget*>(QStringLiteral("11048")));
    ASSERT_NE(hdr, nullptr);
    EXPECT_TRUE(hdr->isVisible());
    hdr->click();
    // The HDR window exists once the click has been handled, with no pumping in between, and it
    // goes with the sensor: after EndSensor there is none.
    ASSERT_NE(app->HdrDialog(), nullptr);
    EXPECT_TRUE(app->HdrDialog()->isVisible());
    EXPECT_TRUE(PumpUntil([this] { return app->IsVideoActive(); }, 20000)) << "the window's own acquisition";
    EXPECT_TRUE(app->CloseVideoSetup());
    platform::pumpMessagesFor(20);
    EXPECT_FALSE(app->IsVideoSetupVisible());
    app->EndAcquisition(nullptr);
    EXPECT_TRUE(app->EndSensor());
    EXPECT_FALSE(app->HasHdrDialog());
}

TEST_F(HarlenApp, PropertiesShowTheHeadsVersionsAndStoreTheChecks)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    // Cleared first, so that the true read at the end can only come from the box ticked in the
    // dialog.
    ASSERT_TRUE(QD_SetSensorConfigBlueLed(false));
    QString model, firmware, temperature;
    // The modal dialog answers itself: read its texts, tick the LED box, OK.
    QTimer::singleShot(50, [&] {
        auto* dialog = dynamic_cast<CQD_Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        model = static_cast<QLineEdit*>(dialog->Control(CQD_DialogScannerProperties::idModel))->text();
        firmware = static_cast<QLineEdit*>(dialog->Control(CQD_DialogScannerProperties::idFirmware))->text();
        temperature = static_cast<QLineEdit*>(dialog->Control(CQD_DialogScannerProperties::idTemperature))->text();
        static_cast<QCheckBox*>(dialog->Control(CQD_DialogScannerProperties::idLed))->setChecked(true);
        // Comes last: OK closes the dialog, so the texts must have been read and the box ticked by
        // then.
        static_cast<QPushButton*>(dialog->Control(CQD_DialogScannerProperties::idOK))->click();
    });
    // Blocks until the dialog is closed. The timer above therefore has to be armed beforehand; it
    // fires inside the dialog's own event loop.
    app->PropertiesWindow(&window);
    EXPECT_EQ(model, QStringLiteral("Harlen Wide HW210"));
    // The library's second version output (the head's register 0, 0x0102) is the firmware.
    EXPECT_EQ(firmware, QStringLiteral("1.2"));
    EXPECT_EQ(temperature, QStringLiteral("30.0\u00b0C / 25.0\u00b0C"));
    EXPECT_TRUE(QD_GetSensorConfigBlueLed()) << "stored after OK";
}
