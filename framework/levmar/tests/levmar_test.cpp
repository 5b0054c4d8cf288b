// The levmar adaptor: exact fits, the stopping reasons of the info array, the covariance, and its refusals.
#include "framework/levmar/levmar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// y = a exp(-b t) + c sampled at t = 0.1 i.
struct Decay {
    // The callbacks index this by sample number, so a fit must not ask for more measurements than
    // there are entries.
    std::vector<double> t;
};

// Parameters come as p = {a, b, c}, and data must point at a Decay because the untyped pointer is
// cast back unchecked.
void decayModel(double* p, double* hx, int, int n, void* data)
{
    const auto& d = *static_cast<Decay*>(data);
    for (int i = 0; i < n; ++i)
        hx[i] = p[0] * std::exp(-p[1] * d.t[size_t(i)]) + p[2];
}

// Fills one row of three values per sample, in the order of p: the derivatives by a, b and c. It
// has to stay in step with decayModel, or the fit would follow a wrong slope.
void decayJacobian(double* p, double* j, int, int n, void* data)
{
    const auto& d = *static_cast<Decay*>(data);
    for (int i = 0; i < n; ++i) {
        const double e = std::exp(-p[1] * d.t[size_t(i)]);
        j[3 * i] = e;
        // Differentiating exp(-b t) by b brings down a factor -t, so this column is 0 at the first
        // sample, where t = 0.
        j[3 * i + 1] = -p[0] * d.t[size_t(i)] * e;
        j[3 * i + 2] = 1;
    }
}

// With n = 40 the times run from 0 to 3.9.
Decay decaySamples(int n)
{
    Decay d;
    for (int i = 0; i < n; ++i)
        d.t.push_back(0.1 * i);
    return d;
}

// Uses the same expression as decayModel and adds no noise, so the residual vanishes at the true
// parameters.
std::vector<double> decayValues(const Decay& d, double a, double b, double c)
{
    std::vector<double> y;
    for (double t : d.t)
        y.push_back(a * std::exp(-b * t) + c);
    return y;
}

TEST(Levmar, BothEntriesRecoverExactParameters)
{
    Decay d = decaySamples(40);
    std::vector<double> y = decayValues(d, 5, 1.3, 0.7);
    // In order: tau, eps1, eps2, eps3 and the difference step. The analytic entry takes the first
    // four, the other entry all five.
    double opts[LM_OPTS_SZ] = {1e-3, 1e-15, 1e-15, 1e-20, 1e-6};
    double info[LM_INFO_SZ];

    double p[3] = {1, 1, 0};
    const int iterations =
        dlevmar_der(decayModel, decayJacobian, p, y.data(), 3, 40, 1000, opts, info, nullptr, nullptr, &d);
    EXPECT_GT(iterations, 0);
    EXPECT_NEAR(p[0], 5, 1e-9);
    EXPECT_NEAR(p[1], 1.3, 1e-9);
    EXPECT_NEAR(p[2], 0.7, 1e-9);
    // The first sample alone exceeds this: the data give 5 + 0.7 = 5.7, the start gives 1 + 0 = 1,
    // and 4.7 squared is 22.09.
    EXPECT_GT(info[0], 1);
    EXPECT_LT(info[1], 1e-18);
    EXPECT_EQ(info[5], iterations);
    EXPECT_GE(info[7], iterations);
    // With exact data several criteria are met almost together and rounding decides which comes
    // first, so any sign of convergence will do; the iteration limit and invalid values will not.
    EXPECT_TRUE(info[6] == kLevmarSmallError || info[6] == kLevmarSmallGradient || info[6] == kLevmarSmallStep ||
                info[6] == kLevmarNoReduction)
        << info[6];

    // A fresh start is needed because p now holds the first fit's estimate. The tolerances are
    // wider here since forward differences only approximate the Jacobian.
    double q[3] = {1, 1, 0};
    EXPECT_GT(dlevmar_dif(decayModel, q, y.data(), 3, 40, 1000, opts, info, nullptr, nullptr, &d), 0);
    EXPECT_NEAR(q[0], 5, 1e-6);
    EXPECT_NEAR(q[1], 1.3, 1e-6);
    EXPECT_NEAR(q[2], 0.7, 1e-6);
}

// A straight line y = p0 + p1 t fitted to noisy data: the least-squares solution and its
// covariance in closed form.
void lineModel(double* p, double* hx, int, int n, void* data)
{
    const auto& t = *static_cast<std::vector<double>*>(data);
    for (int i = 0; i < n; ++i)
        hx[i] = p[0] + p[1] * t[size_t(i)];
}

void lineJacobian(double*, double* j, int, int n, void* data)
{
    const auto& t = *static_cast<std::vector<double>*>(data);
    for (int i = 0; i < n; ++i) {
        j[2 * i] = 1;
        j[2 * i + 1] = t[size_t(i)];
    }
}

