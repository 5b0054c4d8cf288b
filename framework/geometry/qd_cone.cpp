// CQD_Cone: construction, transform, and the fits that bound a fitted surface by the points' extent.
#include "framework/geometry/qd_cone.h"
#include "platform/log.h"

#include "framework/geometry/cone_estimate.h"
#include "framework/geometry/cylinder_fit.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_plane.h"

#include <cmath>
#include <cstdio>
#include <vector>

// Builds finite cones and cylinders as a line with two diameters and fits them to point lists.
// Both fits flatten the list to coordinates, let a solver find the unbounded surface, then project
// the points on its axis to find where the surface begins and ends. The members and sigma are
// written only after the solver has succeeded, so a failed fit leaves them as they were. A fitted
// cylinder starts at one end of the points' extent; a fitted cone starts at its wide end.
int RoundToNearest(double x)
{
    // Ties go up: 2.5 gives 3 and -2.5 gives -2. The result must fit an int.
    const double lo = std::floor(x), hi = std::ceil(x);
    return int(x - lo < hi - x ? lo : hi);
}

CQD_Cone::CQD_Cone(double x, double y, double z, double dx, double dy, double dz, double largeDiameter_,
                   double smallDiameter_, double length_, bool isCone)
    : CQD_Line(CQD_Point(x, y, z), CQD_Vector(dx, dy, dz), length_), cylinder(!isCone),
      largeDiameter(largeDiameter_), smallDiameter(smallDiameter_)
{
}

CQD_Cone::CQD_Cone(const CQD_Line& line, double largeDiameter_, double smallDiameter_, bool isCone)
    : CQD_Line(line), cylinder(!isCone), largeDiameter(largeDiameter_), smallDiameter(smallDiameter_)
{
}

CQD_Cone::CQD_Cone(CQD_Point first, CQD_Point second, double largeDiameter_, double smallDiameter_, double length_,
                   bool isCone)
    : CQD_Line(first, second), cylinder(!isCone), largeDiameter(largeDiameter_), smallDiameter(smallDiameter_)
{
    // The base constructor has set the length to the distance between the points; the caller's
    // value replaces it.
    length = length_;
}

CQD_Cone::CQD_Cone(CQD_Point point, CQD_Vector direction_, double largeDiameter_, double smallDiameter_,
                   double length_, bool isCone)
    : CQD_Line(point, direction_, length_), cylinder(!isCone), largeDiameter(largeDiameter_),
      smallDiameter(smallDiameter_)
{
}

CQD_Cone CQD_Cone::operator*(const CQD_Matrix& m) const
{
    // Diameters and length are copied unchanged, so the matrix is expected to be rigid.
    CQD_Cone out(*this);
    out.origin = origin * m;
    out.direction = direction * m;
    return out;
}

namespace {

std::vector<double> coordinates(const CQD_ListPoint& list)
{
    std::vector<double> xyz;
    // Three values per point in list order, the layout both solvers read.
    xyz.reserve(list.GetSize() * 3);
    for (size_t i = 0; i < list.GetSize(); ++i) {
        const CQD_Point* p = list.GetAt(i);
        xyz.insert(xyz.end(), {p->x, p->y, p->z});
    }
    return xyz;
}

} // namespace

