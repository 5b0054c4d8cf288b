// CQD_DialogViewPositioning: adding and drawing the measured lines, selection, arrows, menu and commands.
#include "framework/ui/dialog_view_positioning.h"

#include "framework/ui/gl_view.h"
#include "framework/ui/trackball.h"
#include "framework/config/config_settings.h"
#include "framework/config/display_settings.h"
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/scandata/selection.h"
#include "framework/scandata/stripe_xyz_gi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

#include <GL/gl.h>

#include <stdexcept>
#include <vector>

// Collects measured point lines as stripes in two lists, one per camera, and shows them in an
// OpenGL view with axes, fog and selection. Sensor points are split by camera tag, transformed,
// optionally filtered by distance and stored; a new stripe can be drawn at once, while OnPaint
// redraws the whole frame. The view box, taken from the first stripe or rebuilt by RecomputeBox,
// sets the centre and extent of the view. Selection, arrow steps and deletion act on list 0 alone.
// A recursive mutex guards changes to the lists, the box and m_lastAdded, a plain pointer that
// must be cleared before its stripe is destroyed.
CQD_DialogViewPositioning::CQD_DialogViewPositioning(QWidget* parent) : CQD_DialogView(true, parent)
{
    const QD_DisplaySettings& display = *CurrentDisplaySettings;
    pointSize = display.glPointSize;
    // The packed colour is split from the lowest byte upwards and scaled to 0..1: 0x0080FF gives
    // 1.0, 0.502 and 0.
    stripeColor[0] = float(display.glStripeColor & 0xFF) / 255.0f;
    stripeColor[1] = float((display.glStripeColor >> 8) & 0xFF) / 255.0f;
    stripeColor[2] = float((display.glStripeColor >> 16) & 0xFF) / 255.0f;
}

CQD_DialogViewPositioning::~CQD_DialogViewPositioning() = default;

void CQD_DialogViewPositioning::initializeGL()
{
    // The base goes first, because setupForBox does nothing while GetGL() is still null.
    CQD_DialogView::initializeGL();
    // Lines added before the view had its context keep their volume.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    setupForBox();
}

// Half the diagonal is the distance from the box centre to a corner, so the extent covers the box
// in every rotation. Without a box or a GL object the call has no effect. The GL context must
// already be current.
void CQD_DialogViewPositioning::setupForBox()
{
    if (m_viewBox && GetGL())
        GetGL()->SetupView(width(), height(), float(m_viewBox->Diagonal() / 2), false);
}

void CQD_DialogViewPositioning::repaintOwner()
{
    if (m_repaintWindow)
        m_repaintWindow->update();
    Invalidate();
}

// Splits one mixed line into a line per camera and hands each to AddStripe with the same pose and
// mounting, so one call adds at most two stripes.
void CQD_DialogViewPositioning::AddCameraStripes(const CQD_ListPoint& sensorPoints, const double pose[16],
                                                 const CQD_Matrix& mounting, bool paintNow, bool distanceFilter,
                                                 double sphereDiameter)
{
    std::vector<CQD_CameraPoint> cameras[2];
    for (size_t k = 0; k < sensorPoints.GetSize(); ++k) {
        const CQD_Point* p = sensorPoints.GetAt(k);
        const auto* tagged = dynamic_cast<const CQD_CameraPoint*>(p);
        const uint8_t tag = tagged ? tagged->tag : uint8_t(1);
        // Tag 2 goes to camera 1 and every other tag to camera 0. Points that carry no tag count
        // as tag 1 and so land in camera 0 too.
        cameras[tag == 2 ? 1 : 0].emplace_back(p->x, p->y, p->z, tag);
    }
    for (int camera = 0; camera < 2; ++camera) {
        CQD_ListPoint own(cameras[camera].size(), true);
        for (size_t k = 0; k < cameras[camera].size(); ++k)
            CQD_CameraPoint::Copy(own.GetBlock()[k], cameras[camera][k]);
        AddStripe(&own, pose, camera, mounting, paintNow, distanceFilter, sphereDiameter);
    }
}

