// levmar's two entry points over cminpack: the stopping rules, the info array and the covariance of levmar's contract.
#include "framework/levmar/levmar.h"

#include <cminpack.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// What the callbacks share with the caller of lmder or lmdif. In cminpack's terms the
// measurements are the functions and the parameters the variables: the names here keep
// levmar's (m parameters, n measurements).
struct Fit {
    LevmarModel func = nullptr;
    LevmarJacobian jacf = nullptr;
    const double* x = nullptr;
    void* adata = nullptr;
    int m = 0, n = 0;
    int itmax = 0;
    double eps1 = 0, eps3 = 0;
    std::vector<double> p, hx, jac;
    double lastError2 = 0;
    std::vector<double> lastPoint, accepted; // the last point evaluated; the point of the last iteration
    double lastStep = 0; // |dp| between the last two iterations
    int evaluations = 0;
    int iterations = 0;
    int differenceColumns = 0; // lmdif: forward-difference columns taken so far
    int reason = 0;
};

double measurement(const Fit& f, int i) { return f.x ? f.x[i] : 0.0; }

// hx(p) - x into `fvec` (n values); false when a value is not finite.
bool evaluate(Fit& f, const double* p, double* fvec)
{
    std::copy(p, p + f.m, f.p.begin());
    f.func(f.p.data(), f.hx.data(), f.m, f.n, f.adata);
    ++f.evaluations;
    double e2 = 0;
    for (int i = 0; i < f.n; ++i) {
        fvec[i] = f.hx[size_t(i)] - measurement(f, i);
        if (!std::isfinite(fvec[i]))
            return false;
        e2 += fvec[i] * fvec[i];
    }
    f.lastError2 = e2;
    f.lastPoint.assign(p, p + f.m);
    return true;
}

// The start of an iteration (a new Jacobian at the accepted point): false when the fit must stop here.
bool beginIteration(Fit& f)
{
    if (f.lastError2 <= f.eps3) {
        f.reason = kLevmarSmallError;
        return false;
    }
    if (f.iterations >= f.itmax) {
        f.reason = kLevmarIterationLimit;
        return false;
    }
    // The point a new Jacobian is taken at is the last one evaluated (the start, or the accepted step).
    if (f.iterations > 0) {
        double s = 0;
        for (int k = 0; k < f.m; ++k)
            s += (f.lastPoint[size_t(k)] - f.accepted[size_t(k)]) * (f.lastPoint[size_t(k)] - f.accepted[size_t(k)]);
        f.lastStep = std::sqrt(s);
    }
    f.accepted = f.lastPoint;
    ++f.iterations;
    return true;
}

// max |J^T e| for the row-major Jacobian `jac` and the residuals e = x - hx (= -fvec).
double gradientNorm(const Fit& f, const double* jac, const double* fvec)
{
    double largest = 0;
    for (int k = 0; k < f.m; ++k) {
        double g = 0;
        for (int i = 0; i < f.n; ++i)
            g -= jac[size_t(i) * size_t(f.m) + size_t(k)] * fvec[i];
        largest = std::max(largest, std::abs(g));
    }
    return largest;
}

int derivativeCallback(void* data, int, int, const double* p, double* fvec, double* fjac, int ldfjac, int iflag)
{
    Fit& f = *static_cast<Fit*>(data);
    if (iflag == 1) {
        if (!evaluate(f, p, fvec)) {
            f.reason = kLevmarInvalidValues;
            return -1;
        }
        return 0;
    }
    if (iflag != 2)
        return 0;
    if (!beginIteration(f))
        return -1;
    std::copy(p, p + f.m, f.p.begin());
    f.jacf(f.p.data(), f.jac.data(), f.m, f.n, f.adata);
    for (int i = 0; i < f.n; ++i)
        for (int k = 0; k < f.m; ++k)
            fjac[size_t(k) * size_t(ldfjac) + size_t(i)] = f.jac[size_t(i) * size_t(f.m) + size_t(k)];
    if (gradientNorm(f, f.jac.data(), fvec) <= f.eps1) {
        f.reason = kLevmarSmallGradient;
        return -1;
    }
    return 0;
}

int differenceCallback(void* data, int, int, const double* p, double* fvec, int iflag)
{
    Fit& f = *static_cast<Fit*>(data);
    if (iflag == 2) {
        // lmdif takes the Jacobian's columns one call each, in order.
        if (f.differenceColumns++ % f.m == 0 && !beginIteration(f))
            return -1;
    } else if (iflag != 1) {
        return 0;
    }
    const double before = f.lastError2;
    const std::vector<double> point = f.lastPoint;
    if (!evaluate(f, p, fvec)) {
        f.reason = kLevmarInvalidValues;
        return -1;
    }
    if (iflag == 2) { // a difference column's point is never the accepted one
        f.lastError2 = before;
        f.lastPoint = point;
    }
    return 0;
}

