// Three-plane alignment: a frame from each plane triple, then the transform between the two frames.
#include "core/three_plane_alignment.h"

#include "framework/geometry/qd_line.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_plane.h"

#include <memory>
#include <optional>

namespace core {
namespace {

struct Frame {
    CQD_Matrix rotation; // columns x, y, z; no translation
    CQD_Point centroid;  // of the three frame points
};

// Gives no frame unless all three planes meet in one point and the first two share a line. The
// corner fixes the position; the first normal and the direction of that line fix the orientation,
// so swapping planes changes the frame.
std::optional<Frame> TripleFrame(const CQD_Plane& p1, const CQD_Plane& p2, const CQD_Plane& p3)
{
    const std::unique_ptr<CQD_Point> corner = p3.IntersectPlanes(p1, p2);
    if (!corner)
        return std::nullopt;
    const std::unique_ptr<CQD_Line> edge = p1.IntersectPlane(p2);
    if (!edge)
        return std::nullopt;
    const CQD_Vector d = edge->direction;
    const CQD_Vector across = p1.GetNormal().VectorProduct(d);
    const CQD_Point q0 = *corner + d, q1 = *corner, q2 = *corner + across;
    // With normal (0,0,1) and d (1,0,0), across is (0,1,0), e1 is (-1,0,0) and e2 is (0,1,0), so z
    // below becomes (0,0,-1) and y becomes (-1,1,0) scaled to length one.
    CQD_Vector e1 = q1 - q0, e2 = q2 - q1, e3 = q0 - q2;
    // A null edge would leave the frame undefined as surely as two colinear ones.
    if (!e1.Normalize() || !e2.Normalize() || !e3.Normalize() || e1.IsColinear(e2))
        return std::nullopt;
    CQD_Vector z = e1.VectorProduct(e2), y = q2 - q0;
    if (!z.Normalize() || !y.Normalize())
        return std::nullopt;
    // Needs no normalizing: y lies in the plane of the three points and z is perpendicular to it,
    // both of unit length.
    const CQD_Vector x = y.VectorProduct(z);
    Frame frame;
    frame.rotation.SetAxes(x, y, z);
    frame.centroid = CQD_Point((q0.x + q1.x + q2.x) / 3, (q0.y + q1.y + q2.y) / 3, (q0.z + q1.z + q2.z) / 3);
    return frame;
}

} // namespace

bool ComputeThreePlaneAlignment(const CQD_Plane& a1, const CQD_Plane& a2, const CQD_Plane& a3, const CQD_Plane& b1,
                                const CQD_Plane& b2, const CQD_Plane& b3, CQD_Matrix& result)
{
    const std::optional<Frame> a = TripleFrame(a1, a2, a3);
    const std::optional<Frame> b = a ? TripleFrame(b1, b2, b3) : std::nullopt;
    if (!a || !b)
        return false;
    // Undoing the first rotation before applying the second takes each axis of frame a to the same
    // axis of frame b.
    CQD_Matrix inverse = a->rotation;
    inverse.Invert();
    CQD_Matrix transform = b->rotation * inverse;
    // The centroid must be rotated before the translation is taken: if (1,0,0) turns into (0,1,0)
    // and the target is (5,1,0), the translation is (5,0,0).
    CQD_Point moved = a->centroid;
    transform.Rotate(moved);
    transform.SetTranslation(CQD_Point(b->centroid.x - moved.x, b->centroid.y - moved.y, b->centroid.z - moved.z));
    result = transform;
    return true;
}

bool ComputeAlignmentFromPlanes(const CQD_Plane planes[6], CQD_Matrix& result)
{
    return ComputeThreePlaneAlignment(planes[0], planes[1], planes[2], planes[3], planes[4], planes[5], result);
}

} // namespace core
