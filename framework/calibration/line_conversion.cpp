// One laser line to sensor millimetres: conversion of its image points, then the cleaning and correction steps.
#include "framework/calibration/calibration.h"

#include "framework/calibration/pixel_kernel.h"

#include "framework/calibration/calibration_random.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/calibration/line_scratch.h"
#include "framework/calibration/sensor_models.h"
#include "framework/config/config_settings.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kMapSide = 1000;

// Keeps the points whose flag is set, in order.
size_t Compact(std::vector<LinePoint>& points, const std::vector<uint8_t>& keep)
{
    size_t w = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (keep[i])
            points[w++] = points[i];
    }
    points.resize(w);
    return w;
}

// The map cell of a laser-plane point; false outside the map (truncation toward zero, as the
// index is formed, yet tested in doubles so that no out-of-range value is ever converted).
bool MapCell(double x, double y, double u0, double v0, double uScale, double vScale, int& entry)
{
    const double row = (y - v0) * vScale;
    const double column = (x - u0) * uScale;
    if (!(row > -1 && row < kMapSide && column > -1 && column < kMapSide))
        return false;
    entry = int(row) * kMapSide + int(column);
    return true;
}

constexpr size_t kInclinationReach = 5;

// For each point, an estimate in single precision of the sum over its neighbours up to five places
// away of the |cosine| between the way to the laser source and the way to the neighbour, and the
// number of neighbours counted. Each pair (i, i + k) is measured once and counts for both of its
// points; coincident points give no direction and a point at the source has no ray: neither is
// counted. Differences are taken in double precision before narrowing, so the estimate is good to
// about 1e-6; written without branches so that the compiler runs several points at once.
void InclinationSums(size_t n, double sourceU, double sourceV, const double* __restrict px,
                     const double* __restrict py, float* __restrict sx, float* __restrict sy,
                     float* __restrict ray, float* __restrict sum, float* __restrict count,
                     float* __restrict inverse, float* __restrict ex, float* __restrict ey)
{
    for (size_t i = 0; i < n; ++i) {
        const float ax = float(sourceU - px[i]), ay = float(sourceV - py[i]);
        const float d2 = ax * ax + ay * ay;
        const float has = float(d2 > 0);
        const float inv = has / std::sqrt(d2 + float(d2 == 0));
        sx[i] = ax * inv;
        sy[i] = ay * inv;
        ray[i] = has;
    }
    for (size_t k = 1; k <= kInclinationReach && k < n; ++k) {
        const size_t m = n - k;
        for (size_t i = 0; i < m; ++i) {
            const float dx = float(px[i + k] - px[i]), dy = float(py[i + k] - py[i]);
            const float d2 = dx * dx + dy * dy;
            const float has = float(d2 > 0);
            const float inv = has / std::sqrt(d2 + float(d2 == 0));
            ex[i] = dx;
            ey[i] = dy;
            inverse[i] = inv;
            sum[i] += std::fabs(sx[i] * dx + sy[i] * dy) * inv;
            count[i] += has * ray[i];
        }
        for (size_t i = 0; i < m; ++i) {
            const size_t j = i + k;
            sum[j] += std::fabs(sx[j] * ex[i] + sy[j] * ey[i]) * inverse[i];
            count[j] += float(inverse[i] > 0) * ray[j];
        }
    }
}

// The mean |cosine| of point i in double precision, neighbours taken in list order.
double ExactInclinationMean(const LinePoint* p, size_t n, size_t i, double sourceU, double sourceV)
{
    const double ax = sourceU - p[i].x, ay = sourceV - p[i].y;
    const double a = std::sqrt(ax * ax + ay * ay);
    if (a == 0)
        return 1;
    const size_t first = i >= kInclinationReach ? i - kInclinationReach : 0;
    const size_t last = std::min(n - 1, i + kInclinationReach);
    double sum = 0;
    int count = 0;
    for (size_t j = first; j <= last; ++j) {
        const double dx = p[j].x - p[i].x, dy = p[j].y - p[i].y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (j == i || d == 0)
            continue;
        sum += std::fabs(ax * dx + ay * dy) / (a * d);
        ++count;
    }
    return count ? std::min(sum / count, 1.0) : 1.0;
}

