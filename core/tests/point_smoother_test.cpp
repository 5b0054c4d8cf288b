// QD_Smoother against brute-force references: merges in input order, weighted means, degenerate clouds, cancel.
#include "core/include/quenda_core.h"
#include "core/toolkit_error.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace {

// Points on scanner-like lines over a sphere of radius 20 about (5, -3, 40), 0.07 to 0.25 mm apart on a
// line, lines 0.4 mm apart, with 10 um of noise.
std::vector<double> SphereLines(size_t count, unsigned seed)
{
    // A fixed seed gives the same cloud on every run of the same build.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-0.01, 0.01);
    std::vector<double> xyz;
    const size_t perLine = 100;
    for (size_t i = 0; i < count; ++i) {
        const double line = double(i / perLine), k = double(i % perLine);
        // The first line has the closest points: 20 * sin(0.3) * 0.0125 is about 0.074 mm.
        const double theta = 0.3 + 0.02 * line, phi = 0.0125 * k;
        xyz.push_back(5 + 20 * std::sin(theta) * std::cos(phi) + noise(rng));
        xyz.push_back(-3 + 20 * std::sin(theta) * std::sin(phi) + noise(rng));
        xyz.push_back(40 + 20 * std::cos(theta) + noise(rng));
    }
    return xyz;
}

