// CQDBXSApp driven as the core drives it, on the simulated unit: capabilities, connection, settings, the modes, pacing, counters.
#include "scanner/bxs/bxs_app.h"
#include "scanner/bxs/tests/bxs_app_rig.h"

#include "devices/brisel/brisel_link.h"
#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "platform/named_event.h"
#include "platform/qt/message_window.h"
#include "platform/thread.h"
#include "scanner/bxs/brisel_ecu.h"
#include "scanner/bxs/bxs_production_test.h"
#include "framework/config/hardware_path.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "scanner/bxs/tests/frame_builder.h"
#include "scanner/framework/include/counter_axis_config.h"
#include "scanner/framework/include/csyn_position.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/windows/dialog_video_setup.h"
#include "testing/plugin_language.h"
#include "testing/widget_fit.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"
#include "testing/simulated_setup/simulated_setup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace bxs::test;

// Drives the application through the call order of a scan: BeginSensor connects and applies the
// calibration's settings, BeginDigitization prepares, BeginAcquisition starts a mode, and
// EndAcquisition stops it. Records travel from the simulated unit through the device layer and the
// host's messages to OnLine, where the rig keeps them for comparison with this line, the record
// that one trigger of the rig gives. The modes differ in who asks for the next line, so the tests
// watch triggers, pauses and the encoder timer as well. The last tests cover the production
// window, from its layout to the dead pixels it writes to files and flash.
const std::vector<uint16_t> kOneLine{2, 2, 2, 10, 3200, 20, 1600};

} // namespace

TEST_F(BxsApp, AnswersCapabilitiesFrequenciesAndRefusesWhatItCannotDo)
{
    for (const char* yes : {"CSYNAcquisition", "HasCounter", "HasOutput", "VideoSettingsAQC", "LaserPermanent"})
        EXPECT_TRUE(app.IsSupported(yes)) << yes;
    for (const char* no : {"SetAcquisitionDelay", "TimeStamp", "Whatever"})
        EXPECT_FALSE(app.IsSupported(no)) << no;
    // This answer depends on the configuration, so it is compared with the setting instead of a
    // fixed value.
    EXPECT_EQ(app.IsSupported("AsynchronousAcquisition"), QD_GetSensorConfigContinuousModeAvailable());
    int32_t out = 7;
    EXPECT_FALSE(app.COUNTER_DUMMY("Other", nullptr, &out));

    // Before any digitization nothing starts.
    EXPECT_FALSE(app.BeginAcquisition(OnLine, 3, 30, 1));
    EXPECT_EQ(triggers, 0);

    ASSERT_EQ(app.BeginSensor(), 1);
    // 1,000 / (t + 2.02), t the longer exposure in ms of the two imagers.
    const struct {
        uint8_t a, b;
        // Rounded down. Index 8 is 1 ms: 1,000 / 3.02 = 331.1; index 0 is 16.666 ms: 1,000 /
        // 18.686 = 53.5, whichever imager has it.
        int32_t expected;
    } cases[] = {{8, 8, 331}, {0, 14, 53}, {14, 0, 53}, {14, 14, 466}};
    for (const auto& c : cases) {
        // The indexes are written straight into the device object. No exposure is sent, so only
        // the calculation is tested.
        app.Ecu()->m_IntegrationIndexA = c.a;
        app.Ecu()->m_IntegrationIndexB = c.b;
        EXPECT_EQ(app.MaximumAuthorizedFrequency(), c.expected) << int(c.a) << "," << int(c.b);
    }

    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Other.cal")));
    BxsSensorParameters p{};
    EXPECT_FALSE(app.GetSensorParameters(&p));
}

TEST_F(BxsApp, ConnectsWithTheCalibrationsSettingsAndChecksTheSensorsIdentity)
{
    // A custom setup left from an earlier session is dropped on connecting, and the calibration's
    // defaults take its place.
    ASSERT_TRUE(QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Custom>")));
    ASSERT_EQ(app.BeginSensor(), 1);
    EXPECT_TRUE(app.IsConnected());
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"<Default>");
    // The power 2 and the threshold 30 are the defaults the rig puts in its calibration.
    EXPECT_EQ(app.Ecu()->m_LaserPowerIndex, 2);
    EXPECT_EQ(app.Ecu()->m_ThresholdA, 30);
    // The empty lists matched the erased tables, which were loaded.
    EXPECT_EQ(unit.loadedDeadPixels[1].size(), 2048u);
    EXPECT_EQ(unit.loadedDeadPixels[2].size(), 2048u);

    BxsSensorParameters p{};
    ASSERT_TRUE(app.GetSensorParameters(&p));
    EXPECT_STREQ(p.head.modelName, "Brisel BR60");
    EXPECT_EQ(p.head.present, 1);
    EXPECT_EQ(p.head.second, 1);
    EXPECT_EQ(p.usedColumnMax2, app.Calibration().GetUsedColumnMax(2));
    EXPECT_DOUBLE_EQ(app.GetWidthStripe(), 0.3);

    // A head whose flash table is not the calibration's is refused and closed (the head kept on).
    app.SetSensorStateWhenClose(false);
    app.EndSensor();
    EXPECT_FALSE(app.IsConnected());
    // The first connection left zeros in the unit's flash, while this calibration lists a dead
    // pixel on imager A. The mismatch must undo the connection completely: no device object and a
    // closed unit.
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Br-dpx.cal")));
    EXPECT_EQ(app.BeginSensor(), 0);
    EXPECT_EQ(app.Ecu(), nullptr);
    EXPECT_FALSE(unit.open);
}