// True when the points up to n places either side of point i follow it along the line (the model's
// neighbour filter); the first and last n points never pass.
bool NeighboursAgree(const _S_point_lc* points, long long total, long long i, long long n)
{
    if (i < n || i >= total - n)
        return false;
    const float L = points[i].line, C = points[i].column;
    bool agrees = true;
    for (long long k = 1; k <= n && agrees; ++k) {
        const _S_point_lc& after = points[i + k];
        const _S_point_lc& before = points[i - k];
        agrees = after.line <= L + k + 0.1 && before.line >= L - (k + 0.1) && std::fabs(after.column - C) <= 10 &&
                 std::fabs(before.column - C) <= 10;
    }
    return agrees;
}

// One cell's map over a run of points in that cell. The arithmetic is the per-pixel kernel's, term for
// term and in its order (no fused operations), so every result has the same bits; two points are taken per
// instruction where the target has SSE2, which every x86-64 has.
template <bool FieldLimits>
void EvaluateRun(const Quadri& q, const double* f, size_t n, const double* __restrict L, const double* __restrict C,
                 const double* __restrict LC, double* __restrict u, double* __restrict v, double* __restrict w,
                 int64_t* __restrict accepted)
{
    const double a1 = q.a1, a2 = q.a2, a3 = q.a3, a4 = q.a4, a5 = q.a5, a6 = q.a6, a7 = q.a7, a8 = q.a8;
    const double b1 = q.b1, b2 = q.b2, b3 = q.b3, b4 = q.b4;
    const double f0 = f[0], f1 = f[1], f2 = f[2], f3 = f[3], f4 = f[4], f5 = f[5], f6 = f[6], f7 = f[7];
    size_t i = 0;
#ifdef __SSE2__
    const __m128d A1 = _mm_set1_pd(a1), A2 = _mm_set1_pd(a2), A3 = _mm_set1_pd(a3), A4 = _mm_set1_pd(a4);
    const __m128d A5 = _mm_set1_pd(a5), A6 = _mm_set1_pd(a6), A7 = _mm_set1_pd(a7), A8 = _mm_set1_pd(a8);
    const __m128d B1 = _mm_set1_pd(b1), B2 = _mm_set1_pd(b2), B3 = _mm_set1_pd(b3), B4 = _mm_set1_pd(b4);
    const __m128d F0 = _mm_set1_pd(f0), F1 = _mm_set1_pd(f1), F2 = _mm_set1_pd(f2), F3 = _mm_set1_pd(f3);
    const __m128d F4 = _mm_set1_pd(f4), F5 = _mm_set1_pd(f5), F6 = _mm_set1_pd(f6), F7 = _mm_set1_pd(f7);
    const __m128d one = _mm_set1_pd(1.0), zero = _mm_setzero_pd();
    for (; i + 2 <= n; i += 2) {
        const __m128d l = _mm_loadu_pd(L + i), c = _mm_loadu_pd(C + i);
        const __m128d d = _mm_add_pd(_mm_add_pd(one, _mm_mul_pd(A7, l)), _mm_mul_pd(A8, c));
        const __m128d x = _mm_div_pd(_mm_add_pd(_mm_add_pd(A1, _mm_mul_pd(A2, l)), _mm_mul_pd(A3, c)), d);
        const __m128d y = _mm_div_pd(_mm_add_pd(_mm_add_pd(A4, _mm_mul_pd(A5, l)), _mm_mul_pd(A6, c)), d);
        const __m128d z = _mm_add_pd(_mm_add_pd(_mm_add_pd(B1, _mm_mul_pd(B2, l)), _mm_mul_pd(B3, c)),
                                     _mm_mul_pd(B4, _mm_loadu_pd(LC + i)));
        __m128d ok = _mm_cmpneq_pd(d, zero);
        if constexpr (FieldLimits) {
            ok = _mm_and_pd(ok, _mm_cmpge_pd(y, _mm_add_pd(_mm_mul_pd(F0, x), F1)));
            ok = _mm_and_pd(ok, _mm_cmple_pd(y, _mm_add_pd(_mm_mul_pd(F2, x), F3)));
            ok = _mm_and_pd(ok, _mm_cmpge_pd(x, _mm_add_pd(_mm_mul_pd(F4, y), F5)));
            ok = _mm_and_pd(ok, _mm_cmple_pd(x, _mm_add_pd(_mm_mul_pd(F6, y), F7)));
        }
        _mm_storeu_pd(u + i, x);
        _mm_storeu_pd(v + i, y);
        _mm_storeu_pd(w + i, z);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(accepted + i), _mm_castpd_si128(ok));
    }