void CQD_DialogViewPositioning::AddStripe(const CQD_ListPoint* sensorPoints, const double pose[16], int camera,
                                          const CQD_Matrix& mounting, bool paintNow, bool distanceFilter,
                                          double sphereDiameter)
{
    // A camera that saw no point of the line arrives here with an empty list and gets no stripe.
    if (!sensorPoints || sensorPoints->GetSize() == 0 || camera < 0 || camera > 1)
        return;
    auto item = std::make_unique<CQD_StripeXYZGI>();
    const CQD_Matrix poseMatrix(pose);
    item->SetMatrix(poseMatrix);
    if (camera == 0)
        item->SetColor(120.0f / 255.0f, 140.0f / 255.0f, 160.0f / 255.0f);
    else
        item->SetColor(0.1f, 0.1f, 0.1f);
    // The points are stored already transformed by pose and mounting together, whereas the item's
    // own matrix is the pose alone.
    const CQD_Matrix transform = poseMatrix * mounting;
    // The limit is the sphere's radius plus 30 percent: a diameter of 30 gives 15 * 1.3 = 19.5.
    const double limit = sphereDiameter * 0.5 * 1.3;
    std::vector<CQD_CameraPoint> kept;
    kept.reserve(sensorPoints->GetSize());
    for (size_t i = 0; i < sensorPoints->GetSize(); ++i) {
        const CQD_Point* p = sensorPoints->GetAt(i);
        const auto* cameraPoint = dynamic_cast<const CQD_CameraPoint*>(p);
        CQD_CameraPoint copy(p->x, p->y, p->z, cameraPoint ? cameraPoint->tag : uint8_t(1));
        transform.Apply(copy);
        // The distance is measured after the transform, from the origin of the target coordinates.
        // The negated comparison also drops points exactly on the limit and those whose distance
        // is not a number.
        if (distanceFilter && !(copy.Distance(CQD_Point(0, 0, 0)) < limit))
            continue;
        kept.push_back(copy);
    }
    // One block for the whole line.
    auto points = std::make_unique<CQD_ListPoint>(kept.size(), true);
    for (size_t i = 0; i < kept.size(); ++i)
        CQD_CameraPoint::Copy(points->GetBlock()[i], kept[i]);
    item->SetPoints(std::move(points));

    // The lock is taken only now, since the work so far touched nothing but local data.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int recompute = 0;
    // Only a stripe that finds no box defines one, widened by half its diagonal to leave room for
    // the stripes that follow. Later stripes leave the box alone, so the view doesn't jump while
    // lines come in.
    if (!m_viewBox) {
        if (const CQD_Box* box = item->GetBoundingBox(&recompute)) {
            m_viewBox = std::make_unique<CQD_Box>(*box);
            m_viewBox->Inflate(box->Diagonal() / 2);
            if (GetGL() && MakeCurrent())
                setupForBox();
        }
    }
    // The raw pointer stays good after the move: the list owns the item on the heap, and growing
    // the vector moves only the owning pointers.
    CQD_StripeXYZGI* added = item.get();
    m_lists[camera].push_back(std::move(item));
    if (!paintNow)
        return;
    CQD_GL* gl = GetGL();
    // With no context to draw in, the stripe is still remembered, so that the next immediate draw
    // can show it as the previous one.
    if (!gl || !MakeCurrent()) {
        m_lastAdded = added;
        return;
    }
    gl->BeginDraw(false, true);
    // Points drawn again at the same depth must pass the test, or the previous stripe could not
    // change from white to red; GL_LESS would reject them.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    if (m_viewBox) {
        const CQD_Point c = m_viewBox->GetCentre();
        glTranslated(-c.x, -c.y, -c.z);
        gl->DrawAxes(c.x, c.y, c.z, m_viewBox->Diagonal(), true);
    }
    // Invalid points are left out by copying the valid ones into a packed array of three floats
    // each, which is why the stride is 3 and the count is the size divided by 3.
    auto drawValid = [this](CQD_StripeXYZGI* it, float r, float g, float b) {
        const _S_fPoint* floats = nullptr;
        const uint32_t n = it->GetFloatPoints(&floats);
        std::vector<float> valid;
        valid.reserve(3 * n);
        for (uint32_t i = 0; i < n; ++i)
            if (it->IsPointValid(i))
                valid.insert(valid.end(), {floats[i].x, floats[i].y, floats[i].z});
        m_painter.Color(r, g, b);
        m_painter.DrawPoints(valid.data(), valid.size() / 3, 3, nullptr);
    };
    // The previous stripe turns red and the new one is white, so the latest line stands out until
    // the next full paint.
    if (m_lastAdded)
        drawValid(m_lastAdded, 1, 0, 0);
    drawValid(added, 1, 1, 1);
    glEnable(GL_LIGHTING);
    gl->EndDraw();
    m_lastAdded = added;
    Present();
}

