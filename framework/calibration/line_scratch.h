// Per-calibration working buffers of the line conversion, column by column, reused from line to line.
#pragma once

#include "framework/calibration/calibration_types.h"
#include "framework/calibration/descending_runs.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

class CQD_Calibration;

// Room for n items; buffers only grow, so a line of the usual length costs neither allocation nor zeroing.
template <class T>
T* Room(std::vector<T>& buffer, size_t n)
{
    if (buffer.size() < n)
        buffer.resize(n);
    return buffer.data();
}

// What conversion knows of each input point, indexed by its place in the input (imager 2's points after
// imager 1's): its cell, whether the cell's map accepted it, and its sensor millimetres.
struct PixelColumns {
    std::vector<int32_t> positions;  // in the pixel map
    std::vector<uint8_t> cell;
    std::vector<int64_t> accepted, acceptedHot;  // all bits set when accepted, for the masks of the kernel
    std::vector<double> u, v, w, uHot, vHot, wHot;
};

// The line while it is cleaned: its points' laser-plane coordinates and, for each, the input point it
// came from (its W, tag and colour are looked up through that place, so only three columns move).
struct LineColumns {
    std::vector<double> x, y;
    std::vector<int32_t> at;
    size_t size = 0;
    // Tags through the input place: imager 2's points from `imagerTwoFrom` on, the others `firstTag`.
    int64_t imagerTwoFrom = INT64_MAX;
    uint8_t firstTag = 0;

    uint8_t TagOf(int32_t place) const { return place >= imagerTwoFrom ? 2 : firstTag; }
};

// The thermal compensation of one line, decided once: mode 0 none, 1 expansion about a centre, 2 per axis.
struct ThermalStep {
    int mode = 0;
    double factor = 0;                      // mode 1: dT x expansion coefficient
    double cx = 0, cy = 0, cz = 0;          // mode 1: the centre
    double dT = 0, au = 0, av = 0, bv = 0, aw = 0, bw = 0;  // mode 2

    void Apply(double& x, double& y, double& z) const
    {
        if (mode == 1) {
            x += (x - cx) * factor;
            y += (y - cy) * factor;
            z += (z - cz) * factor;
        } else if (mode == 2) {
            // In this order: z's term takes the corrected y.
            x += -(au * x * dT);
            y += (av * y + bv) * dT;
            z += (aw * y + bw) * dT;
        }
    }
};
// Logs the out-of-range message when the temperature is outside 0 to 75 degrees.
ThermalStep PlanThermalCompensation(const CQD_Calibration& calibration, double temperature);

// Both imagers' records in the merged sequence, laid out from its last record to its first: their
// coordinates one place in (a spare place either side), input places and whether they come from imager 2
// (line entries from `firstCount` on). `descending` when that layout is in descending key order; otherwise
// fusion sorts the line, and `entry` and `key` hold the merged sequence forwards where equal keys meet.
struct MergedLine {
    std::vector<int32_t> entry, at;
    std::vector<double> key, x, y;
    std::vector<uint8_t> second;
    size_t firstCount = 0;
    bool descending = false;
};

struct LineScratch {
    PixelColumns pixels;
    LineColumns line, spare;
    // Inclination filter: unit rays to the source, sums of |cosine| and each pair's terms for its first
    // point (ahead) and its second (behind), reach by reach.
    std::vector<float> rayX, rayY, sum, ahead, behind;
    // The filters: each point's flag (a close successor, the inclination's decision), and which points the
    // isolated-point filter keeps.
    std::vector<uint8_t> keep, flags;
    // The exact angle test as a bound on the mean |cosine|, for the limit it was found for (NaN: none yet).
    double boundLimit = std::numeric_limits<double>::quiet_NaN();
    double keptBelow = std::numeric_limits<double>::quiet_NaN();
    // The isolated-point filter's limit as a bound on squared distances, for the limit it was found for.
    double closeLimit = std::numeric_limits<double>::quiet_NaN();
    double closeBound = std::numeric_limits<double>::quiet_NaN();
    // Spacing and maps: the points kept (their places and coordinates), their map cells and V offsets.
    // When every point was kept (`keptAll`), the line's own columns serve and `kept` need not be read.
    std::vector<int32_t> kept, mapEntries;
    std::vector<double> keptX, keptY, mapOffsets;
    bool keptAll = false;
    // Fusion: slope keys, the merged sequence (and, for a sort, its keys and entries in their own order),
    // each record's nearest other-imager records, the outer points of each half-gap and which records
    // move.
    std::vector<double> keys;
    MergedLine mergedLine;
    std::vector<int32_t> order, previousOther, nextOther;
    // The descending order found from runs: the records with their keys, each imager's in line order, the
    // merges' room and the runs.
    struct OrderRuns {
        std::vector<KeyedEntry> items, spare;
        std::vector<DescendingRun> runs;
    } orderRuns;
    std::vector<double> gathered;
    std::vector<int64_t> both, moved;
    // The public fusion steps on record lists.
    std::vector<CQD_DeltaUV> mergedRecords;
    std::vector<double> recordKeys;
    std::vector<int32_t> recordOrder, recordBefore, recordAfter;
    // The finished line, for callers that want it in a list of its own size.
    std::vector<CQD_CameraPoint> finished;
    std::vector<uint8_t> finishedColours;
};
