// Cylinder least-squares core: random-pair axis estimate, faithful-distance Gauss-Newton refinement.
#include "framework/geometry/cylinder_fit.h"

#include "framework/geometry/normal_axis.h"
#include "framework/geometry/small_solvers.h"
#include "platform/crt.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

double dot(const double u[3], const double v[3]) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

void cross(const double u[3], const double v[3], double out[3])
{
    const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// ((rand() * rand()) mod (n - 1)) + 1. Both factors are at most 32767, so their product fits
// an int; computing it unsigned keeps that true whatever the generator.
size_t drawIndex(size_t n)
{
    const uint64_t product = uint64_t(uint32_t(platform::rand())) * uint64_t(uint32_t(platform::rand()));
    return size_t(uint32_t(product) % uint64_t(n - 1)) + 1;
}

void centroid(size_t n, const double* points, double c[3])
{
    c[0] = c[1] = c[2] = 0;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            c[k] += points[3 * i + k];
    for (int k = 0; k < 3; ++k)
        c[k] /= double(n);
}

double distanceToAxis(const double p[3], const double C[3], const double a[3])
{
    const double d[3] = {p[0] - C[0], p[1] - C[1], p[2] - C[2]};
    const double t = dot(d, a);
    const double e[3] = {d[0] - t * a[0], d[1] - t * a[1], d[2] - t * a[2]};
    return std::sqrt(dot(e, e));
}

} // namespace

double Normalize3(double v[3])
{
    const double len = std::sqrt(dot(v, v));
    if (len == 0) {
        v[0] = 0;
        v[1] = 0;
        v[2] = 1;
    } else {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
    return len;
}

void CylinderModel::setDerivedVectors()
{
    const double cp = std::cos(phi), sp = std::sin(phi), ct = std::cos(theta), st = std::sin(theta);
    nbar_phi[0] = -sp, nbar_phi[1] = cp, nbar_phi[2] = 0;
    n_theta[0] = cp * ct, n_theta[1] = sp * ct, n_theta[2] = -st;
    n_theta_phi[0] = -sp * ct, n_theta_phi[1] = cp * ct, n_theta_phi[2] = 0;
    nbar_phi_phi[0] = -cp, nbar_phi_phi[1] = -sp, nbar_phi_phi[2] = 0;
}

void CylinderModel::SetFromAxis(const double Q[3], const double D[3], double R)
{
    for (int i = 0; i < 3; ++i) {
        a[i] = D[i];
        P[i] = Q[i];
    }
    r = R;
    double qd[3];
    cross(Q, D, qd);
    cross(D, qd, n);
    Normalize3(n);
    phi = std::atan2(n[1], n[0]);
    theta = std::atan2(std::cos(phi) * n[0] + std::sin(phi) * n[1], n[2]);
    k = 1 / R;
    rho = dot(n, Q) - R;
    setDerivedVectors();
    alpha = std::atan2(dot(D, nbar_phi), dot(D, n_theta));
}

void CylinderModel::SetParameters(double rho_, double phi_, double theta_, double alpha_, double k_)
{
    rho = rho_, phi = phi_, theta = theta_, alpha = alpha_, k = k_;
    n[0] = std::cos(phi) * std::sin(theta);
    n[1] = std::sin(phi) * std::sin(theta);
    n[2] = std::cos(theta);
    setDerivedVectors();
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    for (int i = 0; i < 3; ++i) {
        a[i] = ca * n_theta[i] + sa * nbar_phi[i];
        P[i] = (rho + 1 / k) * n[i];
    }
    r = 1 / k;
}

void CylinderModel::ApplyStep(const double s[5])
{
    SetParameters(rho + s[0], phi + s[1], theta + s[2], alpha + s[3], k + s[4]);
}

namespace {

// What the residual needs of a model, computed once per sweep rather than once per point.
struct ResidualTerms {
    explicit ResidualTerms(const CylinderModel& m)
        : model(m), ca(std::cos(m.alpha)), sa(std::sin(m.alpha)), st(std::sin(m.theta))
    {
        for (int i = 0; i < 3; ++i) {
            a_phi[i] = ca * m.n_theta_phi[i] + sa * m.nbar_phi_phi[i];
            a_alpha[i] = sa * m.n_theta[i] - ca * m.nbar_phi[i];
        }
    }

    double operator()(const double p[3], double J[5]) const
    {
        const CylinderModel& m = model;
        const double e = dot(p, m.nbar_phi), f = dot(p, m.n_theta), g = dot(p, m.a), h = dot(p, m.n);
        const double v = (dot(p, p) - 2 * m.rho * h - g * g + m.rho * m.rho) / 2;
        J[0] = (m.rho - h) * m.k + 1;
        J[1] = -m.k * (g * dot(p, a_phi) + m.rho * e * st) - e * st;
        J[2] = m.k * (g * h * ca - m.rho * f) - f;
        J[3] = m.k * g * dot(p, a_alpha);
        J[4] = v;
        return m.k * v + m.rho - h;
    }

    const CylinderModel& model;
    double ca, sa, st;
    double a_phi[3], a_alpha[3];
};

} // namespace

double CylinderModel::Residual(const double p[3], double J[5]) const { return ResidualTerms(*this)(p, J); }

bool CylinderModel::IsFinite() const
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(a[i]) || !std::isfinite(P[i]))
            return false;
    return std::isfinite(r);
}