#endif
    for (; i < n; ++i) {
        const double l = L[i], c = C[i];
        const double d = 1 + a7 * l + a8 * c;
        // A zero denominator gives no point: its quotients are computed, then refused.
        const double x = (a1 + a2 * l + a3 * c) / d;
        const double y = (a4 + a5 * l + a6 * c) / d;
        const double z = b1 + b2 * l + b3 * c + b4 * LC[i];
        bool ok = d != 0;
        if constexpr (FieldLimits)
            ok = ok && y >= f0 * x + f1 && y <= f2 * x + f3 && x >= f4 * y + f5 && x <= f6 * y + f7;
        u[i] = x;
        v[i] = y;
        w[i] = z;
        accepted[i] = ok;
    }
}

// A single-temperature list converted in three passes: cells located point by point, each run of points in
// one cell evaluated together, then imager 2's points moved into imager 1's frame. Returns the number of
// located points held in the batch; the caller keeps those accepted and not at the origin.
size_t ConvertBatch(const CQD_Calibration& cal, int imager, const _S_point_lc* points, size_t count,
                    long long neighbourCount, bool fieldOn, bool applyAB, PixelBatch& b)
{
    const Imageur& im = imager == 1 ? cal.m_Imageur1 : cal.m_Imageur2;
    if (b.source.size() < count) {
        b.source.resize(count), b.line.resize(count), b.column.resize(count), b.cell.resize(count);
        b.product.resize(count), b.accepted.resize(count), b.u.resize(count), b.v.resize(count), b.w.resize(count);
    }
    // Without a map or cells no point has a cell.
    const uint8_t* __restrict index = im.mIndexTr;
    const int64_t size = im.PixelMapSize();
    if (!index || size <= 0 || !im.Quadri1)
        return 0;
    // The cell lookup of the per-pixel kernel, without branches: every point is written, and kept by
    // advancing the count only when it has a cell.
    const int64_t lMin = im.LMin, lMax = im.LMax, cMin = im.CMin, cMax = im.CMax, nbLines = im.NbLines;
    const int64_t nbQuadri = im.NbQuadri;
    int32_t* __restrict source = b.source.data();
    uint8_t* __restrict cell = b.cell.data();
    double* __restrict line = b.line.data();
    double* __restrict column = b.column.data();
    double* __restrict product = b.product.data();
    size_t m = 0;
    for (size_t i = 0; i < count; ++i) {
        const float L = points[i].line, C = points[i].column;
        if (neighbourCount > 0 && !NeighboursAgree(points, (long long)count, (long long)i, neighbourCount))
            continue;
        // Nearest column and the line's integer part; out-of-range values are replaced before conversion.
        const double rounded = double(C) + 0.500001;
        const double whole = double(L);
        const bool inRange = (rounded > -1e9) & (rounded < 1e9) & (whole > -1e9) & (whole < 1e9);
        const double r = inRange ? rounded : 0, h = inRange ? whole : 0;
        int64_t c = int64_t(r);
        c -= int64_t(double(c) > r);
        const int64_t l = int64_t(h);
        const int64_t pos = nbLines * (c - cMin) + (l - lMin);
        // A position outside the map's own lines or columns must not wrap into a neighbouring column.
        bool ok = inRange & (l >= lMin) & (l <= lMax) & (c >= cMin) & (c <= cMax) & (pos >= 0) & (pos < size);
        const uint8_t code = index[ok ? pos : 0];
        ok = ok & (code != 0) & (int64_t(code) <= nbQuadri);
        source[m] = int32_t(i);
        line[m] = L;
        column[m] = C;
        // Formed in single precision, as the stored terms expect.
        const float lc = L * C;
        product[m] = lc;
        cell[m] = code;
        m += ok;
    }
    for (size_t k = 0; k < m;) {
        const uint8_t code = b.cell[k];
        size_t end = k + 1;
        while (end < m && b.cell[end] == code)
            ++end;
        const Quadri& q = im.Quadri1[code - 1];
        if (fieldOn)
            EvaluateRun<true>(q, cal.m_FieldLimits, end - k, &b.line[k], &b.column[k], &b.product[k], &b.u[k], &b.v[k], &b.w[k],
                              &b.accepted[k]);
        else
            EvaluateRun<false>(q, cal.m_FieldLimits, end - k, &b.line[k], &b.column[k], &b.product[k], &b.u[k], &b.v[k], &b.w[k],
                               &b.accepted[k]);
        k = end;
    }
    if (imager != 1 && applyAB) {
        for (size_t k = 0; k < m; ++k) {
            const CQD_Point p = cal.m_MatrixAB * CQD_Point(b.u[k], b.v[k], b.w[k]);
            b.u[k] = p.x, b.v[k] = p.y, b.w[k] = p.z;
        }
    }
    return m;
}

} // namespace

