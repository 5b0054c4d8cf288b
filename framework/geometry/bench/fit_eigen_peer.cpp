// The sphere fit as a user of Eigen would write it for large clouds: the normal equations accumulated
// in one pass over the points (no n x 4 matrices), an algebraic start, then Gauss-Newton steps.
#include "framework/geometry/bench/fit_eigen_peer.h"

#include <Eigen/Dense>

namespace eigen_peer {

bool fitSphere(const double* xyz, size_t n, double centre[3], double* radius)
{
    if (n < 4)
        return false;
    const Eigen::Map<const Eigen::Matrix3Xd> points(xyz, 3, Eigen::Index(n));
    const Eigen::Vector3d mean = points.rowwise().mean();

    // |p|^2 = 2 c . p + (r^2 - |c|^2): linear in c and the constant; rows (2p, 1), right side |p|^2.
    Eigen::Matrix4d ata = Eigen::Matrix4d::Zero();
    Eigen::Vector4d atb = Eigen::Vector4d::Zero();
    for (Eigen::Index i = 0; i < points.cols(); ++i) {
        const Eigen::Vector3d p = points.col(i) - mean;
        Eigen::Vector4d row;
        row << 2 * p, 1;
        ata.noalias() += row * row.transpose();
        atb += row * p.squaredNorm();
    }
    const Eigen::Vector4d s = ata.ldlt().solve(atb);
    Eigen::Vector3d c = s.head<3>();
    double r = std::sqrt(s(3) + c.squaredNorm());

    // The kernel's stopping rule, so that both do the same passes: at most 11, ended once the
    // gradient moves by less than 1e-5 in every component.
    Eigen::Vector4d previous = Eigen::Vector4d::Zero();
    for (int pass = 1; pass <= 11; ++pass) {
        Eigen::Matrix4d jtj = Eigen::Matrix4d::Zero();
        Eigen::Vector4d gradient = Eigen::Vector4d::Zero();
        for (Eigen::Index i = 0; i < points.cols(); ++i) {
            const Eigen::Vector3d d = points.col(i) - mean - c;
            const double length = d.norm();
            Eigen::Vector4d row;
            row << -d / length, -1;
            jtj.noalias() += row * row.transpose();
            gradient += row * (length - r);
        }
        const Eigen::Vector4d step = jtj.ldlt().solve(-gradient);
        c += step.head<3>();
        r += step(3);
        const bool steady = pass > 1 && ((gradient - previous).array().abs() < 1e-5).all();
        previous = gradient;
        if (steady)
            break;
    }
    if (!std::isfinite(r))
        return false;
    const Eigen::Vector3d fitted = c + mean;
    centre[0] = fitted.x();
    centre[1] = fitted.y();
    centre[2] = fitted.z();
    *radius = r;
    return true;
}

} // namespace eigen_peer
