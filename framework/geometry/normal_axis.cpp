// Normal-based axis estimation: ANN neighbour search, normal lines in Pluecker form, line complexes.
#include "framework/geometry/normal_axis.h"

#include "framework/geometry/cylinder_fit.h"
#include "framework/geometry/small_solvers.h"

#include <ANN/ANN.h>

#include <algorithm>
#include <cmath>

namespace {

// Turns a point cloud into a starting cylinder. NormalEstimator finds the neighbours of each point
// in a tree, and the direction in which they spread least becomes the normal there.
// AxisFromNormals takes the direction most nearly perpendicular to the normals and shifts the line
// towards theirs; the mean distance to it gives the radius. Lines are held as a direction l and a
// moment m = l x P, and the projections need l at unit length. FitLinearComplex is a separate
// route from normals to an axis.
double dot(const double u[3], const double v[3]) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

void cross(const double u[3], const double v[3], double out[3])
{
    // Computed in full before writing, so out may be one of the inputs.
    const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
    out[0] = x, out[1] = y, out[2] = z;
}

void smallestEigenvector(const double M[3][3], double out[3])
{
    const double* rows[3] = {M[0], M[1], M[2]};
    double l[3], E[3][3];
    double* e[3] = {E[0], E[1], E[2]};
    SymmetricEigenDecompose(3, rows, l, e);
    // Relies on the decomposition putting the vector of the smallest eigenvalue in row 0.
    out[0] = E[0][0], out[1] = E[0][1], out[2] = E[0][2];
}

} // namespace

PluckerLine PluckerLine::FromPointDirection(const double P[3], const double D[3])
{
    PluckerLine L;
    for (int i = 0; i < 3; ++i)
        L.l[i] = D[i];
    Normalize3(L.l);
    // The moment is taken after l is normalised, so it does not depend on the length of D or on
    // where along the line P lies.
    cross(L.l, P, L.m);
    return L;
}

void PluckerLine::Project(const double X[3], double out[3]) const
{
    double ml[3];
    // For unit l, m x l is the point of the line nearest the origin; adding t * l moves it level
    // with X. Projecting the origin therefore returns that nearest point itself.
    cross(m, l, ml);
    const double t = dot(l, X);
    for (int i = 0; i < 3; ++i)
        out[i] = ml[i] + t * l[i];
}

double PluckerLine::Distance(const double X[3]) const
{
    double q[3];
    Project(X, q);
    const double d[3] = {X[0] - q[0], X[1] - q[1], X[2] - q[2]};
    return std::sqrt(dot(d, d));
}

PluckerLine PluckerLine::Normalized() const
{
    PluckerLine out = *this;
    out.Normalize();
    return out;
}

// Dividing m by the same length keeps the line in place, since m scales with l. l must not be
// null.
double PluckerLine::Normalize()
{
    const double len = std::sqrt(dot(l, l));
    for (int i = 0; i < 3; ++i) {
        l[i] /= len;
        m[i] /= len;
    }
    return len;
}

// The dot product of a swapped line with another line's (l, m) is l1 . m2 + m1 . l2, which is 0
// exactly when the two lines are coplanar. FitLinearComplex builds its sum on this.
PluckerLine PluckerLine::Swapped() const
{
    PluckerLine out;
    for (int i = 0; i < 3; ++i) {
        out.l[i] = m[i];
        out.m[i] = l[i];
    }
    return out;
}

void PerpendicularUnit(const double v[3], double out[3])
{
    // The helper is (1, 0, 0) when v has no x part and (0, 1, 1) otherwise, so it is never
    // parallel to a non-null v. For v = (0, 0, 1) the result is (0, 1, 0).
    const double w[3] = {v[0] != 0 ? 0.0 : 1.0, v[0] != 0 ? 1.0 : 0.0, v[0] != 0 ? 1.0 : 0.0};
    cross(v, w, out);
    Normalize3(out);
}

