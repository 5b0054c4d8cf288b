// The tests' reading of a row-major 16-double pose as an Eigen matrix.
#pragma once

#include <Eigen/Core>

namespace torvik::test {

inline Eigen::Matrix4d matrixOf(const double pose[16])
{
    Eigen::Matrix4d m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = pose[4 * r + c];
    return m;
}

} // namespace torvik::test
