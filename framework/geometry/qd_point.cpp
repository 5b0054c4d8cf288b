// Point and vector operations, their archive form and the angle computations.
#include "framework/geometry/qd_point.h"
#include "platform/log.h"

#include "framework/geometry/qd_circle.h"
#include "framework/geometry/qd_line.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_plane.h"
#include "framework/geometry/qd_precision.h"

#include <algorithm>
#include <cstdio>

// Implements the arithmetic, archiving, distance, projection and angle code shared by points and
// vectors. A vector is a point by inheritance, so the line and plane distances take the difference
// of two points as a vector and multiply it with a direction brought to length 1 by Unit. Null
// vectors are caught by exact tests on the norm, while equality and colinearity use the tolerances
// held by CQD_Precision. The angle methods report failure through their return value and then
// leave the output angle untouched.
std::unique_ptr<platform::Object> CQD_Point::CreateObject()
{
    return std::make_unique<CQD_Point>();
}

const platform::RuntimeClass* CQD_Point::GetRuntimeClass() const
{
    return &runtimeClass;
}

// The version is read and ignored; the three doubles are always there.
void CQD_Point::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteU16(1);
        archive.WriteDouble(x);
        archive.WriteDouble(y);
        archive.WriteDouble(z);
    } else {
        archive.ReadU16();
        x = archive.ReadDouble();
        y = archive.ReadDouble();
        z = archive.ReadDouble();
    }
}

bool CQD_Point::operator==(const CQD_Point& q) const
{
    const double eps = CQD_Precision::GetEpsilon();
    // A box test per axis, bounds included, so equality is not transitive: with a tolerance of
    // 1e-9, x values 0, 0.8e-9 and 1.6e-9 match their neighbours but the ends differ.
    return std::fabs(x - q.x) <= eps && std::fabs(y - q.y) <= eps && std::fabs(z - q.z) <= eps;
}

_S_fPoint& CQD_Point::ToFloat(_S_fPoint& out) const
{
    out.x = float(x);
    out.y = float(y);
    out.z = float(z);
    return out;
}

CQD_Point CQD_Point::operator*(const CQD_Matrix& m) const
{
    return m * *this;
}

CQD_Point& CQD_Point::operator*=(double s)
{
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

CQD_Point& CQD_Point::operator*=(const CQD_Matrix& m)
{
    m.Apply(*this);
    return *this;
}

CQD_Point& CQD_Point::operator+=(const CQD_Point& q)
{
    x += q.x;
    y += q.y;
    z += q.z;
    return *this;
}

CQD_Point& CQD_Point::operator-=(const CQD_Point& q)
{
    x -= q.x;
    y -= q.y;
    z -= q.z;
    return *this;
}

CQD_Point& CQD_Point::operator/=(double s)
{
    if (s != 0) {
        x /= s;
        y /= s;
        z /= s;
    }
    return *this;
}

CQD_Point& CQD_Point::Barycenter(CQD_PointSpan points)
{
    // Local sums let the receiver be one of the points, since x, y and z change only after the
    // last read.
    double sx = 0, sy = 0, sz = 0;
    size_t n = 0;
    for (const CQD_Point* p : points) {
        if (!p)
            continue;
        sx += p->x;
        sy += p->y;
        sz += p->z;
        ++n;
    }
    x = sx;
    y = sy;
    z = sz;
    // With no usable entry n is 0 and operator/= skips the division, which leaves the zero sums.
    return *this /= double(n);
}

CQD_Point& CQD_Point::Barycenter(const CQD_Point* points, size_t n)
{
    double sx = 0, sy = 0, sz = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += points[i].x;
        sy += points[i].y;
        sz += points[i].z;
    }
    x = sx;
    y = sy;
    z = sz;
    return *this /= double(n);
}

void CQD_Point::Display() const
{
    platform::log("x = %f   y = %f   z = %f\n", x, y, z);
}

// |AP x u|: the same distance as sqrt(|AP|^2 - (AP.u)^2), without its cancellation, which
// loses half the digits near the line and can go below zero on it.
double CQD_Point::DistanceToLine(const CQD_Line& line) const
{
    const CQD_Vector u = line.direction.Unit();
    const CQD_Vector ap(line.origin, *this);
    // Unit returns a null direction unchanged; its vector product would then give 0 for every
    // point.
    if (u.Norm() == 0) // a line without direction: the distance to its origin
        return ap.Norm();
    return ap.VectorProduct(u).Norm();
}

double CQD_Point::DistanceToPlane(const CQD_Plane& plane) const
{
    return std::fabs(SignedDistanceToPlane(plane));
}

double CQD_Point::DistanceToPlane(const CQD_Point& a, const CQD_Point& normal) const
{
    // The normal may have any length, and a is any point of the plane.
    return std::fabs(CQD_Vector(a, *this).ScalarProduct(CQD_Vector(normal).Unit()));
}

double CQD_Point::SignedDistanceToPlane(const CQD_Plane& plane) const
{
    // Positive on the side the normal points to: for a plane through (0, 0, 2) with normal (0, 0,
    // 5), the point (0, 0, -1) gives -3.
    return CQD_Vector(plane.point, *this).ScalarProduct(plane.GetNormal().Unit());
}