double DirectionToLine(const double D[3], const double P[3], const double X[3], double out[3])
{
    const PluckerLine L = PluckerLine::FromPointDirection(P, D);
    double q[3];
    L.Project(X, q);
    for (int i = 0; i < 3; ++i)
        out[i] = q[i] - X[i];
    const double dist = std::sqrt(dot(out, out));
    // An offset this short gives no dependable direction, so some unit vector across D stands in;
    // the returned distance is still the measured one.
    if (dist < 1e-4)
        PerpendicularUnit(D, out);
    Normalize3(out);
    return dist;
}

// Normalises the caller's D in place. n must be positive, as the sum is divided by it.
double MeanDistanceToAxis(const double Q[3], double D[3], size_t n, const double* points)
{
    Normalize3(D);
    const PluckerLine L = PluckerLine::FromPointDirection(Q, D);
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += L.Distance(points + 3 * i);
    return sum / double(n);
}

NormalEstimator::NormalEstimator() = default;
NormalEstimator::~NormalEstimator() = default;

namespace {

// Coordinates this close to 0 read as 0 in the tree. Every difference between two distinct
// coordinates is then at least 2^-952, far from the subnormal range where the tree's splitting
// arithmetic loses the difference (two points one subnormal step apart sent it into endless
// recursion). No measurement lives at these scales.
constexpr double kFlushBelow = 0x1p-900;

double flushed(double v) { return std::fabs(v) < kFlushBelow ? 0.0 : v; }

} // namespace

void NormalEstimator::Build(size_t n, const double* points)
{
    // Keeps the caller's pointer, not a copy: the points must stay alive and unchanged until
    // EstimateNormals has run.
    m_base = points;
    m_n = int(n);
    std::vector<double> coords(3 * n);
    for (size_t i = 0; i < 3 * n; ++i)
        coords[i] = flushed(points[i]);
    // Points with a coordinate that is not finite are not searched: they have no place in a tree.
    std::vector<int> order;
    for (size_t i = 0; i < n; ++i)
        if (std::isfinite(coords[3 * i]) && std::isfinite(coords[3 * i + 1]) && std::isfinite(coords[3 * i + 2]))
            order.push_back(int(i));
    const double* c = coords.data();
    auto less = [c](int u, int v) {
        return std::lexicographical_compare(c + 3 * u, c + 3 * u + 3, c + 3 * v, c + 3 * v + 3);
    };
    // Sorting brings equal points together, and stability puts the lowest index first in each run,
    // which is the one kept. For points A, B, A with A < B the order is 0, 2, 1 and m_index
    // becomes {0, 1}. Copies would fill neighbour slots without adding a direction. The comparison
    // is a valid ordering only because NaN was filtered out above.
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<bool> indexed(n, false);
    for (size_t i = 0; i < order.size(); ++i)
        indexed[size_t(order[i])] = i == 0 || less(order[i - 1], order[i]);
    m_coords.clear();
    m_index.clear();
    for (size_t i = 0; i < n; ++i)
        if (indexed[i]) {
            m_coords.insert(m_coords.end(), c + 3 * i, c + 3 * i + 3);
            m_index.push_back(int(i));
        }
    // The pointers are taken only once m_coords is complete, because growing it could move the
    // storage. The tree works on these arrays, so they must stay untouched while it is in use.
    m_points.clear();
    for (size_t k = 0; k < m_index.size(); ++k)
        m_points.push_back(m_coords.data() + 3 * k);
    m_tree.reset();
    if (!m_points.empty())
        m_tree = std::make_unique<ANNbd_tree>(m_points.data(), int(m_points.size()), 3, 1, ANN_KD_SUGGEST,
                                              ANN_BD_SUGGEST);
}

