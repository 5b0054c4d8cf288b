// One laser line to sensor millimetres: conversion of its image points, then the cleaning and correction steps.
#include "framework/calibration/calibration.h"

#include "framework/calibration/line_scratch.h"
#include "framework/calibration/pixel_batch.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_list_lc.h"

#include <climits>

void CQD_Calibration::ConvertOneList(const _S_point_lc* points, size_t count, int imager, double T, bool applyAB)
{
    LineScratch& s = *m_Scratch;
    LineColumns& line = s.line;
    line.size = 0;
    line.imagerTwoFrom = INT64_MAX;
    line.firstTag = 0;
    if (!points || count == 0)
        return;

    if (m_ModelNumber == 14) {
        // The camera model delivers 3-D points already, one per pair of entries; each takes the colour and the
        // input place of its pair's second entry.
        const size_t n = count / 2;
        double* x = Room(line.x, n);
        double* y = Room(line.y, n);
        int32_t* at = Room(line.at, n);
        double* z = Room(s.pixels.w, count);
        for (size_t k = 0; k < n; ++k) {
            x[k] = points[2 * k].line;
            y[k] = points[2 * k].column;
            z[2 * k + 1] = points[2 * k + 1].line;
            at[k] = int32_t(2 * k + 1);
        }
        line.size = n;
        return;
    }

    PixelBatchRequest request;
    request.imager = imager;
    request.neighbourCount = m_VideoDefaults.NeighbourCount;
    request.temperature = T;
    request.applyAB = applyAB;
    ConvertPixelBatch(*this, points, count, request, s.pixels, line);
}

void CQD_Calibration::ConvertTwoLists(const _S_point_lc* pointsA, size_t countA, const _S_point_lc* pointsB,
                                      size_t countB, double T, bool fuse, bool applyAB)
{
    LineScratch& s = *m_Scratch;
    const int32_t n = m_LearnCounter;
    m_LearnCounter = n < INT32_MAX ? n + 1 : n;
    if (n > m_StripeFilter) {
        m_LearnPending = true;
        m_LearnCounter = 0;
    }

    LineColumns& line = s.line;
    line.size = 0;
    line.imagerTwoFrom = int64_t(countA);
    line.firstTag = 1;
    PixelBatchRequest request;
    request.temperature = T;
    request.applyAB = applyAB;
    request.imager = 1;
    const size_t firstCount = ConvertPixelBatch(*this, pointsA, countA, request, s.pixels, line);
    // Imager 2 sees the line in the opposite direction.
    request.imager = 2;
    request.offset = countA;
    request.reversed = true;
    ConvertPixelBatch(*this, pointsB, countB, request, s.pixels, line);
    const bool learn = m_LearnPending && m_FusionOn;
    const bool fused = fuse && m_FusionOn;
    if (learn || fused)
        MergeLine(firstCount, learn);
    if (learn) {
        LearnFromLine();
        m_LearnPending = false;
    }
    // Without fusion: imager 1's points, then imager 2's, as converted.
    if (fused)
        FuseLine();
}

void CQD_Calibration::ConvertLine(const _S_point_lc* pointsA, size_t countA, const uint8_t* coloursA,
                                  const _S_point_lc* pointsB, size_t countB, const uint8_t* coloursB, double T,
                                  bool fuse, bool applyAB, const uint8_t*& colours)
{
    colours = nullptr;
    // The identity moves nothing (exactly, for finite points): the line skips its products.
    bool identity = true;
    for (int i = 0; i < 16; ++i)
        identity = identity && m_MatrixAB.m[i] == (i % 5 == 0 ? 1.0 : 0.0);
    applyAB = applyAB && !identity;
    if (HasImager(2) && pointsA && pointsB) {
        ConvertTwoLists(pointsA, countA, pointsB, countB, T, fuse, applyAB);
    } else if (pointsA) {
        colours = coloursA;
        // A single list is always brought into imager 1's frame.
        ConvertOneList(pointsA, countA, 1, T, !identity);
    } else {
        colours = coloursB;
        ConvertOneList(pointsB, countB, 2, T, !identity);
    }
    if (m_Production)
        return;
    if (m_VideoDefaults.IsolatedPointsRemovalOn)
        RemoveIsolatedPoints();
    if (m_VideoDefaults.MaximumInclinationOn)
        RemoveInclinedPoints();
}

void CQD_Calibration::ConvertLaserLine(const _S_point_lc* pointsA, size_t countA, const uint8_t* coloursA,
                                       const _S_point_lc* pointsB, size_t countB, const uint8_t* coloursB, double T,
                                       bool fuse, bool applyAB, CQD_ConvertedLine& out)
{
    if (!pointsA && !pointsB) {
        out.points.clear();
        out.colours.clear();
        return;
    }
    // Once per line, through the store's cache.
    const bool positioningRunning = QD_GetConfigPositioningRunning();
    const uint8_t* colours = nullptr;
    ConvertLine(pointsA, countA, coloursA, pointsB, countB, coloursB, T, fuse, applyAB, colours);
    // Sized for the points the spacing keeps: the maps drop few, so few are made only to be dropped again.
    const size_t spaced = SpaceLine();
    out.points.resize(spaced);
    out.colours.resize(colours ? 3 * spaced : 0);
    const size_t n = FinishLine(T, positioningRunning, spaced, colours, out.points.data(),
                                colours ? out.colours.data() : nullptr);
    out.points.resize(n);
    out.colours.resize(colours ? 3 * n : 0);
}
