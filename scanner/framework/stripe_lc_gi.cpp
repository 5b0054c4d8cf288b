// CQD_StripeLCGI: the image-point item: flat drawing and the stripe items' selection over (column, line).
#include "scanner/framework/stripe_lc_gi.h"

#include "framework/geometry/qd_list_lc.h"
#include "framework/scandata/gi_painter.h"
#include "framework/scandata/stripe.h"

#include <algorithm>

// Draws one laser line as flat image points while reusing the selection and deletion states of the
// stripe items. The caller fills Points() and then calls PointsChanged, which copies them into
// m_floats as (column, line, 0) triples. Counting and drawing work from that copy, so edits to the
// points stay unseen until the next PointsChanged.
CQD_StripeLCGI::CQD_StripeLCGI(std::unique_ptr<CQD_Stripe> stripe)
    : CQD_StripeGI(nullptr), m_ownedStripe(std::move(stripe)), m_points(std::make_unique<CQD_ListLC>())
{
}

CQD_StripeLCGI::~CQD_StripeLCGI() = default;

void CQD_StripeLCGI::PointsChanged()
{
    // Points beyond maxPoints are dropped from the copy, so GetPointCount can be lower than the
    // list's size.
    const size_t n = std::min(m_points->GetSize(), maxPoints);
    // Three floats per point: 2 points give 6 floats, the second starting at index 3.
    m_floats.resize(3 * n);
    for (size_t i = 0; i < n; ++i) {
        const _S_point_lc& p = m_points->GetAt(i);
        m_floats[3 * i] = p.column;
        m_floats[3 * i + 1] = p.line;
        m_floats[3 * i + 2] = 0.0f;
    }
    pointsChanged();
}

int32_t CQD_StripeLCGI::GetPointCount() { return int32_t(m_floats.size() / 3); }

// The buffer belongs to the item and may move at the next PointsChanged; it is null when there are
// no points.
uint32_t CQD_StripeLCGI::GetFloatPoints(const _S_fPoint** buffer)
{
    *buffer = m_floats.empty() ? nullptr : reinterpret_cast<const _S_fPoint*>(m_floats.data());
    return uint32_t(m_floats.size() / 3);
}

void CQD_StripeLCGI::Draw(CQD_GIPainter& painter)
{
    // m_rest is a member reused as scratch space, so repeated draws need not allocate afresh.
    m_rest.clear();
    const size_t n = m_floats.size() / 3;
    for (size_t i = 0; i < n; ++i)
        if (IsPointValid(i))
            m_rest.insert(m_rest.end(), m_floats.begin() + std::ptrdiff_t(3 * i), m_floats.begin() + std::ptrdiff_t(3 * i + 3));
    m_drawnCount = uint32_t(m_rest.size() / 3);
    painter.PointSize(1);
    painter.Color(m_color[0], m_color[1], m_color[2]);
    painter.DrawPoints(m_rest.data(), m_rest.size() / 3, 3, nullptr);
}

void CQD_StripeLCGI::DrawHighlighted(CQD_GIPainter& painter)
{
    // Reset first, so the early return without point states reports nothing drawn.
    m_drawnCount = 0;
    if (m_pointStates.empty())
        return;
    m_red.clear();
    m_rest.clear();
    const size_t n = m_floats.size() / 3;
    for (size_t i = 0; i < n; ++i) {
        if (!IsPointValid(i))
            continue;
        // The states may be fewer than the points; a point without one counts as unselected.
        std::vector<float>& to = (i < m_pointStates.size() && IsSelectedState(m_pointStates[i])) ? m_red : m_rest;
        to.insert(to.end(), m_floats.begin() + std::ptrdiff_t(3 * i), m_floats.begin() + std::ptrdiff_t(3 * i + 3));
    }
    painter.PointSize(2);
    painter.Color(1, 0, 0);
    painter.DrawPoints(m_red.data(), m_red.size() / 3, 3, nullptr);
    painter.PointSize(1);
    painter.Color(m_color[0], m_color[1], m_color[2]);
    painter.DrawPoints(m_rest.data(), m_rest.size() / 3, 3, nullptr);
    // With 10 points, 2 invalid and 3 selected, 9 red and 15 other floats give 8 drawn.
    m_drawnCount = uint32_t((m_red.size() + m_rest.size()) / 3);
}

bool CQD_StripeLCGI::IsHidden()
{
    // The empty test is needed because all_of is true on an empty range, which would hide an item
    // with no deletion marks.
    return !m_deleted.empty() && std::all_of(m_deleted.begin(), m_deleted.end(), [](uint8_t d) { return d != 0; });
}
