// The per-pixel conversion over whole lists: cells located in one pass, each run of one cell evaluated at once.
#include "framework/calibration/pixel_batch.h"

#include "framework/calibration/calibration.h"
#include "framework/calibration/line_scratch.h"
#include "framework/calibration/pixel_kernel.h"
#include "framework/geometry/qd_list_lc.h"

#include "framework/calibration/line_kernels.h"
#include "framework/calibration/pack_tables.h"

#include <climits>
#include <cmath>
#include <cstring>

#if QUENDA_HAS_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace {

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

// The map position of every point, or -1 where the per-pixel lookup finds the point off the map: the
// nearest column and the line's integer part, tested against the map's own lines and columns (a position
// outside them must not wrap into a neighbouring column). Valid only when every position of the map fits
// 31 bits (checked by the caller).
QUENDA_KERNEL_BODY void MapPositionsBody(const _S_point_lc* __restrict points, size_t count, double lMin,
                                         double lMax, double cMin, double cMax, double nbLines, double size,
                                         int32_t* __restrict position)
{
    // In doubles throughout: every whole number met here is exact, and the loop takes several points at once.
    for (size_t i = 0; i < count; ++i) {
        const double L = points[i].line, C = points[i].column;
        const double rounded = C + 0.500001;
        const bool inRange = (rounded > -1e9) & (rounded < 1e9) & (L > -1e9) & (L < 1e9);
        const double c = std::floor(inRange ? rounded : 0.0), l = std::trunc(inRange ? L : 0.0);
        const bool onMap = inRange & (l >= lMin) & (l <= lMax) & (c >= cMin) & (c <= cMax);
        const double pos = nbLines * (c - cMin) + (l - lMin);
        position[i] = int32_t((onMap & (pos < size)) ? pos : -1.0);
    }
}

#if QUENDA_HAS_AVX2_KERNELS
// MapPositionsBody four points at a time, each test kept in its point's lane until the position is chosen
// (the compiler's own form narrows every mask to the positions' lanes on the way).
QUENDA_KERNEL_AVX2 void MapPositionsAvx2(const _S_point_lc* points, size_t count, double lMin, double lMax,
                                         double cMin, double cMax, double nbLines, double size, int32_t* position)
{
    const __m256d half = _mm256_set1_pd(0.500001), low = _mm256_set1_pd(-1e9), high = _mm256_set1_pd(1e9);
    const __m256d none = _mm256_set1_pd(-1.0);
    const __m256d firstLine = _mm256_set1_pd(lMin), lastLine = _mm256_set1_pd(lMax);
    const __m256d firstColumn = _mm256_set1_pd(cMin), lastColumn = _mm256_set1_pd(cMax);
    const __m256d lines = _mm256_set1_pd(nbLines), whole = _mm256_set1_pd(size);
    // Lines to the low half, columns to the high half.
    const __m256i apart = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256 raw =
            _mm256_permutevar8x32_ps(_mm256_loadu_ps(reinterpret_cast<const float*>(points + i)), apart);
        const __m256d L = _mm256_cvtps_pd(_mm256_castps256_ps128(raw));
        const __m256d C = _mm256_cvtps_pd(_mm256_extractf128_ps(raw, 1));
        const __m256d rounded = _mm256_add_pd(C, half);
        const __m256d inRange = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(rounded, low, _CMP_GT_OQ), _mm256_cmp_pd(rounded, high, _CMP_LT_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(L, low, _CMP_GT_OQ), _mm256_cmp_pd(L, high, _CMP_LT_OQ)));
        const __m256d c = _mm256_floor_pd(_mm256_and_pd(rounded, inRange));
        const __m256d l = _mm256_round_pd(_mm256_and_pd(L, inRange), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d onLines =
            _mm256_and_pd(_mm256_cmp_pd(l, firstLine, _CMP_GE_OQ), _mm256_cmp_pd(l, lastLine, _CMP_LE_OQ));
        const __m256d onColumns =
            _mm256_and_pd(_mm256_cmp_pd(c, firstColumn, _CMP_GE_OQ), _mm256_cmp_pd(c, lastColumn, _CMP_LE_OQ));
        const __m256d pos = _mm256_add_pd(_mm256_mul_pd(lines, _mm256_sub_pd(c, firstColumn)),
                                          _mm256_sub_pd(l, firstLine));
        const __m256d onMap = _mm256_and_pd(_mm256_and_pd(inRange, onLines),
                                            _mm256_and_pd(onColumns, _mm256_cmp_pd(pos, whole, _CMP_LT_OQ)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(position + i),
                         _mm256_cvttpd_epi32(_mm256_blendv_pd(none, pos, onMap)));
    }
    MapPositionsBody(points + i, count - i, lMin, lMax, cMin, cMax, nbLines, size, position + i);
}
#endif

