// Torvik fitting helpers: the sphere fit of the tip calibration, the principal line, the circle through three points.
//
// Points are three doubles (x, y, z) in millimetres, packed one after another.
#pragma once

namespace torvik {

inline constexpr double kFitTooFewPoints = -1;
inline constexpr double kFitNotConverged = -2;
// The line fit's decomposition holds n x n values: larger sets are refused.
inline constexpr int kMaxLineFitPoints = 2000;

// sphere: centre x, y, z and radius. fixedRadius: the radius on entry is kept and only the
// centre is fitted. Four points give the exact sphere (0; -1 when they lie in one plane); more
// points a Gauss-Newton fit of the distances (at most 50 steps), answering the fit measure, or
// kFitNotConverged with the last estimate stored; fewer than four points kFitTooFewPoints.
double FitSphere(const double* points, int n, double sphere[4], bool fixedRadius);
// line: the centroid, then the unit principal direction (its sign as the decomposition gives it).
// 0, or -1 for fewer than two or more than kMaxLineFitPoints points.
int FitLineToPoints(const double* points, int n, double line[6]);
// 0, or -1 when the points give no unique circle (collinear or coincident).
int CircleFrom3Points(const double p1[3], const double p2[3], const double p3[3], double centre[3], double& radius);
double Distance3(const double a[3], const double b[3]);
// m row-major 3 x 3.
double Determinant3(const double m[9]);
// system: three rows (a, b, c | d); Cramer's rule; -1 when the determinant is 0.
int SolveLinear3(const double system[12], double solution[3]);

} // namespace torvik
