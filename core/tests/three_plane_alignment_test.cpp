// The three-plane alignment through its export: known rigid motions recovered, plane order, degenerate triples.
#include "core/include/quenda_core.h"
#include "core/toolkit_error.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

using Vec = std::array<double, 3>;

// The point may lie anywhere on the plane and the normal may have any length other than zero.
struct Plane {
    Vec point, normal;
};
using Triple = std::array<Plane, 3>;

// A rigid motion written out as a row-major rotation and a translation.
struct Motion {
    // Indexed as r[row][column], the transpose of the order in the exported matrix.
    double r[3][3];
    Vec t;
    Vec rotate(const Vec& v) const
    {
        return {r[0][0] * v[0] + r[0][1] * v[1] + r[0][2] * v[2], r[1][0] * v[0] + r[1][1] * v[1] + r[1][2] * v[2],
                r[2][0] * v[0] + r[2][1] * v[1] + r[2][2] * v[2]};
    }
    // For points only: a normal is a direction and goes through rotate(), since adding the
    // translation would tilt it.
    Vec apply(const Vec& v) const
    {
        const Vec q = rotate(v);
        return {q[0] + t[0], q[1] + t[1], q[2] + t[2]};
    }
};

// Rotation by `angle` radians about the unit axis (Rodrigues), then the translation.
Motion AboutAxis(Vec axis, double angle, const Vec& t)
{
    // The axis is scaled to unit length here, so callers may pass any vector but zero, which would
    // divide by zero.
    const double n = std::hypot(axis[0], axis[1], axis[2]);
    for (double& a : axis)
        a /= n;
    // At angle 0, c is 1 and both s and k are 0, so the rotation is the identity whatever the
    // axis.
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    const double x = axis[0], y = axis[1], z = axis[2];
    return Motion{{{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                   {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                   {z * x * k - y * s, z * y * k + x * s, c + z * z * k}},
                  t};
}

// Three faces of a part, not orthogonal, normals not unit, points anywhere on the faces.
const Triple kFaces = {Plane{{12, -3, 40}, {1, 0.2, 0.05}}, Plane{{-7, 25, 11}, {0.1, 2, 0.3}},
                       Plane{{4, 9, -6}, {0.2, -0.1, 0.8}}};

// The planes keep their order, so face k of the result corresponds to face k of the input.
Triple Moved(const Triple& faces, const Motion& m)
{
    Triple out;
    for (size_t k = 0; k < 3; ++k)
        out[k] = Plane{m.apply(faces[k].point), m.rotate(faces[k].normal)};
    return out;
}

// Passes the planes as point then normal, the triple `a` before `b`. The matrix takes `a` onto
// `b`, which is why Align(faces, Moved(faces, m)) must give back m.
bool Align(const Triple& a, const Triple& b, double matrix[16])
{
    return QD_ComputeAlignment(a[0].point.data(), a[0].normal.data(), a[1].point.data(), a[1].normal.data(),
                               a[2].point.data(), a[2].normal.data(), b[0].point.data(), b[0].normal.data(),
                               b[1].point.data(), b[1].normal.data(), b[2].point.data(), b[2].normal.data(), matrix);
}

// The matrix is stored by columns: row 0, column 1 is m[4]. Rotation and translation are compared
// within a tolerance, but the bottom row (elements 3, 7, 11 and 15) must be exactly 0, 0, 0, 1.
void ExpectMotion(const double m[16], const Motion& motion, double within)
{
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(m[row + 4 * col], motion.r[row][col], within) << row << "," << col;
        EXPECT_NEAR(m[12 + row], motion.t[size_t(row)], within) << "translation " << row;
        EXPECT_EQ(m[3 + 4 * row], 0.0);
    }
    EXPECT_EQ(m[15], 1.0);
}

} // namespace

TEST(ThreePlaneAlignment, AKnownRigidMotionIsRecovered)
{
    const double pi = std::numbers::pi;
    const Motion cases[] = {
        AboutAxis({0, 0, 1}, 0, {0, 0, 0}),               // identical triples: identity
        AboutAxis({0, 0, 1}, 0, {10, 0, 0}),              // a pure shift
        AboutAxis({1, 2, 3}, 0.7, {-150, 42.5, 880}),     // a general motion
        AboutAxis({-0.3, 1, 0.2}, pi * 0.999, {5, 5, 5}), // nearly a half turn
        AboutAxis({0, 1, 0}, -pi / 2, {0, 0, -1000}),
    };
    for (const Motion& motion : cases) {
        double m[16];
        ASSERT_TRUE(Align(kFaces, Moved(kFaces, motion), m));
        ExpectMotion(m, motion, 1e-9);
    }
}