int NormalEstimator::Query(const double q[3], int k, int* indices) const
{
    if (k <= 0 || m_points.empty() || !std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2]))
        return 0;
    // The search cannot be asked for more neighbours than the tree holds. The caller's array needs
    // room for this many indices.
    const int kk = std::min(k, int(m_points.size()));
    std::vector<ANNdist> dist(static_cast<size_t>(kk));
    double query[3] = {flushed(q[0]), flushed(q[1]), flushed(q[2])};
    m_tree->annkSearch(query, kk, indices, dist.data(), 0.0);
    // A squared distance that overflows never enters the search's list and leaves a null index.
    int found = 0;
    // Compacts in place and maps tree positions back to the caller's point numbers; found never
    // passes j, so no unread entry is overwritten.
    for (int j = 0; j < kk; ++j)
        if (indices[j] != ANN_NULL_IDX)
            indices[found++] = m_index[size_t(indices[j])];
    return found;
}

bool NormalEstimator::EstimateNormals(double* normals) const
{
    int idx[kNeighbours];
    double nb[3 * kNeighbours];
    for (int i = 0; i < m_n; ++i) {
        const double* p = m_base + 3 * i;
        const int k = Query(p, kNeighbours, idx);
        // Uses the original coordinates, not the flushed copies. A point that is not finite gets k
        // = 0, and its normal then comes from an all-zero matrix.
        for (int j = 0; j < k; ++j)
            for (int c = 0; c < 3; ++c)
                nb[3 * j + c] = m_base[3 * idx[j] + c];
        NeighbourNormal(k, nb, normals + 3 * i);
    }
    return true;
}

void EstimateNormals(size_t n, const double* points, double* normals)
{
    if (n == 0)
        return;
    NormalEstimator estimator;
    estimator.Build(n, points);
    estimator.EstimateNormals(normals);
}

// Sums the outer products of the unit directions from the first point to the others, so near and
// far neighbours weigh the same. Directions (1, 0, 0) and (0, 1, 0) give diag(1, 1, 0), whose
// smallest eigenvector is z, the normal. Its sign is arbitrary, which the axis routines tolerate
// because each normal enters their sums twice.
bool NormalFromNeighbours(int k, const double* nb, double largest[3], double middle[3], double smallest[3])
{
    double M[3][3] = {};
    for (int j = 1; j < k; ++j) {
        double d[3] = {nb[3 * j] - nb[0], nb[3 * j + 1] - nb[1], nb[3 * j + 2] - nb[2]};
        const double len = std::sqrt(dot(d, d));
        if (len < 1e-4)
            continue; // too close to the reference to give a direction
        for (double& x : d)
            x /= len;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                M[r][c] += d[r] * d[c];
    }
    const double* rows[3] = {M[0], M[1], M[2]};
    double l[3], E[3][3];
    double* e[3] = {E[0], E[1], E[2]};
    SymmetricEigenDecompose(3, rows, l, e);
    for (int c = 0; c < 3; ++c) {
        smallest[c] = E[0][c];
        middle[c] = E[1][c];
        largest[c] = E[2][c];
    }
    return true;
}

void NeighbourNormal(int k, const double* nb, double normal[3])
{
    double largest[3], middle[3];
    NormalFromNeighbours(k, nb, largest, middle, normal);
}

void AxisFromNormals(PluckerLine& out, size_t n, const double* points, const double* normals)
{
    if (n == 0)
        return;
    double M[3][3] = {};
    double c[3] = {0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const double* ni = normals + 3 * i;
        for (int r = 0; r < 3; ++r) {
            for (int s = 0; s < 3; ++s)
                M[r][s] += ni[r] * ni[s];
            c[r] += points[3 * i + r];
        }
    }
    for (double& x : c)
        x /= double(n);
    double d[3];
    // Normals of a cylinder are perpendicular to its axis, so the axis is the direction in which
    // their scatter is smallest. It stays fixed below; only the position moves.
    smallestEigenvector(M, d);
    Normalize3(d);
    out = PluckerLine::FromPointDirection(c, d);
    const double origin[3] = {0, 0, 0};
    for (int pass = 0; pass < 4; ++pass) {
        double Fa[3];
        out.Project(origin, Fa);
        double sum[3] = {0, 0, 0};
        for (size_t i = 0; i < n; ++i) {
            const PluckerLine N = PluckerLine::FromPointDirection(points + 3 * i, normals + 3 * i);
            double Fi[3], w[3];
            N.Project(origin, Fi);
            cross(normals + 3 * i, out.l, w);
            Normalize3(w);
            const double diff[3] = {Fa[0] - Fi[0], Fa[1] - Fi[1], Fa[2] - Fi[2]};
            // Signed gap between the axis and this normal line along their common perpendicular w.
            const double t = dot(diff, w);
            for (int k = 0; k < 3; ++k)
                sum[k] += t * w[k];
        }
        for (int k = 0; k < 3; ++k)
            c[k] -= 2 * sum[k] / double(n);
        out = PluckerLine::FromPointDirection(c, d);
    }
}

