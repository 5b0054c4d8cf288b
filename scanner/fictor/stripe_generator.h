// The synthetic laser stripe: a noisy sine across the 752 image columns, as format-4 line words.
#pragma once

#include <cstdint>

struct LaserLineProfile;
struct VideoParameters;
struct Imageur;

namespace fictor {

inline constexpr int kColumns = 752;
inline constexpr uint32_t kWordCapacity = 2 + 2 * kColumns;

// What the generator reads of the sensor for one line.
struct StripeSetup {
    const VideoParameters* video = nullptr;
    double exposureTarget = 0.0;      // the calibration's AutomaticVideoSetupExposure
    const Imageur* pixelMap = nullptr; // imager 1; null or empty keeps no point unless production
    bool production = false;          // production sensors skip the pixel-map test
    double integrationTimeMs = 1.0;
    uint32_t requestTimeMs = 0;
};

// What carries over from line to line (the simulation thread's own).
struct StripeState {
    float phase = 0.0f;
    uint32_t lineCounter = 0;
    bool parity = true; // high contrast: which of the two alternating exposures this line uses
    int32_t reference[2][kColumns];

    StripeState();
};

// Whether the point at image row `row` of column index `column` (from 0) lies inside the calibrated
// area, looked up as the toolkit converts it (line = column + 1, column = row); outside the map it does not.
bool InsidePixelMap(const Imageur& imager, int32_t row, int32_t column);

// Fills the line's words and statistics (the record comes from AllocateLaserLineProfile with
// kWordCapacity words); the row noise comes from platform::rand of the calling thread.
void GenerateSyntheticStripe(const StripeSetup& setup, StripeState& state, LaserLineProfile& line);

} // namespace fictor
