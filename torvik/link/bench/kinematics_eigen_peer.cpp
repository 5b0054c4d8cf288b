// The kinematics benchmark's Eigen chains, in a unit of their own built as Eigen's users build it.
#include "torvik/link/bench/kinematics_eigen_peer.h"

#include <Eigen/Geometry>

#include <cmath>

namespace eigen_peer {
namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

void store(const Eigen::Matrix4d& m, double pose[16])
{
    Eigen::Map<Eigen::Matrix<double, 4, 4, Eigen::RowMajor>> out(pose);
    out = m;
}

} // namespace

void DenavitHartenbergChain(const float* k, int frames, const double* anglesDegrees, double pose[16])
{
    Eigen::Matrix4d chain = Eigen::Matrix4d::Identity();
    for (int i = 0; i < frames; ++i) {
        const double d = k[4 * i], a = k[4 * i + 1];
        const double alpha = k[4 * i + 2] * kRadiansPerDegree;
        const double theta = (k[4 * i + 3] + anglesDegrees[i]) * kRadiansPerDegree;
        const double ct = std::cos(theta), st = std::sin(theta), ca = std::cos(alpha), sa = std::sin(alpha);
        Eigen::Matrix4d t;
        t << ct, -ca * st, sa * st, a * ct, st, ca * ct, -sa * ct, a * st, 0, sa, ca, d, 0, 0, 0, 1;
        chain = chain * t;
    }
    store(chain, pose);
}

void SixParameterChain(const float* k, int frames, const double* anglesDegrees, double pose[16])
{
    Eigen::Isometry3d chain = Eigen::Isometry3d::Identity();
    for (int f = 0; f < frames; ++f) {
        // Frame f turns by the three angles stored with frame f - 1 (the first frame by its joint alone).
        const double a0 = f > 0 ? k[6 * (f - 1)] : 0, a1 = f > 0 ? k[6 * (f - 1) + 1] : 0,
                     a2 = f > 0 ? k[6 * (f - 1) + 2] : 0;
        chain = chain * Eigen::AngleAxisd(a2 * kRadiansPerDegree, Eigen::Vector3d::UnitX()) *
                Eigen::AngleAxisd(a1 * kRadiansPerDegree, Eigen::Vector3d::UnitY()) *
                Eigen::AngleAxisd((a0 + anglesDegrees[f]) * kRadiansPerDegree, Eigen::Vector3d::UnitZ()) *
                Eigen::Translation3d(k[6 * f + 3], k[6 * f + 4], k[6 * f + 5]);
    }
    store(chain.matrix(), pose);
}

} // namespace eigen_peer
