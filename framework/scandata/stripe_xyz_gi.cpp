// CQD_StripeXYZGI: drawing, boxing, copying and saving the item's own points.
#include "framework/scandata/stripe_xyz_gi.h"

#include "framework/config/display_settings.h"
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/cbq_file.h"
#include "framework/scandata/gi_painter.h"
#include "framework/scandata/stripe.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives 1 for a point whose dynamic type is not CQD_CameraPoint, and also for null, so the copying
// methods below can turn a plain CQD_Point into a camera point.
uint8_t tagOf(const CQD_Point* p)
{
    const auto* camera = dynamic_cast<const CQD_CameraPoint*>(p);
    return camera ? camera->tag : uint8_t(1);
}

// A setting of 0 or below becomes 1, which means no thinning. A step of 0 would divide by zero in
// DrawMoving and keep the loop in gather on the same index forever.
size_t movingStep()
{
    return CurrentDisplaySettings->MovingNbPoints > 0 ? CurrentDisplaySettings->MovingNbPoints : 1;
}

} // namespace

// The list is created empty here because the methods dereference m_points without a null check;
// SetPoints keeps the same rule.
CQD_StripeXYZGI::CQD_StripeXYZGI(CQD_Stripe* stripe)
    : CQD_StripeGI(stripe, nullptr), m_points(std::make_unique<CQD_ListPoint>())
{
}

// Uses the base's ordinary constructor with just the stripe, so the source's selection, visibility
// and deletion states are not handed over. The loop copies held points whether they are valid or
// not.
CQD_StripeXYZGI::CQD_StripeXYZGI(const CQD_StripeXYZGI& source)
    : CQD_StripeGI(source.m_stripe, nullptr), m_points(std::make_unique<CQD_ListPoint>(source.m_points->GetSize(), false))
{
    for (size_t i = 0; i < source.m_points->GetSize(); ++i) {
        const CQD_Point* p = source.m_points->GetAt(i);
        m_points->Add(std::make_unique<CQD_CameraPoint>(p->x, p->y, p->z, tagOf(p)));
    }
}

// Defined here because destroying the unique_ptr needs CQD_ListPoint to be a complete type.
CQD_StripeXYZGI::~CQD_StripeXYZGI() = default;

void CQD_StripeXYZGI::SetPoints(std::unique_ptr<CQD_ListPoint> points)
{
    m_points = points ? std::move(points) : std::make_unique<CQD_ListPoint>();
    // These vectors are indexed by point position, so entries left from the old list would hide,
    // delete or select unrelated new points.
    m_pointStates.clear();
    m_visibility.clear();
    m_deleted.clear();
    // Without this, GetBoundingBox would go on returning the cached box of the old points.
    m_boundingBox.reset();
    pointsChanged();
}

// Counts hidden and deleted points too, with the same cap as floats().
int32_t CQD_StripeXYZGI::GetPointCount() { return int32_t(std::min(m_points->GetSize(), maxPoints)); }

const std::vector<float>& CQD_StripeXYZGI::floats()
{
    // The triples are rebuilt only when m_generation has moved since the last build. Invalid
    // points are included, so triple i belongs to the same point as entry i of the per-point
    // states: point 2 sits at floats 6, 7 and 8. A rebuild may move the storage, so pointers taken
    // from it must not be kept across a change of points.
    if (m_floatsGeneration != m_generation) {
        const size_t n = std::min(m_points->GetSize(), maxPoints);
        m_floats.resize(3 * n);
        for (size_t i = 0; i < n; ++i) {
            const CQD_Point* p = m_points->GetAt(i);
            m_floats[3 * i] = float(p->x);
            m_floats[3 * i + 1] = float(p->y);
            m_floats[3 * i + 2] = float(p->z);
        }
        m_floatsGeneration = m_generation;
    }
    return m_floats;
}

uint32_t CQD_StripeXYZGI::GetFloatPoints(const _S_fPoint** buffer)
{
    // The buffer stays owned by the item, and the cast relies on _S_fPoint being three packed
    // floats.
    const std::vector<float>& f = floats();
    *buffer = f.empty() ? nullptr : reinterpret_cast<const _S_fPoint*>(f.data());
    return uint32_t(f.size() / 3);
}