void MapPositions(const _S_point_lc* points, size_t count, double lMin, double lMax, double cMin, double cMax,
                  double nbLines, double size, int32_t* position)
{
#if QUENDA_HAS_AVX2_KERNELS
    if (UseAvx2Kernels())
        return MapPositionsAvx2(points, count, lMin, lMax, cMin, cMax, nbLines, size, position);
#endif
    MapPositionsBody(points, count, lMin, lMax, cMin, cMax, nbLines, size, position);
}

// The cell of each point at a map position (-1: off the map), 0 for none: the map's code there when it
// names one of the `cells` cells. `ahead` places on, the position's map line is asked for already.
QUENDA_KERNEL_BODY void CellsAtBody(size_t from, size_t count, const int32_t* __restrict position,
                                      const uint8_t* __restrict index, int64_t cells, size_t ahead,
                                      uint8_t* __restrict cell)
{
    for (size_t i = from; i < count; ++i) {
        if (i + ahead < count)
            __builtin_prefetch(index + std::max(position[i + ahead], 0));
        const int32_t pos = position[i];
        const uint8_t code = index[pos >= 0 ? pos : 0];
        cell[i] = ((pos >= 0) & (code != 0) & (int64_t(code) <= cells)) ? code : 0;
    }
}

#if QUENDA_HAS_AVX2_KERNELS
// CellsAtBody eight points at a time, the codes gathered: each lane reads the four map bytes from its
// position, or from the last four of the map where its position is nearer the end (`size` of them, at
// least four), and takes its own byte of them.
QUENDA_KERNEL_AVX2 void CellsAtAvx2(size_t count, const int32_t* position, const uint8_t* index, int64_t size,
                                    int64_t cells, size_t ahead, uint8_t* cell)
{
    const __m256i none = _mm256_set1_epi32(-1), zero = _mm256_setzero_si256();
    const __m256i lastWord = _mm256_set1_epi32(int32_t(size - 4));
    const __m256i largest = _mm256_set1_epi32(int32_t(std::min<int64_t>(cells, 255)));
    const __m256i low = _mm256_set1_epi32(0xff);
    const __m256i bytes = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (size_t k = 0; k < std::min(count, ahead); ++k)
        __builtin_prefetch(index + std::max(position[k], 0));
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        for (size_t k = i + ahead; k < std::min(count, i + ahead + 8); ++k)
            __builtin_prefetch(index + std::max(position[k], 0));
        const __m256i pos = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(position + i));
        const __m256i onMap = _mm256_cmpgt_epi32(pos, none);
        const __m256i p = _mm256_max_epi32(pos, zero);
        const __m256i q = _mm256_min_epi32(p, lastWord);
        const __m256i word = _mm256_i32gather_epi32(reinterpret_cast<const int*>(index), q, 1);
        const __m256i shift = _mm256_slli_epi32(_mm256_sub_epi32(p, q), 3);
        const __m256i code = _mm256_and_si256(_mm256_srlv_epi32(word, shift), low);
        const __m256i named = _mm256_andnot_si256(_mm256_or_si256(_mm256_cmpeq_epi32(code, zero),
                                                                  _mm256_cmpgt_epi32(code, largest)),
                                                  onMap);
        const __m256i kept = _mm256_and_si256(code, named);
        // Eight words to eight bytes, in order.
        const __m256i words16 = _mm256_packus_epi32(kept, kept);
        const __m256i bytes8 = _mm256_packus_epi16(words16, words16);
        const __m256i ordered = _mm256_permutevar8x32_epi32(bytes8, bytes);
        const uint64_t eight = uint64_t(uint32_t(_mm256_extract_epi32(ordered, 0))) |
                               (uint64_t(uint32_t(_mm256_extract_epi32(ordered, 1))) << 32);
        std::memcpy(cell + i, &eight, sizeof eight);
    }
    CellsAtBody(i, count, position, index, cells, ahead, cell);
}
#endif

