// QDHarlenP3.so loaded and bound by the core's binder under the family of the Harlen models.
#include "core/generic_sensor.h"
#include "core/plugin_host.h"
#include "framework/calibration/sensor_models.h"
#include "framework/config/config_settings.h"
#include "platform/registry.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "testing/loaded_plugin.h"
#include "testing/stored_calibration_check.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Gives BeginAcquisition a callback to hold. It does not free the line it receives, so it suits
// tests where no sensor is connected and no line is expected.
void OnLine(LaserLineProfile*) {}

class HarlenPlugin : public testing_support::LoadedPlugin {
protected:
    // 15 is the family number the plug-in is bound under; the first test checks that it answers as
    // HarlenP3.
    HarlenPlugin() : LoadedPlugin(15) {}
};

TEST_F(HarlenPlugin, CapabilityTable)
{
    const core::ScannerFunctions& f = sensor->functions;
    EXPECT_EQ(sensor->GetFamily(), u"HarlenP3");
    // Names are compared to the letter: "Decimation" is supported, while "Decimation " with a
    // trailing space, in the second list, is not.
    for (const char* name : {"SynchronousAcquisition", "CSYNAcquisition", "HasDriver", "GetSensorParameters",
                             "SwitchOffSensor", "Decimation", "HardwareFilter", "SetExternalTriggerDuration",
                             "SetAcquisitionDelay", "SetNewFrequencies", "HasCounter", "LaserPermanent", "SensorState",
                             "ShowScanningDistance", "PropertiesWindow", "VideoSettingsAQC"})
        EXPECT_TRUE(f.IsSupported(name)) << name;
    // HasOutput is false, so the core never binds SetOutput and GetInput.
    for (const char* name : {"HasOutput", "Busy", "TimeStamp", "HasTouchProbe", "AsynchronousAcquisition", "Decimation "})
        EXPECT_FALSE(f.IsSupported(name)) << name;
    // A null pointer here means the function was left unbound, so a caller has to look at the
    // capability or the pointer before calling it.
    EXPECT_EQ(f.SetOutput, nullptr);
    EXPECT_NE(f.COUNTER_DUMMY, nullptr);
    EXPECT_NE(f.SetAcquisitionDelay, nullptr);
}

// Walks the whole call sequence with no device: install, begin sensor, begin digitization, begin
// acquisition, then the matching ends in reverse order.
TEST_F(HarlenPlugin, NoSensorWithoutItsCalibrationAndStoredSettingsWhileDisconnected)
{
    const core::ScannerFunctions& f = sensor->functions;
    QWidget host;
    f.SetInstance(0);
    ASSERT_TRUE(f.Install(&host));
    // No calibration of this name exists, so BeginSensor answers 0 and the calls below run
    // disconnected.
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"NoSuchSensor.cal")));
    EXPECT_EQ(f.BeginSensor(), 0);
    EXPECT_FALSE(f.IsConnected());
    // Stored for the next connection.
    EXPECT_TRUE(f.SetExternalTriggerDuration(150));
    EXPECT_TRUE(f.SetAcquisitionDelay(30));
    EXPECT_FALSE(f.BeginAcquisition(OnLine, 3, 50, 1)) << "before BeginDigitization";
    ASSERT_TRUE(f.BeginDigitization(nullptr, nullptr, nullptr));
    // True here does not mean that lines will come: the request that follows still fails for want
    // of a sensor.
    EXPECT_TRUE(f.BeginAcquisition(OnLine, 6, 50, 1)) << "mode 6 and above keep the callback only";
    EXPECT_FALSE(f.RequestAcquisition());
    EXPECT_TRUE(f.EndAcquisition(nullptr));
    EXPECT_TRUE(f.EndDigitization());
    // The false answer does not block the shutdown; Uninstall still succeeds after it.
    EXPECT_FALSE(f.EndSensor()) << "no device layer was made";
    EXPECT_TRUE(f.Uninstall(true));
}

TEST_F(HarlenPlugin, StoreCalibrationAttachesItsCalibrationToTheScanFile)
{
    // The shared check gets the bound function table and a scan file path in the fixture's folder,
    // so it goes through the plug-in's own entry points.
    testing_support::ExpectCalibrationStoredInScanFile(sensor->functions, folder / "stored.rwq");
}

} // namespace