void CQD_StripeXYZGI::gather(size_t step, bool bySelection, bool selected, std::vector<float>& out,
                             std::vector<uint16_t>* indexes)
{
    // `out` must be a different vector from the one floats() returns, because it is cleared before
    // the copying starts. `step` must be at least 1. With 5 points, step 2 and point 2 invalid,
    // points 0 and 4 are gathered; no neighbour replaces the invalid one.
    const std::vector<float>& f = floats();
    const size_t n = f.size() / 3;
    out.clear();
    for (size_t i = 0; i < n; i += step) {
        if (!IsPointValid(i))
            continue;
        // A point beyond the end of m_pointStates counts as unselected.
        if (bySelection && (i < m_pointStates.size() && IsSelectedState(m_pointStates[i])) != selected)
            continue;
        out.insert(out.end(), f.begin() + std::ptrdiff_t(3 * i), f.begin() + std::ptrdiff_t(3 * i + 3));
        // Indexes are appended without clearing first, so the caller empties the vector. The
        // narrowing keeps values up to 65535 exact.
        if (indexes)
            indexes->push_back(uint16_t(i));
    }
}

float CQD_StripeXYZGI::movingPointSize()
{
    // Drawing one point in 4 on one stripe in 9 leaves a 36th of the points; size sqrt(36) = 6
    // gives each drawn square the area of 36 small ones.
    const QD_DisplaySettings& display = *CurrentDisplaySettings;
    return display.MovingBiggerPoints ? std::sqrt(float(display.MovingNbPoints) * float(display.MovingNbStripes))
                                      : 1.0f;
}

void CQD_StripeXYZGI::Draw(CQD_GIPainter& painter)
{
    painter.Color(m_color[0], m_color[1], m_color[2]);
    painter.PointSize(1);
    const std::vector<float>& f = floats();
    if (m_visibility.empty() && m_deleted.empty()) {
        // Every held point is valid: drawn straight from the item's floats.
        m_drawnCount = uint32_t(f.size() / 3);
        painter.DrawPoints(f.data(), f.size() / 3, 3, nullptr);
        return;
    }
    // With bySelection false the third argument has no effect; only validity filters.
    gather(1, false, false, m_scratch, nullptr);
    m_drawnCount = uint32_t(m_scratch.size() / 3);
    painter.DrawPoints(m_scratch.data(), m_scratch.size() / 3, 3, nullptr);
}

void CQD_StripeXYZGI::DrawMoving(CQD_GIPainter& painter)
{
    painter.Color(m_color[0], m_color[1], m_color[2]);
    painter.PointSize(movingPointSize());
    const size_t s = movingStep();
    const std::vector<float>& f = floats();
    if (m_visibility.empty() && m_deleted.empty()) {
        // Rounds up so that the last partial step still gives its first point: 10 points with step
        // 4 give (10 + 3) / 4 = 3, namely points 0, 4 and 8. The stride of 3 * s floats skips the
        // others without copying.
        const size_t n = (f.size() / 3 + s - 1) / s;
        m_drawnCount = uint32_t(n);
        painter.DrawPoints(f.data(), n, 3 * s, nullptr);
        return;
    }
    gather(s, false, false, m_scratch, nullptr);
    m_drawnCount = uint32_t(m_scratch.size() / 3);
    painter.DrawPoints(m_scratch.data(), m_scratch.size() / 3, 3, nullptr);
}

void CQD_StripeXYZGI::DrawHighlighted(CQD_GIPainter& painter)
{
    // Without selection states nothing is drawn and m_drawnCount keeps its former value.
    if (m_pointStates.empty())
        return;
    painter.PointSize(1);
    painter.Color(1, 0, 0);
    gather(1, true, true, m_scratch, nullptr);
    painter.DrawPoints(m_scratch.data(), m_scratch.size() / 3, 3, nullptr);
    // Taken before the second gather, which overwrites m_scratch.
    const size_t red = m_scratch.size() / 3;
    painter.Color(m_color[0], m_color[1], m_color[2]);
    painter.PointSize(1);
    gather(1, true, false, m_scratch, nullptr);
    painter.DrawPoints(m_scratch.data(), m_scratch.size() / 3, 3, nullptr);
    m_drawnCount = uint32_t(red + m_scratch.size() / 3);
}

