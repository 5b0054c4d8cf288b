// CQD_StripeGI: selection by region and pick, the point cursor, hiding, deleting, decimating and filtering.
#include "framework/scandata/stripe_gi.h"

#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/scan_file.h"
#include "framework/scandata/selection.h"
#include "framework/scandata/stripe.h"

#include <algorithm>

namespace {

bool contains(const CQD_Selection& selection, const _S_fPoint& p) { return selection.Contains(p.x, p.y, p.z); }

} // namespace

// The state bytes alone are not enough: a selected point that was hidden or filtered afterwards
// keeps its byte but is not counted.
size_t CQD_StripeGI::CountSelectedPoints() const
{
    size_t count = 0;
    for (size_t i = 0; i < m_pointStates.size(); ++i)
        if (IsSelectedState(m_pointStates[i]) && IsPointValid(i))
            ++count;
    return count;
}

// An existing partial selection is kept as it is; only an item without states gets all its points
// marked. Hidden and deleted points are marked too, so readers of the states must also ask
// IsPointValid.
void CQD_StripeGI::SetSelected(bool selected)
{
    if (!selected) {
        // The array is emptied, not zeroed, because IsSelected takes any non-empty array as a
        // selection.
        m_pointStates.clear();
        m_selected = false;
        return;
    }
    const int32_t n = std::min<int32_t>(GetPointCount(), int32_t(maxPoints));
    if (n <= 0)
        return;
    if (m_pointStates.empty()) {
        m_pointStates.assign(size_t(n), stateWhole);
        // The last point carries the cursor, so that SelectNextPoint and SelectPreviousPoint have
        // a place to start from.
        m_pointStates.back() = stateWhole | stateCursor;
    }
    m_selected = true;
}

// This is a coarse test on the projected box, using the cached box if there is one. A true result
// does not mean that a point lies inside the rectangle; SelectInRegion tests the points
// themselves.
bool CQD_StripeGI::IsInSelectionRect(const CQD_Selection& selection)
{
    const int recompute = 0;
    CQD_Box* box = GetBoundingBox(&recompute);
    if (!box)
        return false;
    const QD_PixelRect r = selection.ProjectBox(*box);
    if (!r.Intersects(selection.GetClientRect()))
        return false;
    return r.Intersects(selection.GetRect());
}

bool CQD_StripeGI::SelectInRegion(const CQD_Selection& selection)
{
    const _S_fPoint* points = nullptr;
    const size_t n = GetFloatPoints(&points);
    return selectInRegion(selection, points, n);
}

// Removing clears the states of valid points in the region, adding keeps the earlier ones, and
// otherwise the selection starts anew. The result tells whether any point was hit. With states {2,
// 0, 10}, adding a region around point 1 gives {2, 10, 2}: the cursor bit 8 moves from point 2 to
// point 1.
bool CQD_StripeGI::selectInRegion(const CQD_Selection& selection, const _S_fPoint* points, size_t n)
{
    const bool wasEmpty = m_pointStates.empty();
    size_t changed = 0;
    if (selection.IsRemoving()) {
        if (wasEmpty)
            return false;
        for (size_t i = 0; i < n && i < m_pointStates.size(); ++i)
            if (IsSelectedState(m_pointStates[i]) && IsPointValid(i) && contains(selection, points[i])) {
                m_pointStates[i] = 0;
                ++changed;
            }
    } else {
        const bool add = selection.IsAdding();
        if (!add || wasEmpty)
            m_pointStates.assign(n, 0);
        else if (m_pointStates.size() != n)
            m_pointStates.resize(n, 0);
        size_t last = 0;
        for (size_t i = 0; i < n; ++i) {
            if (!add)
                m_pointStates[i] = 0;
            if (IsPointValid(i) && contains(selection, points[i])) {
                m_pointStates[i] = stateRegion;
                ++changed;
                last = i;
            }
        }
        if (changed > 0) {
            // One cursor: an added selection moves it to its own last point.
            for (uint8_t& state : m_pointStates)
                state &= uint8_t(~stateCursor);
            m_pointStates[last] |= stateCursor;
        } else if (wasEmpty) {
            // Nothing was hit and nothing was selected before, so the zeroed array is dropped
            // again; otherwise IsSelected would report a selection.
            m_pointStates.clear();
        }
    }
    if (m_owner)
        ShowCurrentPoint(nullptr, ownerFile());
    return changed > 0;
}

