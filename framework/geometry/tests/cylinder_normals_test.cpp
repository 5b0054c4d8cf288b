// Tests of the normal-based axis route: Pluecker lines, ANN normals, normal axes and line complexes.
#include "framework/geometry/cylinder_fit.h"
#include "framework/geometry/normal_axis.h"
#include "platform/crt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

double dot(const double u[3], const double v[3]) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

struct Cloud {
    std::vector<double> points, normals;
};

// An even grid around a cylinder of axis (a through P), with its exact inward normals.
Cloud cylinderGrid(const double P[3], const double axis[3], double R, int rings, int perRing, double spacing)
{
    double a[3] = {axis[0], axis[1], axis[2]};
    Normalize3(a);
    double e1[3];
    PerpendicularUnit(a, e1);
    const double e2[3] = {a[1] * e1[2] - a[2] * e1[1], a[2] * e1[0] - a[0] * e1[2], a[0] * e1[1] - a[1] * e1[0]};
    Cloud c;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < perRing; ++j) {
            const double t = 2 * M_PI * j / perRing, h = spacing * i;
            for (int k = 0; k < 3; ++k) {
                const double radial = std::cos(t) * e1[k] + std::sin(t) * e2[k];
                c.points.push_back(P[k] + h * a[k] + R * radial);
                c.normals.push_back(-radial);
            }
        }
    return c;
}

double axisAngle(const double a[3], const double b[3])
{
    return std::acos(std::min(1.0, std::fabs(dot(a, b)) / std::sqrt(dot(a, a) * dot(b, b))));
}

} // namespace

TEST(PluckerLineTest, ProjectionDistanceAndNormalisation)
{
    const double P[3] = {1, 2, 3}, D[3] = {0, 0, 5};
    const PluckerLine L = PluckerLine::FromPointDirection(P, D);
    EXPECT_EQ(L.l[2], 1);
    const double X[3] = {4, 6, -7};
    double q[3];
    L.Project(X, q);
    EXPECT_NEAR(q[0], 1, 1e-12);
    EXPECT_NEAR(q[1], 2, 1e-12);
    EXPECT_NEAR(q[2], -7, 1e-12);
    EXPECT_NEAR(L.Distance(X), 5, 1e-12);
    PluckerLine s = L.Swapped();
    EXPECT_EQ(s.m[2], 1);
    PluckerLine big = L;
    for (double& x : big.l)
        x *= 3;
    for (double& x : big.m)
        x *= 3;
    EXPECT_DOUBLE_EQ(big.Normalize(), 3);
    EXPECT_DOUBLE_EQ(big.m[0], L.m[0]);

    const double nullD[3] = {0, 0, 0};
    EXPECT_EQ(PluckerLine::FromPointDirection(P, nullD).l[2], 1);
}

TEST(PluckerLineTest, DirectionToLineOfPointsOnAndOffTheLine)
{
    const double D[3] = {1, 1, 0}, P[3] = {0, 0, 5}, onLine[3] = {2, 2, 5}, off[3] = {0, 0, 8};
    double u[3];
    EXPECT_LT(DirectionToLine(D, P, onLine, u), 1e-4);
    EXPECT_NEAR(dot(u, u), 1, 1e-12);
    EXPECT_NEAR(dot(u, D), 0, 1e-12);
    EXPECT_NEAR(DirectionToLine(D, P, off, u), 3, 1e-12);
    EXPECT_NEAR(u[2], -1, 1e-12);
}

TEST(NormalEstimateTest, NeighboursGiveCylinderNormalsAndLonePointGivesX)
{
    const double P[3] = {20, -5, 3}, a[3] = {0.2, 0.3, 1};
    const Cloud c = cylinderGrid(P, a, 15, 40, 90, 1.0);
    const size_t n = c.points.size() / 3;
    std::vector<double> normals(3 * n);
    EstimateNormals(n, c.points.data(), normals.data());
    double worst = 0;
    for (size_t i = 0; i < n; ++i)
        worst = std::max(worst, axisAngle(&normals[3 * i], &c.normals[3 * i]));
    EXPECT_LT(worst, 0.05); // the neighbourhood spans about 2 mm of a 15 mm radius

    NormalEstimator estimator;
    estimator.Build(n, c.points.data());
    int idx[NormalEstimator::kNeighbours];
    EXPECT_EQ(estimator.Query(&c.points[300], 5, idx), 5);
    EXPECT_EQ(idx[0], 100);
    EXPECT_EQ(estimator.Query(&c.points[300], 0, idx), 0);

    const double lone[3] = {1, 2, 3};
    double l[3], m[3], s[3];
    NormalFromNeighbours(1, lone, l, m, s);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[2], 0);
}

TEST(NormalAxisTest, ExactNormalsGiveTheCylinderAxis)
{
    const double P[3] = {-40, 12, 7}, a[3] = {1, -0.5, 0.25};
    const Cloud c = cylinderGrid(P, a, 8, 20, 36, 2.0);
    const size_t n = c.points.size() / 3;
    PluckerLine axis;
    AxisFromNormals(axis, n, c.points.data(), c.normals.data());
    EXPECT_LT(axisAngle(axis.l, a), 1e-9);
    EXPECT_LT(axis.Distance(P), 1e-6);

    PluckerLine complex;
    FitLinearComplex(complex, n, c.points.data(), c.normals.data());
    EXPECT_LT(axisAngle(complex.l, a), 1e-6);
    EXPECT_LT(complex.Distance(P), 1e-4);
}