double CylinderSolver::BuildNormalEquations(const CylinderModel& model, size_t n, const double* points)
{
    for (auto& row : m_A)
        for (double& x : row)
            x = 0;
    for (double& x : m_b)
        x = 0;
    const ResidualTerms residual(model);
    double S = 0;
    for (size_t i = 0; i < n; ++i) {
        double J[5];
        const double r = residual(points + 3 * i, J);
        // The upper triangle only: the lower one is the same products, mirrored below.
        for (int u = 0; u < 5; ++u) {
            for (int v = u; v < 5; ++v)
                m_A[u][v] += J[u] * J[v];
            m_b[u] += r * J[u];
        }
        S += r * r;
    }
    for (int u = 0; u < 5; ++u)
        for (int v = 0; v < u; ++v)
            m_A[u][v] = m_A[v][u];
    m_rms = std::sqrt(S / double(n));
    return m_rms;
}

double CylinderSolver::GeometricRms(const CylinderModel& model, size_t n, const double* points)
{
    double S = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = model.r - distanceToAxis(points + 3 * i, model.P, model.a);
        S += d * d;
    }
    m_rms = std::sqrt(S / double(n));
    return m_rms;
}

// Gaussian elimination in natural order, no pivoting: a zero pivot makes the step non-finite,
// which Refine then never prefers.
void CylinderSolver::SolveStep()
{
    double A[5][5], b[5];
    for (int i = 0; i < 5; ++i) {
        b[i] = m_b[i];
        for (int j = 0; j < 5; ++j)
            A[i][j] = m_A[i][j];
    }
    for (int k = 0; k < 5; ++k)
        for (int i = k + 1; i < 5; ++i) {
            const double f = A[i][k] / A[k][k];
            for (int j = k; j < 5; ++j)
                A[i][j] -= f * A[k][j];
            b[i] -= f * b[k];
        }
    double x[5];
    for (int i = 4; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < 5; ++j)
            sum -= A[i][j] * x[j];
        x[i] = sum / A[i][i];
    }
    for (int i = 0; i < 5; ++i)
        m_b[i] = -x[i];
}

