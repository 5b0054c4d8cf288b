// Cone estimation from quadrics fitted exactly through sampled points, and a cone cloud generator.
#pragma once

#include <cstddef>
#include <vector>

// An infinite circular cone; the axis sign carries no meaning (both nappes count).
struct ConeModel {
    void Set(const double apex[3], const double axis[3], double halfAngle);
    // Negative inside the cone.
    double SignedDistance(const double p[3]) const;
    // RMS distance of the first m points (Set is applied again to the model's own values first).
    double Rms(size_t m, const double* points);
    // The quadric through the nine samples, turned into a cone; false when it is no near-circular cone.
    bool FitQuadric();
    void Print() const;

    double C[3] = {0, 0, 0};
    double a[3] = {0, 0, 1};
    double psi = 0;
    double F[3] = {0, 0, 0};
    double cosPsi = 1, tanPsi = 0;
    double samples[9][3] = {};
    double rms = 0;
};

// The estimate needs at least this many points (nine samples drawn among points 1 .. n-1).
constexpr size_t kConeMinimumPoints = 10;

// The evaluation subset size m and the trial count T that a tolerance gives for n points.
void ConeEstimateCounts(float tolerance, size_t n, size_t& m, size_t& trials);

// Reorders points in place and draws from platform::rand. Returns the RMS of all n points
// to the estimate, or a negative value (out untouched) when no cone could be estimated:
// fewer than kConeMinimumPoints points, or no trial gave a candidate.
double EstimateCone(ConeModel& out, size_t n, double* points, float tolerance);

// A noisy cloud on a random cone (seeded with seed). False for n <= 8 or noise outside [0, 1].
bool GenerateConeCloud(ConeModel& out, int n, std::vector<double>& points, double noise, int seed);

double UniformRandom(double lo, double hi);
double NoiseSample(double level);
// The unit vector from X toward the point where the cone's surface normal at X meets the axis.
void ConeInwardNormal(const double C[3], const double a[3], double psi, const double m[3], const double X[3],
                      double out[3]);