void CQD_Calibration::ConvertOneList(const _S_point_lc* points, size_t count, const uint8_t* colours, int imager,
                                     double T, bool applyAB)
{
    std::vector<LinePoint>& out = m_Scratch->points;
    if (!points || count == 0) {
        out.clear();
        return;
    }

    if (m_ModelNumber == 14) {
        // The camera model delivers 3-D points already, one per pair of entries.
        const size_t n = count / 2;
        out.resize(n);
        for (size_t k = 0; k < n; ++k) {
            const _S_point_lc& first = points[2 * k];
            const _S_point_lc& second = points[2 * k + 1];
            LinePoint& p = out[k];
            p.x = first.line;
            p.y = first.column;
            p.z = second.line;
            p.quad = 0;
            p.tag = 0;
            for (int c = 0; c < 3; ++c)
                p.rgb[c] = colours ? colours[3 * (2 * k + 1) + c] : 0;
        }
        return;
    }

    // Grown, never cleared: the buffer keeps its size from the last line, so nothing is zeroed per line.
    if (out.size() < count)
        out.resize(count);
    const bool fieldOn = FieldLimitsOn();
    const long long n = m_VideoDefaults.NeighbourCount;
    size_t w = 0;
    if (!m_BiTemperature) {
        PixelBatch& b = m_Scratch->batch;
        const size_t m = ConvertBatch(*this, imager, points, count, n, fieldOn, applyAB, b);
        const double *u = b.u.data(), *v = b.v.data(), *z = b.w.data();
        const int64_t* accepted = b.accepted.data();
        const int32_t* source = b.source.data();
        const uint8_t* cell = b.cell.data();
        LinePoint* target = out.data();
        for (size_t k = 0; k < m; ++k) {
            if (!accepted[k] || (u[k] == 0 && v[k] == 0 && z[k] == 0))
                continue;
            const size_t i = size_t(source[k]);
            LinePoint& p = target[w++];
            p.x = u[k];
            p.y = v[k];
            p.z = z[k];
            p.quad = cell[k];
            p.tag = 0;
            for (int c = 0; c < 3; ++c)
                p.rgb[c] = colours ? colours[3 * i + c] : 0;
        }
        out.resize(w);
        return;
    }
    const long long total = (long long)count;
    for (long long i = 0; i < total; ++i) {
        const float L = points[i].line, C = points[i].column;
        if (n > 0 && !NeighboursAgree(points, total, i, n))
            continue;
        uint8_t code;
        double xyz[3];
        if (!ConvertPixel(imager, L, C, T, fieldOn, applyAB, code, xyz))
            continue;
        if (xyz[0] == 0 && xyz[1] == 0 && xyz[2] == 0)
            continue;
        LinePoint& p = out[w++];
        p.x = xyz[0];
        p.y = xyz[1];
        p.z = xyz[2];
        p.quad = code;
        p.tag = 0;
        for (int c = 0; c < 3; ++c)
            p.rgb[c] = colours ? colours[3 * i + c] : 0;
    }
    out.resize(w);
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

    const bool fieldOn = FieldLimitsOn();
    // Lists sized once; records written in place.
    auto convert = [&](const _S_point_lc& lc, int imager, CQD_DeltaUV* out) {
        uint8_t code;
        double xyz[3];
        if (!ConvertPixel(imager, lc.line, lc.column, T, fieldOn, applyAB, code, xyz))
            return false;
        if (xyz[0] == 0 && xyz[1] == 0 && xyz[2] == 0)
            return false;
        out->point.x = xyz[0];
        out->point.y = xyz[1];
        out->point.z = xyz[2];
        out->point.tag = uint8_t(imager);
        out->dV = 0;
        out->quad = code;
        return true;
    };
    s.listA.SetSize(countA);
    s.listB.SetSize(countB);
    size_t n1 = 0, n2 = 0;
    if (!m_BiTemperature) {
        PixelBatch& b = s.batch;
        auto keep = [&b](size_t k, int imager, CQD_DeltaUV* out) {
            if (!b.accepted[k] || (b.u[k] == 0 && b.v[k] == 0 && b.w[k] == 0))
                return false;
            *out = CQD_DeltaUV(b.u[k], b.v[k], b.w[k], uint8_t(imager), 0, b.cell[k]);
            return true;
        };
        const size_t m1 = ConvertBatch(*this, 1, pointsA, countA, 0, fieldOn, applyAB, b);
        for (size_t k = 0; k < m1; ++k)
            n1 += keep(k, 1, s.listA.data() + n1);
        // Imager 2 sees the line in the opposite direction.
        const size_t m2 = ConvertBatch(*this, 2, pointsB, countB, 0, fieldOn, applyAB, b);
        for (size_t k = m2; k-- > 0;)
            n2 += keep(k, 2, s.listB.data() + n2);
    } else {
        for (size_t i = 0; i < countA; ++i)
            n1 += convert(pointsA[i], 1, s.listA.data() + n1);
        // Imager 2 sees the line in the opposite direction.
        for (size_t i = countB; i-- > 0;)
            n2 += convert(pointsB[i], 2, s.listB.data() + n2);
    }
    s.listA.SetSize(n1);
    s.listB.SetSize(n2);

    if (m_LearnPending && m_FusionOn) {
        CollectLearningTargets(s.listA, s.listB, s.targets);
        LearnNodeCorrections(s.targets);
        m_LearnPending = false;
    }

    std::vector<LinePoint>& out = s.points;
    size_t w = 0;
    auto append = [&out, &w](const CQD_ListDeltaUV& list) {
        for (size_t i = 0; i < list.GetSize(); ++i) {
            const CQD_DeltaUV& r = list[i];
            out[w++] = LinePoint{r.point.x, r.point.y, r.point.z, r.quad, r.point.tag, {0, 0, 0}};
        }
    };
    if (fuse && m_FusionOn) {
        FuseImagers(s.listA, s.listB, s.fused, true);
        if (out.size() < s.fused.GetSize())
            out.resize(s.fused.GetSize());
        append(s.fused);
    } else {
        if (out.size() < s.listA.GetSize() + s.listB.GetSize())
            out.resize(s.listA.GetSize() + s.listB.GetSize());
        append(s.listA);
        append(s.listB);
    }
    out.resize(w);
}

