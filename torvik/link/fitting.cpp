// Sphere, line and circle fits over reference LAPACK (Fortran calling convention).
#include "torvik/link/fitting.h"

#include <cmath>
#include <cstddef>
#include <vector>

extern "C" {
void dgelsx_(const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b, const int* ldb, int* jpvt,
             const double* rcond, int* rank, double* work, int* info);
// The two lengths at the end belong to jobu and jobvt: Fortran compilers pass the length of a
// character argument by value after all the others.
void sgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, float* a, const int* lda, float* s, float* u,
             const int* ldu, float* vt, const int* ldvt, float* work, const int* lwork, int* info, size_t jobuLength,
             size_t jobvtLength);
}

namespace torvik {
namespace {

constexpr int kMaxIterations = 50;
// Compared with the summed absolute change of all unknowns in one step, in millimetres.
constexpr double kStepTolerance = 1e-6;

const double* point(const double* points, int i)
{
    return points + 3 * i;
}

// Least squares of the m x n column-major matrix a against b (b receives the solution); false when LAPACK refuses.
bool leastSquares(int m, int n, std::vector<double>& a, std::vector<double>& b)
{
    const int nrhs = 1;
    std::vector<int> pivots(size_t(n), 0); // every column free to pivot
    // A negative threshold keeps the rank test from dropping columns that are nearly dependent.
    const double rcond = -1;
    int rank = 0, info = 0;
    const int minmn = std::min(m, n);
    // The smallest workspace dgelsx accepts: for 10 points and 4 unknowns max(4 + 12, 8 + 1) = 16
    // doubles.
    std::vector<double> work(size_t(std::max(minmn + 3 * n, 2 * minmn + nrhs)));
    // Overwrites a with its factors and puts the solution into the first n entries of b, so
    // callers must refill both before the next solve. Passing m as the leading dimension of b
    // needs m >= n.
    dgelsx_(&m, &n, &nrhs, a.data(), &m, b.data(), &m, pivots.data(), &rcond, &rank, work.data(), &info);
    return info == 0;
}

// Each of the points 1 to 3 gives the plane halfway between it and point 0, and the centre is
// where the three planes meet. For (0,0,0), (2,0,0), (0,2,0) and (0,0,2) the rows are (2,0,0 | 2),
// (0,2,0 | 2) and (0,0,2 | 2), so the centre is (1,1,1) and the radius the square root of 3.
// Sphere is left untouched when the planes have no single common point.
double exactSphere(const double* p, double sphere[4])
{
    double system[12];
    for (int k = 1; k <= 3; ++k) {
        double rhs = 0;
        for (int c = 0; c < 3; ++c) {
            const double normal = p[3 * k + c] - p[c];
            system[4 * (k - 1) + c] = normal;
            rhs += normal * (p[3 * k + c] + p[c]) / 2;
        }
        system[4 * (k - 1) + 3] = rhs;
    }
    double centre[3];
    if (SolveLinear3(system, centre) != 0)
        return kFitTooFewPoints;
    sphere[0] = centre[0], sphere[1] = centre[1], sphere[2] = centre[2];
    sphere[3] = Distance3(p, centre);
    return 0;
}

} // namespace

double Distance3(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double Determinant3(const double m[9])
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// Each unknown is the determinant with its column replaced by d, divided by the plain determinant.
// Only a determinant of exactly 0 is refused, so nearly singular systems still get an answer; x is
// not written on refusal.
int SolveLinear3(const double s[12], double x[3])
{
    const double a[9] = {s[0], s[1], s[2], s[4], s[5], s[6], s[8], s[9], s[10]};
    const double det = Determinant3(a);
    if (det == 0)
        return -1;
    for (int c = 0; c < 3; ++c) {
        double m[9];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                m[3 * r + k] = k == c ? s[4 * r + 3] : a[3 * r + k];
        x[c] = Determinant3(m) / det;
    }
    return 0;
}

double FitSphere(const double* points, int n, double sphere[4], bool fixedRadius)
{
    if (n < 4)
        return kFitTooFewPoints;
    if (n == 4)
        return exactSphere(points, sphere);
    const int unknowns = fixedRadius ? 3 : 4;
    // The start: one linear solve of |p - c|^2 = R^2 rewritten in the centre.
    std::vector<double> a(size_t(n) * size_t(unknowns));
    std::vector<double> b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double* p = point(points, i);
        for (int c = 0; c < 3; ++c)
            a[size_t(c * n + i)] = -2 * p[c];
        const double norm2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
        if (fixedRadius) {
            b[size_t(i)] = sphere[3] - norm2;
        } else {
            // The fourth unknown stands for |c|^2 - R^2, which makes the equation linear: -2 p.c +
            // (|c|^2 - R^2) = -|p|^2.
            a[size_t(3 * n + i)] = 1;
            b[size_t(i)] = -norm2;
        }
    }
    if (!leastSquares(n, unknowns, a, b))
        return kFitNotConverged;
    double c[3] = {b[0], b[1], b[2]};
    // Recovers the radius from the fourth unknown: centre (1,0,0) and b[3] = -3 give the root of 1
    // + 3, so 2. The max keeps a negative value from reaching the root.
    double r = fixedRadius ? sphere[3] : std::sqrt(std::max(0.0, c[0] * c[0] + c[1] * c[1] + c[2] * c[2] - b[3]));
    bool converged = false;
    for (int iteration = 0; iteration < kMaxIterations && !converged; ++iteration) {
        for (int i = 0; i < n; ++i) {
            const double* p = point(points, i);
            // Each row linearises distance minus radius: its slope is the unit vector from the
            // point to the centre, and -1 for the radius. A point lying on the centre has no such
            // direction and gets zeros instead of a division by 0.
            const double d = Distance3(c, p);
            for (int k = 0; k < 3; ++k)
                a[size_t(k * n + i)] = d > 0 ? (c[k] - p[k]) / d : 0;
            if (!fixedRadius)
                a[size_t(3 * n + i)] = -1;
            b[size_t(i)] = r - d;
        }
        if (!leastSquares(n, unknowns, a, b))
            break;
        double step = 0;
        for (int k = 0; k < 3; ++k) {
            c[k] += b[size_t(k)];
            step += std::fabs(b[size_t(k)]);
        }
        // With a fixed radius only the first three entries of b are solution, so b[3] must not be
        // added.
        if (!fixedRadius) {
            r += b[3];
            step += std::fabs(b[3]);
        }
        // A step that is not a number fails this comparison, so it cannot pass for convergence.
        converged = step <= kStepTolerance;
    }
    sphere[0] = c[0], sphere[1] = c[1], sphere[2] = c[2];
    if (!fixedRadius)
        sphere[3] = r;
    if (!converged)
        return kFitNotConverged;
    // The two modes measure differently and cannot be compared. With r = 10, one point at distance
    // 11 and the rest exact, the free fit gives |100 - 121| = 21 and the fixed one its root, about
    // 4.58. Neither divides by n, so more points raise the value.
    double measure = 0;
    for (int i = 0; i < n; ++i) {
        const double d = Distance3(c, point(points, i));
        const double e = r * r - d * d;
        measure += fixedRadius ? std::sqrt(std::fabs(e)) : e * e;
    }
    return fixedRadius ? measure : std::sqrt(measure);
}

// The direction is the right singular vector of the centred points with the largest singular
// value, the axis along which they spread most.
int FitLineToPoints(const double* points, int n, double line[6])
{
    if (n < 2 || n > kMaxLineFitPoints)
        return -1;
    double centroid[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            centroid[c] += point(points, i)[c] / n;
    // The centroid is subtracted in double before narrowing to float, so large coordinates do not
    // use up the float's digits.
    std::vector<float> a(size_t(3 * n));
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            a[size_t(c * n + i)] = float(point(points, i)[c] - centroid[c]);
    const int m = n, cols = 3, ldu = n, ldvt = 3;
    std::vector<float> s(3), u(size_t(n) * size_t(n)), vt(9);
    // The point limit keeps this within int: 2000 points give 24,000,000. The floor of 64 applies
    // to tiny sets, as two points would give 24.
    const int lwork = std::max(6 * n * n, 64);
    std::vector<float> work(static_cast<size_t>(lwork));
    int info = 0;
    // Singular values come in descending order, which is why the first row of V^T is the one
    // wanted.
    sgesvd_("A", "A", &m, &cols, a.data(), &m, s.data(), u.data(), &ldu, vt.data(), &ldvt, work.data(), &lwork, &info, 1, 1);
    if (info != 0)
        return -1;
    for (int c = 0; c < 3; ++c) {
        line[c] = centroid[c];
        line[3 + c] = vt[size_t(3 * c)]; // first row of V^T, column-major
    }
    return 0;
}

// The centre is where three planes meet: the one halfway between p1 and p2, the one halfway
// between p2 and p3, and the plane of the points. For (0,0,0), (2,0,0) and (0,2,0) the rows are
// (2,0,0 | 2), (-2,2,0 | 0) and (0,0,4 | 0), giving (1,1,0) and the square root of 2. Collinear
// points make the normal zero, so the solve refuses and both outputs keep their values.
int CircleFrom3Points(const double p1[3], const double p2[3], const double p3[3], double centre[3], double& radius)
{
    double system[12];
    for (int c = 0; c < 3; ++c) {
        system[c] = p2[c] - p1[c];
        system[4 + c] = p3[c] - p2[c];
    }
    system[3] = system[7] = 0;
    for (int c = 0; c < 3; ++c) {
        system[3] += system[c] * (p1[c] + p2[c]) / 2;
        system[7] += system[4 + c] * (p2[c] + p3[c]) / 2;
    }
    const double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double v[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    const double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    for (int c = 0; c < 3; ++c)
        system[8 + c] = normal[c];
    system[11] = normal[0] * p1[0] + normal[1] * p1[1] + normal[2] * p1[2];
    if (SolveLinear3(system, centre) != 0)
        return -1;
    radius = Distance3(p1, centre);
    return 0;
}

} // namespace torvik