int reasonOf(int minpackInfo)
{
    switch (minpackInfo) {
    case 2:
    case 3: return kLevmarSmallStep;
    case 4: return kLevmarSmallGradient;
    case 5: return kLevmarIterationLimit;
    default: return kLevmarNoReduction; // 1: no relative reduction left; 6 to 8: tolerances beyond precision
    }
}

// The forward-difference Jacobian at p (row-major), as dlevmar_dif takes it.
void differenceJacobian(Fit& f, double delta, std::vector<double>& jac)
{
    std::vector<double> base(size_t(f.n)), moved(size_t(f.n)), q(f.p);
    const std::vector<double> p = f.p;
    evaluate(f, p.data(), base.data());
    for (int k = 0; k < f.m; ++k) {
        const double step = std::max(delta * std::abs(p[size_t(k)]), delta);
        q = p;
        q[size_t(k)] += step;
        evaluate(f, q.data(), moved.data());
        for (int i = 0; i < f.n; ++i)
            jac[size_t(i) * size_t(f.m) + size_t(k)] = (moved[size_t(i)] - base[size_t(i)]) / step;
    }
    f.p = p;
}

// (J^T J)^-1 x scale into `covar` (m x m) by Gauss-Jordan with partial pivoting; zeros when singular.
void covariance(const Fit& f, const std::vector<double>& jac, double scale, double* covar)
{
    const size_t m = size_t(f.m);
    std::vector<double> a(m * m, 0.0), inv(m * m, 0.0);
    for (size_t r = 0; r < m; ++r)
        for (size_t c = 0; c < m; ++c)
            for (size_t i = 0; i < size_t(f.n); ++i)
                a[r * m + c] += jac[i * m + r] * jac[i * m + c];
    for (size_t r = 0; r < m; ++r)
        inv[r * m + r] = 1;
    for (size_t c = 0; c < m; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < m; ++r)
            if (std::abs(a[r * m + c]) > std::abs(a[pivot * m + c]))
                pivot = r;
        if (a[pivot * m + c] == 0) {
            std::fill(covar, covar + m * m, 0.0);
            return;
        }
        for (size_t k = 0; k < m; ++k) {
            std::swap(a[c * m + k], a[pivot * m + k]);
            std::swap(inv[c * m + k], inv[pivot * m + k]);
        }
        const double d = a[c * m + c];
        for (size_t k = 0; k < m; ++k) {
            a[c * m + k] /= d;
            inv[c * m + k] /= d;
        }
        for (size_t r = 0; r < m; ++r) {
            if (r == c)
                continue;
            const double factor = a[r * m + c];
            for (size_t k = 0; k < m; ++k) {
                a[r * m + k] -= factor * a[c * m + k];
                inv[r * m + k] -= factor * inv[c * m + k];
            }
        }
    }
    for (size_t k = 0; k < m * m; ++k)
        covar[k] = inv[k] * scale;
}

struct Options {
    double tau = LM_INIT_MU, eps1 = LM_STOP_THRESH, eps2 = LM_STOP_THRESH, eps3 = LM_STOP_THRESH;
    double delta = LM_DIFF_DELTA;
};

Options optionsOf(const double* opts, bool withDelta)
{
    Options o;
    if (opts) {
        o.tau = opts[0], o.eps1 = opts[1], o.eps2 = opts[2], o.eps3 = opts[3];
        if (withDelta)
            o.delta = opts[4];
    }
    return o;
}

bool refused(const void* func, const double* p, int m, int n, int itmax)
{
    return !func || !p || m < 1 || n < m || itmax < 0;
}

Fit prepare(LevmarModel func, LevmarJacobian jacf, double* x, int m, int n, int itmax, const Options& o, void* adata)
{
    Fit f;
    f.func = func, f.jacf = jacf, f.x = x, f.adata = adata;
    f.m = m, f.n = n, f.itmax = itmax;
    f.eps1 = o.eps1, f.eps3 = o.eps3;
    f.p.resize(size_t(m));
    f.lastPoint.resize(size_t(m));
    f.accepted.resize(size_t(m));
    f.hx.resize(size_t(n));
    f.jac.resize(size_t(n) * size_t(m));
    return f;
}