void CQD_Calibration::ConvertLine(const _S_point_lc* pointsA, size_t countA, const uint8_t* coloursA,
                                  const _S_point_lc* pointsB, size_t countB, const uint8_t* coloursB, double T,
                                  bool fuse, bool applyAB, bool positioningRunning, bool& withColours)
{
    withColours = false;
    // The identity moves nothing (exactly, for finite points): the line skips its products.
    bool identity = true;
    for (int i = 0; i < 16; ++i)
        identity = identity && m_MatrixAB.m[i] == (i % 5 == 0 ? 1.0 : 0.0);
    applyAB = applyAB && !identity;
    if (HasImager(2) && pointsA && pointsB) {
        ConvertTwoLists(pointsA, countA, pointsB, countB, T, fuse, applyAB);
    } else if (pointsA) {
        withColours = coloursA != nullptr;
        // A single list is always brought into imager 1's frame.
        ConvertOneList(pointsA, countA, coloursA, 1, T, !identity);
    } else if (pointsB) {
        withColours = coloursB != nullptr;
        ConvertOneList(pointsB, countB, coloursB, 2, T, !identity);
    } else {
        m_Scratch->points.clear();
        return;
    }

    std::vector<LinePoint>& points = m_Scratch->points;
    if (m_Production) {
        ThermalCompensation(T, points.data(), points.size());
        return;
    }
    if (m_VideoDefaults.IsolatedPointsRemovalOn)
        RemoveIsolatedPoints();
    if (m_VideoDefaults.MaximumInclinationOn)
        RemoveInclinedPoints();
    KeepMinimumSpacing();
    if (!positioningRunning)
        ApplyCorrectionMaps();
    ThermalCompensation(T, points.data(), points.size());
}

