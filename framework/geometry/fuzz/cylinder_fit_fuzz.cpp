// Fuzz target: the cone estimate, the cylinder starts and refinement, the neighbour search and the
// small solvers must end cleanly on any points or matrix.
#include "framework/geometry/cone_estimate.h"
#include "framework/geometry/cylinder_fit.h"
#include "framework/geometry/normal_axis.h"
#include "framework/geometry/small_solvers.h"
#include "platform/crt.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<double> values(size / sizeof(double));
    if (!values.empty())
        std::memcpy(values.data(), data, values.size() * sizeof(double));
    if (values.size() >= 9) {
        // The first nine values as a 3 x 3 matrix: LU, its solve, and the symmetric part's eigenpairs.
        SquareMatrix m(3, true);
        double sym[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                m.Row(i)[j] = values[size_t(3 * i + j)];
                sym[i][j] = (values[size_t(3 * i + j)] + values[size_t(3 * j + i)]) / 2;
            }
        if (m.LuDecompose()) {
            double b[3] = {1, 2, 3};
            m.LuSolve(b);
            volatile double sink = m.LuDeterminant() + b[0];
            (void)sink;
        }
        const double* rows[3] = {sym[0], sym[1], sym[2]};
        double l[3], e[3][3];
        double* vecs[3] = {e[0], e[1], e[2]};
        SymmetricEigenDecompose(3, rows, l, vecs);
        int count = 0;
        double roots[3];
        SolveCubic(values[0], values[1], values[2], values[3], count, roots);
    }
    // The rest as points: the cone estimate reorders them, and the refinement starts on the z axis.
    const size_t n = values.size() / 3;
    platform::srand(1);
    ConeModel cone;
    EstimateCone(cone, n, values.data(), 0.1f);
    if (n > 0) {
        CylinderSolver solver;
        CylinderModel model;
        const double Q[3] = {0, 0, 0}, D[3] = {0, 0, 1};
        model.SetFromAxis(Q, D, 1);
        solver.Refine(model, n, values.data(), 5);
        solver.PendingStep(model, n, values.data());
        solver.RefineDamped(model, n, values.data(), 5);
        // Repeated and non-finite points reach the neighbour tree here.
        std::vector<double> normals(3 * n);
        EstimateNormals(n, values.data(), normals.data());
        CylinderModel start;
        solver.InitialEstimateFromDirection(start, D, n, values.data());
    }
    return 0;
}
