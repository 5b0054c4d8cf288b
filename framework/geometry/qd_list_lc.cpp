// CQD_ListLC construction and archive form.
#include "framework/geometry/qd_list_lc.h"

#include "platform/archive.h"

CQD_ListLC::CQD_ListLC(int n, const _S_point_lc* points) : QD_Array<_S_point_lc>(256)
{
    if (n <= 0)
        return;
    SetSize(size_t(n));
    if (points)
        for (int i = 0; i < n; ++i)
            GetData()[i] = points[i];
}

void CQD_ListLC::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteCount(GetSize());
        for (const _S_point_lc& p : *this) {
            archive.WriteFloat(p.line);
            archive.WriteFloat(p.column);
        }
        return;
    }
    // Read piecewise: a count larger than the data fails at the end of the data, not in allocation.
    const uint32_t count = archive.ReadCount();
    std::vector<_S_point_lc> points;
    for (uint32_t i = 0; i < count; ++i) {
        if (points.size() == points.capacity())
            points.reserve(std::min<size_t>(count, std::max<size_t>(256, points.capacity() * 2)));
        _S_point_lc p;
        p.line = archive.ReadFloat();
        p.column = archive.ReadFloat();
        points.push_back(p);
    }
    SetSize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        GetData()[i] = points[i];
}