bool CQD_Cone::CylindricRegression(const CQD_ListPoint* list, double* sigma)
{
    platform::log("CQD_Cone::CylindricRegression\n");
    if (list == nullptr) {
        platform::log("Error : pListPoint = NULL\n");
        return false;
    }
    const size_t n = list->GetSize();
    platform::log("Nb points : %d\n", int(n));
    // The random-pair estimate needs two distinct points among 1 .. n-1.
    if (n < CylinderSolver::kMinimumPoints) {
        platform::log("Error : at least %d points are needed\n", int(CylinderSolver::kMinimumPoints));
        return false;
    }
    const std::vector<double> xyz = coordinates(*list);
    CylinderSolver solver;
    CylinderModel model;
    // Coincident or otherwise degenerate points, or a refinement that did not converge from any
    // start, give no cylinder; never report one.
    if (solver.Fit(model, n, xyz.data(), 20) < 0 || !model.IsFinite() || model.r <= 0) {
        platform::log("Error : no cylinder fits these points\n");
        return false;
    }
    const CQD_Point P(model.P[0], model.P[1], model.P[2]);
    const CQD_Vector a(model.a[0], model.a[1], model.a[2]);
    const double r = model.r;
    const CQD_Line axis(P, a, 10.0);
    origin = P;
    direction = a;

    // A and B are the ends of the extent so far and e their distance. All projections lie on one
    // line, so a single pass finds the extreme pair. With positions 0, 4, 6, -1: A = 0, B = 4, e =
    // 4; then 6 replaces B and e = 6; then -1 replaces A and e = 7.
    CQD_Point A = list->GetAt(0)->ProjectionOnLine(axis);
    CQD_Point B = list->GetAt(1)->ProjectionOnLine(axis);
    double e = A.Distance(B);
    for (size_t i = 2; i < n; ++i) {
        const CQD_Point q = list->GetAt(i)->ProjectionOnLine(axis);
        const double dA = A.Distance(q), dB = B.Distance(q);
        if (dA > e) {
            // When q is beyond e from both ends, it replaces the nearer one, so that the longer
            // distance is kept.
            if (dB > dA) {
                A = q;
                e = dB;
            } else {
                B = q;
                e = dA;
            }
        } else if (dB > e) {
            A = q;
            e = dB;
        }
    }
    cylinder = true;
    origin = A;
    // The direction runs from A to B and depends on the order of the points; it may be opposite to
    // the solver's axis.
    direction = CQD_Vector(A, B).Unit();
    largeDiameter = smallDiameter = 2 * r;
    length = e;
    platform::log("Centre    : %f %f %f\n", origin.x, origin.y, origin.z);
    platform::log("Direction : %f %f %f\n", direction.x, direction.y, direction.z);
    platform::log("Diametre  : %f\n", smallDiameter);
    platform::log("Longueur  : %f\n", length);
    if (sigma != nullptr) {
        // Root mean square of the radial errors about the solver's axis and radius, divided by n
        // and not n - 1.
        double S = 0;
        for (size_t i = 0; i < n; ++i) {
            const double d = list->GetAt(i)->DistanceToLine(axis) - r;
            S += d * d;
        }
        *sigma = std::sqrt(S / double(n));
    }
    return true;
}

bool CQD_Cone::ConicRegression(const CQD_ListPoint* list, double* sigma)
{
    platform::log("CQD_Cone::ConicRegression\n");
    if (list == nullptr) {
        platform::log("Error : pListPoint = NULL\n");
        return false;
    }
    const size_t n = list->GetSize();
    platform::log("Nb points : %d\n", int(n));
    std::vector<double> xyz = coordinates(*list);
    ConeModel estimate;
    // A negative result means failure; otherwise it is the RMS distance reported as sigma below.
    const double rms = EstimateCone(estimate, n, xyz.data(), 0.1f);
    if (rms < 0) {
        platform::log("Error : no cone could be estimated\n");
        return false;
    }
    platform::log("Segment estimate: %f\n", rms);
    std::fflush(stdout);
    estimate.Print();
    const CQD_Point C(estimate.C[0], estimate.C[1], estimate.C[2]);
    const CQD_Vector a(estimate.a[0], estimate.a[1], estimate.a[2]);
    platform::log("Valeurs renvoyees par l'algo de regression :\n");
    platform::log("Centre :\n");
    C.Display();
    platform::log("Vecteur :\n");
    a.Display();
    const CQD_Line axis(C, a, 10.0);
    // Start values are the largest double and the smallest positive normal one, so the first point
    // at an ordinary distance from the apex sets both ends.
    double dmin = 1.7976931348623157e308, dmax = 2.2250738585072014e-308;
    CQD_Point Qmin, Qmax;
    for (size_t i = 0; i < n; ++i) {
        const CQD_Point q = list->GetAt(i)->ProjectionOnLine(axis);
        const double d = C.Distance(q);
        if (d < dmin) {
            dmin = d;
            Qmin = q;
        }
        if (d > dmax) {
            dmax = d;
            Qmax = q;
        }
    }
    cylinder = false;
    origin = Qmax;
    // The diameter at distance d from the apex is 2 * d * tan(psi). With tan(psi) = 1 and
    // distances 1 to 3 the diameters are 2 and 6 and the length is 2.
    const double t = 2 * std::tan(estimate.psi);
    smallDiameter = t * dmin;
    largeDiameter = t * dmax;
    length = dmax - dmin;
    const CQD_Plane apexPlane(C, a);
    // The midpoint of the extent tells on which side of the apex the points lie. The axis is
    // turned if needed to run from the wide end toward the apex, matching an origin at Qmax.
    const CQD_Point M = (Qmax + Qmin) / 2;
    direction = a.Unit();
    if (M.SignedDistanceToPlane(apexPlane) >= 0)
        direction.Reverse();
    platform::log("centre         : %f %f %f\n", origin.x, origin.y, origin.z);
    platform::log("direction      : %f %f %f\n", direction.x, direction.y, direction.z);
    platform::log("petit diametre : %f   grand diametre : %f   longueur : %f\n", smallDiameter, largeDiameter,
                length);
    if (sigma != nullptr)
        *sigma = rms;
    return true;
}