double CylinderSolver::Refine(CylinderModel& model, size_t n, const double* points, int iterations)
{
    CylinderModel best = model;
    double bestRms = 0;
    for (int i = 0; i < iterations; ++i) {
        BuildNormalEquations(model, n, points);
        const double rms = GeometricRms(model, n, points);
        if (i == 0)
            bestRms = rms;
        if (rms < bestRms) {
            bestRms = rms;
            best = model;
        }
        SolveStep();
        double s[5];
        for (int j = 0; j < 5; ++j)
            s[j] = m_b[j];
        if (std::fabs(s[0]) > rms) {
            const double f = 0.4 * rms / std::fabs(s[0]);
            for (double& x : s)
                x *= f;
        }
        model.ApplyStep(s);
    }
    model = best;
    return bestRms;
}

namespace {

// Halvings of a Gauss-Newton step that does not lower the residual before the refinement stops.
constexpr int kHalvings = 10;

} // namespace

double CylinderSolver::RefineDamped(CylinderModel& model, size_t n, const double* points, int iterations)
{
    double best = GeometricRms(model, n, points);
    for (int i = 0; i < iterations; ++i) {
        BuildNormalEquations(model, n, points);
        SolveStep();
        double s[5];
        for (int j = 0; j < 5; ++j)
            s[j] = m_b[j];
        // The full step, or the first of its halves that lowers the residual.
        bool moved = false;
        for (int halving = 0; halving < kHalvings && !moved; ++halving) {
            CylinderModel trial = model;
            trial.ApplyStep(s);
            const double rms = GeometricRms(trial, n, points);
            if (rms < best) {
                best = rms;
                model = trial;
                moved = true;
            }
            for (double& x : s)
                x /= 2;
        }
        if (!moved)
            break;
    }
    m_rms = best;
    return best;
}

double CylinderSolver::InitialEstimate(CylinderModel& out, size_t n, const double* points)
{
    // Fewer points leave the pair draw without two distinct indices: it would never end.
    if (n < kMinimumPoints)
        return -1;
    double c[3];
    centroid(n, points, c);
    double R2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double* p = points + 3 * i;
        const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        R2 = std::fmax(R2, dot(d, d));
    }
    double C[3] = {c[0], c[1], c[2]};
    double a[3] = {1, 0, 0};
    for (int m = kEstimatePasses; m >= 1; --m) {
        const double q0 = double(m) / 500000.0;
        const double s = q0 * q0 * q0;
        size_t i = drawIndex(n), j = drawIndex(n);
        while (i == j) {
            i = drawIndex(n);
            j = drawIndex(n);
        }
        const double* p = points + 3 * i;
        const double* q = points + 3 * j;
        const double mid[3] = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
        double u[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        const double L2 = dot(u, u);
        Normalize3(u);
        const double h = s * std::sqrt(L2 / R2);
        const double D = dot(a, u);
        double mc[3] = {mid[0] - C[0], mid[1] - C[1], mid[2] - C[2]};
        const double along = dot(mc, a);
        for (int k = 0; k < 3; ++k)
            C[k] += along * a[k];
        for (int k = 0; k < 3; ++k)
            mc[k] = mid[k] - C[k];
        double w[3];
        if (std::fabs(D) < 0.7) {
            for (int k = 0; k < 3; ++k)
                w[k] = u[k] - D * a[k];
            Normalize3(w);
            const double across = h * dot(mc, w);
            for (int k = 0; k < 3; ++k)
                C[k] += across * w[k];
        } else {
            const double t = dot(mc, u);
            for (int k = 0; k < 3; ++k)
                w[k] = mc[k] - t * u[k];
            if (dot(w, w) < 0.1 * R2)
                continue;
            Normalize3(w);
        }
        const double aw = h * dot(a, w);
        for (int k = 0; k < 3; ++k)
            a[k] -= aw * w[k];
        Normalize3(a);
    }
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += distanceToAxis(points + 3 * i, C, a);
    out.SetFromAxis(C, a, sum / double(n));
    return GeometricRms(out, n, points);
}

double CylinderSolver::PendingStep(const CylinderModel& model, size_t n, const double* points)
{
    BuildNormalEquations(model, n, points);
    SolveStep();
    // The step s moves the residuals by J s; their mean square is s^T A s / n, A = J^T J.
    double q = 0;
    for (int u = 0; u < 5; ++u)
        for (int v = 0; v < 5; ++v)
            q += m_b[u] * m_A[u][v] * m_b[v];
    return std::sqrt(std::fabs(q) / double(n));
}

