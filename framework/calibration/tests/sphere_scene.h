// An independent generator of sphere scans: a known mounting and sphere, poses, laser-plane arcs with noise.
#pragma once

// Written from the geometry alone (rigid transforms, the plane z = 0 cutting a sphere), with its own
// rotation formulas, so that it shares nothing with the identification it feeds.

#include "framework/geometry/cmatrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace ident_test {

using Vec = std::array<double, 3>;

struct Rigid {
    double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec t{0, 0, 0};

    Vec operator()(const Vec& p) const
    {
        Vec q;
        for (int i = 0; i < 3; ++i)
            q[i] = R[i][0] * p[0] + R[i][1] * p[1] + R[i][2] * p[2] + t[i];
        return q;
    }
    Rigid operator*(const Rigid& b) const
    {
        Rigid c;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                c.R[i][j] = R[i][0] * b.R[0][j] + R[i][1] * b.R[1][j] + R[i][2] * b.R[2][j];
            c.t[i] = R[i][0] * b.t[0] + R[i][1] * b.t[1] + R[i][2] * b.t[2] + t[i];
        }
        return c;
    }
    Rigid Inverse() const
    {
        Rigid c;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                c.R[i][j] = R[j][i];
        for (int i = 0; i < 3; ++i)
            c.t[i] = -(c.R[i][0] * t[0] + c.R[i][1] * t[1] + c.R[i][2] * t[2]);
        return c;
    }
};

inline double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Rotation about one axis (0 x, 2 z) composed as written: Rz(a) Rx(b) Rz(c).
inline Rigid AxisRotation(int axis, double angle)
{
    Rigid r;
    const double c = std::cos(angle), s = std::sin(angle);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r.R[i][i] = c, r.R[i][j] = -s, r.R[j][i] = s, r.R[j][j] = c;
    return r;
}

inline Rigid FromPose(double x, double y, double z, double a, double b, double c)
{
    Rigid r = AxisRotation(2, a) * AxisRotation(0, b) * AxisRotation(2, c);
    r.t = {x, y, z};
    return r;
}

// The angle of the rotation carrying one frame onto another, degrees.
inline double RotationDifference(const Rigid& a, const Rigid& b)
{
    double trace = 0;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            trace += a.R[k][i] * b.R[k][i];
    return std::acos(std::clamp((trace - 1) / 2, -1.0, 1.0)) * 180 / std::numbers::pi;
}

