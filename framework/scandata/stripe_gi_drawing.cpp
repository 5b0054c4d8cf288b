// CQD_StripeGI: drawing the stripe's valid points, whole, thinned while moving, highlighted and in red or white.
#include "framework/scandata/stripe_gi.h"

#include "framework/config/display_settings.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/gi_painter.h"
#include "framework/scandata/stripe.h"

#include <cmath>

namespace {

// Every s-th point while moving; a setting of 0 would never advance.
size_t movingStep()
{
    return CurrentDisplaySettings->MovingNbPoints > 0 ? CurrentDisplaySettings->MovingNbPoints : 1;
}

} // namespace

// The step counts packed valid points, not places in the stripe: with ten valid points and step 4,
// entries 0, 4 and 8 are drawn. A stripe without vectors ignores the step and draws them all.
// m_drawnCount holds the number of valid points in either case.
void CQD_StripeGI::drawValidItems(CQD_GIPainter& painter, size_t step)
{
    m_drawnCount = 0;
    // The result can be ignored because a failed fill leaves the filled count at 0, which is
    // tested below.
    FillDrawItems();
    QD_StripeDrawBuffers& buffers = QD_StripeDrawBuffers::Instance();
    m_drawnCount = uint32_t(buffers.filled);
    if (buffers.filled == 0)
        return;
    const float* items = buffers.items.data();
    // The colour is set in both forms, so that a stripe never takes the colour drawn last.
    if (m_stripe && m_stripe->GetOwnedList()) {
        painter.LitMaterial();
        painter.Color(m_color[0], m_color[1], m_color[2]);
        for (size_t i = 0; i < buffers.filled; i += step) {
            painter.Normal(items[6 * i + 3], items[6 * i + 4], items[6 * i + 5]);
            painter.Vertex(items + 6 * i);
        }
    } else {
        painter.Color(m_color[0], m_color[1], m_color[2]);
        // One zero normal serves the whole stripe and replaces the one left by a lit stripe drawn
        // before.
        painter.Normal(0, 0, 0);
        for (size_t i = 0; i < buffers.filled; ++i)
            painter.Vertex(items + 6 * i);
    }
    // The buffers are shared by all items, so they are handed back empty.
    buffers.filled = 0;
}

void CQD_StripeGI::Draw(CQD_GIPainter& painter) { drawValidItems(painter, 1); }

void CQD_StripeGI::DrawMoving(CQD_GIPainter& painter) { drawValidItems(painter, movingStep()); }

// Here the step runs over places in the stripe, before the selection test: with step 4, a selected
// point 4 is drawn and a selected point 5 is not.
void CQD_StripeGI::drawSelectedPoints(CQD_GIPainter& painter, const _S_fPoint* points, size_t n, size_t step)
{
    for (size_t i = 0; i < n && i < m_pointStates.size(); i += step) {
        if (!IsSelectedState(m_pointStates[i]) || !IsPointValid(i))
            continue;
        // Index 255 means no colour: the point keeps red.
        if (m_colorMapping && m_colorIndexes && m_colorIndexes[i] < 16)
            painter.Color(palette[m_colorIndexes[i]][0], palette[m_colorIndexes[i]][1], palette[m_colorIndexes[i]][2]);
        // The address of x is passed as the start of three floats, so x, y and z must lie next to
        // each other in the point.
        painter.Vertex(&points[i].x);
    }
}

void CQD_StripeGI::DrawHighlighted(CQD_GIPainter& painter)
{
    if (m_pointStates.empty())
        return;
    const _S_fPoint* points = nullptr;
    const uint32_t n = GetFloatPoints(&points);
    if (n == 0)
        return;
    // Fog is switched off only for mapped colours, which it would otherwise tint. The decision is
    // kept in a local so that the push and the pop below stay paired.
    const bool fogOff = m_colorMapping && CurrentDisplaySettings->glFog;
    if (fogOff)
        painter.PushFogOff();
    const float size = CurrentDisplaySettings->glPointSize;
    // The size is set outside the BeginPoints and EndPoints pair, since OpenGL does not accept a
    // point size change inside a primitive. It is put back afterwards for whatever is drawn next.
    painter.PointSize(2 * size);
    painter.Color(1, 0, 0);
    painter.BeginPoints();
    drawSelectedPoints(painter, points, n, 1);
    painter.EndPoints();
    painter.PointSize(size);
    if (fogOff)
        painter.PopAttributes();
}

void CQD_StripeGI::DrawHighlightedMoving(CQD_GIPainter& painter)
{
    if (m_pointStates.empty())
        return;
    const _S_fPoint* points = nullptr;
    const uint32_t n = GetFloatPoints(&points);
    if (n == 0)
        return;
    const QD_DisplaySettings& display = *CurrentDisplaySettings;
    // The square root makes the area of a drawn point grow with the number of points it stands
    // for. With 4 for points, 9 for stripes and a point size of 1.5, the size is 6 * 1.5 = 9.
    const float size = display.MovingBiggerPoints
                           ? std::sqrt(float(display.MovingNbPoints) * float(display.MovingNbStripes)) * display.glPointSize
                           : 2 * display.glPointSize;
    painter.PointSize(size);
    painter.Color(1, 0, 0);
    painter.BeginPoints();
    drawSelectedPoints(painter, points, n, movingStep());
    painter.EndPoints();
    painter.PointSize(display.glPointSize);
}

namespace {

// Deleted, hidden and filtered points are drawn as well, because the item's state arrays are not
// consulted, and the maxPoints limit does not apply. The drawn count is cleared first, so it reads
// 0 when there is no stripe or no list.
void drawAllPoints(CQD_Stripe* stripe, CQD_GIPainter& painter, float r, float g, float b, uint32_t& drawn)
{
    drawn = 0;
    if (!stripe)
        return;
    stripe->ClearPointCount();
    std::unique_ptr<CQD_ListPoint> points = stripe->GetPoints();
    if (!points)
        return;
    const CQD_ListPoint* vectors = stripe->GetOwnedList();
    if (vectors)
        painter.LitMaterial();
    painter.Color(r, g, b);
    drawn = uint32_t(points->GetSize());
    for (size_t i = 0; i < points->GetSize(); ++i) {
        // A vector whose x is -2 or less is not passed on, nor is there one past the end of the
        // list; such a point is drawn with the normal set last.
        if (vectors && i < vectors->GetSize() && vectors->GetAt(i)->x > -2) {
            const CQD_Point* v = vectors->GetAt(i);
            painter.Normal(float(v->x), float(v->y), float(v->z));
        }
        const CQD_Point* p = points->GetAt(i);
        painter.Vertex(p->x, p->y, p->z);
    }
}

} // namespace

void CQD_StripeGI::DrawPointsRed(CQD_GIPainter& painter) { drawAllPoints(m_stripe, painter, 1, 0, 0, m_drawnCount); }

void CQD_StripeGI::DrawPointsWhite(CQD_GIPainter& painter) { drawAllPoints(m_stripe, painter, 1, 1, 1, m_drawnCount); }
