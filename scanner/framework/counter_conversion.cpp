// Encoder count conversion: the channel byte indexes the counts, so it is checked first.
#include "scanner/framework/counter_conversion.h"

#include "scanner/framework/include/counter_axis_config.h"
#include "scanner/framework/include/laser_line_profile.h"

#include <cmath>

// Converts between encoder counts, ordered by channel, and axis values, ordered X to C, using each
// axis's plug number and resolution. Lines and device reads share the same conversion.
void AxisValuesFromCounts(const CounterAxisConfig& config, const int64_t counts[6], double values[6])
{
    for (int axis = 0; axis < 6; ++axis) {
        double value = 0.0;
        const int channel = config.m_PlugNumber[axis];
        const double resolution = config.m_CSYNResolution[axis];
        // With channel 3 and a resolution of 1000, counts[2] = 2500 gives 2.5.
        if (config.m_Enabled[axis] && channel >= 1 && channel <= 6 && resolution != 0.0)
            value = double(counts[channel - 1]) / resolution;
        values[axis] = value;
    }
}

void ConvertEncoderCounts(const CounterAxisConfig& config, LaserLineProfile& line)
{
    AxisValuesFromCounts(config, line.encoderCounts, line.axisValues);
}

void CountsFromAxisValues(const CounterAxisConfig& config, const double values[6], int64_t counts[6])
{
    // Cleared in a separate pass because the next loop writes by channel: clearing there could
    // erase a count an earlier axis had stored.
    for (int axis = 0; axis < 6; ++axis)
        counts[axis] = 0;
    for (int axis = 0; axis < 6; ++axis) {
        const int channel = config.m_PlugNumber[axis];
        if (config.m_Enabled[axis] && channel >= 1 && channel <= 6)
            counts[channel - 1] = std::llround(values[axis] * config.m_CSYNResolution[axis]);
    }
}