void CQD_Calibration::RemoveIsolatedPoints()
{
    std::vector<LinePoint>& p = m_Scratch->points;
    const size_t n = p.size();
    if (n == 0)
        return;
    std::vector<double>& gap = m_Scratch->distances;  // gap[i]: distance from point i to point i + 1
    gap.resize(n);
    for (size_t i = 0; i + 1 < n; ++i) {
        const double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
        gap[i] = std::sqrt(dx * dx + dy * dy);
    }
    const double limit = m_VideoDefaults.IsolatedPointsRemoval / 1000.0;
    std::vector<uint8_t>& keep = m_Scratch->keep;
    keep.resize(n);
    for (size_t i = 0; i < n; ++i)
        keep[i] = (i > 0 && gap[i - 1] < limit) || (i + 1 < n && gap[i] < limit);
    Compact(p, keep);
}

void CQD_Calibration::RemoveInclinedPoints()
{
    LineScratch& s = *m_Scratch;
    std::vector<LinePoint>& p = s.points;
    const size_t n = p.size();
    const double limit = m_VideoDefaults.MaximumInclination;
    // Above 90 degrees every point passes, whatever its neighbours.
    if (n == 0 || limit > 90)
        return;

    s.px.resize(n), s.py.resize(n), s.sx.resize(n), s.sy.resize(n), s.ray.resize(n);
    s.sum.assign(n, 0), s.count.assign(n, 0);
    s.pairInverse.resize(n), s.pairX.resize(n), s.pairY.resize(n);
    for (size_t i = 0; i < n; ++i) {
        s.px[i] = p[i].x;
        s.py[i] = p[i].y;
    }
    InclinationSums(n, m_SourceLaserU, m_SourceLaserV, s.px.data(), s.py.data(), s.sx.data(), s.sy.data(),
                    s.ray.data(), s.sum.data(), s.count.data(), s.pairInverse.data(), s.pairX.data(),
                    s.pairY.data());

    // A mean clear of the threshold decides at once; near it the exact mean and angle decide, so
    // the estimate never changes an answer.
    const double threshold = std::cos((90 - limit) / kDegreesPerRadian);
    constexpr double kMargin = 1e-4;
    std::vector<uint8_t>& keep = s.keep;
    keep.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const double estimate = s.count[i] > 0 ? double(s.sum[i]) / double(s.count[i]) : 1.0;
        if (estimate < threshold - kMargin) {
            keep[i] = 1;
        } else if (estimate > threshold + kMargin) {
            keep[i] = 0;
        } else {
            const double mean = ExactInclinationMean(p.data(), n, i, m_SourceLaserU, m_SourceLaserV);
            keep[i] = limit > 90 - std::fabs(std::acos(mean)) * kDegreesPerRadian;
        }
    }
    Compact(p, keep);
}

void CQD_Calibration::KeepMinimumSpacing()
{
    std::vector<LinePoint>& p = m_Scratch->points;
    const size_t n = p.size();
    if (n == 0)
        return;
    // A step below 1 would never advance.
    const size_t step = m_DecimationStep > 1 ? size_t(m_DecimationStep) : 1;
    const bool drawn = m_DistMinSq >= 10000;
    size_t w = 1;  // the first point is always kept
    for (size_t j = 1; j < n; j += step) {
        const LinePoint& last = p[w - 1];
        const double dx = p[j].x - last.x, dy = p[j].y - last.y;
        double minimum = m_DistMinSq;
        if (drawn) {
            const double r = CalRand();
            const double d = (0.0004 * p[j].y + 0.04) * (0.5 + 0.2 * (2 * r - 32767) / 32767);
            minimum = d * d;
        }
        if (dx * dx + dy * dy >= minimum)
            p[w++] = p[j];
    }
    p.resize(w);
}