// Takes points that are stored as given: no transform, filter or drawing happens here. The view
// box isn't touched either, so RecomputeBox has to follow before the view can frame the loaded
// stripes.
void CQD_DialogViewPositioning::AddLoadedStripe(int list, std::unique_ptr<CQD_ListPoint> points,
                                                const CQD_Matrix& matrix)
{
    if (!points || list < 0 || list > 1)
        return;
    auto item = std::make_unique<CQD_StripeXYZGI>();
    item->SetMatrix(matrix);
    if (list == 0)
        item->SetColor(120.0f / 255.0f, 140.0f / 255.0f, 160.0f / 255.0f);
    else
        item->SetColor(0.1f, 0.1f, 0.1f);
    item->SetPoints(std::move(points));
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_lists[list].push_back(std::move(item));
}

void CQD_DialogViewPositioning::ClearList(int list)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // The pointer must be dropped before clear() destroys the stripe, or the next immediate
        // draw would use freed memory.
        for (const auto& item : m_lists[list])
            if (item.get() == m_lastAdded)
                m_lastAdded = nullptr;
        m_lists[list].clear();
    }
    // Paint runs after the inner scope has released the lock. The view box is kept, so the framing
    // stays as it was.
    Paint();
}

// Returns to the starting state: both lists are empty and shown again, and with the box gone the
// next stripe from AddStripe defines a new one.
void CQD_DialogViewPositioning::ClearAll()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_lists[0].clear();
        m_lists[1].clear();
        m_hidden[0] = m_hidden[1] = false;
        m_lastAdded = nullptr;
        m_viewBox.reset();
    }
    Paint();
}

// Throws for a bad list or position; the list is tested first, so m_lists is never indexed out of
// range. The list keeps ownership, and the pointer is good only until that stripe is removed.
CQD_StripeXYZGI* CQD_DialogViewPositioning::GetItem(int list, size_t position)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (list < 0 || list > 1 || position >= m_lists[list].size())
        throw std::invalid_argument("array index out of range");
    return m_lists[list][position].get();
}

size_t CQD_DialogViewPositioning::GetCount(int list)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_lists[list].size();
}

// Changes the flag only. RecomputeBox leaves hidden lists out, so the box and the image follow
// only after a call to it and a repaint.
void CQD_DialogViewPositioning::SetListHidden(int list, bool hidden)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_hidden[list] = hidden;
}

void CQD_DialogViewPositioning::SetAcquisitionMarker(int marker)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_acquisitionMarker = marker;
}

// Rebuilds the box as the union of the boxes of all stripes in the lists that aren't hidden,
// without the margin AddStripe adds. Stripes without a box are skipped; if none has one, the view
// is left with no box.
void CQD_DialogViewPositioning::RecomputeBox()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_viewBox.reset();
    const int recompute = 0;
    for (int l = 0; l < 2; ++l) {
        if (m_hidden[l])
            continue;
        for (const auto& item : m_lists[l]) {
            const CQD_Box* box = item->GetBoundingBox(&recompute);
            if (!box)
                continue;
            if (!m_viewBox)
                m_viewBox = std::make_unique<CQD_Box>(*box);
            else
                m_viewBox->AddBox(*box);
        }
    }
    if (m_viewBox && GetGL() && MakeCurrent())
        setupForBox();
}