bool CQD_StripeGI::PickPoint(const CQD_Selection& selection)
{
    const _S_fPoint* points = nullptr;
    const size_t n = GetFloatPoints(&points);
    return pickPoint(selection, points, n);
}

// The first valid point inside the selection counts as the hit, in stripe order and not by
// distance. The value n stands for no hit.
bool CQD_StripeGI::pickPoint(const CQD_Selection& selection, const _S_fPoint* points, size_t n)
{
    const bool wasEmpty = m_pointStates.empty();
    const bool remove = selection.IsRemoving();
    if (!selection.IsAdding() || (wasEmpty && !remove))
        m_pointStates.assign(n, 0);
    else if (!m_pointStates.empty() && m_pointStates.size() != n)
        m_pointStates.resize(n, 0);
    size_t hit = n;
    for (size_t i = 0; i < n; ++i)
        if (IsPointValid(i) && contains(selection, points[i])) {
            hit = i;
            break;
        }
    if (hit == n) {
        // Only an array made by this call is dropped after a miss.
        if (wasEmpty)
            m_pointStates.clear();
        return false;
    }
    if (remove)
        return true;
    m_pointStates[hit] = stateRegion | stateCursor;
    if (selection.GetMode() == CQD_Selection::modeClick) {
        // A click selects the whole stripe, so the region and cursor bits just set on the hit are
        // taken back and the cursor goes to the last point. A fresh click on point 1 of four valid
        // points gives {4, 4, 4, 12}. A hit exists here, so n - 1 is a valid index.
        m_pointStates[hit] = stateWhole;
        for (size_t i = 0; i < n; ++i)
            if (IsPointValid(i))
                m_pointStates[i] |= stateWhole;
        m_pointStates[n - 1] = stateWhole | stateCursor;
        if (m_owner && m_stripe) {
            ShowCurrentPoint(nullptr, ownerFile());
            const int32_t* index = m_stripe->GetFileIndexPtr();
            m_owner->SetCurrentStripe(index ? *index : 0, index != nullptr);
        }
    } else if (selection.GetMode() == CQD_Selection::modeDoubleClick) {
        // A double click narrows the selection to points with the region bit and drops those
        // marked only as part of the whole. When adding on top of {4, 4, 4, 12}, a double click on
        // point 1 leaves {0, 10, 0, 0}.
        for (size_t i = 0; i < n; ++i)
            if ((m_pointStates[i] & stateRegion) == 0)
                m_pointStates[i] = 0;
        if (m_owner)
            ShowCurrentPoint(&points[hit], ownerFile());
    }
    return true;
}

void CQD_StripeGI::SelectNextPoint(bool extend)
{
    stepPoint(true, extend, m_pointStates.size());
}

void CQD_StripeGI::SelectPreviousPoint(bool extend)
{
    stepPoint(false, extend, m_pointStates.size());
}

// The cursor moves to the nearest valid point in the given direction and wraps around at the ends.
// Without a cursor nothing happens.
void CQD_StripeGI::stepPoint(bool forward, bool extend, size_t n)
{
    if (n == 0)
        return;
    size_t cursor = n;
    if (forward) {
        for (size_t i = 0; i < n && cursor == n; ++i)
            if (m_pointStates[i] & stateCursor)
                cursor = i;
    } else {
        for (size_t i = n; i-- > 0 && cursor == n;)
            if (m_pointStates[i] & stateCursor)
                cursor = i;
    }
    if (cursor == n)
        return;
    // n is added before 1 is taken off because the index is unsigned: from 0 with n = 5, the step
    // back gives (0 + 5 - 1) % 5 = 4.
    auto next = [&](size_t i) { return forward ? (i + 1) % n : (i + n - 1) % n; };
    if (extend)
        m_pointStates[cursor] = stateRegion;
    else
        std::fill(m_pointStates.begin(), m_pointStates.end(), uint8_t(0));
    size_t j = next(cursor);
    // The bound ends the search when no point is valid, which the wrapping index alone would never
    // do.
    for (size_t steps = 0; steps < 2 * n; ++steps, j = next(j)) {
        if (!IsPointValid(j))
            continue;
        // Stepping back onto a selected point shrinks the selection by the point just left: {0, 2,
        // 10, 0} stepped backwards becomes {0, 10, 0, 0}. This must precede the next assignment,
        // because with a single valid point j is the cursor itself and has to end up selected.
        if (extend && IsSelectedState(m_pointStates[j]))
            m_pointStates[cursor] = 0;
        m_pointStates[j] = stateRegion | stateCursor;
        if (m_owner)
            ShowCurrentPoint(floatPointAt(j), ownerFile());
        return;
    }
}

