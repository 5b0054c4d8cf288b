// Gaertner's pivoting refinement of Welzl's move-to-front method for the smallest enclosing ball.
#include "framework/geometry/enclosing_ball_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Pushes whose new direction is this small relative to the ball are rejected as degenerate.
const double kEps = std::numeric_limits<double>::epsilon() * std::numeric_limits<double>::epsilon();
}

// Grows a ball until it holds every point: pivotStep takes the point farthest outside, forces it
// onto the boundary and has buildBall rebuild the ball from the old support, for as long as the
// radius increases. The support is the prefix of m_list that ends at m_supportEnd. push and pop
// treat the per-level rows as a stack of depth m_forcedCount; pop lowers only the depth, so the
// last pushed ball stays current for the queries.
EnclosingBallSolver::EnclosingBallSolver(int d, std::vector<double> points)
    : m_d(d), m_points(std::move(points)), m_count(int(m_points.size() / size_t(d))),
      m_centres(size_t(d + 1), std::vector<double>(size_t(d), 0.0)),
      m_v(size_t(d + 1), std::vector<double>(size_t(d), 0.0)),
      m_a(size_t(d + 1), std::vector<double>(size_t(d + 1), 0.0)), m_squaredRadii(size_t(d + 1), 0.0),
      m_q0(size_t(d), 0.0), m_z(size_t(d + 1), 0.0), m_f(size_t(d + 1), 0.0)
{
    // Set before pivotStep, whose first scan reads the centre. The starting squared radius of -1
    // gives even a point at the origin an excess of 1, so it can become the first pivot.
    m_currentCentre = m_centres[0].data();
    m_supportEnd = m_list.begin();
    pivotStep();
}

double EnclosingBallSolver::excess(int point) const
{
    const double* p = coordinates(point);
    double e = -m_currentSquaredRadius;
    for (int j = 0; j < m_d; ++j) {
        const double t = p[j] - m_currentCentre[j];
        e += t * t;
    }
    return e;
}

void EnclosingBallSolver::pivotStep()
{
    double old;
    do {
        old = m_currentSquaredRadius;
        int pivot = -1;
        double maxExcess = 0;
        for (int k = 0; k < m_count; ++k) {
            const double e = excess(k);
            if (e > maxExcess) {
                maxExcess = e;
                pivot = k;
            }
        }
        // Rounding can leave a support point slightly outside. It is not forced in again, and the
        // unchanged radius ends the loop.
        if (pivot >= 0 && std::find(m_list.begin(), m_supportEnd, pivot) == m_supportEnd) {
            if (push(pivot)) {
                buildBall(m_supportEnd);
                pop();
                pivotToFront(pivot);
            }
        }
    } while (old < m_currentSquaredRadius);
}

void EnclosingBallSolver::buildBall(Position end)
{
    m_supportEnd = m_list.begin();
    // Here d + 1 boundary points fix the ball, and the per-level rows have no further entry.
    if (m_forcedCount == m_d + 1)
        return;
    for (Position i = m_list.begin(); i != end;) {
        // Step on before j is spliced to the front, or the walk would resume from the head of the
        // list.
        const Position j = i++;
        if (excess(*j) > 0 && push(*j)) {
            buildBall(j);
            pop();
            moveToFront(j);
        }
    }
}

void EnclosingBallSolver::moveToFront(Position j)
{
    // A mark standing on j would travel to the front with it and leave the support empty, so it
    // steps past j first.
    if (m_supportEnd == j)
        ++m_supportEnd;
    m_list.splice(m_list.begin(), m_list, j);
}

void EnclosingBallSolver::pivotToFront(int point)
{
    m_list.push_front(point);
    if (std::distance(m_list.begin(), m_supportEnd) == m_d + 2)
        --m_supportEnd;
}

bool EnclosingBallSolver::push(int point)
{
    const double* p = coordinates(point);
    const int m = m_forcedCount;
    if (m == 0) {
        for (int i = 0; i < m_d; ++i)
            m_q0[size_t(i)] = m_centres[0][size_t(i)] = p[i];
        m_squaredRadii[0] = 0;
    } else {
        std::vector<double>& vm = m_v[size_t(m)];
        for (int i = 0; i < m_d; ++i)
            vm[size_t(i)] = p[i] - m_q0[size_t(i)];
        for (int i = 1; i < m; ++i) {
            double s = 0;
            for (int j = 0; j < m_d; ++j)
                s += m_v[size_t(i)][size_t(j)] * vm[size_t(j)];
            m_a[size_t(m)][size_t(i)] = s * (2 / m_z[size_t(i)]);
        }
        for (int i = 1; i < m; ++i)
            for (int j = 0; j < m_d; ++j)
                vm[size_t(j)] -= m_a[size_t(m)][size_t(i)] * m_v[size_t(i)][size_t(j)];
        double z = 0;
        for (int j = 0; j < m_d; ++j)
            z += vm[size_t(j)] * vm[size_t(j)];
        z *= 2;
        m_z[size_t(m)] = z;
        // Only scratch rows have changed so far: the ball and the depth still stand, and the
        // caller must not pop.
        if (z < kEps * m_currentSquaredRadius)
            return false;
        const std::vector<double>& previous = m_centres[size_t(m - 1)];
        double e = -m_squaredRadii[size_t(m - 1)];
        for (int i = 0; i < m_d; ++i) {
            const double t = p[i] - previous[size_t(i)];
            e += t * t;
        }
        // Slides the centre along vm until p is on the sphere. From centre (0, 0) and radius 0, p
        // = (2, 0) gives e = 4, z = 8, f = 0.5, hence centre (1, 0) and squared radius 4 * 0.5 / 2
        // = 1.
        const double f = e / z;
        m_f[size_t(m)] = f;
        for (int i = 0; i < m_d; ++i)
            m_centres[size_t(m)][size_t(i)] = previous[size_t(i)] + f * vm[size_t(i)];
        m_squaredRadii[size_t(m)] = m_squaredRadii[size_t(m - 1)] + e * f / 2;
    }
    m_currentCentre = m_centres[size_t(m)].data();
    m_currentSquaredRadius = m_squaredRadii[size_t(m)];
    m_supportCount = m_forcedCount = m + 1;
    return true;
}

// Back substitution writes the centre as a combination of the support points with weights summing
// to 1. A negative weight puts the centre outside their hull, so a smaller ball exists; the result
// is the size of the most negative one.
double EnclosingBallSolver::Suboptimality() const
{
    std::vector<double> l(size_t(m_d + 1), 0.0);
    double smallest = 0;
    l[0] = 1;
    for (int i = m_supportCount - 1; i > 0; --i) {
        l[size_t(i)] = m_f[size_t(i)];
        for (int k = m_supportCount - 1; k > i; --k)
            l[size_t(i)] -= m_a[size_t(k)][size_t(i)] * l[size_t(k)];
        smallest = std::min(smallest, l[size_t(i)]);
        l[0] -= l[size_t(i)];
    }
    smallest = std::min(smallest, l[0]);
    return smallest < 0 ? -smallest : 0;
}

double EnclosingBallSolver::RelativeError(double& suboptimality) const
{
    double largest = 0;
    // Support points belong on the sphere, so lying inside counts as error too; the other points
    // count only when outside.
    for (auto it = SupportBegin(); it != SupportEnd(); ++it)
        largest = std::max(largest, std::fabs(excess(*it)));
    for (int k = 0; k < m_count; ++k)
        largest = std::max(largest, excess(k));
    suboptimality = Suboptimality();
    return m_currentSquaredRadius == 0 ? 0 : largest / m_currentSquaredRadius;
}
