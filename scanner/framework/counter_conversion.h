// Encoder counts of a line to machine axis values through the counter axis configuration.
#pragma once

#include <cstdint>

struct CounterAxisConfig;
struct LaserLineProfile;

// For X, Y, Z, A, B, C: the count of the axis's channel (1 to 6) over its resolution. A disabled
// axis, a channel out of range or a resolution of 0 gives exactly 0.0.
void ConvertEncoderCounts(const CounterAxisConfig& config, LaserLineProfile& line);
// The same for six counts read from a device: `values` gets the six axis values.
void AxisValuesFromCounts(const CounterAxisConfig& config, const int64_t counts[6], double values[6]);
// The other way (COUNTER_PRESET): each enabled axis's position times its resolution, rounded to the nearest
// count (halves away from zero), at its channel; channels without an axis get 0.
void CountsFromAxisValues(const CounterAxisConfig& config, const double values[6], int64_t counts[6]);
