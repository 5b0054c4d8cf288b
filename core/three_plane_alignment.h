// The rigid transform that carries one triple of planes onto another, from a frame built on each triple.
#pragma once

class CQD_Matrix;
class CQD_Plane;

namespace core {

// The frame of a triple (P1, P2, P3): D the common point of the three planes, d the unit direction of the
// P1-P2 intersection line, and the frame points D + d, D, D + N1 x d. The result carries the first
// triple's frame onto the second's: the rotation between the frames, the translation between the frame
// points' centroids. Both triples must list corresponding planes in the same order (the frame hangs on
// P1's normal and the P1-P2 line). False, `result` untouched, when three planes share no point, the
// first two are parallel or the frame points are degenerate.
bool ComputeThreePlaneAlignment(const CQD_Plane& a1, const CQD_Plane& a2, const CQD_Plane& a3, const CQD_Plane& b1,
                                const CQD_Plane& b2, const CQD_Plane& b3, CQD_Matrix& result);

// The six planes A1, A2, A3, B1, B2, B3 in that order.
bool ComputeAlignmentFromPlanes(const CQD_Plane planes[6], CQD_Matrix& result);

} // namespace core
