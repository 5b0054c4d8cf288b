// The Harlen/P3 device tables: integration times, exposure thresholds, laser powers, hardware filters.
#pragma once

#include <cstdint>

namespace harlen_p3 {

inline constexpr int kIntegrationCount = 17;
inline constexpr int kThresholdCount = 14;

// Microseconds of integration index 0 to 16 (16666.667 down to 62.5).
extern const double kIntegrationTimeUs[kIntegrationCount];
// Index boundaries in microseconds for FindIntegrationTimeIndex (10810.81 down to 150.15).
extern const double kExposureThresholdUs[kThresholdCount];

// The first index i in 0..13 whose threshold `microseconds` exceeds; 14 when none.
uint8_t FindIntegrationTimeIndex(double microseconds);
// The table's microseconds; an index past the table gives the last entry.
double IntegrationTimeOfIndex(int index);

// Sensor families by the calibration's type number.
inline bool IsHarlenType(int32_t type) { return type >= 15 && type <= 17; }
inline bool IsPellixIIIType(int32_t type) { return type >= 18 && type <= 20; }
// Early type-15 heads (serial number 103 or less, read as a decimal integer) have their own laser table
// and an integration ceiling of 4000 microseconds.
bool IsEarlyHead(int32_t type, const char16_t* serialNumber);
inline constexpr uint16_t kEarlyHeadIntegrationCeiling = 4000;

// The head's laser power byte of index 0 to 6 (a larger index is taken as 6).
uint8_t LaserPowerByte(int index, bool earlyHead);

// One hardware filter: the index byte sent and ten coefficients (trailing zeros included).
struct HardwareFilter {
    uint8_t indexByte;
    uint16_t coefficients[10];
};
// Filters 0 (off) to 4; filter 5 is user-defined.
extern const HardwareFilter kHardwareFilters[5];
inline constexpr HardwareFilter kDefaultUserFilter{2, {65534, 1, 0, 0, 0, 0, 0, 0, 0, 0}};
// Parses the "HardwareFilterUserDefined" text ("%hhu: %hu %hu ..."): false unless all eleven fields read.
bool ParseUserHardwareFilter(const char* text, HardwareFilter& out);

// Integration parameters sent to the head: TI (microseconds), Ri and Rpos.
struct IntegrationParameters {
    uint16_t ti = 0;
    uint16_t ri = 0;
    uint16_t rpos = 0;
};
// TI from `microseconds` (cut to the early-head ceiling), then Ri and Rpos from the acquisition delay:
// with an arm-side event (`armEventMode` not -1), no arm wait and a delay, the delay goes to Rpos; else
// the delay is split around half the integration plus 20.
IntegrationParameters ComputeIntegration(double microseconds, bool earlyHead, int armEventMode, int armWaitMs,
                                         uint16_t acquisitionDelay);

// The exposure of an integration index in milliseconds and the highest line rate it allows.
int32_t MaximumAuthorizedFrequency(int integrationIndex);

} // namespace harlen_p3