void CQD_StripeXYZGI::DrawHighlightedMoving(CQD_GIPainter& painter)
{
    if (m_pointStates.empty())
        return;
    const size_t s = movingStep();
    painter.PointSize(movingPointSize());
    painter.Color(1, 0, 0);
    gather(s, true, true, m_scratch, nullptr);
    painter.DrawPoints(m_scratch.data(), m_scratch.size() / 3, 3, nullptr);
    // The unselected ones among the thinned points, thinned once more.
    m_remembered.clear();
    // Kept apart from m_scratch, which receives the second thinning. With 10 unselected points and
    // step 2, gather returns points 0, 2, 4, 6 and 8, and k = 0, 2, 4 then leaves points 0, 4 and
    // 8. Here k counts gathered points, not held ones.
    std::vector<float> unselected;
    gather(s, true, false, unselected, &m_remembered);
    m_scratch.clear();
    for (size_t k = 0; k < m_remembered.size(); k += s)
        m_scratch.insert(m_scratch.end(), unselected.begin() + std::ptrdiff_t(3 * k),
                         unselected.begin() + std::ptrdiff_t(3 * k + 3));
    painter.Color(m_color[0], m_color[1], m_color[2]);
    painter.PointSize(1);
    painter.DrawPoints(m_scratch.data(), m_scratch.size() / 3, 3, nullptr);
}

bool CQD_StripeXYZGI::IsHidden() { return isHiddenByPoints(); }

void CQD_StripeXYZGI::HideSelection(bool hide) { hideSelection(hide); }

std::unique_ptr<CQD_ListPoint> CQD_StripeXYZGI::CopyValidPoints()
{
    const size_t n = std::min(m_points->GetSize(), maxPoints);
    auto valid = std::make_unique<CQD_ListPoint>(n, false);
    for (size_t i = 0; i < n; ++i)
        if (IsPointValid(i)) {
            const CQD_Point* p = m_points->GetAt(i);
            valid->Add(std::make_unique<CQD_CameraPoint>(p->x, p->y, p->z, tagOf(p)));
        }
    // Null instead of an empty list lets GetBoundingBox read GetAt(0) after a single pointer test.
    if (valid->GetSize() == 0)
        return nullptr;
    return valid;
}

std::unique_ptr<CQD_ListPoint> CQD_StripeXYZGI::CopyAllPoints()
{
    if (m_points->GetSize() == 0)
        return nullptr;
    // Neither validity nor maxPoints limits this copy, unlike CopyValidPoints.
    auto all = std::make_unique<CQD_ListPoint>(m_points->GetSize(), false);
    for (size_t i = 0; i < m_points->GetSize(); ++i) {
        const CQD_Point* p = m_points->GetAt(i);
        all->Add(std::make_unique<CQD_CameraPoint>(p->x, p->y, p->z, tagOf(p)));
    }
    return all;
}

// The flag is ignored: the coordinates come back as held, without m_matrix.
std::unique_ptr<CQD_ListPoint> CQD_StripeXYZGI::GetValidPoints(bool) { return CopyValidPoints(); }

CQD_Box* CQD_StripeXYZGI::GetBoundingBox(const int* recomputeFlag)
{
    // A null flag means that the cached box will do. The box belongs to the item, and the pointer
    // dies with the next recomputation or SetPoints.
    const bool recompute = recomputeFlag && *recomputeFlag != 0;
    if (m_boundingBox && !recompute)
        return m_boundingBox.get();
    m_boundingBox.reset();
    std::unique_ptr<CQD_ListPoint> points = CopyValidPoints();
    if (!points)
        return nullptr;
    // Starts from the first valid point; starting from the origin would stretch the box to include
    // (0, 0, 0).
    m_boundingBox = std::make_unique<CQD_Box>(*points->GetAt(0), *points->GetAt(0));
    for (size_t i = 1; i < points->GetSize(); ++i)
        m_boundingBox->Include(*points->GetAt(i));
    return m_boundingBox.get();
}

bool CQD_StripeXYZGI::SaveToFile(CQD_CBQFile& file, const CQD_Matrix& frame, std::unique_ptr<CQD_Box>& box,
                                 int32_t& pointCount, int32_t& stripeCount)
{
    std::unique_ptr<CQD_ListPoint> points = CopyValidPoints();
    if (!points)
        return true;
    // The order of the factors matters, since matrix products do not commute.
    const CQD_Matrix m = m_matrix * frame;
    const bool withVectors = m_stripe && m_stripe->GetOwnedList();
    if (!file.WriteStripe(*points, m, withVectors))
        return false;
    // Reached only after a successful write, so a failed one leaves the caller's box and counts as
    // they were.
    countSavedPoints(*points, box, pointCount, stripeCount);
    return true;
}