// The cell of every point (0 for none), as the per-pixel lookup finds it.
void LocateCells(const Imageur& im, const _S_point_lc* points, size_t count, long long neighbourCount,
                 std::vector<int32_t>& positions, uint8_t* __restrict cell)
{
    const uint8_t* __restrict index = im.mIndexTr;
    const int64_t size = im.PixelMapSize();
    if (!index || size <= 0 || !im.Quadri1) {
        for (size_t i = 0; i < count; ++i)
            cell[i] = 0;
        return;
    }
    const int64_t nbQuadri = im.NbQuadri;
    // The largest position a point on the map's lines and columns can name.
    const int64_t largest = int64_t(im.NbLines) * (int64_t(im.CMax) - im.CMin) + (int64_t(im.LMax) - im.LMin);
    if (im.NbLines >= 1 && largest < INT32_MAX && size < INT32_MAX) {
        int32_t* position = Room(positions, count);
        MapPositions(points, count, im.LMin, im.LMax, im.CMin, im.CMax, im.NbLines, int32_t(size), position);
        // Each point reads its own line of a map larger than the caches: the reads are asked for well ahead.
        constexpr size_t kAhead = 128;
#if QUENDA_HAS_AVX2_KERNELS
        if (UseAvx2Kernels() && size >= 4)
            CellsAtAvx2(count, position, index, size, nbQuadri, kAhead, cell);
        else
#endif
            CellsAtBody(0, count, position, index, nbQuadri, kAhead, cell);
    } else {
        const int64_t lMin = im.LMin, lMax = im.LMax, cMin = im.CMin, cMax = im.CMax, nbLines = im.NbLines;
        for (size_t i = 0; i < count; ++i) {
            const float L = points[i].line, C = points[i].column;
            const double rounded = double(C) + 0.500001;
            const double whole = double(L);
            const bool inRange = (rounded > -1e9) & (rounded < 1e9) & (whole > -1e9) & (whole < 1e9);
            const double r = inRange ? rounded : 0, h = inRange ? whole : 0;
            int64_t c = int64_t(r);
            c -= int64_t(double(c) > r);
            const int64_t l = int64_t(h);
            const int64_t pos = nbLines * (c - cMin) + (l - lMin);
            bool ok = inRange & (l >= lMin) & (l <= lMax) & (c >= cMin) & (c <= cMax) & (pos >= 0) & (pos < size);
            const uint8_t code = index[ok ? pos : 0];
            ok = ok & (code != 0) & (int64_t(code) <= nbQuadri);
            cell[i] = ok ? code : 0;
        }
    }
    if (neighbourCount > 0) {
        for (size_t i = 0; i < count; ++i)
            if (cell[i] && !NeighboursAgree(points, (long long)count, (long long)i, neighbourCount))
                cell[i] = 0;
    }
}

// One cell's map over a run of points in that cell. The arithmetic is the per-pixel kernel's, term for
// term and in its order, so every result has the same bits.
template <bool FieldLimits>
QUENDA_KERNEL_BODY void EvaluateRunBody(const Quadri& q, const double* f, const _S_point_lc* __restrict p,
                                        size_t n, double* __restrict u, double* __restrict v,
                                        double* __restrict w, int64_t* __restrict accepted)
{
    const double a1 = q.a1, a2 = q.a2, a3 = q.a3, a4 = q.a4, a5 = q.a5, a6 = q.a6, a7 = q.a7, a8 = q.a8;
    const double b1 = q.b1, b2 = q.b2, b3 = q.b3, b4 = q.b4;
    const double f0 = f[0], f1 = f[1], f2 = f[2], f3 = f[3], f4 = f[4], f5 = f[5], f6 = f[6], f7 = f[7];
    for (size_t i = 0; i < n; ++i) {
        const float L = p[i].line, C = p[i].column;
        const double l = L, c = C;
        const double d = 1 + a7 * l + a8 * c;
        // A zero denominator gives no point: its quotients are computed, then refused.
        const double x = (a1 + a2 * l + a3 * c) / d;
        const double y = (a4 + a5 * l + a6 * c) / d;
        // The product of line and column in single precision, as the stored terms expect.
        const float lc = L * C;
        const double z = b1 + b2 * l + b3 * c + b4 * double(lc);
        bool ok = d != 0;
        if constexpr (FieldLimits)
            ok = ok & (y >= f0 * x + f1) & (y <= f2 * x + f3) & (x >= f4 * y + f5) & (x <= f6 * y + f7);
        u[i] = x;
        v[i] = y;
        w[i] = z;
        accepted[i] = ok ? -1 : 0;
    }
}