bool CQD_StripeGI::DeleteSelection() { return deleteSelection(); }

// Points are only marked as deleted; the stripe's data is not touched, and selected points that
// are hidden are deleted too. Earlier deletions count towards the result: of five points with two
// already deleted, deleting the other three gives 5 == 5, so true.
bool CQD_StripeGI::deleteSelection()
{
    // Nothing selected deletes nothing: the item must stay.
    if (m_pointStates.empty())
        return false;
    size_t count = 0;
    if (m_deleted.empty())
        m_deleted.assign(m_pointStates.size(), 0);
    else
        count = size_t(std::count(m_deleted.begin(), m_deleted.end(), uint8_t(1)));
    if (m_deleted.size() < m_pointStates.size())
        m_deleted.resize(m_pointStates.size(), 0);
    for (size_t i = 0; i < m_pointStates.size(); ++i)
        if (IsSelectedState(m_pointStates[i]) && m_deleted[i] == 0) {
            m_deleted[i] = 1;
            m_pointStates[i] = 0;
            ++count;
        }
    pointsChanged();
    return count == m_pointStates.size();
}

// Filtered points count as hidden here as well. The check for an empty array is needed because
// all_of is true for an empty range, while no array means that everything is visible.
bool CQD_StripeGI::isHiddenByPoints() const
{
    return !m_visibility.empty() &&
           std::all_of(m_visibility.begin(), m_visibility.end(), [](uint8_t v) { return v != 0; });
}

bool CQD_StripeGI::IsHidden()
{
    if (m_stripe && m_stripe->GetFileFlags() != 0)
        return true;
    return isHiddenByPoints();
}

// Only the user's hiding counts: a selected point that was merely filtered has value 4, lacks bit
// 2 and makes the result false.
bool CQD_StripeGI::IsSelectionHidden()
{
    if (m_stripe && m_stripe->GetFileFlags() != 0 && !m_pointStates.empty())
        return true;
    if (m_visibility.empty() || m_pointStates.empty())
        return false;
    for (size_t i = 0; i < m_pointStates.size() && i < m_visibility.size(); ++i)
        if (IsSelectedState(m_pointStates[i]) && (m_visibility[i] & visibleHidden) == 0)
            return false;
    return true;
}

// The selection itself is kept, so the same points can be shown again by a second call. Showing
// also brings back selected points that a thinning filter had removed, since their byte is
// overwritten.
void CQD_StripeGI::hideSelection(bool hide)
{
    if (m_pointStates.empty())
        return;
    if (m_visibility.empty())
        m_visibility.assign(m_pointStates.size(), 0);
    for (size_t i = 0; i < m_pointStates.size() && i < m_visibility.size(); ++i)
        if (IsSelectedState(m_pointStates[i]))
            m_visibility[i] = hide ? visibleHidden : visibleShown;
    pointsChanged();
}

void CQD_StripeGI::HideSelection(bool hide)
{
    if (m_stripe && m_stripe->GetFileFlags() != 0) {
        // A hidden file: showing its points again is all the item can do.
        for (uint8_t& v : m_visibility)
            if (v & visibleHidden)
                v = visibleShown;
        pointsChanged();
    } else {
        hideSelection(hide);
    }
    // The box depends on which points are visible, so it is dropped and GetBoundingBox builds it
    // anew even without a recompute request.
    m_boundingBox.reset();
}

// The argument is not used: both values bring back the user-hidden points, and only when the
// file's flags are set. Filtered points stay filtered.
void CQD_StripeGI::SetHidden(bool)
{
    if (!m_stripe || m_stripe->GetFileFlags() == 0)
        return;
    for (uint8_t& v : m_visibility)
        if (v & visibleHidden)
            v = visibleShown;
    pointsChanged();
}

// Must run before any write to m_visibility[i] with i below m, as it makes the array long enough;
// entries added are visible.
bool CQD_StripeGI::prepareThinning(size_t m)
{
    if (!m_visibility.empty() && m_visibility.size() >= m &&
        std::all_of(m_visibility.begin(), m_visibility.begin() + std::ptrdiff_t(m),
                    [](uint8_t v) { return v == visibleHidden; }))
        return false;
    if (m_visibility.size() < m)
        m_visibility.resize(m, 0);
    return true;
}