// Needs a GL object and a current context, as PaintNow checks before calling. The lock is held for
// the whole frame, so no stripe can be added or removed while the lists are being drawn.
void CQD_DialogViewPositioning::OnPaint()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CQD_GL* gl = GetGL();
    const QD_DisplaySettings& display = *CurrentDisplaySettings;
    const uint32_t background = display.glBackGround;
    gl->SetBackgroundColor(uint8_t(background & 0xFF), uint8_t((background >> 8) & 0xFF),
                           uint8_t((background >> 16) & 0xFF));
    gl->SetGradient(display.glGradient != 0);
    gl->BeginDraw(true, false);
    glDisable(GL_LIGHTING);
    double d = 0;
    if (m_viewBox) {
        d = m_viewBox->Diagonal();
        // Moved back along the viewing direction, so that the depth range holds the whole box.
        CQD_Matrix current;
        glGetDoublev(GL_MODELVIEW_MATRIX, current.m);
        CQD_Matrix inverse = current;
        // The third column of the inverse is the eye's z axis in model coordinates. Translating by
        // c times that column therefore shifts the scene by c along the eye's z axis, whatever the
        // rotation.
        inverse.Invert();
        const double scale = gl->GetScale();
        // The shift shrinks with the square of the scale: a diagonal of 200 gives -100 at scale 1
        // and -25 at scale 2.
        const double c = -d / (2 * scale * scale);
        glTranslated(c * inverse.m[8], c * inverse.m[9], c * inverse.m[10]);
        // OpenGL applies the last translation to the points first, so the box centre goes to the
        // origin before the scene is moved back and rotated.
        const CQD_Point centre = m_viewBox->GetCentre();
        glTranslated(-centre.x, -centre.y, -centre.z);
        gl->DrawAxes(centre.x, centre.y, centre.z, d, true);
    }
    // Fog needs the box because its end depends on the diagonal: 200 at scale 1 ends at 260. It is
    // switched on after the axes are drawn, so they don't fade with the stripes.
    const bool fog = display.glFog && m_viewBox;
    if (fog) {
        const float colour[4] = {0, 0, 0, 1};
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogfv(GL_FOG_COLOR, colour);
        glHint(GL_FOG_HINT, GL_DONT_CARE);
        glFogf(GL_FOG_START, 0.0f);
        glFogf(GL_FOG_END, float(d * gl->GetScale() * 1.3));
    }
    // A setting of 0 becomes 1, since a step of 0 would never end the loop below. With 5, stripes
    // 0, 5, 10 and so on are drawn during movement.
    const size_t every = display.MovingNbStripes > 0 ? display.MovingNbStripes : 1;
    for (int l = 0; l < 2; ++l) {
        if (m_hidden[l])
            continue;
        const List& list = m_lists[l];
        if (gl->IsMoving()) {
            for (size_t i = 0; i < list.size(); i += every) {
                if (list[i]->IsSelected())
                    list[i]->DrawHighlightedMoving(m_painter);
                else
                    list[i]->DrawMoving(m_painter);
            }
        } else {
            for (const auto& item : list) {
                if (item->IsSelected())
                    item->DrawHighlighted(m_painter);
                else
                    item->Draw(m_painter);
            }
        }
    }
    if (fog)
        glDisable(GL_FOG);
    glEnable(GL_LIGHTING);
    gl->EndDraw();
}

// Returns true when something was selected before or is selected now, so clearing an old selection
// counts as a change too. A selection that doesn't add clears the old one even if a hidden list
// then prevents a new one.
bool CQD_DialogViewPositioning::ApplySelection(const CQD_Selection& s)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    List& list = m_lists[0];
    bool had = false;
    if (!s.IsAdding()) {
        for (const auto& item : list) {
            had = had || item->IsSelected();
            item->SetSelected(false);
        }
    } else if (!anyListHidden()) {
        for (const auto& item : list)
            had = had || item->IsSelected();
    }
    bool set = false;
    if (!list.empty() && !anyListHidden()) {
        if (s.GetMode() == CQD_Selection::modeRectangle || s.GetMode() == CQD_Selection::modeLasso) {
            // SelectInRegion stands before the || so that it runs for every stripe; the other way
            // round, the first hit would skip the rest.
            for (const auto& item : list)
                set = item->SelectInRegion(s) || set;
        } else if (s.GetMode() == CQD_Selection::modeClick || s.GetMode() == CQD_Selection::modeDoubleClick) {
            // A click selects in one stripe at most: the first in list order that accepts the
            // pick.
            for (const auto& item : list)
                if (item->PickPoint(s)) {
                    set = true;
                    break;
                }
        }
    }
    return had || set;
}