void FitLinearComplex(PluckerLine& out, size_t n, const double* points, const double* normals)
{
    double M[6][6] = {};
    for (size_t i = 0; i < n; ++i) {
        const PluckerLine s = PluckerLine::FromPointDirection(points + 3 * i, normals + 3 * i).Swapped();
        const double v[6] = {s.l[0], s.l[1], s.l[2], s.m[0], s.m[1], s.m[2]};
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                M[r][c] += v[r] * v[c];
    }
    // f(lambda) = -det(M - lambda D), D = diag(1, 1, 1, 0, 0, 0), sampled at four abscissae.
    auto f = [&](double lambda) {
        double A[6][6];
        const double* rows[6];
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c)
                A[r][c] = M[r][c] - (r == c && r < 3 ? lambda : 0);
            rows[r] = A[r];
        }
        return -CofactorDeterminant(rows, 6);
    };
    // Lambda sits on three diagonal entries, so f is a cubic and four samples determine it.
    double x[4], y[4];
    x[0] = 0;
    y[0] = f(0);
    for (int j = 1; j < 4; ++j) {
        x[j] = j * y[0];
        y[j] = f(x[j]);
    }
    double coeff[4], roots[3];
    int count = 0;
    FitCubicThroughSamples(x, y, coeff);
    SolveCubic(coeff[3], coeff[2], coeff[1], coeff[0], count, roots);
    double mu = roots[0];
    // Prefers the root nearest 0 but never swaps a positive one for a negative one: from 5, -1, 2
    // it picks 2.
    for (int i = 0; i < count; ++i)
        if (std::fabs(roots[i]) < std::fabs(mu) && !(roots[i] < 0 && mu > 0))
            mu = roots[i];
    double A[6][6];
    double* rows[6];
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c)
            A[r][c] = M[r][c];
        rows[r] = A[r];
    }
    double diag[6], sol[6];
    // One inverse iteration from equal direction entries: the part belonging to mu keeps its size,
    // while parts of larger roots shrink by the ratio of mu to them.
    const double rhs[6] = {mu, mu, mu, 0, 0, 0};
    CholeskyDecompose(6, rows, diag);
    CholeskySolve(6, rows, diag, rhs, sol);
    PluckerLine raw;
    for (int i = 0; i < 3; ++i) {
        raw.l[i] = sol[i];
        raw.m[i] = sol[3 + i];
    }
    // l . m is not forced to 0, so this may be a general complex rather than a line; Project
    // ignores the part of m along l.
    out = raw.Normalized();
}

// Needs n > 0 and overwrites model unconditionally. The axis point passed on is the one nearest
// the origin.
double CylinderSolver::InitialEstimateFromNormals(CylinderModel& model, size_t n, const double* points)
{
    std::vector<double> normals(3 * n, 0.0);
    EstimateNormals(n, points, normals.data());
    PluckerLine L;
    AxisFromNormals(L, n, points, normals.data());
    double d[3] = {L.l[0], L.l[1], L.l[2]}, q[3];
    const double origin[3] = {0, 0, 0};
    L.Project(origin, q);
    const double r0 = MeanDistanceToAxis(q, d, n, points);
    model.SetFromAxis(q, d, r0);
    return GeometricRms(model, n, points);
}
