// Transforms built from planes: the mirror through a plane and the move of one plane onto another.
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_plane.h"
#include "framework/geometry/qd_precision.h"

namespace {

void setColumn(CQD_Matrix& m, int column, const CQD_Point& v)
{
    m.m[4 * column] = v.x;
    m.m[4 * column + 1] = v.y;
    m.m[4 * column + 2] = v.z;
}

} // namespace

// The mirror is built from the plane's own unit normal. Building it from the projections of
// the three unit points, as a triangle, failed for every plane whose normal is perpendicular
// to (1, 1, 1); the result is the same for all other planes.
bool CQD_Matrix::SetReflection(const CQD_Plane& plane)
{
    CQD_Vector nu(plane.GetNormal());
    if (CQD_Precision::IsZero(nu.ScalarProduct(nu)) || !nu.Normalize())
        return false;
    const double v[3] = {nu.x, nu.y, nu.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r + 4 * c] = (r == c ? 1.0 : 0.0) - 2 * v[r] * v[c];
    const double d = 2 * nu.ScalarProduct(plane.point);
    m[12] = d * nu.x;
    m[13] = d * nu.y;
    m[14] = d * nu.z;
    return true;
}

bool CQD_Matrix::SetPlaneToPlane(const CQD_Plane* p1, const CQD_Plane* p2, bool mirrorIfOpposite)
{
    if (!p1 || !p2)
        return false;
    CQD_Vector n1(p1->GetNormal()), n2(p2->GetNormal());
    if (!n1.Normalize() || !n2.Normalize())
        return false;
    CQD_Vector k = n2.VectorProduct(n1);
    k.Normalize();
    CQD_Vector a1 = n1.VectorProduct(k), a2 = n2.VectorProduct(k);
    a1.Normalize();
    a2.Normalize();
    SetIdentity();
    const CQD_Point& origin1 = p1->point;
    if (n1.IsColinear(n2)) {
        if (n1.ScalarProduct(n2) >= 0) {
            SetTranslation(p2->Projection(origin1) - origin1);
            return true;
        }
        if (mirrorIfOpposite) {
            SetReflection(*p2);
            const CQD_Point moved = *this * origin1;
            SetTranslation(GetTranslation() + (p2->Projection(moved) - moved));
            return true;
        }
        // Half a turn about an axis within the target plane. When the projection of (0, 1, 0)
        // falls on the plane's own point there is no such axis from it, and the turn would be
        // singular: any other axis within the plane serves.
        k = CQD_Vector(p2->point, p2->Projection(CQD_Point(0, 1, 0)));
        if (CQD_Precision::IsZero(k.Norm())) {
            CQD_Matrix frame;
            frame.SetFrameFromVector(n2);
            k = CQD_Vector(frame.m[0], frame.m[1], frame.m[2]);
        }
        k.Normalize();
        a1 = n1.VectorProduct(k);
        a2 = n2.VectorProduct(k);
    }
    CQD_Matrix f1, f2, f1Inverse;
    setColumn(f1, 0, n1);
    setColumn(f1, 1, k);
    setColumn(f1, 2, a1);
    setColumn(f2, 0, n2);
    setColumn(f2, 1, k);
    setColumn(f2, 2, a2);
    f1Inverse.Inverse(f1);
    *this = f2 * f1Inverse;
    const CQD_Point moved = *this * origin1;
    SetTranslation(p2->Projection(moved) - moved);
    return true;
}
