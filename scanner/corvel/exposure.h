// Corvel exposure tables: integration times and their boundaries, laser powers by model, line-filter sets, the AQC step.
#pragma once

#include <cstdint>
#include <string>

namespace corvel_plugin {

constexpr int kIntegrationIndexes = 15;
constexpr int kLaserIndexes = 7;
constexpr int kUserFilter = 5;

// Integration time of an index, microseconds (1,000,000 / 60 ... / 8000); the last for indexes beyond.
double IntegrationTimeOfIndex(int index);
// The first index of 0 to 13 whose boundary the value exceeds; 14 when none.
uint8_t FindIntegrationTimeIndex(double microseconds);
// Exposure in milliseconds of an index, as the maximum authorised frequency uses it.
double ExposureMsOfIndex(int index);
// Integer part of 1000 / (t + 2.02) for the exposure t of the index.
int32_t MaximumAuthorizedFrequencyOfIndex(int index);

// The raw laser power of an index for a model and serial number (the calibration's text, read as a
// decimal integer); index 6 and above give the table's last entry.
uint8_t LaserPowerOfIndex(int32_t modelType, const std::u16string& serialNumber, int index);

// Eleven coefficients and the divider of one hardware line filter.
struct LineFilter {
    uint8_t coefficients[11];
    uint8_t divider;
};
// Filters 0 to 4; other numbers give filter 0.
LineFilter BuiltInFilter(int number);
// The user-defined filter text "c:c c c c:c:c c c c:c/d"; false unless all twelve numbers are read.
bool ParseUserFilter(const std::u16string& text, LineFilter& out);

// Ri and Rpos of an integration time, with the acquisition delay folded in.
struct IntegrationDelays {
    uint16_t ri = 0;
    uint16_t rpos = 0;
};
// armSynchronised: an arm driver asked for trigger synchronisation with a wait of 0 or less.
IntegrationDelays ComputeIntegrationDelays(uint16_t ti, uint16_t acquisitionDelay, bool armSynchronised);

// One controller of the automatic integration time.
struct AqcRecord {
    double previousError = 0.0;
    double integral = 3.0;
};
// One control step for input x; exposureTarget is the model's AutomaticVideoSetupExposure.
// highContrast with parity 1 (short exposures) or 0 (long ones). Microseconds.
double RegulateExposure(double x, AqcRecord& record, double exposureTarget, bool highContrast, int parity);

} // namespace corvel_plugin