// The planes are matched by position, not by shape. The same swap in both triples keeps the pairs
// together, while a swap in one pairs the wrong faces, and the call still succeeds.
TEST(ThreePlaneAlignment, CorrespondingPlanesMustComeInTheSameOrder)
{
    const Motion motion = AboutAxis({1, 2, 3}, 0.7, {-150, 42.5, 880});
    const Triple moved = Moved(kFaces, motion);
    const Triple swapped = {kFaces[1], kFaces[0], kFaces[2]};
    const Triple movedSwapped = {moved[1], moved[0], moved[2]};
    double m[16];
    // Swapped in both triples: another frame, the same motion.
    ASSERT_TRUE(Align(swapped, movedSwapped, m));
    ExpectMotion(m, motion, 1e-9);
    // Swapped in one triple only: some other transform.
    ASSERT_TRUE(Align(swapped, moved, m));
    // The largest difference over the nine rotation elements must exceed 0.1, far above the 1e-9
    // allowed for a match, so rounding alone cannot satisfy it.
    double largest = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            largest = std::max(largest, std::fabs(m[row + 4 * col] - motion.r[row][col]));
    EXPECT_GT(largest, 0.1);
}

TEST(ThreePlaneAlignment, DegenerateTriplesFailAndLeaveTheMatrix)
{
    // The two normals are parallel but differ in length, (0, 0, 1) and (0, 0, 2), so comparing
    // them for equality would not detect this case.
    const Triple parallelFirst = {Plane{{0, 0, 0}, {0, 0, 1}}, Plane{{0, 0, 5}, {0, 0, 2}}, kFaces[2]};
    // Three planes through one common line direction (z): no common point.
    const Triple prism = {Plane{{0, 0, 0}, {1, 0, 0}}, Plane{{0, 0, 0}, {0, 1, 0}}, Plane{{3, 3, 0}, {1, 1, 0}}};
    // Both planes are y = 0: the points (0, 0, 0) and (0, 0, 9) lie on the same plane, so the
    // third adds no constraint.
    const Triple parallelThird = {Plane{{0, 0, 0}, {1, 0, 0}}, Plane{{0, 0, 0}, {0, 1, 0}}, Plane{{0, 0, 9}, {0, 1, 0}}};
    const struct {
        const char* name;
        Triple a, b;
    } cases[] = {
        {"first two planes of the first triple parallel", parallelFirst, kFaces},
        {"first two planes of the second triple parallel", kFaces, parallelFirst},
        {"no common point", prism, kFaces},
        {"third plane parallel to the second", kFaces, parallelThird},
    };
    for (const auto& c : cases) {
        double m[16];
        // Filled with -7 so that a partly written result shows: a failure must leave all 16
        // elements as the caller had them.
        for (double& v : m)
            v = -7;
        EXPECT_FALSE(Align(c.a, c.b, m)) << c.name;
        EXPECT_EQ(core::peekLastError(), uint32_t(QD_ERR_COMPUTATION_FAILED)) << c.name;
        for (double v : m)
            EXPECT_EQ(v, -7) << c.name;
    }
    double m[16];
    // One zero vector stands for every argument that is not null. Zero normals define no planes
    // either, but the expected code is the one for a bad parameter, first for a missing normal and
    // then for a missing matrix.
    const double p[3] = {0, 0, 0};
    EXPECT_FALSE(QD_ComputeAlignment(p, p, p, p, p, nullptr, p, p, p, p, p, p, m));
    EXPECT_EQ(core::peekLastError(), QD_ERR_BAD_PARAMETER);
    EXPECT_FALSE(QD_ComputeAlignment(p, p, p, p, p, p, p, p, p, p, p, p, nullptr));
    EXPECT_EQ(core::peekLastError(), QD_ERR_BAD_PARAMETER);
}