QUENDA_KERNEL_BODY void EvaluateRunAny(bool fieldOn, const Quadri& q, const double* f, const _S_point_lc* p,
                                       size_t n, double* u, double* v, double* w, int64_t* accepted)
{
    if (fieldOn)
        EvaluateRunBody<true>(q, f, p, n, u, v, w, accepted);
    else
        EvaluateRunBody<false>(q, f, p, n, u, v, w, accepted);
}

QUENDA_DISPATCHED_KERNEL(EvaluateRun, EvaluateRunAny,
                         (bool fieldOn, const Quadri& q, const double* f, const _S_point_lc* p, size_t n,
                          double* u, double* v, double* w, int64_t* accepted),
                         (fieldOn, q, f, p, n, u, v, w, accepted))

// Every run of points that share a cell, through that cell of `cells`.
void EvaluateCells(const Quadri* cells, const double* fieldLimits, bool fieldOn, const _S_point_lc* points,
                   size_t count, const uint8_t* cell, double* u, double* v, double* w, int64_t* accepted)
{
    for (size_t k = 0; k < count;) {
        const uint8_t code = cell[k];
        size_t end = k + 1;
        while (end < count && cell[end] == code)
            ++end;
        if (code != 0) {
            EvaluateRun(fieldOn, cells[code - 1], fieldLimits, points + k, end - k, u + k, v + k, w + k,
                        accepted + k);
        }
        k = end;
    }
}

// R p + t, as the offset matrix's own product forms it.
inline void Move(const CQD_Matrix& m, double& x, double& y, double& z)
{
    const CQD_Point p = m * CQD_Point(x, y, z);
    x = p.x, y = p.y, z = p.z;
}

// The points each list point gives, in list order or reversed, appended to the line's columns from place n;
// returns the new end. Two-temperature points are interpolated between the two cells' results.
template <bool Hot, bool Moved>
size_t Emit(const CQD_Matrix& ab, bool reversed, size_t count, size_t offset, const uint8_t* __restrict cell,
            const int64_t* __restrict accepted, const double* __restrict u, const double* __restrict v,
            double* __restrict w, const int64_t* __restrict acceptedHot, const double* __restrict uHot,
            const double* __restrict vHot, const double* __restrict wHot, double h, double hw, double* __restrict x,
            double* __restrict y, int32_t* __restrict at, size_t n)
{
    // Walks k forwards; i runs forwards or backwards through the list.
    const ptrdiff_t step = reversed ? -1 : 1;
    ptrdiff_t i = reversed ? ptrdiff_t(count) - 1 : 0;
    for (size_t k = 0; k < count; ++k, i += step) {
        bool ok = (cell[i] != 0) & (accepted[i] != 0);
        double pu = u[i], pv = v[i], pw = w[i];
        if constexpr (Moved) {
            if (ok)
                Move(ab, pu, pv, pw);
        }
        if constexpr (Hot) {
            ok = ok & (acceptedHot[i] != 0);
            double qu = uHot[i], qv = vHot[i], qw = wHot[i];
            if constexpr (Moved) {
                if (ok)
                    Move(ab, qu, qv, qw);
            }
            pu = pu + (qu - pu) * h;
            pv = pv + (qv - pv) * h;
            pw = pw + (qw - pw) * hw;
        }
        ok = ok & !((pu == 0) & (pv == 0) & (pw == 0));
        x[n] = pu;
        y[n] = pv;
        // The point's W stays at its input place; only a moved or interpolated one changes it.
        if constexpr (Hot || Moved)
            w[i] = pw;
        at[n] = int32_t(offset + size_t(i));
        n += ok;
    }
    return n;
}

