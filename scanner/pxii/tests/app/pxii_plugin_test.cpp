// QDPXII.so loaded and bound by the core's binder under the family of the PellixII models.
#include "core/generic_sensor.h"
#include "core/plugin_host.h"
#include "framework/calibration/sensor_models.h"
#include "platform/registry.h"
#include "testing/loaded_plugin.h"
#include "testing/stored_calibration_check.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

// Checks the plug-in as a loaded library, the way the core uses it. For each model number the
// sensor table gives the family under which the library is bound, and the bound functions are then
// asked for their capabilities. The fixture below loads the library for model 8 and passes its
// functions to a shared check that stores a calibration in a scan file.
TEST(PellixPlugin, BothModelsBindThePluginWithItsCapabilities)
{
    // The process number in the name keeps test runs going on at the same time out of each other's
    // settings.
    const auto folder = std::filesystem::temp_directory_path() / ("pxii-plugin-" + std::to_string(::getpid()));
    platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
    for (int number : {8, 11}) {
        const SensorModel* model = FindSensorModel(number);
        ASSERT_NE(model, nullptr);
        CQD_GenericSensor sensor(false, model->family, core::hostExecutableDirectory());
        ASSERT_TRUE(sensor.IsLoaded()) << number;
        const core::ScannerFunctions& f = sensor.functions;
        for (const char* name : {"HasOutput", "HasCounter", "SetAcquisitionDelay", "SwitchOffSensor"})
            EXPECT_TRUE(f.IsSupported(name)) << name;
        EXPECT_FALSE(f.IsSupported("TimeStamp"));
        EXPECT_NE(f.COUNTER_DUMMY, nullptr);
        EXPECT_NE(f.SetSensorStateWhenClose, nullptr);
    }
    std::filesystem::remove_all(folder);
}

class PellixPluginExports : public testing_support::LoadedPlugin {
protected:
    PellixPluginExports() : LoadedPlugin(8) {}
};

TEST_F(PellixPluginExports, StoreCalibrationAttachesItsCalibrationToTheScanFile)
{
    testing_support::ExpectCalibrationStoredInScanFile(sensor->functions, folder / "stored.rwq");
}