// Steps from point to point within one stripe. Nothing happens without a selected, visible stripe,
// and the repaint waits until the lock is released.
void CQD_DialogViewPositioning::stepVertical(bool down, bool extend)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        List& list = m_lists[0];
        if (anyListHidden() || list.empty())
            return;
        CQD_StripeXYZGI* target = nullptr;
        // There is no break, so with several stripes selected the last one in the list is the one
        // that steps.
        for (const auto& item : list)
            if (!item->IsHidden() && item->IsSelected())
                target = item.get();
        if (!target)
            return;
        if (down)
            target->SelectNextPoint(extend);
        else
            target->SelectPreviousPoint(extend);
    }
    repaintOwner();
}

void CQD_DialogViewPositioning::ArrowUp(bool extend) { stepVertical(false, extend); }
void CQD_DialogViewPositioning::ArrowDown(bool extend) { stepVertical(true, extend); }

// Moves the selection to a neighbouring stripe, or with extend adds that neighbour to it. Hidden
// stripes are passed over and the ends of the list are joined.
void CQD_DialogViewPositioning::stepSideways(bool forward, bool extend)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        List& list = m_lists[0];
        if (anyListHidden() || list.empty())
            return;
        const size_t n = list.size();
        auto eligible = [&](size_t i) { return !list[i]->IsHidden(); };
        size_t a = n;
        for (size_t k = 0; k < n; ++k) {
            // The search starts at the leading edge of the selection: the highest selected index
            // going forward, the lowest going back. With 1 and 3 selected, forward starts from 3
            // and backward from 1.
            const size_t i = forward ? n - 1 - k : k;
            if (eligible(i) && list[i]->IsSelected()) {
                a = i;
                break;
            }
        }
        if (a == n)
            return;
        if (!extend)
            for (size_t i = 0; i < n; ++i)
                if (eligible(i))
                    list[i]->SetSelected(false);
        // Running up to n brings the search back to the start, so a lone visible stripe that was
        // just deselected is selected again. When extending with all visible stripes selected,
        // nothing is found and no repaint follows.
        for (size_t k = 1; k <= n; ++k) {
            // Adding n before subtracting keeps the unsigned index from going below zero: with n =
            // 5 and a = 0, the first step back is (0 + 5 - 1) % 5 = 4.
            const size_t i = forward ? (a + k) % n : (a + n - k) % n;
            if (eligible(i) && !list[i]->IsSelected()) {
                list[i]->SetSelected(true);
                changed = list[i]->IsSelected();
                break;
            }
        }
    }
    if (changed)
        repaintOwner();
}

void CQD_DialogViewPositioning::ArrowLeft(bool extend) { stepSideways(false, extend); }
void CQD_DialogViewPositioning::ArrowRight(bool extend) { stepSideways(true, extend); }

void CQD_DialogViewPositioning::OnCommand(int command)
{
    CQD_GL* gl = GetGL();
    CQD_TrackBall* ball = GetTrackBall();
    // Sets the view and the trackball together, so that the next drag starts from the orientation
    // on screen.
    auto view = [&](int number, double p1x, double p1y, double p2x, double p2y) {
        if (gl)
            gl->SetStandardView(number);
        if (ball)
            ball->SetFromPoints(p1x, p1y, p2x, p2y);
        Invalidate();
    };
    switch (command) {
    case commandFitAll:
        if (gl && m_viewBox)
            gl->FitBox(m_viewBox.get());
        break;
    case commandDelete: {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        List& list = m_lists[0];
        // The index advances only when the stripe stays, because erase moves the next one into the
        // same place. A stripe goes when DeleteSelection returns true; otherwise it is kept and
        // just deselected.
        for (size_t i = 0; i < list.size();) {
            if (!list[i]->IsSelected()) {
                ++i;
                continue;
            }
            if (list[i]->DeleteSelection()) {
                if (list[i].get() == m_lastAdded)
                    m_lastAdded = nullptr;
                list.erase(list.begin() + std::ptrdiff_t(i));
            } else {
                list[i]->SetSelected(false);
                ++i;
            }
        }
        // RecomputeBox takes m_lock again on the same thread, which works only because the mutex
        // is recursive.
        RecomputeBox();
        repaintOwner();
        break;
    }
    case commandLasso:
        // The mode is kept in the configuration, not in the view; CreateContextMenu reads it back
        // for its check marks, where 3 is lasso and 0 is rectangle.
        QD_SetConfigSelectMode(3);
        break;
    case commandRectangle:
        QD_SetConfigSelectMode(0);
        break;
    case commandView3D:
        if (gl)
            gl->SetStandardView(0);
        if (ball)
            ball->SetRotation(standardRotation[0], standardRotation[1], standardRotation[2], standardRotation[3]);
        Invalidate();
        break;
    case commandViewTop:
        view(1, 0, 0, 0, 0);
        break;
    case commandViewBottom:
        view(2, 0, 1, 0, -1);
        break;
    case commandViewLeft:
        view(4, 0, 0, -1, 0);
        break;
    case commandViewRight:
        view(3, 0, 0, 1, 0);
        break;
    case commandViewFront:
        view(5, 0, -1, 0, 0);
        break;
    case commandViewBack:
        view(6, 0, 1, 0, 0);
        break;
    default:
        break;
    }
}