// Positions count from the stripe's first point, deleted ones included: step 3 on seven points
// keeps 0, 3 and 6. Earlier filtering and user hiding are wiped first, so step 1 simply shows all
// points that are not deleted. With onlySelected, unselected points stay visible.
void CQD_StripeGI::Decimate(int step, bool onlySelected)
{
    const size_t m = size_t(std::clamp<int32_t>(GetPointCount(), 0, int32_t(maxPoints)));
    if (!prepareThinning(m))
        return;
    std::fill(m_visibility.begin(), m_visibility.end(), uint8_t(0));
    pointsChanged();
    if (step == 1)
        return;
    for (size_t i = 0; i < m; ++i) {
        if (i < m_deleted.size() && m_deleted[i] != 0)
            continue;
        if (onlySelected && (i >= m_pointStates.size() || !IsSelectedState(m_pointStates[i])))
            continue;
        // A step of 0 or less filters every point considered, and testing it first avoids a
        // division by zero.
        if (step <= 0 || i % size_t(step) != 0)
            m_visibility[i] = visibleFiltered;
    }
}

// Candidates are first marked as filtered, then those that pass the gap test and, with a nonzero
// tolerance, the chordal filter are made visible again. Two zero distances undo an earlier filter
// and leave user-hidden points hidden.
void CQD_StripeGI::Filter(double chordalTolerance, double maximumDistance, double gapDistance, bool onlySelected)
{
    const size_t m = size_t(std::clamp<int32_t>(GetPointCount(), 0, int32_t(maxPoints)));
    if (!prepareThinning(m))
        return;
    pointsChanged();
    if (chordalTolerance == 0.0 && gapDistance == 0.0) {
        for (uint8_t& v : m_visibility)
            if (v & visibleFiltered)
                v = visibleShown;
        return;
    }
    // The points are those of the collected indexes, in their order, so that the k-th point
    // always belongs to the k-th collected index (hidden points and selections included).
    std::unique_ptr<CQD_ListPoint> all = GetStripePoints(false);
    if (!all || all->GetSize() == 0)
        return;
    std::vector<size_t> collected;
    if (!onlySelected)
        std::fill_n(m_visibility.begin(), std::min(m, m_visibility.size()), uint8_t(visibleFiltered));
    for (size_t i = 0; i < m && i < all->GetSize(); ++i) {
        if (i < m_deleted.size() && m_deleted[i] != 0)
            continue;
        if (onlySelected) {
            if (i >= m_pointStates.size() || !IsSelectedState(m_pointStates[i]))
                continue;
            m_visibility[i] = visibleFiltered;
        }
        collected.push_back(i);
    }
    if (collected.empty())
        return;
    CQD_ListPoint points(collected.size(), false);
    for (size_t index : collected) {
        const CQD_Point* p = all->GetAt(index);
        // The list takes ownership of what is added, so it gets copies, while the originals stay
        // with the list read from the stripe.
        points.Add(std::make_unique<CQD_CameraPoint>(p->x, p->y, p->z));
    }
    std::vector<bool> flags;
    points.MarkGaps(gapDistance, flags);
    CQD_ListPoint kept(collected.size(), false);
    std::vector<size_t> keptIndex;
    for (size_t k = 0; k < collected.size(); ++k) {
        if (flags[k]) {
            const CQD_Point* p = points.GetAt(k);
            kept.Add(std::make_unique<CQD_CameraPoint>(p->x, p->y, p->z));
            keptIndex.push_back(collected[k]);
            // Without a chordal tolerance the gap test has the last word. Otherwise the point
            // stays filtered until the chordal filter picks it.
            if (chordalTolerance == 0.0)
                m_visibility[collected[k]] = visibleShown;
        } else {
            m_visibility[collected[k]] = visibleFiltered;
        }
    }
    if (chordalTolerance != 0.0 && kept.GetSize() > 0) {
        std::vector<uint32_t> chordal;
        kept.ChordalFilter(chordalTolerance, maximumDistance, chordal);
        // The results are positions in the kept list and are mapped back through keptIndex. With
        // collected {0, 2, 3, 5} and flags {1, 0, 1, 1}, keptIndex is {0, 3, 5}, so results 0 and
        // 2 show points 0 and 5, while 2 and 3 stay filtered.
        for (uint32_t k : chordal)
            if (k < keptIndex.size())
                m_visibility[keptIndex[k]] = visibleShown;
    }
}
