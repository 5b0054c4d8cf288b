// The stripe generator and the exposure regulator against their formulas, evaluated here on their own.
#include "scanner/fictor/exposure.h"
#include "scanner/fictor/stripe_generator.h"

#include "framework/calibration/calibration_types.h"
#include "platform/crt.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/framework/video_parameters.h"
#include "testing/simulated_setup/stripe_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using simulated::ExpectedRow;
using simulated::Lcg;

struct LineDeleter {
    void operator()(LaserLineProfile* p) const { FreeLaserLineProfile(p); }
};
using Line = std::unique_ptr<LaserLineProfile, LineDeleter>;

Line NewLine() { return Line(AllocateLaserLineProfile(fictor::kWordCapacity, 0)); }

VideoParameters PlainVideo()
{
    VideoParameters v{};
    v.SoftwareFilter = 1.0;
    return v;
}

TEST(StripeGenerator, ProductionLinesFollowTheSineWithTheirDriftFromLineToLine)
{
    const VideoParameters video = PlainVideo();
    fictor::StripeSetup setup;
    setup.video = &video;
    setup.exposureTarget = 400;
    setup.production = true;
    setup.integrationTimeMs = 1.0;
    setup.requestTimeMs = 5000;
    fictor::StripeState state;

    platform::srand(1);
    Lcg lcg;
    float phase = 0.0f;
    for (int n = 1; n <= 3; ++n) {
        Line line = NewLine();
        ASSERT_TRUE(line);
        fictor::GenerateSyntheticStripe(setup, state, *line);
        phase += 0.01f;
        ASSERT_EQ(line->pointCount, 752u);
        EXPECT_EQ(line->validPointCount, 752u);
        EXPECT_EQ(line->wordCount, 1506u);
        EXPECT_EQ(line->words[0], 4);
        EXPECT_EQ(line->words[1], 1504);
        EXPECT_DOUBLE_EQ(line->meanIntensity, 400.0);
        EXPECT_DOUBLE_EQ(line->meanWidth, 10.0);
        EXPECT_EQ(line->triggerId, 5001); // request time + round(1.0 / 2), halves up
        EXPECT_EQ(line->encoderCounts[2], 10 * n);
        EXPECT_EQ(line->axisValues[2], 10.0 * n);
        EXPECT_EQ(line->temperature, 30.0);
        double rowSum = 0;
        for (int i = 0; i < 752; ++i) {
            const float v = ExpectedRow(i, phase, lcg.next());
            rowSum += v;
            ASSERT_EQ(line->words[2 + 2 * i], i + 1) << "line " << n << " column " << i;
            ASSERT_EQ(line->words[3 + 2 * i], uint16_t(int32_t(v * 32.0f))) << "line " << n << " column " << i;
        }
        EXPECT_NEAR(line->meanPosition, rowSum / 752, 1e-9);
        // Column 1 lies within the noise of 305.5 + 10 sin(0.01 + phase).
        EXPECT_NEAR(line->words[3] / 32.0, 305.5 + 10 * std::sin(0.01 + phase), 1.0 + 1.0 / 32);
    }
}

// A pixel map of image columns 1 to 100 (the calibration's lines, as the toolkit decodes the words)
// and rows 300 to 309 (its columns) only: points elsewhere are outside the calibrated area, and no
// index beyond the map is read.
TEST(StripeGenerator, PixelMapKeepsOnlyTheCalibratedArea)
{
    Imageur imager;
    imager.LMin = 1;
    imager.LMax = 100;
    imager.CMin = 300;
    imager.CMax = 309;
    imager.NbLines = 100;
    std::vector<uint8_t> map(size_t(imager.PixelMapSize()), 1);
    imager.mIndexTr = map.data();

    const VideoParameters video = PlainVideo();
    fictor::StripeSetup setup;
    setup.video = &video;
    setup.pixelMap = &imager;
    fictor::StripeState state;
    platform::srand(1);
    Lcg lcg;
    Line line = NewLine();
    fictor::GenerateSyntheticStripe(setup, state, *line);
    uint32_t expected = 0;
    for (int i = 0; i < 752; ++i) {
        const int row = int(ExpectedRow(i, 0.01f, lcg.next()));
        if (i <= 99 && row >= 300 && row <= 309)
            ++expected;
    }
    ASSERT_GT(expected, 0u);
    EXPECT_EQ(line->pointCount, expected);
    for (uint32_t k = 0; k < line->pointCount; ++k)
        EXPECT_LE(line->words[2 + 2 * k], 100);
    imager.mIndexTr = nullptr; // the vector owns it

    // No map at all (and no production): no point.
    setup.pixelMap = nullptr;
    Line empty = NewLine();
    fictor::GenerateSyntheticStripe(setup, state, *empty);
    EXPECT_EQ(empty->pointCount, 0u);
    EXPECT_EQ(empty->meanPosition, -1.0);
    EXPECT_EQ(empty->meanWidth, 0.0);
}