void CQD_DialogViewPositioning::OnKeyDown(int key, int repeatCount)
{
    // Only a repeat count of 1 acts, so holding the key down doesn't delete or fit again and
    // again.
    if (key == keyDelete && repeatCount == 1) {
        OnCommand(commandDelete);
        if (m_scanningDialog) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            // sendEvent delivers at once and doesn't take ownership, so the event can live on the
            // stack. The dialog gets the key after the stripes here have been deleted.
            QApplication::sendEvent(m_scanningDialog, &press);
        }
    } else if (key == keyF4 && repeatCount == 1) {
        OnCommand(commandFitAll);
    }
    CQD_DialogView::OnKeyDown(key, repeatCount);
}

// The caller owns the menu, and the submenus belong to it. Its actions call back into this view,
// so the menu must not outlive the view. Whether Delete is enabled and which mode is checked are
// fixed at the time of creation.
std::unique_ptr<QMenu> CQD_DialogViewPositioning::CreateContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    auto add = [this](QMenu* m, const QString& text, int command) {
        QAction* action = m->addAction(text, [this, command] { OnCommand(command); });
        action->setData(command);
        return action;
    };
    // Translates at run time; QT_TRANSLATE_NOOP only marks the literals for extraction, so its
    // context must be the same name as here.
    auto text = [](const char* source) { return QCoreApplication::translate("CQD_DialogViewPositioning", source); };
    add(menu.get(), text(QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "&Fit All\tF4")), commandFitAll);
    QAction* remove = add(menu.get(), text(QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "&Delete\tDel")), commandDelete);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        bool picked = false;
        for (const auto& item : m_lists[0])
            picked = picked || item->IsSelected();
        remove->setEnabled(picked);
    }
    QMenu* selection = menu->addMenu(text(QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "Selection")));
    const int mode = QD_GetConfigSelectMode();
    QAction* lasso = add(selection, text(QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "Lasso")), commandLasso);
    QAction* rectangle = add(selection, text(QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "Rectangle")), commandRectangle);
    lasso->setCheckable(true);
    rectangle->setCheckable(true);
    lasso->setChecked(mode == 3);
    rectangle->setChecked(mode == 0);
    QMenu* views = menu->addMenu(text(QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "View")));
    const char* names[] = {QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "3D"),
                           QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "Top"),
                           QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "Bottom"),
                           QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "Left"),
                           QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "Right"),
                           QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "Front"),
                           QT_TRANSLATE_NOOP("CQD_DialogViewPositioning", "Back")};
    // The command is computed from the position, so the view commands must have consecutive values
    // from commandView3D on, in the order of names.
    for (int i = 0; i < 7; ++i)
        add(views, text(names[i]), commandView3D + i);
    return menu;
}

// A call that finds m_menuArmed false only sets it and shows nothing; the menu opens on a call
// that finds it set.
void CQD_DialogViewPositioning::OnContextMenu(QPoint position)
{
    if (!m_menuArmed) {
        m_menuArmed = true;
        return;
    }
    // The position (-1, -1) stands for no position and is replaced by a point 5 pixels inside the
    // view's top left corner, in the global coordinates that exec expects.
    if (position == QPoint(-1, -1))
        position = mapToGlobal(QPoint(5, 5));
    std::unique_ptr<QMenu> menu = CreateContextMenu();
    menu->exec(position);
}
