// CQD_Matrix: the 4x4 rigid transform with its XYZABC and angles-about-axes forms.
#pragma once

#include "framework/geometry/qd_point.h"

#include <cstdio>

class CQD_CameraPoint;
class CQD_Plane;

// Element r + 4c is row r, column c; the translation is elements 12, 13, 14.
class CQD_Matrix : public platform::Object {
public:
    CQD_Matrix() { SetIdentity(); }
    CQD_Matrix(const CQD_Matrix& other) = default;
    // A pose array: 16 values taken as they are.
    explicit CQD_Matrix(const double values[16]);
    CQD_Matrix& operator=(const CQD_Matrix& other) = default;
    ~CQD_Matrix() override = default;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    void Serialize(platform::Archive& archive) override;
    static const platform::RuntimeClass runtimeClass;

    void SetIdentity();
    void SetTranslation(const CQD_Point& p)
    {
        m[12] = p.x;
        m[13] = p.y;
        m[14] = p.z;
    }
    CQD_Vector GetTranslation() const { return CQD_Vector(m[12], m[13], m[14]); }
    // Rows 0 to 2 within the zero tolerance; the bottom row is not compared.
    bool operator==(const CQD_Matrix& n) const;
    bool operator!=(const CQD_Matrix& n) const { return !(*this == n); }
    bool IsNull() const;
    bool IsIdentity() const;
    double Distance(const CQD_Matrix& n) const;

    CQD_Matrix operator*(const CQD_Matrix& n) const;
    CQD_Matrix& operator*=(const CQD_Matrix& n);
    // R P + t, in the element order above: the hot path of every scanned point.
    CQD_Point operator*(const CQD_Point& p) const
    {
        return CQD_Point(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                         m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                         m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
    }
    // Moves the point in place (all three results from the old coordinates).
    void Apply(CQD_Point& p) const
    {
        const double x = p.x, y = p.y, z = p.z;
        p.x = m[0] * x + m[4] * y + m[8] * z + m[12];
        p.y = m[1] * x + m[5] * y + m[9] * z + m[13];
        p.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    }
    // R v, without the translation.
    void Rotate(CQD_Point& v) const
    {
        const double x = v.x, y = v.y, z = v.z;
        v.x = m[0] * x + m[4] * y + m[8] * z;
        v.y = m[1] * x + m[5] * y + m[9] * z;
        v.z = m[2] * x + m[6] * y + m[10] * z;
    }
    // Computed in double precision from the old values, narrowed to floats.
    void TransformFloatPoint(_S_fPoint& p) const
    {
        const double x = p.x, y = p.y, z = p.z;
        p.x = float(m[0] * x + m[4] * y + m[8] * z + m[12]);
        p.y = float(m[1] * x + m[5] * y + m[9] * z + m[13]);
        p.z = float(m[2] * x + m[6] * y + m[10] * z + m[14]);
    }
    // Whole buffers at once, in place, for the scan path: the same bits as Apply and
    // TransformFloatPoint point by point, with AVX2 where the processor has it. The camera-point
    // form steps over camera points (a camera point array must not be passed as CQD_Point*).
    void TransformPoints(CQD_Point* points, size_t n) const;
    void TransformPoints(CQD_CameraPoint* points, size_t n) const;
    void TransformFloatPoints(_S_fPoint* points, size_t n) const;

    // Adjugate of N's rotation, its determinant taken as 1; this bottom row is kept.
    void Inverse(const CQD_Matrix& n);
    void Invert();
    // Transposed rotation, t' = -R^T t; this bottom row is kept.
    void RigidInverse(const CQD_Matrix& n);
    double Determinant() const;

    // X, Y, Z and Z-X-Z Euler angles A, B, C in degrees; the bottom row is kept.
    void EulerToMatrix(double x, double y, double z, double a, double b, double c);
    // out: X, Y, Z, A, B, C (degrees). False, output untouched, when no angle set fits.
    bool MatrixToEuler(double out[6]) const;
    // A, B, C in radians.
    bool CheckEuler(double a, double b, double c) const;
    // R = Rz(z) Ry(y) Rx(x); translation and bottom row kept.
    void SetRotationXYZ(double x, double y, double z, bool inDegrees);
    // out: X, Y, Z, x, y, z (degrees); always written.
    void MatrixToRPY(double out[6]) const;
    bool CheckRPY(double x, double y, double z) const;

    bool SetFrame(const CQD_Point& a, const CQD_Point& b, const CQD_Point& c);
    bool SetAxes(const CQD_Vector& x, const CQD_Vector& y, const CQD_Vector& z);
    bool SetFrameFromVector(const CQD_Vector& d);
    void SetRotationX(double angle);
    void SetRotationY(double angle);
    void SetRotationZ(double angle);
    void SetRotationAxis(const CQD_Point& p, const CQD_Vector& d, double angle, bool inDegrees);

    // Mirror through the plane; false, unchanged, for a degenerate plane.
    bool SetReflection(const CQD_Plane& plane);
    // Brings plane p1 onto plane p2.
    bool SetPlaneToPlane(const CQD_Plane* p1, const CQD_Plane* p2, bool mirrorIfOpposite);

    void Display(std::FILE* file = nullptr) const;
    void DisplayXYZABC(std::FILE* file = nullptr) const;
    // The four rows (row r: elements r, r + 4, r + 8, r + 12), at most 999 characters.
    std::string DisplayText() const;
    // Shows DisplayText in a message box titled "DisplayMsgBox" with an OK button.
    void DisplayMsgBox() const;

    double m[16];
};
