// The line conversion over the kernel's lists: image-point lists in, a new camera-point list out.
#include "framework/calibration/calibration.h"

#include "framework/calibration/line_scratch.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"

namespace {

// Stands for a list that is given but empty: the two-imager path needs both lists given.
const _S_point_lc kNoPoint{};

const _S_point_lc* PointsOf(const CQD_ListLC* list)
{
    if (!list)
        return nullptr;
    return list->GetSize() ? list->GetData() : &kNoPoint;
}

// Colours only when the list carries three bytes for each of its points.
const uint8_t* ColoursOf(const CQD_ListLC* list)
{
    if (!list || list->colors.empty() || list->colors.size() < 3 * list->GetSize())
        return nullptr;
    return list->colors.data();
}

} // namespace

std::unique_ptr<CQD_ListPoint> CQD_Calibration::ConvertLaserLine(const CQD_ListLC* listA, const CQD_ListLC* listB,
                                                                 double T, bool fuse, bool applyAB)
{
    // Once per line, through the store's cache.
    const bool positioningRunning = QD_GetConfigPositioningRunning();
    bool withColours = false;
    ConvertLine(PointsOf(listA), listA ? listA->GetSize() : 0, ColoursOf(listA), PointsOf(listB),
                listB ? listB->GetSize() : 0, ColoursOf(listB), T, fuse, applyAB, positioningRunning, withColours);
    const std::vector<LinePoint>& points = m_Scratch->points;
    auto out = std::make_unique<CQD_ListPoint>(points.size(), true);
    CQD_CameraPoint* block = out->GetBlock();
    for (size_t i = 0; i < points.size(); ++i) {
        const LinePoint& p = points[i];
        block[i].x = p.x;
        block[i].y = p.y;
        block[i].z = p.z;
        block[i].tag = p.tag;
    }
    if (withColours) {
        out->colors.resize(3 * points.size());
        for (size_t i = 0; i < points.size(); ++i)
            for (int c = 0; c < 3; ++c)
                out->colors[3 * i + size_t(c)] = points[i].rgb[c];
    }
    return out;
}

void CQD_Calibration::ThermalCompensation(double T, CQD_ListPoint& list) const
{
    // The compensation works on the line buffer's form: copy out, correct, copy back.
    std::vector<LinePoint> points(list.GetSize());
    for (size_t i = 0; i < points.size(); ++i) {
        const CQD_Point* p = list.GetAt(i);
        points[i] = LinePoint{p ? p->x : 0, p ? p->y : 0, p ? p->z : 0, 0, 0, {0, 0, 0}};
    }
    ThermalCompensation(T, points.data(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        if (CQD_Point* p = list.GetAt(i)) {
            p->x = points[i].x;
            p->y = points[i].y;
            p->z = points[i].z;
        }
    }
}
