// CQD_ListPosition: the owned machine positions collected by the touch-probe calibration.
#pragma once

#include "framework/geometry/qd_array.h"
#include "framework/geometry/qd_machine_position.h"
#include "framework/geometry/qd_point.h"

#include <memory>

class CQD_ListPosition : public QD_Array<std::unique_ptr<CQD_MachinePosition>> {
public:
    CQD_ListPosition() = default;
    CQD_ListPosition(const CQD_ListPosition&) = delete;
    CQD_ListPosition& operator=(const CQD_ListPosition&) = delete;
    virtual ~CQD_ListPosition() = default;

    bool RemoveLast();
    // X, Y, Z of position i; an index out of range is the invalid-argument error.
    CQD_Point GetPoint(size_t i) const;
    CQD_Point GetLastPoint() const;
    // The Y axis of position i's rotation (its angles in radians).
    CQD_Vector GetDirection(size_t i) const;
};
