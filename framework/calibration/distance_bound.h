// The isolated-point filter's distance limit as a bound on squared distances, so that no point takes a root.
#pragma once

// The bound below which a squared distance's square root lies below `limit`: for every double s, s < bound
// exactly when std::sqrt(s) < limit (a NaN passes neither). Found by halving, about 64 square roots: callers
// keep it for their limit.
double SquaresBelow(double limit);
