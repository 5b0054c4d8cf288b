// Encoder count conversion: the channel byte indexes the counts, so it is checked first.
#include "scanner/framework/counter_conversion.h"

#include "scanner/framework/include/counter_axis_config.h"
#include "scanner/framework/include/laser_line_profile.h"

void ConvertEncoderCounts(const CounterAxisConfig& config, LaserLineProfile& line)
{
    for (int axis = 0; axis < 6; ++axis) {
        double value = 0.0;
        const int channel = config.m_PlugNumber[axis];
        const double resolution = config.m_CSYNResolution[axis];
        if (config.m_Enabled[axis] && channel >= 1 && channel <= 6 && resolution != 0.0)
            value = double(line.encoderCounts[channel - 1]) / resolution;
        line.axisValues[axis] = value;
    }
}
