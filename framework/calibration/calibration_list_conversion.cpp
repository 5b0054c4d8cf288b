// The line conversion over the kernel's lists: image-point lists in, a new camera-point list out.
#include "framework/calibration/calibration.h"

#include "framework/calibration/line_scratch.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"

#include <algorithm>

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
    if (!listA && !listB)
        return std::make_unique<CQD_ListPoint>(0, true);
    // Once per line, through the store's cache.
    const bool positioningRunning = QD_GetConfigPositioningRunning();
    const uint8_t* colours = nullptr;
    ConvertLine(PointsOf(listA), listA ? listA->GetSize() : 0, ColoursOf(listA), PointsOf(listB),
                listB ? listB->GetSize() : 0, ColoursOf(listB), T, fuse, applyAB, colours);
    // The list is made at its final size, so the points are finished into the scratch first.
    LineScratch& s = *m_Scratch;
    const size_t spaced = SpaceLine();
    CQD_CameraPoint* finished = Room(s.finished, spaced);
    uint8_t* finishedColours = colours ? Room(s.finishedColours, 3 * spaced) : nullptr;
    const size_t n = FinishLine(T, positioningRunning, spaced, colours, finished, finishedColours);
    auto out = std::make_unique<CQD_ListPoint>(n, true);
    CQD_CameraPoint* block = out->GetBlock();
    for (size_t i = 0; i < n; ++i)
        CQD_CameraPoint::Copy(block[i], finished[i]);
    if (colours)
        out->colors.assign(finishedColours, finishedColours + 3 * n);
    return out;
}

void CQD_Calibration::ThermalCompensation(double T, CQD_ListPoint& list) const
{
    const ThermalStep step = PlanThermalCompensation(*this, T);
    for (size_t i = 0; i < list.GetSize(); ++i)
        if (CQD_Point* p = list.GetAt(i))
            step.Apply(p->x, p->y, p->z);
}