double CQD_Point::DistanceToCircle(const CQD_Circle& circle) const
{
    const CQD_Vector n = circle.GetNormal().Unit();
    const double r = circle.GetRadius();
    const double h = DistanceToPlane(circle.point, n);
    const double d = DistanceToLine(CQD_Line(circle.point, n, 1.0));
    // h is the height above the circle's plane and d the distance from its axis, so r - d is the
    // gap within the plane. With r = 5, d = 8 and h = 4 the result is sqrt(9 + 16) = 5.
    return std::sqrt((r - d) * (r - d) + h * h);
}

// A point at the centre has no ray of its own; it goes to the circle along the X axis
// of the circle's own frame, so every input gives a point on the circle.
CQD_Point CQD_Point::RadialProjection(const CQD_Circle& circle) const
{
    const CQD_Point& c = circle.point;
    const double r = circle.GetRadius();
    const CQD_Vector cp(c, *this);
    const double d = cp.Norm();
    if (d == 0) {
        CQD_Matrix frame;
        if (r == 0 || !frame.SetFrameFromVector(circle.GetNormal()))
            return c;
        return c + CQD_Point(frame.m[0], frame.m[1], frame.m[2]) * r;
    }
    // Scales cp to length r: with d = 8 and r = 2 it is divided by 4. A zero radius makes the
    // divisor infinite and the offset 0, giving the centre.
    return c + cp / (d / r);
}

CQD_Point CQD_Point::ProjectionOnLine(const CQD_Line& line) const
{
    const CQD_Vector u = line.direction.Unit();
    // A null direction gives a zero offset, hence the line's origin, in step with DistanceToLine.
    return line.origin + u * CQD_Vector(line.origin, *this).ScalarProduct(u);
}

CQD_Point CQD_Point::ProjectionOnPlane(const CQD_Plane& plane) const
{
    return plane.Projection(*this);
}

CQD_Vector CQD_Vector::operator*(const CQD_Matrix& m) const
{
    CQD_Vector v(*this);
    m.Rotate(v);
    return v;
}

CQD_Vector& CQD_Vector::operator*=(const CQD_Matrix& m)
{
    m.Rotate(*this);
    return *this;
}

CQD_Vector CQD_Vector::Unit() const
{
    const double n = Norm();
    if (n == 0)
        return *this;
    return CQD_Vector(x / n, y / n, z / n);
}

bool CQD_Vector::Normalize()
{
    const double n = Norm();
    if (n == 0)
        return false;
    x /= n;
    y /= n;
    z /= n;
    return true;
}

CQD_Vector& CQD_Vector::Reverse()
{
    Negate();
    return *this;
}

void CQD_Vector::Negate()
{
    x = -x;
    y = -y;
    z = -z;
}

// The first component of W above t fixes the factor; the test is on raw components.
bool CQD_Vector::IsColinear(const CQD_Vector& w, double t) const
{
    if (t < 0)
        t = CQD_Precision::GetZeroTolerance();
    if (std::fabs(w.x) > t) {
        // For (2, 4, 6) against (1, 2, 3), k is 2 and both remainders are 0. A negative k passes
        // too, so opposite vectors count as colinear.
        const double k = x / w.x;
        return std::fabs(y - k * w.y) <= t && std::fabs(z - k * w.z) <= t;
    }
    if (std::fabs(w.y) > t) {
        const double k = y / w.y;
        return std::fabs(x - k * w.x) <= t && std::fabs(z - k * w.z) <= t;
    }
    if (std::fabs(w.z) > t) {
        const double k = z / w.z;
        return std::fabs(x - k * w.x) <= t && std::fabs(y - k * w.y) <= t;
    }
    return false;
}

bool CQD_Vector::Angle(const CQD_Vector& w, double& angle, bool failIfParallel) const
{
    if (failIfParallel && IsColinear(w))
        return false;
    CQD_Vector v(*this), u(w);
    if (!v.Normalize() || !u.Normalize())
        return false;
    // The norm is the sine and the scalar product the cosine, so the angle runs from 0 to pi and
    // stays accurate near both ends, where an arc cosine loses digits.
    angle = std::atan2(v.VectorProduct(u).Norm(), v.ScalarProduct(u));
    return true;
}

bool CQD_Vector::AcuteAngle(const CQD_Vector& w, double& angle, bool failIfParallel) const
{
    if (IsColinear(w)) {
        if (failIfParallel)
            return false;
        angle = 0;
        return true;
    }
    CQD_Vector v(*this), u(w);
    if (!v.Normalize() || !u.Normalize())
        return false;
    // Rounding can push the product of two unit vectors just past 1, which would make the square
    // root below NaN.
    const double c = std::clamp(v.ScalarProduct(u), -1.0, 1.0);
    const double s = std::sqrt(1 - c * c);
    double g;
    // Each branch keeps its quotient at most 1 in magnitude.
    if (std::fabs(c) >= 1 / std::sqrt(2.0))
        g = std::fabs(std::atan(s / c));
    else
        g = std::fabs(M_PI / 2 - std::atan(c / s));
    if (g > M_PI / 2)
        g = M_PI - g;
    angle = g;
    return true;
}
