// Eigen's forms of the point transform, each the one expression a user of Eigen would write.
#include "framework/geometry/bench/transform_eigen_peer.h"

#include <Eigen/Geometry>

namespace eigen_peer {

namespace {

// The sixteen doubles are copied column after column, so the translation comes from pose[12],
// pose[13] and pose[14]. Isometry mode takes the bottom row to be 0 0 0 1 without testing it.
Eigen::Isometry3d isometry(const double pose[16])
{
    Eigen::Isometry3d t;
    t.matrix() = Eigen::Map<const Eigen::Matrix4d>(pose);
    return t;
}

} // namespace

void transformVectors(const double pose[16], double* xyz, size_t n)
{
    const Eigen::Isometry3d t = isometry(pose);
    // Relies on Vector3d being three packed doubles, so v[i] begins at xyz[3 * i].
    auto* v = reinterpret_cast<Eigen::Vector3d*>(xyz);
    for (size_t i = 0; i < n; ++i)
        v[i] = t * v[i];
}

void transformMatrix3Xd(const double pose[16], const double* in, double* out, size_t n)
{
    const Eigen::Isometry3d t = isometry(pose);
    const Eigen::Map<const Eigen::Matrix3Xd> from(in, 3, Eigen::Index(n));
    Eigen::Map<Eigen::Matrix3Xd> to(out, 3, Eigen::Index(n));
    // noalias() promises Eigen that `out` does not overlap `in`; the caller must keep that true.
    to.noalias() = (t.linear() * from).colwise() + t.translation();
}

void transformStrided(const double pose[16], double* firstX, size_t stride, size_t n)
{
    const Eigen::Isometry3d t = isometry(pose);
    auto* bytes = reinterpret_cast<char*>(firstX);
    for (size_t i = 0; i < n; ++i) {
        // The stride counts bytes, hence the char pointer: with a stride of 40, point 2 begins 80
        // bytes after firstX.
        Eigen::Map<Eigen::Vector3d> v(reinterpret_cast<double*>(bytes + i * stride));
        v = t * v;
    }
}

void transformFloats(const double pose[16], float* xyz, size_t n)
{
    const Eigen::Isometry3d t = isometry(pose);
    auto* v = reinterpret_cast<Eigen::Vector3f*>(xyz);
    for (size_t i = 0; i < n; ++i)
        v[i] = (t * v[i].cast<double>()).cast<float>();
}

} // namespace eigen_peer
