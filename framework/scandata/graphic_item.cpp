// CQD_GI: the graphic item base and its archive form.
#include "framework/scandata/graphic_item.h"

#include "framework/geometry/qd_box.h"
#include "framework/scandata/selection.h"
#include "platform/archive.h"

#include <cmath>

CQD_GI::CQD_GI(CQD_GIOwner* owner) : m_owner(owner) {}

CQD_GI::CQD_GI(CQD_GIOwner* owner, const CQD_String& name) : m_name(name), m_owner(owner) {}

CQD_GI::~CQD_GI() = default;

// Fields are read in exactly the order they are written, after a version number. Storing always
// writes version 2.
void CQD_GI::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteU16(2);
        archive.WriteFloat(m_color[0]);
        archive.WriteFloat(m_color[1]);
        archive.WriteFloat(m_color[2]);
        archive.WriteI32(m_hidden);
        archive.WriteString(m_name);
        archive.WriteFloat(m_pointSize);
        archive.WriteI32(m_tag);
        return;
    }
    const uint16_t version = archive.ReadU16();
    // Version 1 ends before the tag, so m_tag keeps its present value. With any other version
    // nothing more is read and the fields stay as they were.
    if (version == 1 || version == 2) {
        m_color[0] = archive.ReadFloat();
        m_color[1] = archive.ReadFloat();
        m_color[2] = archive.ReadFloat();
        m_hidden = archive.ReadI32();
        m_name = archive.ReadString();
        m_pointSize = archive.ReadFloat();
        if (version == 2)
            m_tag = archive.ReadI32();
    }
    // The selection is not part of the archive, so a loaded item starts unselected.
    m_selected = false;
}

CQD_Box* CQD_GI::GetBoundingBox(const int*) { return m_boundingBox.get(); }

void CQD_GI::SetColor(const uint8_t* rgb)
{
    m_color[0] = float(rgb[0]) / 255.0f;
    m_color[1] = float(rgb[1]) / 255.0f;
    m_color[2] = float(rgb[2]) / 255.0f;
}

void CQD_GI::SetColor(float r, float g, float b)
{
    m_color[0] = r;
    m_color[1] = g;
    m_color[2] = b;
}

void CQD_GI::GetColor(float* rgb) const
{
    rgb[0] = m_color[0];
    rgb[1] = m_color[1];
    rgb[2] = m_color[2];
}

uint32_t CQD_GI::GetColorRef() const
{
    // The fraction is cut off, not rounded: 0.5 gives 127. The mask keeps an out-of-range
    // component from spilling into its neighbours; red ends up in the lowest byte.
    auto byte = [](float c) { return uint32_t(int32_t(c * 255.0f)) & 0xFFu; };
    return byte(m_color[0]) | (byte(m_color[1]) << 8) | (byte(m_color[2]) << 16);
}

int CQD_GI::DeleteBoundingBox()
{
    // Frees the box, so a pointer obtained earlier from GetBoundingBox must not be used
    // afterwards.
    m_boundingBox.reset();
    return 0;
}

void CQD_GI::DrawIfVisible(CQD_GIPainter& painter)
{
    if (IsHidden()) {
        // A hidden item reports nothing drawn instead of the count from its last drawing.
        m_drawnCount = 0;
        return;
    }
    Draw(painter);
}

bool CQD_GI::IsOnScreen(const CQD_Selection& selection)
{
    const int recompute = 0;
    CQD_Box* box = GetBoundingBox(&recompute);
    // An item without a box cannot be ruled out, so it counts as on screen.
    if (!box)
        return true;
    const QD_PixelRect r = selection.ProjectBox(*box);
    const QD_PixelRect client = selection.GetClientRect();
    // Only a box wholly beyond one side is off screen; touching the edge still counts as on.
    return !(r.left > client.right || r.right < client.left || r.top > client.bottom || r.bottom < client.top);
}

bool CQD_GI::IsInSelectionRect(const CQD_Selection& selection)
{
    const int recompute = 0;
    CQD_Box* box = GetBoundingBox(&recompute);
    if (!box)
        return false;
    const QD_PixelRect r = selection.ProjectBox(*box);
    const QD_PixelRect& s = selection.GetRect();
    // The projected box must lie strictly inside, so one that touches the selection's border is
    // not taken.
    return r.left > s.left && r.right < s.right && r.top > s.top && r.bottom < s.bottom;
}

// Measures in pixels from the selection's first point to its foot on the line through both
// projected ends. If either end cannot be projected, the segment is not picked.
bool IsSegmentPicked(const CQD_Selection& selection, const CQD_Point& a, const CQD_Point& b)
{
    QD_PixelPoint pa, pb;
    if (!selection.ProjectToPixel(a.x, a.y, a.z, pa) || !selection.ProjectToPixel(b.x, b.y, b.z, pb))
        return false;
    const QD_PixelPoint p = selection.GetFirstPoint();
    const double ax = pa.x, ay = pa.y, dx = double(pb.x) - ax, dy = double(pb.y) - ay;
    const double length2 = dx * dx + dy * dy;
    double qx = ax, qy = ay;
    // When both ends fall on one pixel the foot stays at that pixel, which avoids dividing by
    // zero.
    if (length2 > 0) {
        const double t = ((p.x - ax) * dx + (p.y - ay) * dy) / length2;
        qx = ax + t * dx;
        qy = ay + t * dy;
    }
    const double ab = std::sqrt(length2);
    const double qa = std::hypot(qx - ax, qy - ay);
    const double qb = std::hypot(qx - pb.x, qy - pb.y);
    // t is not clamped, so a foot farther from either end than the segment's length lies outside
    // it and gets a distance no ordinary tolerance reaches. For ends (0,0) and (10,0), point (4,3)
    // has its foot at (4,0) and d = 3, picked from tolerance 1.5 up; point (12,0) gives 1e10.
    const double d = (ab >= qa && ab >= qb) ? std::hypot(p.x - qx, p.y - qy) : 1e10;
    return 2.0 * selection.GetTolerance() >= d;
}
