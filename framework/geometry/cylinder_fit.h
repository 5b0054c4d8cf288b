// The cylinder least-squares core: a random-pair axis estimate and Gauss-Newton refinement.
#pragma once

#include <cstddef>

// Normalises v in place and returns its former length; a null vector becomes (0, 0, 1).
double Normalize3(double v[3]);

// An infinite cylinder kept both as geometry (a, P, r) and as the five parameters
// rho, phi, theta, alpha, k of the faithful least-squares formulation; setters keep both in step.
struct CylinderModel {
    void SetFromAxis(const double Q[3], const double D[3], double R);
    void Assign(const CylinderModel& other) { SetFromAxis(other.P, other.a, other.r); }
    void SetParameters(double rho, double phi, double theta, double alpha, double k);
    void ApplyStep(const double step[5]);
    // First-order signed distance of p and its gradient in the order rho, phi, theta, alpha, k.
    double Residual(const double p[3], double gradient[5]) const;
    bool IsFinite() const;

    double a[3] = {0, 0, 1};
    double P[3] = {0, 0, 0};
    double r = 0;
    double rho = 0, phi = 0, theta = 0, alpha = 0, k = 0;
    double n[3] = {0, 0, 0};
    double nbar_phi[3] = {0, 0, 0};
    double n_theta[3] = {0, 0, 0};
    double n_theta_phi[3] = {0, 0, 0};
    double nbar_phi_phi[3] = {0, 0, 0};

private:
    void setDerivedVectors();
};

// Working state of one cylinder fit over n x, y, z triples.
class CylinderSolver {
public:
    // The estimate needs at least this many points (two distinct indices among 1 .. n-1).
    static constexpr size_t kMinimumPoints = 3;
    static constexpr int kEstimatePasses = 499999;

    // Random-pair axis estimate and mean-distance radius; returns the geometric RMS.
    // Draws from platform::rand. Below kMinimumPoints points: -1, out untouched.
    double InitialEstimate(CylinderModel& out, size_t n, const double* points);
    // The alternative start through estimated surface normals (defined with the normal route).
    double InitialEstimateFromNormals(CylinderModel& out, size_t n, const double* points);
    // A start on a given axis direction: the algebraic circle of the points projected on the plane
    // across it gives the axis point and the radius. Returns the geometric RMS; -1 (out untouched)
    // when the projected points give no circle.
    double InitialEstimateFromDirection(CylinderModel& out, const double direction[3], size_t n,
                                        const double* points);
    // The best model seen (smallest geometric RMS) over the iterations; returns that RMS.
    double Refine(CylinderModel& model, size_t n, const double* points, int iterations);
    // Gauss-Newton steps, each the full step or the first of its halves that lowers the geometric
    // RMS, so that it converges fast where Refine's step limit crawls; ends early when no half
    // helps. Returns the geometric RMS of the model it leaves.
    double RefineDamped(CylinderModel& model, size_t n, const double* points, int iterations);

    // How far the next full Gauss-Newton step would move the fitted surface, as an RMS over the
    // points: 0 at a converged model, about the remaining error while the fit is still moving.
    double PendingStep(const CylinderModel& model, size_t n, const double* points);

    double BuildNormalEquations(const CylinderModel& model, size_t n, const double* points);
    double GeometricRms(const CylinderModel& model, size_t n, const double* points);
    // b becomes the step -A^-1 b.
    void SolveStep();

    // The whole fit, on coordinates taken relative to the first point, so that the parameters
    // stay well conditioned far from the origin; the model comes back in the caller's coordinates.
    // The random-pair estimate refined for `iterations` is the result whenever it converged and
    // no other start reaches a clearly lower residual. That estimate loses the axis of slender
    // cylinders, so the fit also refines starts from the points' principal axis and from their
    // normals, and continues an unconverged refinement. Returns the best geometric RMS, or -1
    // (out untouched) for fewer than kMinimumPoints points, a coordinate that is not finite, or
    // when no start converged.
    double Fit(CylinderModel& out, size_t n, const double* points, int iterations = 20);

    double Rms() const { return m_rms; }
    const double* Step() const { return m_b; }

private:
    // Variance of the curvature per unit residual variance, from the last normal equations.
    double curvatureVariance() const;

    double m_A[5][5] = {};
    double m_b[5] = {};
    double m_rms = 0;
};
