// Per-calibration working buffers of the line conversion, reused from line to line.
#pragma once

#include "framework/calibration/calibration_types.h"

#include <cstdint>
#include <vector>

// One converted point while a line is cleaned: sensor millimetres, imager tag, cell and colour.
struct LinePoint {
    double x, y, z;
    int32_t quad;
    uint8_t tag;
    uint8_t rgb[3];
};

// One imager's list converted in a batch: for each located point its place in the list, image position (and
// the single-precision product of line and column), cell, sensor millimetres and whether the cell's map
// accepted it. All in doubles or 64-bit words so that the evaluation takes two points per instruction.
struct PixelBatch {
    std::vector<int32_t> source;
    std::vector<uint8_t> cell;
    std::vector<double> line, column, product, u, v, w;
    std::vector<int64_t> accepted;
};

struct LineScratch {
    PixelBatch batch;
    std::vector<LinePoint> points;
    std::vector<uint8_t> keep;
    std::vector<double> distances;
    // Inclination filter: coordinates, unit rays to the source, neighbour sums and pair terms.
    std::vector<double> px, py;
    std::vector<float> sx, sy, ray, sum, count, pairInverse, pairX, pairY;
    CQD_ListDeltaUV listA, listB, targets, fused;
    // Fusion: the merged records with their slope keys and other-imager neighbours.
    std::vector<CQD_DeltaUV> merged;
    std::vector<double> keys;
    std::vector<int32_t> order, previousOther, nextOther;
};