TEST_F(BxsApp, VideoSettingsReachBothImagersAndReadBack)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    // The integration of SetVideoSettings is stored doubled and read back halved.
    EXPECT_EQ(app.SetVideoSettings(40, 3, 5, 0), 0);
    int32_t threshold = 0, laser = 0, integration = 0;
    app.GetVideoSettings(&threshold, &laser, &integration);
    EXPECT_EQ(threshold, 40);
    EXPECT_EQ(laser, 3);
    // 5 was kept as index 10, and halving it gives 5 again.
    EXPECT_EQ(integration, 5);

    app.SetVideoSettings2(4, 50, 12, 60, 1);
    uint8_t ia = 0, ta = 0, ib = 0, tb = 0, power = 0;
    app.GetVideoSettings2(&ia, &ta, &ib, &tb, &power);
    // The four imager values all differ, so a mix-up of imagers or of time and threshold would be
    // noticed.
    EXPECT_EQ(std::vector<int>({ia, ta, ib, tb, power}), std::vector<int>({4, 50, 12, 60, 1}));
    VideoParameters record{};
    app.GetVideoSettingsAQC(&record);
    EXPECT_EQ(record.IntegrationTimeB, 12);
    EXPECT_EQ(record.LUTThresholdB, 60);
}

TEST_F(BxsApp, OneShotRecordsCarryTheAxisValuesOfTheirCoders)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    configureAxes();
    app.BeginDigitization(nullptr, nullptr, nullptr);
    // Mode 3 delivers one line and then waits; the second record comes only from the
    // RequestAcquisition below.
    ASSERT_TRUE(app.BeginAcquisition(OnLine, 3, 30, 1));
    ASSERT_TRUE(waitForLines(1));
    app.RequestAcquisition();
    ASSERT_TRUE(waitForLines(2));
    app.EndAcquisition(nullptr);
    EXPECT_EQ(seen.words[0], kOneLine);
    // Axes that are not enabled stay at 0, whatever their coder says.
    EXPECT_EQ(seen.axes[0], (std::array<double, 6>{10.0, 0, -10.0, 0, 0, 0}));
    EXPECT_EQ(triggers, 2); // no pacing: one trigger per request
    EXPECT_FALSE(app.Ecu()->Acquiring());
}

TEST_F(BxsApp, CsynModeReportsItsStartAndFeedsCallbackAndSubscribers)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    app.BeginDigitization(nullptr, nullptr, nullptr);
    app.SubscribeToAcquisitionCSYN(OnCsyn); // starts the encoder timer: no scan runs yet
    EXPECT_TRUE(app.Ecu()->TimerRunning());
    // Mode 0 started is reported as started, and its records reach the callback.
    ASSERT_TRUE(app.BeginAcquisition(OnLine, 0, 30, 1));
    // The scan's own records serve the subscribers now, so the timer started for them has to stop.
    EXPECT_FALSE(app.Ecu()->TimerRunning());
    ASSERT_TRUE(waitForLines(1));
    EXPECT_EQ(seen.words[0], kOneLine);
    // At least one, not exactly one: the test does not control how many records have arrived by
    // now.
    EXPECT_GE(seen.csyn, 1);
    app.EndAcquisition(nullptr);
    app.UnSubscribeFromAcquisitionCSYN(OnCsyn);
}