#if QUENDA_HAS_AVX2_KERNELS


// slope x t + intercept, as the field-limit test forms it.
QUENDA_KERNEL_AVX2 inline __m256d LimitLine(double slope, double intercept, __m256d t)
{
    return _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(slope), t), _mm256_set1_pd(intercept));
}

// The runs of one cell evaluated and emitted in one pass, for the common form (no hot calibration, no
// move): four points at a time, the arithmetic EvaluateRunBody's term for term, the points kept packed
// straight into the line's columns in emission order (a reversed list from its last point to its first)
// and W left at each point's input place.
template <bool FieldLimits, bool Reversed>
QUENDA_KERNEL_AVX2 size_t PackRunAvx2(const Quadri& q, const double* f, const _S_point_lc* p, size_t from,
                                      size_t to, size_t offset, double* w, double* x, double* y, int32_t* at,
                                      size_t n)
{
    const __m256d a1 = _mm256_set1_pd(q.a1), a2 = _mm256_set1_pd(q.a2), a3 = _mm256_set1_pd(q.a3);
    const __m256d a4 = _mm256_set1_pd(q.a4), a5 = _mm256_set1_pd(q.a5), a6 = _mm256_set1_pd(q.a6);
    const __m256d a7 = _mm256_set1_pd(q.a7), a8 = _mm256_set1_pd(q.a8);
    const __m256d b1 = _mm256_set1_pd(q.b1), b2 = _mm256_set1_pd(q.b2), b3 = _mm256_set1_pd(q.b3);
    const __m256d b4 = _mm256_set1_pd(q.b4);
    const __m256d one = _mm256_set1_pd(1.0), zero = _mm256_setzero_pd();
    const __m256i lines = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    // One scalar point the way the run kernel takes it.
    auto single = [&](size_t i) {
        double u, v;
        int64_t accepted;
        EvaluateRunBody<FieldLimits>(q, f, p + i, 1, &u, &v, w + i, &accepted);
        x[n] = u;
        y[n] = v;
        at[n] = int32_t(offset + i);
        n += (accepted != 0) & !((u == 0) & (v == 0) & (w[i] == 0));
    };
    // Groups of four evaluated a chunk at a time, then packed: the place each group's points go to waits on
    // the groups before it, and this way not on their quotients too.
    constexpr size_t kChunkGroups = 16;
    alignas(32) double chunkX[4 * kChunkGroups], chunkY[4 * kChunkGroups];
    int chunkMask[kChunkGroups];
    size_t chunkStart[kChunkGroups];
    size_t i = Reversed ? to : from;
    for (bool more = true; more;) {
        size_t groups = 0;
        for (; groups < kChunkGroups; ++groups) {
            if (Reversed ? i < from + 4 : i + 4 > to) {
                more = false;
                break;
            }
            if (Reversed)
                i -= 4;
            const __m256 raw =
                _mm256_permutevar8x32_ps(_mm256_loadu_ps(reinterpret_cast<const float*>(p + i)), lines);
            const __m128 lf = _mm256_castps256_ps128(raw), cf = _mm256_extractf128_ps(raw, 1);
            const __m256d l = _mm256_cvtps_pd(lf), c = _mm256_cvtps_pd(cf);
            const __m256d d = _mm256_add_pd(_mm256_add_pd(one, _mm256_mul_pd(a7, l)), _mm256_mul_pd(a8, c));
            const __m256d px =
                _mm256_div_pd(_mm256_add_pd(_mm256_add_pd(a1, _mm256_mul_pd(a2, l)), _mm256_mul_pd(a3, c)), d);
            const __m256d py =
                _mm256_div_pd(_mm256_add_pd(_mm256_add_pd(a4, _mm256_mul_pd(a5, l)), _mm256_mul_pd(a6, c)), d);
            const __m256d lc = _mm256_cvtps_pd(_mm_mul_ps(lf, cf));
            const __m256d pz = _mm256_add_pd(
                _mm256_add_pd(_mm256_add_pd(b1, _mm256_mul_pd(b2, l)), _mm256_mul_pd(b3, c)), _mm256_mul_pd(b4, lc));
            __m256d ok = _mm256_cmp_pd(d, zero, _CMP_NEQ_UQ);
            if constexpr (FieldLimits) {
                ok = _mm256_and_pd(ok, _mm256_cmp_pd(py, LimitLine(f[0], f[1], px), _CMP_GE_OQ));
                ok = _mm256_and_pd(ok, _mm256_cmp_pd(py, LimitLine(f[2], f[3], px), _CMP_LE_OQ));
                ok = _mm256_and_pd(ok, _mm256_cmp_pd(px, LimitLine(f[4], f[5], py), _CMP_GE_OQ));
                ok = _mm256_and_pd(ok, _mm256_cmp_pd(px, LimitLine(f[6], f[7], py), _CMP_LE_OQ));
            }
            const __m256d origin = _mm256_and_pd(
                _mm256_and_pd(_mm256_cmp_pd(px, zero, _CMP_EQ_OQ), _mm256_cmp_pd(py, zero, _CMP_EQ_OQ)),
                _mm256_cmp_pd(pz, zero, _CMP_EQ_OQ));
            _mm256_storeu_pd(w + i, pz);
            _mm256_store_pd(chunkX + 4 * groups, px);
            _mm256_store_pd(chunkY + 4 * groups, py);
            chunkMask[groups] = _mm256_movemask_pd(_mm256_andnot_pd(origin, ok));
            chunkStart[groups] = i;
            if (!Reversed)
                i += 4;
        }
        for (size_t g = 0; g < groups; ++g) {
            const int mask = chunkMask[g];
            const __m256i pack = _mm256_load_si256(
                reinterpret_cast<const __m256i*>(Reversed ? kPack.reversedDoubles[mask] : kPack.doubles[mask]));
            const __m256 px = _mm256_castpd_ps(_mm256_load_pd(chunkX + 4 * g));
            const __m256 py = _mm256_castpd_ps(_mm256_load_pd(chunkY + 4 * g));
            _mm256_storeu_pd(x + n, _mm256_castps_pd(_mm256_permutevar8x32_ps(px, pack)));
            _mm256_storeu_pd(y + n, _mm256_castps_pd(_mm256_permutevar8x32_ps(py, pack)));
            const __m128i places =
                _mm_add_epi32(_mm_set1_epi32(int32_t(offset + chunkStart[g])), _mm_setr_epi32(0, 1, 2, 3));
            const __m128i order = _mm_load_si128(
                reinterpret_cast<const __m128i*>(Reversed ? kPack.reversedWords[mask] : kPack.words[mask]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + n),
                             _mm_castps_si128(_mm_permutevar_ps(_mm_castsi128_ps(places), order)));
            n += size_t(kPack.count[mask]);
        }
    }
    // The run's last points (its first, reversed), one at a time.
    if (Reversed) {
        while (i > from)
            single(--i);
    } else {
        for (; i < to; ++i)
            single(i);
    }
    return n;
}

