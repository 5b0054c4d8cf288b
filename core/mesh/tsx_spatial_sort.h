// Insertion order for a batch of points: random rounds of growing size, each round along a Hilbert curve.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct TSX_GridPoint;

// Reorders `order` (indices into `points`) so that consecutive points lie close
// together while the rounds keep the triangulation built so far well spread: the
// indices are shuffled with a fixed seed, then the last three quarters are sorted
// along a Hilbert curve over the points' bounding box, and the first quarter is
// ordered the same way recursively. The result depends only on the input.
void TSX_SpatialSort(std::span<const TSX_GridPoint> points, std::span<uint32_t> order);
