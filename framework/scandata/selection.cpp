// CQD_Selection: the frozen frame and the containment tests of a selection.
#include "framework/scandata/selection.h"

#include "framework/config/config_settings.h"
#include "platform/log.h"

// Records one selection gesture as a mode, a pixel rectangle and, for a lasso, a region, together
// with the view frame at that moment. Later tests project points through this stored frame, so
// they do not follow the view when it moves. One of the Set methods must run first, since mode
// none contains no point. The inside or outside choice is read from the settings here and again at
// each Set call.
CQD_Selection::CQD_Selection() : m_selectInside(QD_GetConfigSelectIn()) {}

// The region is held by unique_ptr and cannot be shared, so it is built anew from the polygon.
// This relies on m_polygon being declared before m_region, as members are initialised in that
// order.
CQD_Selection::CQD_Selection(const CQD_Selection& other)
    : m_frame(other.m_frame), m_owner(other.m_owner), m_add(other.m_add), m_alt(other.m_alt),
      m_polygon(other.m_polygon), m_mode(other.m_mode), m_rect(other.m_rect), m_region(m_polygon.CreateRegion()),
      m_firstPoint(other.m_firstPoint), m_tolerance(other.m_tolerance), m_selectInside(other.m_selectInside),
      m_ctrlSelection(other.m_ctrlSelection)
{
}

CQD_Selection& CQD_Selection::operator=(const CQD_Selection& other)
{
    if (this != &other) {
        m_frame = other.m_frame;
        m_owner = other.m_owner;
        m_add = other.m_add;
        m_alt = other.m_alt;
        m_polygon = other.m_polygon;
        m_mode = other.m_mode;
        m_rect = other.m_rect;
        // Must follow the polygon's assignment, or the region would keep the old outline.
        m_region = m_polygon.CreateRegion();
        m_firstPoint = other.m_firstPoint;
        m_tolerance = other.m_tolerance;
        m_selectInside = other.m_selectInside;
        m_ctrlSelection = other.m_ctrlSelection;
    }
    return *this;
}

CQD_Selection::~CQD_Selection() = default;

void CQD_Selection::setCommon(void* owner, const QD_ViewFrame& frame, unsigned buttonFlags, bool alt,
                              bool ctrlSelection)
{
    m_owner = owner;
    m_frame = frame;
    m_add = (buttonFlags & QD_MK_CONTROL) != 0;
    m_alt = alt;
    m_ctrlSelection = ctrlSelection;
    // Kept with the selection, so a later change of the setting does not alter the tests of this
    // one.
    m_selectInside = QD_GetConfigSelectIn();
}

void CQD_Selection::SetRectangle(void* owner, const QD_ViewFrame& frame, const QD_PixelRect& rect,
                                 unsigned buttonFlags, bool alt, bool ctrlSelection)
{
    // The polygon and region of an earlier lasso stay in place, but the tests look at the region
    // in lasso mode only.
    m_mode = modeRectangle;
    m_rect = rect;
    m_firstPoint = {rect.left, rect.top};
    setCommon(owner, frame, buttonFlags, alt, ctrlSelection);
}

void CQD_Selection::SetPoint(void* owner, const QD_ViewFrame& frame, QD_PixelPoint point, bool doubleClick,
                             unsigned buttonFlags, bool alt, bool ctrlSelection)
{
    m_mode = doubleClick ? modeDoubleClick : modeClick;
    // A click at (10, 20) gives the rectangle 8, 18, 12, 22.
    m_rect = {point.x - 2, point.y - 2, point.x + 2, point.y + 2};
    m_firstPoint = point;
    setCommon(owner, frame, buttonFlags, alt, ctrlSelection);
}

void CQD_Selection::SetPolygon(void* owner, const QD_ViewFrame& frame, const CQD_DrawPoly& polygon,
                               unsigned buttonFlags, bool alt, bool ctrlSelection)
{
    m_mode = modeLasso;
    m_region = polygon.CreateRegion();
    m_polygon = polygon;
    // The enclosing rectangle serves as a quick first test before the region is asked.
    m_rect = polygon.GetRect();
    m_firstPoint = polygon.GetPoint(0);
    setCommon(owner, frame, buttonFlags, alt, ctrlSelection);
}

bool CQD_Selection::Contains(QD_PixelPoint p) const
{
    switch (m_mode) {
    case modeRectangle:
        // Comparing with the flag covers both choices: a point outside gives false == false, so it
        // is contained when selecting outside.
        return m_rect.Contains(p) == m_selectInside;
    case modeClick:
    case modeDoubleClick:
        // A pick ignores the inside or outside choice.
        return m_rect.Contains(p);
    case modeLasso: {
        // Without a region no point is inside, so selecting inside finds nothing and selecting
        // outside takes every point.
        const bool inside = m_rect.Contains(p) && m_region && m_region->Contains(p);
        return inside == m_selectInside;
    }
    default:
        return false;
    }
}

bool CQD_Selection::Contains(double x, double y, double z) const
{
    QD_PixelPoint p;
    // The projection is tested first, so a point without a pixel is left out even when selecting
    // outside.
    return ProjectToPixel(x, y, z, p) && Contains(p);
}

bool CQD_Selection::TestRectangle(const QD_PixelRect& r) const
{
    if (m_mode == modeLasso)
        return (m_region && m_region->Intersects(r)) == m_selectInside;
    // With a selection from (10, 10) to (20, 20), a rectangle from (0, 0) to (100, 100) holds all
    // four corners and gives false; one starting at (15, 15) misses the first corner and gives
    // true. The inside choice plays no part here.
    return !(r.Contains({m_rect.left, m_rect.top}) && r.Contains({m_rect.right, m_rect.top}) &&
             r.Contains({m_rect.left, m_rect.bottom}) && r.Contains({m_rect.right, m_rect.bottom}));
}

void CQD_Selection::Dump() const
{
    platform::log("%d %d %d %d\n", m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
}
