// The sensor switched off and on through a plug-in's SetSensorState, checked on the simulated Brisel/PellixII unit.
#pragma once

#include "scanner/framework/scanner_base.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"

#include <gtest/gtest.h>

namespace briselsim {

// Off: the user's flag set, the state 0, the unit's power bit clear. On: the flag cleared, the state
// 1, the power bit set and the head's settings written again.
inline void CheckSwitchingOffAndOn(CQD_ScannerBase& app, BriselUnit& unit)
{
    EXPECT_TRUE(app.SetSensorState(false));
    EXPECT_TRUE(app.SensorSwitchOffByUser());
    EXPECT_EQ(app.GetSensorState(), 0);
    EXPECT_FALSE(SensorPowered(unit));
    TakeHeadRegisterWrites(unit);
    EXPECT_TRUE(app.SetSensorState(true));
    EXPECT_FALSE(app.SensorSwitchOffByUser());
    EXPECT_EQ(app.GetSensorState(), 1);
    EXPECT_TRUE(SensorPowered(unit));
    EXPECT_GT(TakeHeadRegisterWrites(unit), 0u) << "the thresholds and the video settings sent again";
}

} // namespace briselsim
