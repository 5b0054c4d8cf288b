// Points, vectors and the compact float point forms of the geometry kernel.
#pragma once

#include "platform/archive.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

class CQD_Matrix;
class CQD_Line;
class CQD_Plane;
class CQD_Circle;
class CQD_Point;

// Non-owning view of a set of point pointers, as the fits and barycentres take them.
using CQD_PointSpan = std::span<const CQD_Point* const>;

// Three floats, no base: points passed in float form.
struct _S_fPoint {
    float x = 0, y = 0, z = 0;
};

struct _S_point : public platform::Object {
    _S_point() = default;
    _S_point(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    double x = 0, y = 0, z = 0;
};

class CQD_Point : public _S_point {
public:
    CQD_Point() = default;
    CQD_Point(double x_, double y_, double z_) : _S_point(x_, y_, z_) {}
    explicit CQD_Point(const _S_fPoint& f) : _S_point(f.x, f.y, f.z) {}
    CQD_Point(const CQD_Point& other) : _S_point(other.x, other.y, other.z) {}
    CQD_Point& operator=(const CQD_Point& other)
    {
        x = other.x;
        y = other.y;
        z = other.z;
        return *this;
    }
    ~CQD_Point() override = default;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    void Serialize(platform::Archive& archive) override;
    static const platform::RuntimeClass runtimeClass;

    // Each coordinate within the equality tolerance.
    bool operator==(const CQD_Point& q) const;
    bool operator!=(const CQD_Point& q) const { return !(*this == q); }

    _S_fPoint& ToFloat(_S_fPoint& out) const;

    CQD_Point operator*(double s) const { return CQD_Point(s * x, s * y, s * z); }
    CQD_Point operator*(const CQD_Matrix& m) const;
    CQD_Point operator-(const CQD_Point& q) const { return CQD_Point(x - q.x, y - q.y, z - q.z); }
    CQD_Point operator+(const CQD_Point& q) const { return CQD_Point(x + q.x, y + q.y, z + q.z); }
    // No test of s: floating-point rules apply.
    CQD_Point operator/(double s) const { return CQD_Point(x / s, y / s, z / s); }
    CQD_Point& operator*=(double s);
    CQD_Point& operator*=(const CQD_Matrix& m);
    CQD_Point& operator+=(const CQD_Point& q);
    CQD_Point& operator-=(const CQD_Point& q);
    // A divisor of exactly 0 leaves the point unchanged.
    CQD_Point& operator/=(double s);

    // Sum divided by the count; (0, 0, 0) for an empty set. Null entries are skipped.
    CQD_Point& Barycenter(CQD_PointSpan points);
    CQD_Point& Barycenter(const CQD_Point* points, size_t n);

    void Display() const;
    double Distance(const CQD_Point& q) const { return std::sqrt(SquareDistance(q)); }
    double SquareDistance(const CQD_Point& q) const
    {
        const double dx = x - q.x, dy = y - q.y, dz = z - q.z;
        return dx * dx + dy * dy + dz * dz;
    }
    CQD_Point Middle(const CQD_Point& q) const { return CQD_Point((x + q.x) / 2, (y + q.y) / 2, (z + q.z) / 2); }

    double DistanceToLine(const CQD_Line& line) const;
    double DistanceToPlane(const CQD_Plane& plane) const;
    double DistanceToPlane(const CQD_Point& a, const CQD_Point& normal) const;
    double SignedDistanceToPlane(const CQD_Plane& plane) const;
    double DistanceToCircle(const CQD_Circle& circle) const;
    CQD_Point RadialProjection(const CQD_Circle& circle) const;
    CQD_Point ProjectionOnLine(const CQD_Line& line) const;
    CQD_Point ProjectionOnPlane(const CQD_Plane& plane) const;
};

// A direction; it reports and archives as a point.
class CQD_Vector : public CQD_Point {
public:
    CQD_Vector() = default;
    CQD_Vector(double x_, double y_, double z_) : CQD_Point(x_, y_, z_) {}
    CQD_Vector(const CQD_Vector& other) = default;
    // B - A.
    CQD_Vector(const CQD_Point& a, const CQD_Point& b) : CQD_Point(b.x - a.x, b.y - a.y, b.z - a.z) {}
    CQD_Vector(const CQD_Point& p) : CQD_Point(p) {}
    CQD_Vector& operator=(const CQD_Vector& v) = default;
    CQD_Vector& operator=(const CQD_Point& p)
    {
        CQD_Point::operator=(p);
        return *this;
    }
    ~CQD_Vector() override = default;

    CQD_Vector operator*(double s) const { return CQD_Vector(s * x, s * y, s * z); }
    // Rotation only, without the translation.
    CQD_Vector operator*(const CQD_Matrix& m) const;
    CQD_Vector& operator*=(double s)
    {
        CQD_Point::operator*=(s);
        return *this;
    }
    CQD_Vector& operator*=(const CQD_Matrix& m);

    double ScalarProduct(const CQD_Point& w) const { return x * w.x + y * w.y + z * w.z; }
    CQD_Vector VectorProduct(const CQD_Point& w) const
    {
        return CQD_Vector(y * w.z - w.y * z, -(x * w.z - w.x * z), w.y * x - w.x * y);
    }
    double Norm() const { return std::sqrt(x * x + y * y + z * z); }
    // A null vector is returned unchanged.
    CQD_Vector Unit() const;
    // False, and unchanged, for a null vector.
    bool Normalize();
    CQD_Vector& Reverse();
    void Negate();
    // V = k W within the absolute tolerance t (the zero tolerance when t < 0).
    bool IsColinear(const CQD_Vector& w, double t = -1) const;
    bool Angle(const CQD_Vector& w, double& angle, bool failIfParallel) const;
    bool AcuteAngle(const CQD_Vector& w, double& angle, bool failIfParallel) const;
};

// Compact point: three floats and an 8-bit flag (the camera point's tag).
class CQD_FloatPoint {
public:
    CQD_FloatPoint() = default;
    CQD_FloatPoint(float x_, float y_, float z_, uint8_t flag_ = 0) : x(x_), y(y_), z(z_), flag(flag_) {}
    virtual ~CQD_FloatPoint() = default;
    CQD_FloatPoint(const CQD_FloatPoint&) = default;
    CQD_FloatPoint& operator=(const CQD_FloatPoint&) = default;

    float x = 0, y = 0, z = 0;
    uint8_t flag = 0;
};
