// Shared arithmetic of the identification and the touch-probe solvers: Z-X-Z rotations, small systems.
#pragma once

class CMatrix;

// R = Rz(a) Rx(b) Rz(c), angles in radians, row-major 3 x 3.
void EulerRotation(double a, double b, double c, double R[9]);
// The rotation and its partial derivatives with respect to a, b and c (each row-major 3 x 3).
void EulerRotationWithDerivatives(double a, double b, double c, double R[9], double dR[3][9]);

// The 4 x 4 transform of a pose (X, Y, Z, A, B, C, angles in radians): rotation EulerRotation, translation
// in the last column, bottom row (0, 0, 0, 1). Element (column, row) as CMatrix addresses it.
CMatrix PoseVectorToMatrix(const double pose[6]);

// An angle brought into [-pi, pi] by whole turns (exactly pi stays pi).
double WrapAngle(double angle);

// Solves the n x n system a x = b (a row-major) by elimination without division: for each column the
// pivot row (a lower row swapped in when the pivot is exactly 0) is combined into every lower row, then
// back substitution. An unknown whose row has no coefficient of 1e-100 or more (relative to the row's
// scale) stays 0, so a singular system still answers. Rows are kept in range by exact powers of two.
void SolveLinearSystem(int n, const double* a, const double* b, double* x);

// Solves the symmetric positive system a x = b (a row-major, n <= 16) by Gauss-Jordan with partial
// pivoting after scaling by the diagonal. False, x unspecified, when the system is singular: a zero or
// non-finite diagonal, or a pivot below 1e-13 of the scaled matrix.
bool SolveNormalSystem(int n, const double* a, const double* b, double* x);
