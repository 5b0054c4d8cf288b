// CQDPXIIApp driven as the core drives it, on the simulated unit: capabilities, connection and its checks, modes, pacing, switch-off at close.
#include "scanner/pxii/tests/app/pxii_app_rig.h"

#include "platform/message_box.h"
#include "platform/thread.h"

using namespace pxii::test;

// Drives the application as a host would, on a simulated unit that answers each trigger with a
// one-point frame. Where lines are wanted, a test connects, begins digitization, starts an
// acquisition, pumps the loop until the lines have come and ends it. Results are checked both in
// the application's answers and in the simulated unit's state. The device layer's clock is a
// counter in the rig, which moves on a sleep or when a test sets it.
TEST_F(PellixApp, AnswersItsCapabilitiesAndRefusesOtherLines)
{
    for (const char* yes : {"HasOutput", "HasCounter", "SetAcquisitionDelay", "CSYNAcquisition", "VideoSettingsAQC",
                            "PropertiesWindow", "LaserPermanent"})
        EXPECT_TRUE(app.IsSupported(yes)) << yes;
    for (const char* no : {"TimeStamp", "HasTouchProbe", "Busy", "Whatever"})
        EXPECT_FALSE(app.IsSupported(no)) << no;
    EXPECT_EQ(app.IsSupported("AsynchronousAcquisition"), QD_GetSensorConfigContinuousModeAvailable());
    // The rig gives this calibration model number 6, while the PellixII models are 8 and 11.
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Other.cal")));
    EXPECT_EQ(app.BeginSensor(), 0);
    SensorParameters p{};
    EXPECT_FALSE(app.GetSensorParameters(&p));
    EXPECT_FALSE(unit.open) << "the device was left alone";
}

TEST_F(PellixApp, ConnectsWithTheDefaultsAndACustomPresetBecomesDefault)
{
    ASSERT_TRUE(QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Custom>")));
    ASSERT_EQ(app.BeginSensor(), 1);
    EXPECT_TRUE(app.IsConnected());
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"<Default>");
    SensorParameters p{};
    ASSERT_TRUE(app.GetSensorParameters(&p));
    EXPECT_STREQ(p.modelName, "PellixII P2-120");
    EXPECT_EQ(unit.head[1][112], app.CurrentVideoParameters().LUTThreshold);
    // Both indexes of the old three-value call are the doubled integration.
    EXPECT_EQ(app.SetVideoSettings(40, 3, 4, 0), 0);
    // The third argument, 4, comes back doubled as 8 in both indexes.
    EXPECT_EQ(app.CurrentVideoParameters().IntegrationTime, 8);
    EXPECT_EQ(app.CurrentVideoParameters().IntegrationTimeB, 8);
    EXPECT_EQ(unit.head[1][40], 114);
}

TEST_F(PellixApp, ASensorWhoseDeadPixelsDifferFromTheCalibrationIsRefused)
{
    int32_t stored[BRISEL_DEAD_PIXEL_ENTRIES] = {};
    // One entry packs two numbers into 32 bits, 5 in the upper half and 100 in the lower: 5 *
    // 65536 + 100 = 327780.
    stored[0] = (5 << 16) | 100;
    // The list is written directly through the board's interface and the board closed again, so
    // that it is already in the sensor when BeginSensor makes its comparison.
    ASSERT_EQ(PellixII_OpenBoard(0), 0);
    ASSERT_EQ(PellixII_StoreDeadPixels(0, 1, stored), BRISEL_OK);
    PellixII_CloseBoard(0);
    CQD_ScannerBase::SetHostIsScanningApplication(true);
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    EXPECT_EQ(app.BeginSensor(), 0);
    // The flag is static and would otherwise carry over into the tests that follow.
    CQD_ScannerBase::SetHostIsScanningApplication(false);
    EXPECT_FALSE(app.IsConnected());
    EXPECT_EQ(app.Ecu(), nullptr);
    EXPECT_EQ(boxes.lastText(), u"The sensor does not match the calibration file! Please check the calibration file.");
}

TEST_F(PellixApp, ModesBeforeDigitizationAndAboveFiveStartNothing)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    EXPECT_FALSE(app.BeginAcquisition(OnLine, 3, 0, 1)) << "before BeginDigitization";
    ASSERT_TRUE(app.BeginDigitization(nullptr, nullptr, nullptr));
    // A mode above 5 returns true although nothing starts, so the acquiring state and the launch
    // count are what show it.
    EXPECT_TRUE(app.BeginAcquisition(OnLine, 7, 0, 1));
    EXPECT_FALSE(app.Ecu()->IsAcquiring());
    EXPECT_EQ(launches, 0);
    EXPECT_FALSE(app.BeginAcquisition(OnLine, 1, 0, 1)) << "a continuous mode without a frequency";
    EXPECT_TRUE(app.EndAcquisition(nullptr));
}

