// CQD_Axis: one axis of an encoder-driven machine, its motion at the current value and its placement.
#pragma once

#include <cstdint>

#include "framework/geometry/qd_matrix.h"

class CQD_Axis : public platform::Object {
public:
    CQD_Axis() = default;
    CQD_Axis(const CQD_Axis&) = default;
    CQD_Axis& operator=(const CQD_Axis&) = default;
    ~CQD_Axis() override = default;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    // The axis record of a machine file; no version word of its own.
    void Serialize(platform::Archive& archive) override;
    static const platform::RuntimeClass runtimeClass;

    // Millimetres along X, Y or Z for a linear axis; degrees about the axis frame's X otherwise.
    void SetValue(double v);
    // Placement from three positions of a point turned by the axis: origin at the circle's centre
    // (negated, as the caller passes negated points), X along the circle's normal. False, and
    // the placement unchanged, for coincident or colinear points.
    bool CalibrateRotary(const CQD_Point& a, const CQD_Point& b, const CQD_Point& c);
    bool IsLinear() const { return letter == 'X' || letter == 'Y' || letter == 'Z'; }
    void Display() const;

    char letter = 0; // 0: empty slot
    CQD_Matrix motion;
    double value = 0;
    CQD_Matrix placement;
    CQD_Matrix placementInverse; // not stored; follows the placement
    bool calibrated = false;
    double Resolution = 0; // counts per unit
    int32_t PlugNumber = 0; // encoder input, 0 for none
    bool Inverted = false;
    double Resolution2 = 0;
    bool Inverted2 = false;
    double Param[6] = {}; // Param1 to Param6
};
