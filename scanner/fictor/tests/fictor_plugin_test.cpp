// QDFictor.so loaded and bound by the core's binder under the family of the simulator's model.
#include "core/generic_sensor.h"
#include "core/plugin_host.h"
#include "framework/calibration/sensor_models.h"
#include "framework/config/config_settings.h"
#include "platform/registry.h"
#include "testing/loaded_plugin.h"
#include "testing/stored_calibration_check.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Stands in for the host's line callback and drops what it gets; the tests below expect each start
// of acquisition to be refused, so it has nothing to record.
void OnLine(LaserLineProfile*) {}

class FictorPlugin : public testing_support::LoadedPlugin {
protected:
    // 10 is the model number by which the binder is to find the simulator; the window tests put
    // the same number in their calibration.
    FictorPlugin() : LoadedPlugin(10) {}
};

TEST_F(FictorPlugin, BoundWithItsCapabilityGroups)
{
    const core::ScannerFunctions& f = sensor->functions;
    EXPECT_EQ(std::u16string(model->fullName), u"Fictor SIM");
    EXPECT_EQ(sensor->GetFamily(), u"Fictor");
    for (const char* name : {"SynchronousAcquisition", "CSYNAcquisition", "HasDriver", "GetSensorParameters",
                             "SwitchOffSensor", "Decimation", "HardwareFilter", "SetExternalTriggerDuration",
                             "SetNewFrequencies", "HasOutput", "HasCounter", "LaserPermanent", "SensorState",
                             "ShowScanningDistance", "PropertiesWindow", "VideoSettingsAQC", "TimeStamp"})
        EXPECT_TRUE(f.IsSupported(name)) << name;
    // Names have to match exactly: "Decimation" is supported above, while the same word with a
    // trailing blank is not.
    for (const char* name : {"SetAcquisitionDelay", "Busy", "HasTouchProbe", "AsynchronousAcquisition", "Decimation "})
        EXPECT_FALSE(f.IsSupported(name)) << name;
    EXPECT_NE(f.COUNTER_DUMMY, nullptr);
    EXPECT_NE(f.GetSensorParameters, nullptr);
    EXPECT_NE(f.SubscribeToAcquisitionCSYN, nullptr);
}

TEST_F(FictorPlugin, NoSensorWithoutItsCalibrationAndNoLinesBeforeDigitization)
{
    const core::ScannerFunctions& f = sensor->functions;
    QWidget host;
    f.SetInstance(0);
    ASSERT_TRUE(f.Install(&host));
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"NoSuchSensor.cal")));
    // No calibration exists under this name, so the sensor never starts. The calls that follow run
    // against an installed plugin without a device.
    EXPECT_EQ(f.BeginSensor(), 0);
    EXPECT_FALSE(f.IsConnected());
    EXPECT_FALSE(f.BeginAcquisition(OnLine, 3, 50, 1));
    // Digitization opens even without a sensor, so the refusal on the next line comes after the
    // step that acquisition normally waits for.
    ASSERT_TRUE(f.BeginDigitization(nullptr, nullptr, nullptr));
    EXPECT_FALSE(f.BeginAcquisition(OnLine, 1, 0, 1));
    EXPECT_FALSE(f.RequestAcquisition());
    EXPECT_TRUE(f.EndAcquisition(nullptr));
    EXPECT_TRUE(f.EndDigitization());
    // BeginSensor returned 0, so there is nothing to end and false is the right answer here.
    // Uninstall must still succeed afterwards.
    EXPECT_FALSE(f.EndSensor()) << "no device layer was made";
    EXPECT_TRUE(f.Uninstall(true));
}

TEST_F(FictorPlugin, StoreCalibrationAttachesItsCalibrationToTheScanFile)
{
    testing_support::ExpectCalibrationStoredInScanFile(sensor->functions, folder / "stored.rwq");
}

} // namespace
