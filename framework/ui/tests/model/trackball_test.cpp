// Trackball: rotations between points, compositions and matrices against an independent axis-angle computation.
#include "framework/ui/trackball.h"

#include "platform/archive.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;

// Rodrigues' formula for the rotation by `angle` about the unit axis n (row-major R[r][c]).
Mat3 axisAngle(std::array<double, 3> n, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = n[0], y = n[1], z = n[2];
    return {{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
             {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
             {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
}

Mat3 multiply(const Mat3& a, const Mat3& b)
{
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

// The lift onto the ball of radius 0.8 and the rotation that takes the first point to the second
// about P2 x P1, written out geometrically.
Mat3 ballRotation(double p1x, double p1y, double p2x, double p2y)
{
    auto lift = [](double x, double y) {
        const double d = std::hypot(x, y);
        const double z = d < 0.8 / std::sqrt(2.0) ? std::sqrt(0.64 - d * d) : 0.32 / d;
        return std::array<double, 3>{x, y, z};
    };
    const auto a = lift(p1x, p1y), b = lift(p2x, p2y);
    std::array<double, 3> n = {b[1] * a[2] - b[2] * a[1], b[2] * a[0] - b[0] * a[2], b[0] * a[1] - b[1] * a[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& v : n)
        v /= len;
    const double chord = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                   (a[2] - b[2]) * (a[2] - b[2]));
    return axisAngle(n, 2 * std::asin(std::min(1.0, chord / 1.6)));
}

// The target holds R transposed in its column-major elements: element r + 4 c is R[c][r].
void expectMatrix(const double m[16], const Mat3& r)
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(m[row + 4 * col], r[col][row], 1e-12) << row << "," << col;
    EXPECT_EQ(m[15], 1.0);
    EXPECT_EQ(m[12], 0.0);
    EXPECT_EQ(m[3], 0.0);
}

} // namespace

TEST(TrackBall, CentreToRightEdgeTurnsAboutY)
{
    const QD_Quaternion q = CQD_TrackBall::Rotation(0, 0, 1, 0);
    // P1 = (0, 0, 0.8), P2 = (1, 0, 0.32): axis P2 x P1 = (0, -0.8, 0).
    const double angle = 2 * std::asin(std::sqrt(1 + 0.48 * 0.48) / 1.6);
    EXPECT_NEAR(q.x, 0, 1e-12);
    EXPECT_NEAR(q.y, -std::sin(angle / 2), 1e-12);
    EXPECT_NEAR(q.z, 0, 1e-12);
    EXPECT_NEAR(q.w, std::cos(angle / 2), 1e-12);
    double m[16];
    CQD_TrackBall::ToMatrix(q, m);
    expectMatrix(m, axisAngle({0, -1, 0}, angle));
    expectMatrix(m, ballRotation(0, 0, 1, 0));
    EXPECT_TRUE(CQD_TrackBall::IsRigidRotation(m));
}

TEST(TrackBall, DragStepsComposeLikeTheirRotations)
{
    CQD_TrackBall::ResetCompositionCount();
    CQD_TrackBall ball;
    ball.SetWindowSize(400, 300);
    ball.SetLastPoint(200, 150);
    double m[16];
    Mat3 expected = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const int path[][2] = {{260, 150}, {300, 90}, {150, 40}, {20, 280}, {399, 1}, {200, 150}};
    int x0 = 200, y0 = 150;
    for (const auto& p : path) {
        ball.Drag(p[0], p[1], m, false);
        EXPECT_TRUE(ball.IsMoving());
        const double p1x = (2.0 * x0 - 400) / 400, p1y = (300 - 2.0 * y0) / 300;
        const double p2x = (2.0 * p[0] - 400) / 400, p2y = (300 - 2.0 * p[1]) / 300;
        // current = current x spin: the target (R transposed) takes the newest step last.
        expected = multiply(expected, ballRotation(p1x, p1y, p2x, p2y));
        expectMatrix(m, expected);
        x0 = p[0];
        y0 = p[1];
    }
    // A step to the same point: no rotation, not moving.
    const QD_Quaternion before = ball.GetRotation();
    ball.Drag(200, 150, m, false);
    EXPECT_FALSE(ball.IsMoving());
    EXPECT_EQ(ball.GetRotation().w, before.w);
    expectMatrix(m, expected);

    // The fine drag turns by the rotation of points twenty times closer to the centre.
    CQD_TrackBall fine;
    fine.SetWindowSize(400, 300);
    fine.SetLastPoint(200, 150);
    fine.Drag(400, 150, m, true);
    expectMatrix(m, ballRotation(0, 0, 0.05, 0));
}

TEST(TrackBall, RenormalisationBringsTheLengthBackToOne)
{
    CQD_TrackBall::ResetCompositionCount();
    // A rotation drifted to length 1.01: the 98th composition divides by the length.
    QD_Quaternion q{0, 0, 0.1, 0.995 * 1.01 / std::sqrt(0.995 * 0.995 + 0.01) * 1.0};
    const QD_Quaternion identity;
    QD_Quaternion r = q;
    for (int i = 0; i < 97; ++i)
        r = CQD_TrackBall::Compose(identity, r);
    const double drifted = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    EXPECT_GT(std::fabs(drifted - 1), 1e-3);
    r = CQD_TrackBall::Compose(identity, r);
    EXPECT_NEAR(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w), 1.0, 1e-15);
    EXPECT_NEAR(r.z / r.w, q.z / q.w, 1e-15);
}

TEST(TrackBall, ArchiveFormAndRigidTest)
{
    CQD_TrackBall ball;
    ball.SetRotation(0.165155, 0.436452, 0.828071, 0.310697);
    platform::MemoryStream out;
    {
        platform::Archive archive(platform::Archive::Mode::Store, out);
        ball.Serialize(archive);
    }
    ASSERT_EQ(out.bytes().size(), 2u + 32u);
    std::vector<uint8_t> bytes = out.bytes();
    {
        platform::MemoryStream in(bytes);
        platform::Archive archive(platform::Archive::Mode::Load, in);
        CQD_TrackBall back;
        back.Serialize(archive);
        EXPECT_EQ(back.GetRotation().z, 0.828071);
    }
    bytes[0] = 2;
    platform::MemoryStream in(bytes);
    platform::Archive archive(platform::Archive::Mode::Load, in);
    CQD_TrackBall other;
    other.SetRotation(1, 0, 0, 0);
    other.Serialize(archive);
    EXPECT_EQ(other.GetRotation().w, 1.0);
    EXPECT_EQ(in.position(), 2u);

    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    EXPECT_TRUE(CQD_TrackBall::IsRigidRotation(m));
    m[12] = std::nan("");
    EXPECT_FALSE(CQD_TrackBall::IsRigidRotation(m));
    m[12] = 0;
    m[0] = 1.001;
    EXPECT_FALSE(CQD_TrackBall::IsRigidRotation(m));
}
