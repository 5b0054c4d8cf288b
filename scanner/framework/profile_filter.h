// CQD_ProfileFilter: the software noise filter of laser-line profiles (segments, local trend, raised-cosine smoothing).
#pragma once

#include <cstdint>

// The state is process-wide (one filter per plug-in); the object holds nothing. A lock keeps
// SetApodisation and Filter apart, so a pass always runs on one set of coefficients.
class CQD_ProfileFilter {
public:
    static constexpr int kColumns = 2048;

    // Identity coefficients (c5 = 1), the window computed, one pass.
    CQD_ProfileFilter();

    // Strength x: four passes below 0.1, else one; the raised-cosine window for 0 < x <= 1, else identity.
    void SetApodisation(double strength);
    // Smooths the values of the profile in place; indices, count and other words stay. `variant`
    // 2 makes a format-2 profile start after imager 1's words.
    void Filter(uint16_t* words, uint32_t wordCount, int variant = 0);

    static void Coefficients(float out[11]);
    static int Mode();
};