double CylinderSolver::curvatureVariance() const
{
    // (J^T J)^-1 of the normal equations last built: the parameters' covariance per unit variance.
    SquareMatrix A(5, true), inverse(5, true);
    for (int u = 0; u < 5; ++u)
        for (int v = 0; v < 5; ++v)
            A.Row(u)[v] = m_A[u][v];
    if (!A.LuDecompose())
        return INFINITY;
    A.LuInverse(inverse);
    return std::fabs(inverse.Row(4)[4]);
}

double CylinderSolver::InitialEstimateFromDirection(CylinderModel& out, const double direction[3], size_t n,
                                                    const double* points)
{
    if (n < kMinimumPoints)
        return -1;
    double d[3] = {direction[0], direction[1], direction[2]};
    Normalize3(d);
    double e1[3], e2[3];
    PerpendicularUnit(d, e1);
    cross(d, e1, e2);
    double c[3];
    centroid(n, points, c);
    // x^2 + y^2 + D x + E y + F = 0 in the least-squares sense: linear in D, E, F, and exact for
    // points on a circle, whatever part of it they cover.
    SquareMatrix M(3, true);
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v)
            M.Row(u)[v] = 0;
    double rhs[3] = {0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const double* p = points + 3 * i;
        const double q[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        const double row[3] = {dot(q, e1), dot(q, e2), 1};
        const double target = -(row[0] * row[0] + row[1] * row[1]);
        for (int u = 0; u < 3; ++u) {
            for (int v = 0; v < 3; ++v)
                M.Row(u)[v] += row[u] * row[v];
            rhs[u] += row[u] * target;
        }
    }
    if (!M.LuDecompose())
        return -1;
    M.LuSolve(rhs);
    const double cx = -rhs[0] / 2, cy = -rhs[1] / 2, R2 = cx * cx + cy * cy - rhs[2];
    if (!(R2 > 0) || !std::isfinite(R2))
        return -1;
    double Q[3];
    for (int k = 0; k < 3; ++k)
        Q[k] = c[k] + cx * e1[k] + cy * e2[k];
    out.SetFromAxis(Q, d, std::sqrt(R2));
    return GeometricRms(out, n, points);
}