TEST(Levmar, NoisyLineGivesTheLeastSquaresSolutionAndItsCovariance)
{
    // The seed is fixed, but the standard leaves the algorithm of normal_distribution open, so the
    // expected values below are computed from the drawn samples instead of being written as
    // constants.
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0, 0.1);
    std::vector<double> t, y;
    for (int i = 0; i < 30; ++i) {
        t.push_back(i * 0.5);
        y.push_back(2 - 0.25 * t.back() + noise(rng));
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = double(t.size());
    for (size_t i = 0; i < t.size(); ++i)
        sx += t[i], sy += y[i], sxx += t[i] * t[i], sxy += t[i] * y[i];
    // The determinant of J^T J, which for a line is the matrix {n, sx; sx, sxx}.
    const double det = n * sxx - sx * sx;
    // The slope comes first because the intercept is derived from it.
    const double b = (n * sxy - sx * sy) / det, a = (sy - b * sx) / n;
    double ss = 0;
    for (size_t i = 0; i < t.size(); ++i)
        ss += (y[i] - a - b * t[i]) * (y[i] - a - b * t[i]);
    // Two fitted parameters leave 30 - 2 = 28 degrees of freedom, matching the n - m of the
    // covariance.
    const double sigma2 = ss / (n - 2);

    double p[2] = {0, 0};
    double info[LM_INFO_SZ], covar[4];
    // An ASSERT, because info and covar are read below and mean nothing after a refused call.
    ASSERT_GT(dlevmar_der(lineModel, lineJacobian, p, y.data(), 2, 30, 100, nullptr, info, nullptr, covar, &t), 0);
    EXPECT_NEAR(p[0], a, 1e-10);
    EXPECT_NEAR(p[1], b, 1e-10);
    EXPECT_NEAR(info[1], ss, 1e-10);
    // The inverse of J^T J is {sxx, -sx; -sx, n} / det; scaled by sigma2 it gives the four entries
    // checked here.
    EXPECT_NEAR(covar[0], sigma2 * sxx / det, 1e-12);
    EXPECT_NEAR(covar[1], -sigma2 * sx / det, 1e-12);
    EXPECT_NEAR(covar[2], covar[1], 1e-15);
    EXPECT_NEAR(covar[3], sigma2 * n / det, 1e-12);
}

TEST(Levmar, StoppingReasons)
{
    Decay d = decaySamples(40);
    std::vector<double> y = decayValues(d, 5, 1.3, 0.7);
    double info[LM_INFO_SZ];

    double p[3] = {1, 1, 0};
    // Two iterations are too few from this start, so the limit ends the fit and is also the
    // returned count.
    EXPECT_EQ(dlevmar_der(decayModel, decayJacobian, p, y.data(), 3, 40, 2, nullptr, info, nullptr, nullptr, &d), 2);
    EXPECT_EQ(info[6], kLevmarIterationLimit);

    // Zero eps1 and eps2 keep the gradient and step tests from ending the fit early, leaving eps3
    // = 1e-2 to do it.
    double loose[4] = {1e-3, 0, 0, 1e-2};
    double q[3] = {1, 1, 0};
    dlevmar_der(decayModel, decayJacobian, q, y.data(), 3, 40, 1000, loose, info, nullptr, nullptr, &d);
    EXPECT_EQ(info[6], kLevmarSmallError);
    EXPECT_LE(info[1], 1e-2);

    // Starting at the solution: nothing to do.
    double r[3] = {5, 1.3, 0.7};
    dlevmar_der(decayModel, decayJacobian, r, y.data(), 3, 40, 1000, nullptr, info, nullptr, nullptr, &d);
    // The residual is already zero, so at most one iteration may be counted and b must come back
    // exactly as it went in.
    EXPECT_LE(info[5], 1);
    EXPECT_EQ(r[1], 1.3);
}

void notFinite(double*, double* hx, int, int n, void*)
{
    for (int i = 0; i < n; ++i)
        hx[i] = std::nan("");
}

TEST(Levmar, RefusalsAndValuesThatAreNotFinite)
{
    std::vector<double> t{0, 1, 2};
    double p[2] = {0, 0};
    // One measurement for two parameters is refused. The null x is not the cause, since it stands
    // for measurements of 0.
    EXPECT_EQ(dlevmar_der(lineModel, lineJacobian, p, nullptr, 2, 1, 10, nullptr, nullptr, nullptr, nullptr, &t),
              LM_ERROR);
    EXPECT_EQ(dlevmar_der(lineModel, nullptr, p, nullptr, 2, 3, 10, nullptr, nullptr, nullptr, nullptr, &t), LM_ERROR);
    EXPECT_EQ(dlevmar_dif(nullptr, p, nullptr, 2, 3, 10, nullptr, nullptr, nullptr, nullptr, &t), LM_ERROR);
    EXPECT_EQ(dlevmar_dif(lineModel, nullptr, nullptr, 2, 3, 10, nullptr, nullptr, nullptr, nullptr, &t), LM_ERROR);

    double info[LM_INFO_SZ];
    double q[2] = {1, 1};
    // The return value is left unchecked; the reason in info is what this case is about.
    dlevmar_dif(notFinite, q, nullptr, 2, 3, 10, nullptr, info, nullptr, nullptr, nullptr);
    EXPECT_EQ(info[6], kLevmarInvalidValues);
}

} // namespace
