// Insertion order for a batch of points: random rounds of growing size, each round along a Hilbert curve.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct TSX_GridPoint;

// Reorders `order` (indices into `points`) so that consecutive points lie close
// together while the rounds keep the triangulation built so far well spread: each
// point falls at random (fixed seed) into one of up to 16 rounds, each about three
// times the size of the one before, and every round runs along a Hilbert curve over
// the points' bounding box. The result depends only on the input. With roundEnds,
// it gets the position in `order` where each round ends, in order.
void TSX_SpatialSort(std::span<const TSX_GridPoint> points, std::span<uint32_t> order,
                     std::vector<uint32_t>* roundEnds = nullptr);
