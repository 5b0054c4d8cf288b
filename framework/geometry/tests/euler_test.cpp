// XYZABC (Z-X-Z) and angles-about-axes conversions against rotations built here.
#include "framework/geometry/qd_matrix.h"

#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include <random>

namespace {

using R3 = std::array<std::array<double, 3>, 3>;

// Row by column product, so with column vectors the right factor acts first: mul(rz(a), rx(b))
// turns about X and then about Z.
R3 mul(const R3& a, const R3& b)
{
    // The braces zero the elements, which the innermost loop then adds onto.
    R3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

R3 rz(double deg)
{
    const double t = deg * M_PI / 180, c = std::cos(t), s = std::sin(t);
    return R3{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
R3 rx(double deg)
{
    const double t = deg * M_PI / 180, c = std::cos(t), s = std::sin(t);
    return R3{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
// The minus sign sits below the diagonal here, unlike in rz and rx. That keeps the turn
// right-handed: at 90 degrees Z goes to X and X to -Z.
R3 ry(double deg)
{
    const double t = deg * M_PI / 180, c = std::cos(t), s = std::sin(t);
    return R3{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

// Rz(A) Rx(B) Rz(C) as the test's own reference.
R3 zxz(double a, double b, double c)
{
    return mul(mul(rz(a), rx(b)), rz(c));
}

// Largest absolute gap over the nine rotation elements. CQD_Matrix is read column by column with a
// stride of 4, so row 2 of column 0 is m[2] and row 0 of column 2 is m[8]. Translation and element
// 15 are not compared.
double maxDifference(const CQD_Matrix& m, const R3& r)
{
    double d = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            d = std::max(d, std::fabs(m.m[row + 4 * col] - r[row][col]));
    return d;
}

CQD_Matrix fromRotation(const R3& r, double x = 0, double y = 0, double z = 0)
{
    CQD_Matrix m;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m.m[row + 4 * col] = r[row][col];
    m.SetTranslation(CQD_Point(x, y, z));
    return m;
}

} // namespace

TEST(Euler, EulerToMatrixMatchesTheProductOfRotations)
{
    CQD_Matrix m;
    m.m[15] = 3; // kept
    // The first three arguments are the translation, the last three A, B and C in degrees.
    m.EulerToMatrix(10, 20, 30, 30, 45, 60);
    EXPECT_LT(maxDifference(m, zxz(30, 45, 60)), 1e-15);
    EXPECT_TRUE(m.GetTranslation() == CQD_Point(10, 20, 30));
    EXPECT_EQ(m.m[15], 3);
}

TEST(Euler, TableOfConversions)
{
    struct Case {
        double in[3];
        double out[3];
    };
    // Negative B: adding or taking 180 on both A and C flips its sign, so (30, -45, 60) reads back
    // as (-150, 45, -120). At B = 0 just A + C is determined and A is reported as 0: -170 - 30 =
    // -200, which wraps to 160. At B = 180 it is C - A: 35 - 20 = 15.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{30, -45, 60}, {-150, 45, -120}},
        {{20, 0, 35}, {0, 0, 55}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-170, 0, -30}, {0, 0, 160}},
        {{20, 180, 35}, {0, 180, 15}},
        {{90, 180, 0}, {0, 180, -90}},
        {{0, 90, 0}, {0, 90, 0}},
        {{179, 179.9999, -179}, {179, 179.9999, -179}},
        {{-180, 90, 180}, {-180, 90, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << " " << c.in[1] << " " << c.in[2]);
        const CQD_Matrix m = fromRotation(zxz(c.in[0], c.in[1], c.in[2]), 10, 20, 30);
        const CQD_Matrix copy = m;
        double out[6] = {};
        ASSERT_TRUE(m.MatrixToEuler(out));
        EXPECT_EQ(std::memcmp(copy.m, m.m, sizeof m.m), 0); // read, never changed
        EXPECT_EQ(out[0], 10);
        EXPECT_EQ(out[1], 20);
        EXPECT_EQ(out[2], 30);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[3 + i], c.out[i], 1e-7) << i;
        // Rebuilding the rotation checks the triple independently of the one listed in the table.
        EXPECT_LT(maxDifference(m, zxz(out[3], out[4], out[5])), 1e-9);
    }
}

TEST(Euler, DegenerateAnglesAndClampedElementTen)
{
    // B within 1e-6 rad of 180 degrees with A - C not a multiple of 180: still a valid triple.
    // Inside that band A is set to 0, so the triple reproduces the rotation to about sin B.
    for (double b : {180.0, 180 - 1e-5, 180 - 5e-5, 1e-5, 0.0}) {
        for (double a : {-150.0, 0.0, 17.0, 100.0}) {
            const double c = 33.0;
            SCOPED_TRACE(testing::Message() << a << " " << b);
            const CQD_Matrix m = fromRotation(zxz(a, b, c));
            double out[6];
            ASSERT_TRUE(m.MatrixToEuler(out));
            // 5e-5 degrees is 8.7e-7 rad, inside the band. Replacing A by 0 moves an element by up
            // to 2 sin B, about 1.75e-6, hence this bound.
            EXPECT_LT(maxDifference(m, zxz(out[3], out[4], out[5])), 2.5e-6);
        }
    }
    CQD_Matrix over;
    // Element 10 is cos B, and the arc cosine of a value above 1 is not a number unless it is
    // clamped first.
    over.m[10] = 1.0000001;
    double out[6];
    ASSERT_TRUE(over.MatrixToEuler(out));
    EXPECT_EQ(over.m[10], 1.0000001); // the reading leaves the matrix alone
    EXPECT_EQ(out[4], 0);

    // A matrix that is no rotation has no triple: false and the output untouched.
    CQD_Matrix bad;
    bad.m[0] = 5;
    double kept[6] = {1, 2, 3, 4, 5, 6};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bad.MatrixToEuler(kept));
    const std::string printed = testing::internal::GetCapturedStdout();
    // rfind from position 0 is a prefix test, so the rest of the report may change freely.
    EXPECT_EQ(printed.rfind("Matrix to Euler Conversion error :\n", 0), 0u);
    EXPECT_EQ(kept[0], 1);
    EXPECT_EQ(kept[5], 6);
}

TEST(Euler, LargeRandomSampleReproducesTheRotation)
{
    std::mt19937_64 rng(20261219);
    std::uniform_real_distribution<double> angle(-180, 180), tilt(0, 180), sign(-1, 1);
    for (int i = 0; i < 200000; ++i) {
        const double a = angle(rng), c = angle(rng);
        // Include negative B, and B very near the degenerate ends.
        double b = tilt(rng) * (sign(rng) < 0 ? -1 : 1);
        // Every 50th B lies 1e-4 to 1.1e-3 degrees to either side of 0 or 180. That is at least
        // 1.7e-6 rad, outside the 1e-6 band, so the 1e-9 bound still applies.
        if (i % 50 == 0)
            b = (i % 100 == 0 ? 0 : 180) + (sign(rng) < 0 ? -1 : 1) * (1e-4 + 1e-3 * std::fabs(sign(rng)));
        const CQD_Matrix m = fromRotation(zxz(a, b, c));
        double out[6];
        ASSERT_TRUE(m.MatrixToEuler(out)) << a << " " << b << " " << c;
        ASSERT_LT(maxDifference(m, zxz(out[3], out[4], out[5])), 1e-9) << a << " " << b << " " << c;
        ASSERT_GE(out[4], 0);
        ASSERT_LE(out[4], 180);
        ASSERT_GE(out[3], -180);
        ASSERT_LE(out[5], 180);
    }
}

TEST(Euler, AnglesAboutAxes)
{
    CQD_Matrix m;
    m.SetRotationXYZ(10, 20, 30, true);
    // X is applied first and Z last. The flag true makes SetRotationXYZ take degrees.
    EXPECT_LT(maxDifference(m, mul(mul(rz(30), ry(20)), rx(10))), 1e-15);
    double out[6];
    m.MatrixToRPY(out);
    EXPECT_NEAR(out[3], 10, 1e-9);
    EXPECT_NEAR(out[4], 20, 1e-9);
    EXPECT_NEAR(out[5], 30, 1e-9);
    // CheckRPY takes radians, while MatrixToRPY writes degrees.
    EXPECT_TRUE(m.CheckRPY(10 * M_PI / 180, 20 * M_PI / 180, 30 * M_PI / 180));

    std::mt19937_64 rng(7);
    // Keeping y within 89 degrees stays clear of the pole, which has its own loop below.
    std::uniform_real_distribution<double> angle(-180, 180), half(-89, 89);
    for (int i = 0; i < 20000; ++i) {
        const double x = angle(rng), y = half(rng), z = angle(rng);
        CQD_Matrix r;
        r.SetRotationXYZ(x, y, z, true);
        r.MatrixToRPY(out);
        ASSERT_LT(maxDifference(r, mul(mul(rz(out[5]), ry(out[4])), rx(out[3]))), 1e-9);
    }
    // At y = +-90 degrees with measurement noise in the vanishing elements: still the rotation.
    for (double y : {90.0, -90.0}) {
        for (double x : {-120.0, 10.0, 75.0}) {
            CQD_Matrix pole;
            pole.SetRotationXYZ(x, y, 30, true);
            // Elements 0, 1, 6 and 10 all carry the factor cos y, which is 0 here. The noise alone
            // would choose x and z if they were read from these elements.
            pole.m[0] += 3e-9, pole.m[1] -= 2e-9, pole.m[6] += 4e-9, pole.m[10] -= 1e-9;
            pole.MatrixToRPY(out);
            SCOPED_TRACE(testing::Message() << x << " " << y);
            EXPECT_LT(maxDifference(pole, mul(mul(rz(out[5]), ry(out[4])), rx(out[3]))), 1e-7);
        }
    }
    // Rounding beyond 1 in element 2 must not give not-a-number.
    CQD_Matrix edge;
    // Element 2 is -sin y, so this turn, given in radians, brings it to 1.
    edge.SetRotationY(-M_PI / 2);
    edge.m[2] = 1 + 1e-15;
    edge.MatrixToRPY(out);
    EXPECT_FALSE(std::isnan(out[4]));
}
