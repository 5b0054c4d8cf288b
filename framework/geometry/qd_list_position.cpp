// CQD_ListPosition access to positions and their directions.
#include "framework/geometry/qd_list_position.h"

#include "framework/geometry/qd_matrix.h"

#include <stdexcept>

namespace {

// Reads points and directions from the owned poses through one helper, which throws on a null
// entry.
const CQD_MachinePosition& position(const CQD_ListPosition& list, size_t i)
{
    const CQD_MachinePosition* p = list.GetAt(i).get();
    if (!p)
        throw std::invalid_argument("no machine position at this index");
    return *p;
}

} // namespace

bool CQD_ListPosition::RemoveLast()
{
    if (IsEmpty())
        return false;
    RemoveAt(GetSize() - 1);
    return true;
}

CQD_Point CQD_ListPosition::GetPoint(size_t i) const
{
    const CQD_MachinePosition& p = position(*this, i);
    return CQD_Point(p.X, p.Y, p.Z);
}

CQD_Point CQD_ListPosition::GetLastPoint() const
{
    // Without this check GetSize() - 1 would wrap round to a huge index.
    if (IsEmpty())
        throw std::invalid_argument("no machine position in an empty list");
    return GetPoint(GetSize() - 1);
}

CQD_Vector CQD_ListPosition::GetDirection(size_t i) const
{
    const CQD_MachinePosition& p = position(*this, i);
    constexpr double toDegrees = 180.0 / M_PI;
    CQD_Matrix m;
    // Poses store radians while EulerToMatrix takes degrees, hence the conversion; the translation
    // has no effect on the column returned.
    m.EulerToMatrix(p.X, p.Y, p.Z, p.A * toDegrees, p.B * toDegrees, p.C * toDegrees);
    return CQD_Vector(m.m[4], m.m[5], m.m[6]);
}