void CQD_Calibration::ApplyCorrectionMaps()
{
    std::vector<LinePoint>& p = m_Scratch->points;
    if (m_MapFloat || m_MapByte) {
        // Both maps together are not a supported calibration: the finer float map alone is used.
        size_t w = 0;
        int entry = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            LinePoint q = p[i];
            if (!MapCell(q.x, q.y, m_MapU0, m_MapV0, m_MapUScale, m_MapVScale, entry))
                continue;
            if (m_MapFloat) {
                const float v = m_MapFloat[entry];
                if (v == FLT_MAX)
                    continue;
                q.y -= v;
            } else {
                const int8_t v = m_MapByte[entry];
                if (v == -128)
                    continue;
                q.y -= v / 1000.0;
            }
            p[w++] = q;
        }
        p.resize(w);
    }
    if (m_PivotA != 0 || m_PivotB != 0) {
        for (LinePoint& q : p)
            q.y -= q.x * m_PivotA + m_PivotB;
    }
}

void CQD_Calibration::ThermalCompensation(double T, LinePoint* points, size_t n) const
{
    if (m_ThermalMode <= 0 || m_BiTemperature || !HasThermalCompensation(m_ModelNumber) ||
        m_Imageur1.Temperature1 == -1000 || T == -1000)
        return;
    if (T < 0 || T > 75) {
        std::printf("Attention : Temperature %.1f hors limites !\n", T);
        return;
    }
    const double dT = T - m_Imageur1.Temperature1;
    if (dT == 0)
        return;
    if (m_ThermalMode == 1) {
        const double k = dT * m_CoefFortal;
        for (size_t i = 0; i < n; ++i) {
            LinePoint& p = points[i];
            p.x += (p.x - m_ThermalCentre.x) * k;
            p.y += (p.y - m_ThermalCentre.y) * k;
            p.z += (p.z - m_ThermalCentre.z) * k;
        }
    } else if (m_ThermalMode == 2) {
        for (size_t i = 0; i < n; ++i) {
            LinePoint& p = points[i];
            // In this order: z's term takes the corrected y.
            p.x += -(m_AU * p.x * dT);
            p.y += (m_AV * p.y + m_BV) * dT;
            p.z += (m_AW * p.y + m_BW) * dT;
        }
    }
}

void CQD_Calibration::ConvertLaserLine(const _S_point_lc* pointsA, size_t countA, const uint8_t* coloursA,
                                       const _S_point_lc* pointsB, size_t countB, const uint8_t* coloursB, double T,
                                       bool fuse, bool applyAB, CQD_ConvertedLine& out)
{
    // Once per line, through the store's cache.
    const bool positioningRunning = QD_GetConfigPositioningRunning();
    bool withColours = false;
    ConvertLine(pointsA, countA, coloursA, pointsB, countB, coloursB, T, fuse, applyAB, positioningRunning,
                withColours);
    const std::vector<LinePoint>& points = m_Scratch->points;
    out.points.resize(points.size());
    out.colours.resize(withColours ? 3 * points.size() : 0);
    const size_t n = points.size();
    const LinePoint* from = points.data();
    CQD_CameraPoint* to = out.points.data();
    for (size_t i = 0; i < n; ++i) {
        to[i].x = from[i].x;
        to[i].y = from[i].y;
        to[i].z = from[i].z;
        to[i].tag = from[i].tag;
    }
    if (withColours) {
        uint8_t* rgb = out.colours.data();
        for (size_t i = 0; i < n; ++i) {
            rgb[3 * i] = from[i].rgb[0];
            rgb[3 * i + 1] = from[i].rgb[1];
            rgb[3 * i + 2] = from[i].rgb[2];
        }
    }
}
