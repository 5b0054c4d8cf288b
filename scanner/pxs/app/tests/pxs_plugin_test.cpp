// QDPXS.so loaded and bound by the core's binder under the family of the Pellix models.
#include "testing/loaded_plugin.h"
#include "testing/stored_calibration_check.h"

#include <gtest/gtest.h>

namespace {

class PxsPlugin : public testing_support::LoadedPlugin {
protected:
    PxsPlugin() : LoadedPlugin(1) {}
};

TEST_F(PxsPlugin, StoreCalibrationAttachesItsCalibrationToTheScanFile)
{
    testing_support::ExpectCalibrationStoredInScanFile(sensor->functions, folder / "stored.rwq");
}

} // namespace
