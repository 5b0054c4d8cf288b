// Exact orientation and in-sphere signs for points on the triangulation's coordinate grid.
#pragma once

// A point whose coordinates are multiples of the grid step 2c inside [-R, R]
// (see TSX_PredicateBounds); only such points may reach the predicates.
struct TSX_GridPoint {
    float x = 0, y = 0, z = 0;
};

// The constants that make the floating-point filters safe for one frame size.
// Each triangulation owns its own set, so triangulations of different sizes can
// live side by side.
struct TSX_PredicateBounds {
    double R = 0;             // frame half-size, a power of two; 0 means unusable
    double c = 0;             // R x 2^-24, unit of the bounds
    double snap = 0;          // 9 x 2^50 x c: (v + snap) - snap rounds v to a multiple of 2c
    double toGrid = 0;        // 1 / (2c): grid units for the exact evaluation
    double orientStatic = 0;  // |det| above this is certain without further work
    double orientFloor = 0;   // a semi-static error bound below this means the value is exact
    double inSphereStatic = 0;
    double inSphereFloor = 0;

    // R is the smallest power of two not below the bound, at least 2^-100 so that a
    // cloud collapsed on the origin still gets a real frame; a bound that is not
    // finite or above 2^100 gives an unusable frame (R = 0).
    static TSX_PredicateBounds FromBound(float bound);

    // Rounds a coordinate to the grid. Returns false (and leaves v alone) for a
    // coordinate outside the open frame (-R, R), NaN included.
    bool Snap(double v, float& snapped) const;
};

// Sign of det(V1 - V0, V2 - V0, V3 - V0): +1 when V3 lies on the side of the plane
// (V0, V1, V2) that the right-handed normal (V1 - V0) x (V2 - V0) points to.
int TSX_Orientation(const TSX_PredicateBounds& bounds, const TSX_GridPoint& v0, const TSX_GridPoint& v1,
                    const TSX_GridPoint& v2, const TSX_GridPoint& v3);

// For a cell of orientation +1: -1 when q lies inside its circumsphere, +1 outside,
// both after a fixed symbolic perturbation; 0 only when q is one of the four vertices.
int TSX_InSphereSign(const TSX_PredicateBounds& bounds, const TSX_GridPoint& v0, const TSX_GridPoint& v1,
                     const TSX_GridPoint& v2, const TSX_GridPoint& v3, const TSX_GridPoint& q);
