// Normal-based axis estimation: point normals from nearest neighbours, axes from normal lines.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class ANNbd_tree;

// A line as a unit direction l and the moment m = l x P of any of its points P.
struct PluckerLine {
    static PluckerLine FromPointDirection(const double P[3], const double D[3]);
    // The foot of X on the line.
    void Project(const double X[3], double out[3]) const;
    double Distance(const double X[3]) const;
    // All six components divided by |l| (no zero test).
    PluckerLine Normalized() const;
    double Normalize();
    PluckerLine Swapped() const;

    double l[3] = {0, 0, 1};
    double m[3] = {0, 0, 0};
};

void PerpendicularUnit(const double v[3], double out[3]);
// Distance of X to the line (D, P); out is the unit vector from X toward the line
// (a perpendicular of D when X lies on it).
double DirectionToLine(const double D[3], const double P[3], const double X[3], double out[3]);
double MeanDistanceToAxis(const double Q[3], double D[3], size_t n, const double* points);

// Nearest-neighbour search over the caller's points, which must stay in place while it lives.
// Coincident points are indexed once (the first of them): the tree cannot split a bucket of
// equal points and would recurse without end. Coordinates below 2^-900 in magnitude count as 0
// (so points a subnormal step apart are coincident too). Points that are not finite are not
// indexed.
class NormalEstimator {
public:
    NormalEstimator();
    ~NormalEstimator();
    NormalEstimator(const NormalEstimator&) = delete;
    NormalEstimator& operator=(const NormalEstimator&) = delete;

    static constexpr int kNeighbours = 20;

    void Build(size_t n, const double* points);
    // Indices (into the caller's points) of the min(k, distinct points) nearest distinct points,
    // nearest first; returns their count (0 for a query point that is not finite).
    int Query(const double q[3], int k, int* indices) const;
    bool EstimateNormals(double* normals) const;

private:
    std::unique_ptr<ANNbd_tree> m_tree;
    const double* m_base = nullptr; // the caller's points
    int m_n = 0;
    std::vector<double> m_coords;   // the distinct points the tree indexes, in the caller's order
    std::vector<double*> m_points;  // into m_coords, as the tree takes them
    std::vector<int> m_index;       // the caller's index of each of them
};

void EstimateNormals(size_t n, const double* points, double* normals);
// Eigenvectors of the neighbours' direction scatter: largest, middle, smallest (the normal).
bool NormalFromNeighbours(int k, const double* neighbours, double largest[3], double middle[3],
                          double smallest[3]);
void NeighbourNormal(int k, const double* neighbours, double normal[3]);
// The line the normals of a cylinder meet: direction from the normals' scatter, then four passes
// that move the axis point toward the normal lines.
void AxisFromNormals(PluckerLine& out, size_t n, const double* points, const double* normals);
// A linear line complex of the normal lines; for a surface of revolution, its axis.
void FitLinearComplex(PluckerLine& out, size_t n, const double* points, const double* normals);