TEST_F(PellixApp, OneShotLinesReachTheHostWithTheirAxisValues)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    CounterAxisConfig config{};
    config.m_Enabled[0] = 1;
    config.m_PlugNumber[0] = 1;
    config.m_CSYNResolution[0] = 1000;
    ASSERT_TRUE(app.COUNTER_INITIALISE(&config));
    double preset[6] = {1.5, 0, 0, 0, 0, 0};
    ASSERT_TRUE(app.COUNTER_PRESET(&config, preset));
    int32_t done = 0;
    EXPECT_TRUE(app.COUNTER_DUMMY("PresetDone", nullptr, &done));
    EXPECT_EQ(done, 1);
    double read[6] = {};
    ASSERT_TRUE(app.COUNTER_CURRENT_READ(read));
    EXPECT_DOUBLE_EQ(read[0], 1.5);

    ASSERT_TRUE(app.BeginDigitization(nullptr, nullptr, nullptr));
    ASSERT_TRUE(app.BeginAcquisition(OnLine, 3, 0, 1));
    waitForLines(1);
    ASSERT_GE(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].words, (std::vector<uint16_t>{5, 2, 100, 640 * 32 + 7}));
    // The line takes its axis value from its own frame, not from the 1.5 that was preset and read
    // back above.
    EXPECT_DOUBLE_EQ(g_lines[0].record.axisValues[0], 0.0) << "the frame's encoder 0 counts 0";
    EXPECT_TRUE(app.EndAcquisition(nullptr));
    EXPECT_FALSE(app.Ecu()->IsAcquiring());
}

TEST_F(PellixApp, ContinuousPacingWaitsOutTheFrequencyAndALateRecordRestoresThePriority)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    ASSERT_TRUE(app.BeginDigitization(nullptr, nullptr, nullptr));
    const uint32_t base = platform::processPriorityClass();
    // 20 Hz: each record is handled 30 ms after its launch, then 60 ms.
    int handled = 0;
    g_onLine = [&] {
        app.now = app.Ecu()->TriggerTime() + (handled++ == 0 ? 30 : 60);
        // Cleared as each line is handed over, so that the list later holds only the sleeps made
        // after that line.
        app.slept.clear();
    };
    ASSERT_TRUE(app.BeginAcquisition(OnLine, 1, 20, 1));
    EXPECT_EQ(app.CurrentPriorityClass(), platform::PriorityClass::High);
    waitForLines(1);
    ASSERT_EQ(app.slept.size(), 1u);
    EXPECT_EQ(app.slept[0], 20) << "50 ms a launch, 30 gone";
    waitForLines(2);
    EXPECT_TRUE(app.slept.empty()) << "a late record launches the next at once";
    EXPECT_EQ(app.CurrentPriorityClass(), app.SavedPriorityClass());
    // The callback refers to a local of this test and moves the clock, so it is taken out before
    // the acquisition ends.
    g_onLine = nullptr;
    EXPECT_TRUE(app.EndAcquisition(nullptr));
    EXPECT_EQ(app.CurrentPriorityClass(), base);
    EXPECT_GE(g_lines.back().record.lineCounter, 2u);
}

TEST_F(PellixApp, EndingWithSwitchOffLeavesTheHeadOff)
{
    for (bool switchOff : {true, false}) {
        ASSERT_EQ(app.BeginSensor(), 1);
        // The power bit is set by hand in both rounds, so that the state found afterwards comes
        // from the closing and not from how the unit started.
        unit.ecu[2] |= 2; // powered
        app.SetSensorStateWhenClose(switchOff);
        EXPECT_TRUE(app.EndSensor());
        uint8_t on = 0;
        // EndSensor has finished with the board, so the test opens it itself to ask for the power
        // state.
        ASSERT_EQ(PellixII_OpenBoard(0), 0);
        ASSERT_EQ(PellixII_GetSensorPowerState(0, &on), BRISEL_OK);
        PellixII_CloseBoard(0);
        EXPECT_EQ(on != 0, !switchOff) << switchOff;
    }
}

TEST_F(PellixApp, LaserPermanentOnUsesTheHighestIdleIndex)
{
    ASSERT_EQ(app.BeginSensor(), 1);
    app.SetLaserPermanent(1);
    EXPECT_EQ(app.Ecu()->GetIdleLaserPower(), 3);
    EXPECT_EQ(unit.head[1][40], 160);
    app.SetLaserPermanent(0);
    // Switching the permanent laser off goes back to the configured idle power, not to a fixed
    // index.
    EXPECT_EQ(app.Ecu()->GetIdleLaserPower(), QD_GetConfigIdleLaserPower());
}