// The info array and the covariance at the estimate `p`, with its Jacobian `jac`.
void finish(Fit& f, const double* p, double initialError2, int minpackInfo, const std::vector<double>& jac,
            double* info, double* covar)
{
    std::vector<double> fvec(size_t(f.n));
    const bool finite = evaluate(f, p, fvec.data());
    if (f.reason == 0)
        f.reason = reasonOf(minpackInfo);
    if (!finite)
        f.reason = kLevmarInvalidValues;
    if (info) {
        info[0] = initialError2;
        info[1] = f.lastError2;
        info[2] = gradientNorm(f, jac.data(), fvec.data());
        info[3] = f.lastStep;
        info[4] = 0;
        info[5] = f.iterations;
        info[6] = f.reason;
        info[7] = f.evaluations;
        info[8] = f.iterations;
        info[9] = std::max(0, f.evaluations - 1);
    }
    if (covar)
        covariance(f, jac, f.n > f.m ? f.lastError2 / (f.n - f.m) : 1.0, covar);
}

// cminpack's work arrays for m parameters and n measurements.
struct Workspace {
    explicit Workspace(int m, int n)
        : fvec(static_cast<size_t>(n)),
          fjac(static_cast<size_t>(n) * size_t(m)),
          diag(static_cast<size_t>(m)),
          qtf(static_cast<size_t>(m)),
          wa1(static_cast<size_t>(m)),
          wa2(static_cast<size_t>(m)),
          wa3(static_cast<size_t>(m)),
          wa4(static_cast<size_t>(n)),
          ipvt(static_cast<size_t>(m))
    {
    }
    std::vector<double> fvec, fjac, diag, qtf, wa1, wa2, wa3, wa4;
    std::vector<int> ipvt;
};

} // namespace

int dlevmar_der(LevmarModel func, LevmarJacobian jacf, double* p, double* x, int m, int n, int itmax, double* opts,
                double* info, double* /*work*/, double* covar, void* adata)
{
    if (refused(reinterpret_cast<const void*>(func), p, m, n, itmax) || !jacf)
        return LM_ERROR;
    const Options o = optionsOf(opts, false);
    Fit f = prepare(func, jacf, x, m, n, itmax, o, adata);
    Workspace w(m, n);
    evaluate(f, p, w.fvec.data());
    const double initialError2 = f.lastError2;
    int nfev = 0, njev = 0;
    const int minpackInfo = lmder(derivativeCallback, &f, n, m, p, w.fvec.data(), w.fjac.data(), n, o.eps2, o.eps2, 0.0,
                                  1 << 30, w.diag.data(), 1, 100.0, 0, &nfev, &njev, w.ipvt.data(), w.qtf.data(),
                                  w.wa1.data(), w.wa2.data(), w.wa3.data(), w.wa4.data());
    std::copy(p, p + m, f.p.begin());
    f.jacf(f.p.data(), f.jac.data(), m, n, adata);
    finish(f, p, initialError2, minpackInfo, f.jac, info, covar);
    return f.iterations;
}

int dlevmar_dif(LevmarModel func, double* p, double* x, int m, int n, int itmax, double* opts, double* info,
                double* /*work*/, double* covar, void* adata)
{
    if (refused(reinterpret_cast<const void*>(func), p, m, n, itmax))
        return LM_ERROR;
    const Options o = optionsOf(opts, true);
    Fit f = prepare(func, nullptr, x, m, n, itmax, o, adata);
    Workspace w(m, n);
    evaluate(f, p, w.fvec.data());
    const double initialError2 = f.lastError2;
    int nfev = 0;
    const int minpackInfo = lmdif(differenceCallback, &f, n, m, p, w.fvec.data(), o.eps2, o.eps2, 0.0, 1 << 30,
                                  o.delta * o.delta, w.diag.data(), 1, 100.0, 0, &nfev, w.fjac.data(), n, w.ipvt.data(),
                                  w.qtf.data(), w.wa1.data(), w.wa2.data(), w.wa3.data(), w.wa4.data());
    // Stopped while a difference column was taken: p holds that column's moved point.
    if (minpackInfo < 0 && f.reason != kLevmarInvalidValues)
        std::copy(f.lastPoint.begin(), f.lastPoint.end(), p);
    std::copy(p, p + m, f.p.begin());
    differenceJacobian(f, o.delta, f.jac);
    finish(f, p, initialError2, minpackInfo, f.jac, info, covar);
    return f.iterations;
}
