// QDCorvel.so loaded and bound by the core's binder under the family of the Corvel models.
#include "testing/loaded_plugin.h"
#include "testing/stored_calibration_check.h"

#include <gtest/gtest.h>

namespace {

class CorvelPlugin : public testing_support::LoadedPlugin {
protected:
    CorvelPlugin() : LoadedPlugin(6) {}
};

TEST_F(CorvelPlugin, StoreCalibrationAttachesItsCalibrationToTheScanFile)
{
    testing_support::ExpectCalibrationStoredInScanFile(sensor->functions, folder / "stored.rwq");
}

} // namespace