inline double Distance(const Vec& a, const Vec& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

struct SphereScene {
    double radius = 12.5;
    Vec centre{400, -150, 80};                                  // machine frame
    Rigid mounting = FromPose(12, -35, 160, Radians(20), Radians(75), Radians(-10));
    bool orientation = true;
    int poses = 60;
    double angleRange = 40;          // degrees about the nominal (A, B, C) = (0, 90, 0)
    double spacing = 0.2;            // mm along the arc (pointsPerLine > 0 overrides)
    int pointsPerLine = 0;
    double arcHalfAngle = 70;        // degrees either side of the side facing the scanner (-y)
    double noise = 0.005;            // mm, Gaussian, in the laser plane
    // Where the sphere centre sits in the scanner's frame: u, v ranges and |w| / radius.
    double uRange = 25, vMin = 120, vMax = 160, wFraction = 0.35;
    unsigned seed = 7;
};

// A line as the scanner sees it: points in the scanner's frame, and the pose it was measured at.
struct SceneLine {
    Rigid pose;
    std::vector<Vec> points;
};

inline std::vector<SceneLine> GenerateLines(const SphereScene& s)
{
    std::mt19937 rng(s.seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::normal_distribution<double> gauss(0, s.noise > 0 ? s.noise : 1);
    std::vector<SceneLine> lines;
    for (int k = 0; k < s.poses; ++k) {
        SceneLine line;
        Rigid pose;
        if (s.orientation)
            pose = FromPose(0, 0, 0, Radians(s.angleRange * unit(rng)), Radians(90 + s.angleRange * unit(rng)),
                            Radians(s.angleRange * unit(rng)));
        // Place the machine so the sphere centre lands at the chosen point of the scanner's frame.
        const Vec inScanner{s.uRange * unit(rng), s.vMin + (s.vMax - s.vMin) * (0.5 + 0.5 * unit(rng)),
                            s.wFraction * s.radius * unit(rng)};
        const Vec rotated = (pose * s.mounting)(inScanner);
        for (int i = 0; i < 3; ++i)
            pose.t[i] = s.centre[i] - rotated[i];
        line.pose = pose;
        // The laser plane z = 0 cuts the sphere in a circle; the scanner sees the arc facing -y.
        const double rc = std::sqrt(s.radius * s.radius - inScanner[2] * inScanner[2]);
        const double half = Radians(s.arcHalfAngle);
        const int count = s.pointsPerLine > 0 ? s.pointsPerLine : int(2 * half * rc / s.spacing) + 1;
        for (int i = 0; i < count; ++i) {
            const double theta = -std::numbers::pi / 2 - half + 2 * half * i / (count - 1);
            const double nx = s.noise > 0 ? gauss(rng) : 0, ny = s.noise > 0 ? gauss(rng) : 0;
            line.points.push_back({inScanner[0] + rc * std::cos(theta) + nx, inScanner[1] + rc * std::sin(theta) + ny, 0});
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The pose angles (Z-X-Z) of a rotation, from the formula R22 = cos b, R02 = sin a sin b, ...
inline Vec EulerAngles(const Rigid& r)
{
    const double b = std::acos(std::clamp(r.R[2][2], -1.0, 1.0));
    return {std::atan2(r.R[0][2], -r.R[1][2]), b, std::atan2(r.R[2][0], r.R[2][1])};
}

// The identification's tables: points (stripe from 1, camera, x, y, z) and poses (X, Y, Z, A, B, C).
struct Tables {
    CMatrix points;
    CMatrix poses;
};

inline Tables ToTables(const std::vector<SceneLine>& lines, bool orientation, int camera = 1)
{
    size_t n = 0;
    for (const SceneLine& l : lines)
        n += l.points.size();
    Tables t{CMatrix(5, int(n)), CMatrix(6, int(lines.size()))};
    int row = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const Vec angles = orientation ? EulerAngles(lines[k].pose) : Vec{0, 0, 0};
        const double pose[6] = {lines[k].pose.t[0], lines[k].pose.t[1], lines[k].pose.t[2], angles[0], angles[1], angles[2]};
        for (int c = 0; c < 6; ++c)
            t.poses.SetAt(c, int(k), pose[c]);
        for (const Vec& p : lines[k].points) {
            const double values[5] = {double(k + 1), double(camera), p[0], p[1], p[2]};
            for (int c = 0; c < 5; ++c)
                t.points.SetAt(c, row, values[c]);
            ++row;
        }
    }
    return t;
}

// Two cameras on one laser plane: camera 1 sees the first part of each arc, camera 2 the last part, the
// two overlapping by `overlap` of the arc's angle, camera 2's points expressed in its own frame
// (`cameraB` carries camera 2's frame onto camera 1's, an in-plane move). Rows of one stripe: camera 1's
// then camera 2's.
struct TwoCameraLine {
    Rigid pose;
    std::vector<Vec> pointsA, pointsB;
};

inline std::vector<TwoCameraLine> GenerateTwoCameraLines(const SphereScene& s, const Rigid& cameraB, double overlap = 0.3)
{
    std::vector<TwoCameraLine> out;
    const Rigid toB = cameraB.Inverse();
    for (const SceneLine& l : GenerateLines(s)) {
        TwoCameraLine two{l.pose, {}, {}};
        const size_t n = l.points.size();
        const size_t endA = size_t(double(n) * (0.5 + overlap / 2)), startB = size_t(double(n) * (0.5 - overlap / 2));
        for (size_t i = 0; i < n; ++i) {
            // Interleaved in the overlap: even points to camera 1, odd ones to camera 2.
            const bool inA = i < startB || (i < endA && i % 2 == 0);
            if (inA)
                two.pointsA.push_back(l.points[i]);
            else
                two.pointsB.push_back(toB(l.points[i]));
        }
        out.push_back(std::move(two));
    }
    return out;
}

inline Tables ToTables(const std::vector<TwoCameraLine>& lines, bool orientation)
{
    std::vector<SceneLine> a;
    for (const TwoCameraLine& l : lines) {
        SceneLine s{l.pose, l.pointsA};
        s.points.insert(s.points.end(), l.pointsB.begin(), l.pointsB.end());
        a.push_back(std::move(s));
    }
    Tables t = ToTables(a, orientation);
    int row = 0;
    for (const TwoCameraLine& l : lines) {
        row += int(l.pointsA.size());
        for (size_t i = 0; i < l.pointsB.size(); ++i)
            t.points.SetAt(1, row++, 2);
    }
    return t;
}

// A CQD_Matrix-layout array (element r + 4c) as a rigid transform.
inline Rigid FromColumnMajor(const double* m)
{
    Rigid r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r.R[i][j] = m[i + 4 * j];
        r.t[i] = m[12 + i];
    }
    return r;
}

// The rigid transform into a CQD_Matrix-layout array (element r + 4c); the bottom row is left as it was.
inline void ToColumnMajor(const Rigid& r, double* m)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i + 4 * j] = r.R[i][j];
        m[12 + i] = r.t[i];
    }
}

} // namespace ident_test
