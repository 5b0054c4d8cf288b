// Levenberg-Marquardt least squares with levmar's calling contract, computed by cminpack's lmder and lmdif.
//
// The model maps m parameters p to n >= m measurements hx; the fit minimises |x - hx(p)|^2
// (x null: all measurements 0). The Jacobian is n rows of m values, row-major: j[i * m + k] is
// d hx_i / d p_k. Every buffer is the caller's and is borrowed for the call; `work` is accepted
// for the contract and not used (the adaptor sizes its own buffers). One fit per call, no state
// kept between calls, so calls on different threads are independent.
#pragma once

// The info array: |e|^2 at the start, |e|^2 at the end, max |J^T e|, |dp| of the last step, mu / max (J^T J)_ii
// (not computed: 0), iterations, the reason for stopping, function evaluations, Jacobian
// evaluations, linear systems solved.
inline constexpr int LM_INFO_SZ = 10;
// Options: tau, eps1 (stop when max |J^T e| <= eps1), eps2 (stop when |dp| <= eps2 |p|, or when
// a step reduces |e|^2 by a relative eps2 at most), eps3 (stop when |e|^2 <= eps3); the
// finite-difference step follows for dlevmar_dif. tau (levmar's initial damping scale) is
// accepted and not used: cminpack's trust region starts at 100 |p| (scaled) instead.
inline constexpr int LM_OPTS_SZ = 5;
inline constexpr double LM_INIT_MU = 1e-3;
inline constexpr double LM_STOP_THRESH = 1e-17;
inline constexpr double LM_DIFF_DELTA = 1e-6;
// The result of a refused call (n < m, m < 1, null function or parameters).
inline constexpr int LM_ERROR = -1;

// Reasons for stopping (info[6]).
inline constexpr int kLevmarSmallGradient = 1; // max |J^T e| <= eps1
inline constexpr int kLevmarSmallStep = 2; // |dp| <= eps2 |p|
inline constexpr int kLevmarIterationLimit = 3; // itmax iterations
inline constexpr int kLevmarNoReduction = 5; // no further reduction of |e| is possible
inline constexpr int kLevmarSmallError = 6; // |e|^2 <= eps3
inline constexpr int kLevmarInvalidValues = 7; // the model gave a value that is not finite

using LevmarModel = void (*)(double* p, double* hx, int m, int n, void* adata);
using LevmarJacobian = void (*)(double* p, double* j, int m, int n, void* adata);

// The fit with the analytic Jacobian `jacf`. `p` holds the start and receives the estimate.
// `opts` (4 values, or null for the defaults LM_INIT_MU, LM_STOP_THRESH x 3) and `info`
// (LM_INFO_SZ values) may be null; `covar` (m x m, row-major) receives the estimate's covariance,
// (J^T J)^-1 |e|^2 / (n - m) (with n = m, (J^T J)^-1), when not null. Returns the number of
// iterations, or LM_ERROR.
int dlevmar_der(LevmarModel func, LevmarJacobian jacf, double* p, double* x, int m, int n, int itmax, double* opts,
                double* info, double* work, double* covar, void* adata);

// The same fit with a forward-difference Jacobian; `opts` carries 5 values, the fifth the
// difference step (default LM_DIFF_DELTA).
int dlevmar_dif(LevmarModel func, double* p, double* x, int m, int n, int itmax, double* opts, double* info,
                double* work, double* covar, void* adata);
