// Encoder counts of a line to machine axis values through the counter axis configuration.
#pragma once

struct CounterAxisConfig;
struct LaserLineProfile;

// For X, Y, Z, A, B, C: the count of the axis's channel (1 to 6) over its resolution. A disabled
// axis, a channel out of range or a resolution of 0 gives exactly 0.0.
void ConvertEncoderCounts(const CounterAxisConfig& config, LaserLineProfile& line);
