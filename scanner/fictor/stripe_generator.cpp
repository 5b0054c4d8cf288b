// The stripe generator of the simulated sensor.
#include "scanner/fictor/stripe_generator.h"

#include "framework/calibration/calibration_types.h"
#include "platform/crt.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/video_parameters.h"

#include <cmath>
#include <cstdlib>

namespace fictor {

// Makes one line at a time from the set-up and the state carried over from the line before. Each
// column gets a row on a noisy sine, the pixel map and the exposure tolerance decide whether it
// becomes a point, and the statistics are then taken from the points kept. The caller keeps one
// StripeState per run and changes its parity itself; phase, references and counter advance here.
StripeState::StripeState()
{
    for (int32_t& r : reference[0])
        r = 0;
    for (int32_t& r : reference[1])
        r = 100000; // the first line compares against a row that accepts everything
}

bool InsidePixelMap(const Imageur& imager, int32_t row, int32_t column)
{
    if (!imager.mIndexTr || imager.PixelMapSize() == 0)
        return false;
    // The pixel the toolkit converts: its line is the column number, its column the row.
    const int32_t L = column + 1, C = row;
    if (L < imager.LMin || L > imager.LMax || C < imager.CMin || C > imager.CMax)
        return false;
    // The map is stored column after column: with both minimums 0 and 761 lines, row 305 of column
    // index 0 is entry 305 * 761 + 1 = 232106.
    const int64_t index = int64_t(C - imager.CMin) * imager.NbLines + (L - imager.LMin);
    if (index < 0 || index >= imager.PixelMapSize())
        return false;
    return imager.mIndexTr[index] != 0;
}

void GenerateSyntheticStripe(const StripeSetup& setup, StripeState& state, LaserLineProfile& line)
{
    const VideoParameters& video = *setup.video;
    line.triggerId = int32_t(std::lround(setup.integrationTimeMs * 0.5) + setup.requestTimeMs);

    const double f = std::pow(2.0, double(video.ExposureTolerance) - 1.0);
    const double T = setup.exposureTarget;
    const bool highContrast = video.AutoSettings && video.HighContrast;
    const int writeRow = state.parity ? 0 : 1;
    const int compareRow = 1 - writeRow;
    bool toleranceKeeps = true;
    // Keeps or drops the whole line: a target of 200 passes at tolerance 2 (100 and 400) but not
    // at tolerance 1 (200 and 200).
    if (video.ExposureToleranceOn)
        toleranceKeeps = uint32_t(T / f) <= 400u && uint32_t(T * f) >= 400u;

    state.phase += 0.01f;
    uint32_t words = 2;
    uint32_t points = 0;
    double intensitySum = 0.0, rowSum = 0.0;
    for (int i = 0; i < kColumns; ++i) {
        // Written before the skips below, so a column without a point leaves a reference that
        // accepts the next line.
        if (highContrast)
            state.reference[writeRow][i] = 1000000;
        const float x = float(i + 1) / 100.0f + state.phase;
        // Drawn before the skips, so each line uses 752 numbers whatever is filtered out.
        const int r = platform::rand();
        const float v = float(std::sin(x)) * 10.0f + 305.5f + float(2 * r - 32767) / 32767.0f;
        if (!setup.production && !(setup.pixelMap && InsidePixelMap(*setup.pixelMap, int32_t(v), i)))
            continue;
        if (!toleranceKeeps)
            continue;
        if (highContrast) {
            const int32_t A = std::abs(400 - int32_t(T));
            state.reference[writeRow][i] = A;
            // A refused column still gives a point; only its intensity is left out, which lowers
            // the mean.
            if (A <= state.reference[compareRow][i])
                intensitySum += 400.0;
        } else {
            intensitySum += 400.0;
        }
        line.words[words++] = uint16_t(i + 1);
        // Rows are in 1/32 pixel: 305.5 becomes 9776.
        line.words[words++] = uint16_t(int32_t(v * 32.0f));
        ++points;
        rowSum += v;
    }

    line.words[0] = 4;
    // Counts the words after the two header words: 1504 for a full line.
    line.words[1] = uint16_t(words - 2);
    line.wordCount = words;
    line.pointCount = points;
    line.validPointCount = points;
    // A full line gives 10, half the columns 20; an empty one avoids the division.
    line.meanWidth = points ? 10.0 * kColumns / points : 0.0;
    line.meanIntensity = points ? intensitySum / points : 0.0;
    line.meanPosition = points ? rowSum / points : -1.0;
    line.reserved200 = -1.0;
    state.lineCounter += 10;
    line.encoderCounts[2] = state.lineCounter;
    line.axisValues[2] = state.lineCounter;
    line.temperature = 30.0;
}

} // namespace fictor
