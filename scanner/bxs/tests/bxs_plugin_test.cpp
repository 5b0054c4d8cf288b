// QDBXS.so loaded and bound by the core's binder under the family of the Brisel models.
#include "testing/loaded_plugin.h"
#include "testing/stored_calibration_check.h"

#include <gtest/gtest.h>

namespace {

class BxsPlugin : public testing_support::LoadedPlugin {
protected:
    BxsPlugin() : LoadedPlugin(4) {}
};

TEST_F(BxsPlugin, StoreCalibrationAttachesItsCalibrationToTheScanFile)
{
    testing_support::ExpectCalibrationStoredInScanFile(sensor->functions, folder / "stored.rwq");
}

} // namespace