// Rounds to float before subtracting, since the expected results are single precision too; a
// distance taken in double could fall on the other side of a tolerance.
float Distance(const double* a, const double* b)
{
    const float dx = float(a[0]) - float(b[0]), dy = float(a[1]) - float(b[1]), dz = float(a[2]) - float(b[2]);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// points holds three doubles for each output point, while kept holds one byte for each input
// point.
struct Result {
    bool ok = false;
    std::vector<double> points;
    std::vector<uint8_t> kept;
};

// Runs QD_Smoother and copies its output into vectors, so that no test has to free the buffer.
Result Smooth(const std::vector<double>& xyz, float radius, float tolerance, bool smooth, bool dedupe)
{
    Result r;
    // 0xAB is neither 0 nor 1, so a flag that was never written can be told apart.
    r.kept.assign(xyz.size() / 3, 0xAB);
    double* out = nullptr;
    unsigned count = 0;
    r.ok = QD_Smoother(xyz.data(), int(xyz.size() / 3), radius, tolerance, smooth, dedupe, &out, &count, r.kept.data());
    if (r.ok)
        r.points.assign(out, out + 3 * size_t(count));
    // The output buffer is the caller's to release with free; after a refusal the pointer is
    // expected to be null, which free accepts.
    std::free(out);
    return r;
}

TEST(Smoother, RefusesWhatItCannotDo)
{
    const std::vector<double> xyz = SphereLines(10, 1);
    // Each case breaks one condition. The count is passed apart from the array, so "no point"
    // still hands over a valid pointer. NAN needs its own case because a test such as radius <= 0
    // is false for it.
    struct Case {
        const char* what;
        int count;
        float radius, tolerance;
        bool smooth, dedupe;
    } const cases[] = {
        {"no point", 0, 1, 0.1f, true, true},
        {"no operation", 10, 1, 0.1f, false, false},
        {"radius 0", 10, 0, 0.1f, true, false},
        {"negative radius", 10, -1, 0.1f, true, true},
        {"radius not a number", 10, NAN, 0.1f, true, false},
        {"negative tolerance", 10, 1, -0.1f, false, true},
    };
    for (const Case& c : cases) {
        double* out = nullptr;
        unsigned n = 7;
        EXPECT_FALSE(QD_Smoother(xyz.data(), c.count, c.radius, c.tolerance, c.smooth, c.dedupe, &out, &n, nullptr))
            << c.what;
        EXPECT_EQ(core::takeLastError(), 27u) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
    // A radius of 0 is no concern when only duplicates go.
    double* out = nullptr;
    unsigned n = 0;
    EXPECT_TRUE(QD_Smoother(xyz.data(), 10, 0, 0.01f, false, true, &out, &n, nullptr));
    // Neighbours are about 0.07 mm apart with at most 0.01 mm of noise on an axis, so a tolerance
    // of 0.01 merges none of the ten.
    EXPECT_EQ(n, 10u);
    std::free(out);
}

TEST(Smoother, DuplicatesMergeInInputOrderAsTheReferenceSays)
{
    std::vector<double> xyz = SphereLines(600, 2);
    // Exact copies and near copies (0.02 mm) of earlier points, and a chain of near points.
    for (size_t i = 0; i < 50; ++i) {
        // Sources are points 0, 7, up to 343. Even rounds copy exactly; odd ones shift all three
        // axes by 0.02, a distance of about 0.035, still under the tolerance of 0.05.
        const size_t from = 7 * i;
        for (int a = 0; a < 3; ++a)
            xyz.push_back(xyz[3 * from + size_t(a)] + (i % 2 ? 0.02 : 0.0));
    }
    const float tolerance = 0.05f;
    const Result r = Smooth(xyz, 1, tolerance, false, true);
    ASSERT_TRUE(r.ok);
    std::vector<size_t> keptIndices;
    for (size_t i = 0; i < xyz.size() / 3; ++i) {
        bool merged = false;
        // Only kept points can absorb others. With points at 0, 0.04 and 0.08 on a line, the
        // second merges into the first, but the third stays because the second is gone.
        for (size_t j : keptIndices)
            merged = merged || Distance(&xyz[3 * i], &xyz[3 * j]) < tolerance;
        EXPECT_EQ(r.kept[i], merged ? 0 : 1) << i;
        if (!merged)
            keptIndices.push_back(i);
    }
    ASSERT_EQ(r.points.size(), 3 * keptIndices.size());
    // Survivors come out in input order and are not averaged with what merged into them; they are
    // only rounded to float.
    for (size_t k = 0; k < keptIndices.size(); ++k)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(r.points[3 * k + size_t(a)], double(float(xyz[3 * keptIndices[k] + size_t(a)])));
    // If a source is kept, its copy merges; if a copy is kept, its source had merged. So each of
    // the 50 pairs adds at most one point, and 600 is the limit.
    EXPECT_LE(keptIndices.size(), 600u);
}

TEST(Smoother, EveryPointBecomesTheWeightedMeanWithinTheRadius)
{
    const std::vector<double> xyz = SphereLines(800, 3);
    const float radius = 0.6f;
    const Result r = Smooth(xyz, radius, 0, true, false);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.points.size(), xyz.size()) << "smoothing alone keeps every point";
    for (uint8_t k : r.kept)
        ASSERT_EQ(k, 0xAB) << "kept flags are not written without duplicate removal";
    for (size_t i = 0; i < xyz.size() / 3; ++i) {
        double sum[3] = {0, 0, 0}, weights = 0;
        for (size_t j = 0; j < xyz.size() / 3; ++j) {
            // Both positions come from the input, so a point already smoothed must not influence
            // its neighbours.
            const float d = Distance(&xyz[3 * i], &xyz[3 * j]);
            if (d > radius)
                continue;
            // The weight falls smoothly from 1 at the point itself to 0 at the radius: with d =
            // 0.3 and radius 0.6, t is 0.5 and w is 0.5. Since w is 0 at the radius, it makes no
            // difference whether that edge counts.
            const double t = d / radius, w = 1 - 3 * t * t + 2 * t * t * t;
            for (int a = 0; a < 3; ++a)
                sum[a] += w * float(xyz[3 * j + size_t(a)]);
            // Never 0 at the end, because each point counts itself with weight 1.
            weights += w;
        }
        // Coordinates reach about 59, where neighbouring floats are about 4e-6 apart, so the
        // margin is some five float steps.
        for (int a = 0; a < 3; ++a)
            ASSERT_NEAR(r.points[3 * i + size_t(a)], sum[a] / weights, 2e-5) << i;
    }
}

TEST(Smoother, DegenerateCloudsStayFinite)
{
    // Fifty equal points give a cloud with no extent on any axis. Both values are exact in float,
    // so the results can be compared without a margin.
    for (const double at : {0.0, 12.5}) {
        const std::vector<double> same(3 * 50, at);
        const Result both = Smooth(same, 1, 0.01f, true, true);
        ASSERT_TRUE(both.ok) << at;
        ASSERT_EQ(both.points.size(), 3u) << "one place, one point";
        // The first point in input order is the one that survives.
        EXPECT_EQ(both.kept[0], 1);
        EXPECT_EQ(both.kept[49], 0);
        EXPECT_EQ(both.points[0], at);
        const Result smooth = Smooth(same, 1, 0, true, false);
        ASSERT_TRUE(smooth.ok);
        ASSERT_EQ(smooth.points.size(), same.size());
        for (double v : smooth.points)
            EXPECT_EQ(v, at);
    }
    const std::vector<double> one = {1, 2, 3};
    const Result single = Smooth(one, 0.5f, 0.1f, true, true);
    ASSERT_TRUE(single.ok);
    EXPECT_EQ(single.points, one);
    EXPECT_EQ(single.kept[0], 1);
}

TEST(Smoother, AFarPointChangesNothingElse)
{
    // 5,000 points, then the same with a 5,001st inside the box but far from every other point.
    std::vector<double> xyz = SphereLines(5000, 4);
    const Result first = Smooth(xyz, 0.5f, 0.05f, true, true);
    // This is the centre of the sphere, about 20 mm from each of the others, so neither the radius
    // nor the tolerance reaches them.
    xyz.insert(xyz.end(), {5, -3, 40});
    const Result second = Smooth(xyz, 0.5f, 0.05f, true, true);
    ASSERT_TRUE(first.ok && second.ok);
    ASSERT_EQ(second.points.size(), first.points.size() + 3);
    // Compared exactly: the extra point may not change even the rounding of the others. Being last
    // in the input, it is also last in the output.
    EXPECT_TRUE(std::equal(first.points.begin(), first.points.end(), second.points.begin()));
    EXPECT_TRUE(std::equal(first.kept.begin(), first.kept.end(), second.kept.begin()));
    EXPECT_EQ(second.kept.back(), 1);
}

TEST(Smoother, ACancelFromAnotherThreadEndsIt)
{
    const std::vector<double> xyz = SphereLines(2000, 5);
    // Between its first two checks the smoother logs its grid: the cancel arrives from another thread then.
    bool cancelled = false;
    // The join holds the smoother inside its own log call until the cancel has been delivered, so
    // the outcome does not depend on timing. The callback refers to locals of this test and must
    // be removed before they go.
    const int tee = platform::addLogTee([&](std::string_view line) {
        if (line.find("Voxel dimension") != std::string_view::npos)
            std::thread([&] { cancelled = QD_Cancel(0); }).join();
    });
    double sentinel = 0;
    double* out = &sentinel; // must be cleared
    unsigned count = 9;
    EXPECT_FALSE(QD_Smoother(xyz.data(), 2000, 0.5f, 0.05f, true, true, &out, &count, nullptr));
    platform::removeLogTee(tee);
    // Shows that the log line did appear and that QD_Cancel found a run to stop.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(core::takeLastError(), 67u);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(count, 0u);
    // A cancelled run also ends with its progress at 1.
    EXPECT_EQ(QD_GetProgress(), 1.0);
    EXPECT_FALSE(QD_Cancel(0)) << "nothing runs any more";
}

} // namespace