TEST(NormalAxisTest, NormalStartThenRefinementRecoversCylinder)
{
    const double P[3] = {3, 4, 5}, a[3] = {0.1, 1, 0.2};
    const Cloud c = cylinderGrid(P, a, 10, 30, 60, 1.0);
    const size_t n = c.points.size() / 3;
    CylinderSolver solver;
    CylinderModel start, model;
    const double startRms = solver.InitialEstimateFromNormals(start, n, c.points.data());
    EXPECT_LT(startRms, 0.5);
    model.Assign(start);
    // The step limit makes the last stretch linear; 40 iterations close it from this start.
    EXPECT_LT(solver.Refine(model, n, c.points.data(), 40), 1e-6);
    EXPECT_LT(axisAngle(model.a, a), 1e-6);
    EXPECT_NEAR(model.r, 10, 1e-6);
}

TEST(NormalEstimateTest, CoincidentPointsAreSearchedOnce)
{
    // Scans repeat points; the tree cannot split a bucket of equal points, so each is indexed once.
    const double P[3] = {0, 0, 0}, a[3] = {0, 0, 1};
    Cloud c = cylinderGrid(P, a, 10, 10, 36, 1.0);
    const size_t distinct = c.points.size() / 3;
    for (size_t i = 0; i < 3 * 5; ++i)
        c.points.push_back(c.points[i % 6]); // points 0 and 1, again and again
    const size_t n = c.points.size() / 3;
    NormalEstimator estimator;
    estimator.Build(n, c.points.data());
    int idx[NormalEstimator::kNeighbours];
    ASSERT_EQ(estimator.Query(&c.points[3 * (n - 1)], 3, idx), 3);
    EXPECT_EQ(idx[0], 0); // the first of the coincident points
    EXPECT_NE(idx[1], int(distinct + 1));
    std::vector<double> normals(3 * n);
    EstimateNormals(n, c.points.data(), normals.data());
    // A repeated point has the normal of its first occurrence, and that one is sound.
    for (size_t i = distinct; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(normals[3 * i + k], normals[3 * ((i - distinct) % 2) + k]);
    EXPECT_LT(axisAngle(&normals[0], &c.normals[0]), 0.1); // at the grid's edge

    // A point that is not finite is not searched and has no neighbours.
    std::vector<double> holed = c.points;
    holed[3 * 7 + 1] = NAN;
    std::vector<double> holedNormals(3 * n);
    EstimateNormals(n, holed.data(), holedNormals.data());
    EXPECT_EQ(holedNormals[3 * 7], 1);
    EXPECT_EQ(estimator.Query(&holed[3 * 7], 3, idx), 0);

    // A point so far away that its squared distance overflows is never a neighbour.
    std::vector<double> far = c.points;
    far[3 * 9] = 1e300;
    NormalEstimator farSearch;
    farSearch.Build(n, far.data());
    std::vector<int> all(n);
    EXPECT_EQ(farSearch.Query(&far[0], int(n), all.data()), int(distinct) - 1);
    for (int i : all)
        EXPECT_NE(i, 9);
    EXPECT_EQ(farSearch.Query(&far[3 * 9], 5, idx), 1);
    EXPECT_EQ(idx[0], 9);

    // All points equal: one distinct point, no neighbour to give a direction.
    const std::vector<double> same(3 * 30, 2.5);
    std::vector<double> out(3 * 30);
    EstimateNormals(30, same.data(), out.data());
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3 * 29], 1);
}

TEST(NormalEstimateTest, PointsASubnormalStepApartAreSearchedOnce)
{
    // The tree cannot split points a subnormal step apart either (it recursed until the stack ran
    // out): they count as one. Points one last bit apart at ordinary scales stay apart.
    const double smallestNormal = std::numeric_limits<double>::min();
    struct Case {
        double a, b;
        int distinct; // of the three points at a, b
    } cases[] = {{0.0, 5e-324, 1},
                 {0.0, 1e-310, 1},
                 {smallestNormal, std::nextafter(smallestNormal, 1.0), 1},
                 {1.0, std::nextafter(1.0, 2.0), 2},
                 {1e6, std::nextafter(1e6, 2e6), 2}};
    for (const Case& c : cases) {
        // z = a, z = b and z = a among three ordinary points.
        std::vector<double> points = {0, 0, c.a, 0, 0, c.b, 1, 0, c.a, 1, 2, 3, -1, 4, 2, 3, -2, 5};
        const size_t n = points.size() / 3;
        NormalEstimator estimator;
        estimator.Build(n, points.data());
        int idx[NormalEstimator::kNeighbours];
        ASSERT_EQ(estimator.Query(points.data(), 10, idx), 4 + c.distinct) << c.b;
        EXPECT_EQ(idx[0], 0) << c.b;
        std::vector<double> normals(3 * n);
        EstimateNormals(n, points.data(), normals.data());
        CylinderSolver solver;
        CylinderModel model;
        solver.InitialEstimateFromNormals(model, n, points.data()); // ends
    }
}
