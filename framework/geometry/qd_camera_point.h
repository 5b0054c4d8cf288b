// Camera points: the point forms of converted laser lines, and the in-place point transform.
#pragma once

#include "framework/geometry/qd_matrix.h"

#include <cstdint>

// A point with an 8-bit tag; it reports and archives as a point (the tag is not archived).
class CQD_CameraPoint : public CQD_Point {
public:
    CQD_CameraPoint() = default;
    CQD_CameraPoint(double x_, double y_, double z_, uint8_t tag_ = 1) : CQD_Point(x_, y_, z_), tag(tag_) {}
    CQD_CameraPoint(const CQD_CameraPoint&) = default;
    CQD_CameraPoint& operator=(const CQD_CameraPoint&) = default;
    ~CQD_CameraPoint() override = default;

    // x, y, z and the tag.
    static void Copy(CQD_CameraPoint& destination, const CQD_CameraPoint& source)
    {
        destination.x = source.x;
        destination.y = source.y;
        destination.z = source.z;
        destination.tag = source.tag;
    }

    uint8_t tag = 1;
};

// A camera point with its normal as three floats.
class CQD_ShadedCameraPoint : public CQD_CameraPoint {
public:
    CQD_ShadedCameraPoint() = default;
    CQD_ShadedCameraPoint(double x_, double y_, double z_, uint8_t tag_, const _S_fPoint& normal_)
        : CQD_CameraPoint(x_, y_, z_, tag_), normal(normal_)
    {
    }
    ~CQD_ShadedCameraPoint() override = default;

    _S_fPoint normal;
};

// Moves the point in place by the rigid transform and returns it.
inline CQD_Point& QD_TransformPoint(CQD_Point& point, const CQD_Matrix& matrix)
{
    matrix.Apply(point);
    return point;
}

// A new camera point with R P + t and the same tag.
CQD_CameraPoint operator*(const CQD_Matrix& matrix, const CQD_CameraPoint& point);
