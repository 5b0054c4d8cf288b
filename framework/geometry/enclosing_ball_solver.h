// Smallest enclosing ball of a point set by pivoting move-to-front.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

class EnclosingBallSolver {
public:
    // points holds n points of d coordinates each, point after point; computes the ball at once.
    EnclosingBallSolver(int d, std::vector<double> points);
    EnclosingBallSolver(const EnclosingBallSolver&) = delete;
    EnclosingBallSolver& operator=(const EnclosingBallSolver&) = delete;

    const double* Center() const { return m_currentCentre; }
    double SquaredRadius() const { return m_currentSquaredRadius; }
    int SupportCount() const { return m_supportCount; }
    // Indices of the support points.
    std::list<int>::const_iterator SupportBegin() const { return m_list.begin(); }
    std::list<int>::const_iterator SupportEnd() const { return m_supportEnd; }
    double RelativeError(double& suboptimality) const;
    double Suboptimality() const;

private:
    using Position = std::list<int>::iterator;
    double excess(int point) const;
    const double* coordinates(int point) const { return &m_points[size_t(point) * size_t(m_d)]; }
    void pivotStep();
    void buildBall(Position end);
    void moveToFront(Position j);
    void pivotToFront(int point);
    bool push(int point);
    void pop() { --m_forcedCount; }

    int m_d;
    std::vector<double> m_points;
    int m_count;
    std::list<int> m_list;
    Position m_supportEnd;
    int m_forcedCount = 0;
    int m_supportCount = 0;
    const double* m_currentCentre = nullptr;
    double m_currentSquaredRadius = -1;
    std::vector<std::vector<double>> m_centres, m_v, m_a;
    std::vector<double> m_squaredRadii, m_q0, m_z, m_f;
};
