// The sphere fit as a user of Eigen would write it: an algebraic start, then Gauss-Newton steps.
#include "framework/geometry/bench/fit_eigen_peer.h"

#include <Eigen/Dense>

namespace eigen_peer {

bool fitSphere(const double* xyz, size_t n, double centre[3], double* radius)
{
    if (n < 4)
        return false;
    const Eigen::Map<const Eigen::Matrix3Xd> points(xyz, 3, Eigen::Index(n));
    const Eigen::Vector3d mean = points.rowwise().mean();
    const Eigen::Matrix3Xd p = points.colwise() - mean;

    // |p|^2 = 2 c . p + (r^2 - |c|^2): linear in c and the constant.
    Eigen::MatrixX4d a(p.cols(), 4);
    a.leftCols<3>() = 2 * p.transpose();
    a.col(3).setOnes();
    const Eigen::VectorXd b = p.colwise().squaredNorm().transpose();
    const Eigen::Vector4d s = (a.transpose() * a).ldlt().solve(a.transpose() * b);
    Eigen::Vector3d c = s.head<3>();
    double r = std::sqrt(s(3) + c.squaredNorm());

    // The kernel's stopping rule, so that both do the same passes: at most 11, ended once the
    // gradient moves by less than 1e-5 in every component.
    Eigen::MatrixX4d j(p.cols(), 4);
    Eigen::Vector4d previous = Eigen::Vector4d::Zero();
    for (int pass = 1; pass <= 11; ++pass) {
        const Eigen::Matrix3Xd d = p.colwise() - c;
        const Eigen::ArrayXd length = d.colwise().norm().transpose();
        const Eigen::VectorXd residual = length - r;
        j.leftCols<3>() = -(d.array().rowwise() / length.transpose()).transpose();
        j.col(3).setConstant(-1);
        const Eigen::Vector4d gradient = j.transpose() * residual;
        const Eigen::Vector4d step = (j.transpose() * j).ldlt().solve(-gradient);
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