TEST_F(BxsApp, TimerModeGivesEncoderOnlyRecords)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    configureAxes();
    // The unit holds raw 26-bit counts, so -250 is masked to 0x3FFFF06. At the configured
    // resolutions the two axes read 300 / 100 = 3.0 and -250 / 50 = -5.0.
    unit.coders = {300, 0, 0x3FFFFFF & uint32_t(-250), 0, 0, 0};
    app.BeginDigitization(nullptr, nullptr, nullptr);
    // The rate of 0 is accepted in this mode, while the paced mode refuses it.
    ASSERT_TRUE(app.BeginAcquisition(OnLine, 5, 0, 1));
    ASSERT_TRUE(waitForLines(2));
    app.EndAcquisition(nullptr);
    EXPECT_FALSE(app.Ecu()->TimerRunning());
    // A record without any words: the imagers are not involved, which the trigger count of 0
    // confirms.
    EXPECT_TRUE(seen.words[0].empty());
    EXPECT_EQ(seen.axes[1], (std::array<double, 6>{3.0, 0, -5.0, 0, 0, 0}));
    EXPECT_EQ(triggers, 0);
}

TEST_F(BxsApp, PacedModeWaitsOutTheLinePeriodFromItsTrigger)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    app.BeginDigitization(nullptr, nullptr, nullptr);
    // A rate of 0 has no period: refused, nothing started.
    EXPECT_FALSE(app.BeginAcquisition(OnLine, 1, 0, 1));
    EXPECT_EQ(triggers, 0);
    EXPECT_FALSE(app.Ecu()->Acquiring());

    // At 30 Hz: handled 10 ms after its trigger the next waits 23 ms; 40 ms after, none.
    const int64_t handledAfter[] = {10, 40, 10};
    seen.onLine = [&] {
        const size_t n = seen.words.size() - 1;
        // Moves the clock before the application works out its pause. The period at 30 Hz is 33
        // ms, so 10 ms after the trigger leaves 23, and 40 ms after it leaves nothing to wait.
        // Records past the third count as handled at once.
        app.clock = app.Ecu()->TriggerTime() + (n < 3 ? handledAfter[n] : 0);
    };
    ASSERT_TRUE(app.BeginAcquisition(OnLine, 1, 30, 1));
    EXPECT_TRUE(app.PacedMode());
    ASSERT_TRUE(waitForLines(3));
    app.EndAcquisition(nullptr);
    ASSERT_GE(app.sleeps.size(), 3u);
    // Only the first three pauses are compared, because the scan keeps running until
    // EndAcquisition and may add more.
    EXPECT_EQ(std::vector<uint32_t>(app.sleeps.begin(), app.sleeps.begin() + 3), (std::vector<uint32_t>{23, 0, 23}));
    // Each record after the first was triggered by the handler of the one before.
    EXPECT_GE(triggers, 3);
    // Whatever the scan did to the process priority, the saved class is in force again after the
    // end.
    EXPECT_EQ(app.CurrentPriorityClass(), app.SavedPriorityClass());
}

TEST_F(BxsApp, AnArmDriverIsWarnedBeforeEachTriggeredLine)
{
    // An arm driver is recognised by this named event, so it has to exist before the acquisition
    // starts.
    auto fast = platform::Event::create(u"QDEventArmNeedsToWaitForTheTriggerFast", platform::EventReset::Manual, false);
    auto trigger = platform::Event::create(u"QDEventTrigger", platform::EventReset::Manual, false);
    ASSERT_EQ(app.BeginSensor(), 1);
    app.BeginDigitization(nullptr, nullptr, nullptr);
    ASSERT_TRUE(app.BeginAcquisition(OnLine, 4, 30, 1));
    EXPECT_EQ(app.Ecu()->m_ArmWaitMs, 5);
    EXPECT_EQ(app.Ecu()->m_ArmTriggerState, 2); // the first trigger was warned
    // A wait of 0 only looks at the state. The event is a manual-reset one, so it stays signalled
    // until it is reset.
    EXPECT_EQ(trigger->wait(0), platform::WaitStatus::Signaled);
    ASSERT_TRUE(waitForLines(1));
    app.EndAcquisition(nullptr);
    // Drops the event object itself, which is how the arm driver disappears for the second start.
    // The reset of trigger below is a different thing: it only clears the signal, so an old
    // warning cannot be taken for a new one.
    fast.reset();

    // Without an arm driver nobody is warned.
    trigger->reset();
    ASSERT_TRUE(app.BeginAcquisition(OnLine, 4, 30, 1));
    EXPECT_EQ(app.Ecu()->m_ArmTriggerState, -1);
    EXPECT_NE(trigger->wait(0), platform::WaitStatus::Signaled);
    app.EndAcquisition(nullptr);
}