TEST(StripeGenerator, ExposureToleranceKeepsOrDropsTheWholeLine)
{
    struct Case {
        uint16_t tolerance;
        double target;
        bool kept;
    } cases[] = {{1, 400, true}, {1, 500, false}, {2, 700, true}, {2, 900, false}, {3, 1500, true}, {1, 399, false}};
    for (const Case& c : cases) {
        VideoParameters video = PlainVideo();
        video.ExposureToleranceOn = 1;
        video.ExposureTolerance = c.tolerance;
        fictor::StripeSetup setup;
        setup.video = &video;
        setup.production = true;
        setup.exposureTarget = c.target;
        fictor::StripeState state;
        Line line = NewLine();
        fictor::GenerateSyntheticStripe(setup, state, *line);
        EXPECT_EQ(line->pointCount, c.kept ? 752u : 0u) << c.tolerance << " " << c.target;
        if (!c.kept) {
            EXPECT_EQ(line->meanPosition, -1.0);
        }
    }
}

// High contrast: a column counts its intensity only when this line's distance to the target is
// within the other parity's; the first line compares with a row that accepts everything.
TEST(StripeGenerator, HighContrastComparesWithTheOtherParity)
{
    VideoParameters video = PlainVideo();
    video.AutoSettings = 1;
    video.HighContrast = 1;
    fictor::StripeSetup setup;
    setup.video = &video;
    setup.production = true;
    setup.exposureTarget = 350;
    fictor::StripeState state;
    Line first = NewLine();
    fictor::GenerateSyntheticStripe(setup, state, *first);
    EXPECT_DOUBLE_EQ(first->meanIntensity, 400.0);
    EXPECT_EQ(state.reference[0][10], 50);

    state.parity = false;
    setup.exposureTarget = 300; // |400 - 300| = 100 > 50: no intensity
    Line second = NewLine();
    fictor::GenerateSyntheticStripe(setup, state, *second);
    EXPECT_EQ(second->pointCount, 752u);
    EXPECT_DOUBLE_EQ(second->meanIntensity, 0.0);
}

TEST(Exposure, TablesAndRegulator)
{
    EXPECT_EQ(fictor::FindIntegrationTimeIndex(1.0), 8);
    EXPECT_EQ(fictor::FindIntegrationTimeIndex(0.1), 14);
    EXPECT_EQ(fictor::FindIntegrationTimeIndex(20.0), 0);
    EXPECT_DOUBLE_EQ(fictor::ExposureOfIndex(8), 1.0);
    EXPECT_DOUBLE_EQ(fictor::ExposureOfIndex(0), 1000.0 / 60);
    EXPECT_DOUBLE_EQ(fictor::ExposureOfIndex(99), 1000.0 / 8000);

    // On target with integral 3: exponent 3.
    fictor::AqcState state{0.0, 3.0};
    EXPECT_NEAR(fictor::RegulateExposure(4.0, 400.0, state, fictor::AqcBand::Full), 16000 / std::pow(1.414, 3), 1e-9);
    EXPECT_NEAR(16000 / std::pow(1.414, 3), 5659, 1);

    // Too bright: error 1, integral 3.2, exponent 0.1 + 3.2 + 0.1 / 8.
    fictor::AqcState bright{0.0, 3.0};
    const double e = fictor::RegulateExposure(5.0, 400.0, bright, fictor::AqcBand::Full);
    EXPECT_NEAR(e, 16000 / std::pow(1.414, 0.1 + 3.2 + 0.0125), 1e-9);
    EXPECT_DOUBLE_EQ(bright.previousError, 1.0);

    // The short high-contrast band: darkness gives 1000 us at once; else the integral is kept in [7, 15].
    fictor::AqcState dark{0.5, 3.0};
    EXPECT_EQ(fictor::RegulateExposure(0.0, 400.0, dark, fictor::AqcBand::HighContrastShort), 1000.0);
    EXPECT_DOUBLE_EQ(dark.previousError, 0.5);
    fictor::AqcState shortBand{0.0, 3.0};
    fictor::RegulateExposure(4.0, 400.0, shortBand, fictor::AqcBand::HighContrastShort);
    EXPECT_DOUBLE_EQ(shortBand.integral, 7.0);
    fictor::AqcState longBand{0.0, 9.0};
    fictor::RegulateExposure(4.0, 400.0, longBand, fictor::AqcBand::HighContrastLong);
    EXPECT_DOUBLE_EQ(longBand.integral, 7.0);
}

} // namespace
