// The point smoother: duplicates merged through the bulk Delaunay insertion, points averaged over a voxel grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace core {

struct SmootherRequest {
    float radius = 0;             // the smoothing radius, mm (above 0 when smoothing)
    float duplicateTolerance = 0; // points closer than this to an earlier kept one merge with it
    bool smooth = false;
    bool removeDuplicates = false;
};

// Called at 0.25, 0.5 and 0.9 of the work; false stops the smoother.
using SmootherCheckpoint = std::function<bool(double progress)>;

// `xyz` holds the input triples. The kept points, in input order, go to `out` (triples, single
// precision widened); `kept` (one byte per input point, or empty) receives 1 for a kept point and
// 0 for a merged one, written only when duplicates are removed. False when a checkpoint stopped it
// (`out` then empty).
bool SmoothPoints(std::span<const double> xyz, const SmootherRequest& request, std::vector<double>& out,
                  std::span<uint8_t> kept, const SmootherCheckpoint& checkpoint);

} // namespace core