// The end of the run of `code` that starts at k (the first place after it), 32 cells at a time.
QUENDA_KERNEL_AVX2 inline size_t RunEndAvx2(const uint8_t* cell, size_t k, size_t count, uint8_t code)
{
    const __m256i same = _mm256_set1_epi8(char(code));
    size_t end = k + 1;
    for (; end + 32 <= count; end += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cell + end));
        const uint32_t other = ~uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, same)));
        if (other)
            return end + size_t(__builtin_ctz(other));
    }
    while (end < count && cell[end] == code)
        ++end;
    return end;
}

// The start of the run of `code` that ends just before `end` (its first place), 32 cells at a time.
QUENDA_KERNEL_AVX2 inline size_t RunStartAvx2(const uint8_t* cell, size_t end, uint8_t code)
{
    const __m256i same = _mm256_set1_epi8(char(code));
    size_t k = end - 1;
    for (; k >= 32; k -= 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cell + k - 32));
        const uint32_t other = ~uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, same)));
        if (other)
            return k - size_t(__builtin_clz(other));
    }
    while (k > 0 && cell[k - 1] == code)
        --k;
    return k;
}

// Every run of points that share a cell, evaluated and emitted by PackRunAvx2 in emission order.
template <bool FieldLimits>
QUENDA_KERNEL_AVX2 size_t ConvertRunsPackedAvx2(const Quadri* cells, const double* f, const _S_point_lc* p,
                                                size_t count, size_t offset, bool reversed, const uint8_t* cell,
                                                double* w, double* x, double* y, int32_t* at, size_t n)
{
    if (!reversed) {
        for (size_t k = 0; k < count;) {
            const uint8_t code = cell[k];
            const size_t end = RunEndAvx2(cell, k, count, code);
            if (code != 0)
                n = PackRunAvx2<FieldLimits, false>(cells[code - 1], f, p, k, end, offset, w, x, y, at, n);
            k = end;
        }
        return n;
    }
    for (size_t end = count; end > 0;) {
        const uint8_t code = cell[end - 1];
        const size_t k = RunStartAvx2(cell, end, code);
        if (code != 0)
            n = PackRunAvx2<FieldLimits, true>(cells[code - 1], f, p, k, end, offset, w, x, y, at, n);
        end = k;
    }
    return n;
}