// The line's production window as the operator sees it in every language, a serial number typed: every
// text fits and no control leaves its place.
TEST_F(BxsApp, ProductionWindowFitsInEveryLanguage)
{
    // Text widths depend on the font resolution, so the measurement means nothing unless the
    // resolution asked for is in force.
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    ASSERT_EQ(app.BeginSensor(), 1);
    // Puts English back when the test ends, also after a failure, so later tests see the usual
    // texts.
    testing_language::EnglishAtExit english;
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        const std::u16string setting = code.empty() ? u"US" : platform::fromUtf8(code);
        testing_language::SwitchPluginLanguage(app, setting.c_str());
        // Built anew after each switch, so the window's texts are those of the language under
        // test.
        CBriselProdDialog dialog(app, nullptr);
        dialog.Create();
        qobject_cast<QLineEdit*>(dialog.Control(kBriselSerialControl))->setText(QStringLiteral("0012345678"));
        const std::string faults = widget_fit::report(&dialog);
        EXPECT_TRUE(faults.empty()) << "[" << code << "]:\n" << faults;
    }));
}

TEST_F(BxsApp, ProductionTestFindsEachImagersDeadPixelsAndStoresThem)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    bxs::CQD_Ecu& ecu = *app.Ecu();
    // Set to 2 so that the check at the end can tell whether the detection put the earlier filter
    // back.
    ecu.SetHardwareFilter(2);
    // Raw strips from the first-column register: background 40, imager A lit at (100, 200), B at (700, 800).
    unit.onTrigger = [](briselsim::BriselUnit& u, uint8_t, uint8_t imager, uint8_t) {
        const int first = (u.head[1][76] << 8 | u.head[1][74]) - 1;
        const int column = imager == 1 ? 100 : 700, row = imager == 1 ? 200 : 800;
        briselsim::Bytes strip(320 * 1024, 40);
        // Only the strip that covers the lit column carries it. Column 700 falls in the strip
        // starting at 640, at offset 60, so the bright byte is number 800 x 320 + 60.
        if (column >= first && column < first + 320)
            strip[size_t(row * 320 + column - first)] = 250;
        u.raw[size_t(imager - 1)] = strip;
        u.ecu[4] = uint16_t(1u << imager);
    };
    // Agrees to the window's question about its conclusions; the files and flash tables checked
    // below are the result of that answer.
    platform::ScopedMessageBoxAnswer answer(platform::IDYES);
    CBriselProdDialog dialog(app, nullptr);
    dialog.SetGrabPause(0);
    std::u16string opened;
    // Catches the path of the report instead of opening it in a viewer.
    dialog.SetReportOpener([&](const std::u16string& path) { opened = path; });
    dialog.Create();
    qobject_cast<QLineEdit*>(dialog.Control(kBriselSerialControl))->setText(QStringLiteral("77"));
    // The whole detection has run when click() returns, so the checks can follow directly.
    qobject_cast<QPushButton*>(dialog.Control(QD_ProdDialog::idDetect))->click();

    const std::filesystem::path data = platform::toUtf8(QD_GetHardwarePath(2));
    const std::filesystem::path test = data / "BR60-77";
    for (int camera : {1, 2})
        for (const char* label : {"125", "250", "500", "1000", "2000"})
            EXPECT_TRUE(std::filesystem::exists(
                test / ("BR60-77 Cam" + std::to_string(camera) + " PLmax LUT30 TI" + label + ".bmp")))
                << camera << " " << label;
    const auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string report = read(test / "Rapport.txt");
    EXPECT_NE(report.find("Le point 100 200 de la camera A est mort (suspect 5 fois)"), std::string::npos);
    EXPECT_NE(report.find("Le point 700 800 de la camera B est mort (suspect 5 fois)"), std::string::npos);
    const std::filesystem::path calibration =
        std::filesystem::path(platform::toUtf8(QD_GetHardwarePath(1))) / "Calibration";
    // The file starts with the number of pixels, followed by one "column line" pair per row.
    EXPECT_EQ(read(calibration / "BR60-77-A.dpx"), "1\n100 200\n");
    EXPECT_EQ(read(calibration / "BR60-77-B.dpx"), "1\n700 800\n");
    EXPECT_EQ(platform::toUtf8(answer.lastText()), "Do you agree with the conclusions (2 dead pixels)?");
    EXPECT_FALSE(opened.empty());
    // What it found is each imager's flash table now, and the filter in force before is back.
    for (uint8_t imager : {1, 2}) {
        std::array<int32_t, 512> table{};
        ASSERT_EQ(Brisel_ReadDeadPixels(ecu.m_Handle, imager, table.data()), 0);
        // Column in the low half and line in the high half: 100 | 200 << 16 is 13,107,300. The 0
        // after it ends the list, so no other pixel was stored.
        EXPECT_EQ(table[0], imager == 1 ? (100 | 200 << 16) : (700 | 800 << 16));
        EXPECT_EQ(table[1], 0);
    }
    EXPECT_EQ(ecu.m_HardwareFilter, 2);
    // 2 is the calibration's default power, set when the sensor was connected.
    EXPECT_EQ(ecu.GetLaserPowerIndex(), 2) << "the laser power comes back";
}