namespace {

// The direction of largest spread of the points: the axis of any cylinder longer than about
// two and a half radii, whatever part of its circumference the points cover.
void principalAxis(size_t n, const double* points, double out[3])
{
    double c[3];
    centroid(n, points, c);
    double S[3][3] = {};
    for (size_t i = 0; i < n; ++i) {
        const double* p = points + 3 * i;
        const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        for (int u = 0; u < 3; ++u)
            for (int v = 0; v < 3; ++v)
                S[u][v] += d[u] * d[v];
    }
    const double* rows[3] = {S[0], S[1], S[2]};
    double l[3], E[3][3];
    double* e[3] = {E[0], E[1], E[2]};
    SymmetricEigenDecompose(3, rows, l, e);
    for (int k = 0; k < 3; ++k)
        out[k] = E[2][k];
}

double boxDiagonal(size_t n, const double* points)
{
    double lo[3] = {points[0], points[1], points[2]}, hi[3] = {points[0], points[1], points[2]};
    for (size_t i = 1; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::fmin(lo[k], points[3 * i + k]);
            hi[k] = std::fmax(hi[k], points[3 * i + k]);
        }
    const double d[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    return std::sqrt(dot(d, d));
}

struct Candidate {
    CylinderModel model;
    double rms = -1;
    bool converged = false;
};

// An unconverged refinement continues in rounds of this many iterations, at most kRounds times.
constexpr int kRoundIterations = 10;
constexpr int kRounds = 10;
// Points the normal start looks at, at most.
constexpr size_t kNormalSample = 1024;

} // namespace

double CylinderSolver::Fit(CylinderModel& out, size_t n, const double* points, int iterations)
{
    if (n < kMinimumPoints)
        return -1;
    for (size_t i = 0; i < 3 * n; ++i)
        if (!std::isfinite(points[i]))
            return -1;
    // The first point lies on the surface and never takes part in the estimate's pairs: with it as
    // the origin, rho stays near 0 and the parameters do not couple a tilt of the axis to a large
    // move of the point nearest a far origin.
    const double o[3] = {points[0], points[1], points[2]};
    std::vector<double> local(points, points + 3 * n);
    for (size_t i = 0; i < 3 * n; ++i)
        local[i] -= o[i % 3];
    const double* xyz = local.data();
    // Converged: the next Gauss-Newton step would move the surface by a small part of the
    // residual, beyond the part the first-order distance itself leaves (about k rms^2), or by
    // less than the rounding of the coordinates allows to see. The points must lie near the
    // cylinder (within a tenth of its radius: beyond, the first-order distance is no distance and
    // the points no cylinder), and tell it from a plane: a curvature within three of its standard
    // deviations of 0 is none.
    const double floor = 1e-10 * boxDiagonal(n, xyz);
    auto judge = [&](Candidate& c) {
        c.converged = false;
        if (!c.model.IsFinite() || !(c.model.r > 0) || !(c.rms <= 0.1 * c.model.r))
            return;
        // Distances to an axis far away are rounded to about 1e-16 of its distance.
        const double seen = floor + 1e-13 * c.model.r;
        const double pending = PendingStep(c.model, n, xyz);
        if (!(pending <= 0.01 * c.rms + c.model.k * c.rms * c.rms + seen))
            return;
        c.converged = c.model.k > 3 * std::fmax(c.rms, seen) * std::sqrt(curvatureVariance());
    };
    auto refine = [&](Candidate& c) {
        for (int round = 0; round < kRounds && !c.converged; ++round) {
            const double before = c.rms;
            c.rms = RefineDamped(c.model, n, xyz, kRoundIterations);
            judge(c);
            // A round that found nothing better leaves the next one where it started.
            if (!(c.rms < before))
                break;
        }
    };

    Candidate chosen;
    CylinderModel estimate;
    InitialEstimate(estimate, n, xyz);
    chosen.model.Assign(estimate);
    chosen.rms = Refine(chosen.model, n, xyz, iterations);
    judge(chosen);
    refine(chosen);

    // Normals only give the start's direction: a thousand points spread over the set show it,
    // and the neighbour search on all of a large set would cost more than the rest of the fit.
    std::vector<double> sample;
    const size_t stride = (n + kNormalSample - 1) / kNormalSample;
    for (size_t i = 0; i < n; i += stride)
        sample.insert(sample.end(), xyz + 3 * i, xyz + 3 * i + 3);
    CylinderModel normalStart;
    InitialEstimateFromNormals(normalStart, sample.size() / 3, sample.data());
    double directions[2][3];
    principalAxis(n, xyz, directions[0]);
    for (int k = 0; k < 3; ++k)
        directions[1][k] = normalStart.a[k];
    // Other starts replace the random-pair one only when clearly better, so that where that one
    // works the result stays exactly its own.
    for (const auto& d : directions) {
        Candidate c;
        c.rms = InitialEstimateFromDirection(c.model, d, n, xyz);
        if (c.rms < 0)
            continue;
        refine(c);
        if (c.converged && (!chosen.converged || c.rms < chosen.rms - (1e-3 * chosen.rms + floor)))
            chosen = c;
    }
    if (!chosen.converged)
        return -1;
    const double P[3] = {chosen.model.P[0] + o[0], chosen.model.P[1] + o[1], chosen.model.P[2] + o[2]};
    out.SetFromAxis(P, chosen.model.a, chosen.model.r);
    return chosen.rms;
}