#endif

} // namespace

size_t ConvertPixelBatch(const CQD_Calibration& c, const _S_point_lc* points, size_t count,
                         const PixelBatchRequest& r, PixelColumns& px, LineColumns& line)
{
    if (!points || count == 0)
        return 0;
    const Imageur& im = r.imager == 1 ? c.m_Imageur1 : c.m_Imageur2;
    const size_t end = r.offset + count;
    uint8_t* cell = Room(px.cell, end) + r.offset;
    double* w = Room(px.w, end) + r.offset;
    LocateCells(im, points, count, r.neighbourCount, px.positions, cell);
    const bool fieldOn = c.m_VideoDefaults.DepthOfFieldOn || c.m_VideoDefaults.WidthOfFieldOn;
    const bool hot = c.m_BiTemperature;
    const bool move = r.imager != 1 && r.applyAB;
    const size_t first = line.size;
    // Room for the whole list and for the packed stores' overhang.
    double* x = Room(line.x, first + count + 4);
    double* y = Room(line.y, first + count + 4);
    int32_t* at = Room(line.at, first + count + 4);
#if QUENDA_HAS_AVX2_KERNELS
    if (!hot && !move && UseAvx2Kernels()) {
        const auto convert = fieldOn ? ConvertRunsPackedAvx2<true> : ConvertRunsPackedAvx2<false>;
        line.size = convert(im.Quadri1, c.m_FieldLimits, points, count, r.offset, r.reversed, cell, w, x, y, at, first);
        return line.size - first;
    }
#endif
    // The other forms evaluate the whole list first, then emit it.
    double* u = Room(px.u, end) + r.offset;
    double* v = Room(px.v, end) + r.offset;
    int64_t* accepted = Room(px.accepted, end) + r.offset;
    EvaluateCells(im.Quadri1, c.m_FieldLimits, fieldOn, points, count, cell, u, v, w, accepted);

    double *uHot = nullptr, *vHot = nullptr, *wHot = nullptr;
    int64_t* acceptedHot = nullptr;
    double h = 0, hw = 0;
    if (hot) {
        uHot = Room(px.uHot, end) + r.offset;
        vHot = Room(px.vHot, end) + r.offset;
        wHot = Room(px.wHot, end) + r.offset;
        acceptedHot = Room(px.acceptedHot, end) + r.offset;
        if (im.Quadri2) {
            EvaluateCells(im.Quadri2, c.m_FieldLimits, fieldOn, points, count, cell, uHot, vHot, wHot, acceptedHot);
        } else {
            for (size_t i = 0; i < count; ++i)
                acceptedHot[i] = 0;
        }
        TemperatureWeights(c, im, r.temperature, h, hw);
    }

    size_t n = first;
    using EmitForm = size_t (*)(const CQD_Matrix&, bool, size_t, size_t, const uint8_t*, const int64_t*,
                                const double*, const double*, double*, const int64_t*, const double*,
                                const double*, const double*, double, double, double*, double*, int32_t*, size_t);
    const EmitForm emit = hot ? (move ? Emit<true, true> : Emit<true, false>)
                              : (move ? Emit<false, true> : Emit<false, false>);
    n = emit(c.m_MatrixAB, r.reversed, count, r.offset, cell, accepted, u, v, w, acceptedHot, uHot, vHot, wHot, h,
             hw, x, y, at, n);
    line.size = n;
    return n - first;
}
