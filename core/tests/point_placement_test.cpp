// Tests of the whole-line placement: the same bits as the point-by-point form, nothing written past the line.
#include "core/point_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_matrix.h"

namespace {

// Holds core::Placement's whole-line calls, intoAll and intoAllPastTheCaches, to the bits that
// into gives for one point at a time, and checks that the doubles around the output stay
// untouched. A second test fixes the meaning of the transform with whole numbers worked out by
// hand. The matrix built here turns by a about z, then by b about x, and then translates.
CQD_Matrix someRigidTransform()
{
    CQD_Matrix m;
    const double a = 0.7, b = -1.9;
    const double r[9] = {std::cos(a), std::sin(a) * std::cos(b), std::sin(a) * std::sin(b),
                         -std::sin(a), std::cos(a) * std::cos(b), std::cos(a) * std::sin(b),
                         0.0, -std::sin(b), std::cos(b)};
    // The matrix is stored by columns, four elements apart: column 1, row 2 goes from r[5] to
    // m.m[6].
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.m[4 * column + row] = r[3 * column + row];
    // Translations of very different size make rounding depend on the order of the additions, so a
    // regrouped sum can show up in the bits.
    m.m[12] = 1234.5678;
    m.m[13] = -0.001;
    m.m[14] = 3e5;
    return m;
}

// Both whole-line forms, the second into buffers on and off a 16-byte boundary.
TEST(PointPlacement, AWholeLineHasTheBitsOfEachPointAlone)
{
    const core::Placement place(someRigidTransform(), CQD_Point(0.25, -7.0, 1e-3));
    // Odd and even lengths, so that a form working on several points at once also has to handle a
    // remainder; 0 must write nothing.
    for (const size_t n : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(5), size_t(8), size_t(2048)}) {
        std::vector<CQD_CameraPoint> points;
        for (size_t k = 0; k < n; ++k)
            points.emplace_back(std::ldexp(1.0 + k * 0.37, int(k % 40) - 20), -3.1 * k + 0.7, 250.0 / (k + 1.3),
                                uint8_t(1 + k % 2));
        if (n >= 3) // a lane that overflows must not reach the next point
            points[n - 2].x = std::numeric_limits<double>::infinity();
        for (const bool streamed : {false, true}) {
            for (const size_t skip : {size_t(0), size_t(1)}) {
                if (!streamed && skip > 0)
                    continue;
                const double sentinel = -12345.0;
                // Six spare doubles: at most two lie before xyz, one for alignment and one for
                // skip, which leaves at least four behind the line.
                std::vector<double> storage(3 * n + 6, sentinel);
                // Doubles lie on 8-byte boundaries here, so a set bit 8 means one step reaches a
                // 16-byte boundary; a skip of 1 then moves off it again.
                double* xyz = storage.data() + (reinterpret_cast<uintptr_t>(storage.data()) & 8 ? 1 : 0) + skip;
                if (streamed)
                    place.intoAllPastTheCaches(points.data(), n, xyz);
                else
                    place.intoAll(points.data(), n, xyz);
                const std::string form = std::string(streamed ? "streamed" : "plain") + (skip ? " off 16" : "");
                for (size_t k = 0; k < n; ++k) {
                    double q[3];
                    place.into(points[k], q);
                    // Bytes are compared because == would take 0.0 and -0.0 as equal and a NaN as
                    // different from itself.
                    EXPECT_EQ(std::memcmp(q, xyz + 3 * k, sizeof q), 0) << form << ": point " << k << " of " << n;
                }
                for (double* at = storage.data(); at < storage.data() + storage.size(); ++at) {
                    if (at < xyz || at >= xyz + 3 * n) {
                        EXPECT_EQ(*at, sentinel) << form << ": written outside the line of " << n;
                    }
                }
            }
        }
    }
}

// The transform is applied as rotation then translation, with the shift added to the translation.
TEST(PointPlacement, RotationThenTranslationPlusShift)
{
    CQD_Matrix m;
    m.m[0] = 0, m.m[1] = 1, m.m[4] = -1, m.m[5] = 0; // a quarter turn about z
    m.m[12] = 10, m.m[13] = 20, m.m[14] = 30;
    const core::Placement place(m, CQD_Point(1, 2, 3));
    // (1, 0, 0) turns to (0, 1, 0), and adding (10, 20, 30) and (1, 2, 3) gives (11, 23, 33). (0,
    // 2, 5) turns to (-2, 0, 5) and ends at (9, 22, 38). Had the shift been turned too, the first
    // x would be 8.
    const CQD_CameraPoint points[2] = {{1, 0, 0}, {0, 2, 5}};
    double xyz[6];
    place.intoAll(points, 2, xyz);
    const double expected[6] = {11, 23, 33, 9, 22, 38};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(xyz[k], expected[k]) << k;
}

} // namespace
