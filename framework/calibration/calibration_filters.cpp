// The cleaning steps of a converted line: isolated points, inclination, spacing, correction maps, temperature.
#include "framework/calibration/calibration.h"
#include "platform/log.h"

#include "framework/calibration/calibration_random.h"
#include "framework/calibration/distance_bound.h"
#include "framework/calibration/line_kernels.h"
#include "framework/calibration/line_scratch.h"
#include "framework/calibration/pack_tables.h"
#include "framework/calibration/sensor_models.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#if QUENDA_HAS_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kMapSide = 1000;
constexpr size_t kInclinationReach = 5;

// The map entry of each laser-plane point, -1 outside the map (truncation toward zero, as the index is
// formed, yet tested in doubles so that no out-of-range value is ever converted).
QUENDA_KERNEL_BODY void MapEntriesBody(size_t n, const double* __restrict x, const double* __restrict y, double u0,
                                       double v0, double uScale, double vScale, int32_t* __restrict entry)
{
    for (size_t k = 0; k < n; ++k) {
        const double row = (y[k] - v0) * vScale;
        const double column = (x[k] - u0) * uScale;
        const bool inside = (row > -1) & (row < kMapSide) & (column > -1) & (column < kMapSide);
        const int32_t r = int32_t(inside ? row : 0.0), c = int32_t(inside ? column : 0.0);
        entry[k] = inside ? r * kMapSide + c : -1;
    }
}

#if QUENDA_HAS_AVX2_KERNELS
// MapEntriesBody four points at a time, the inside test kept in its point's lane until the entry is chosen
// (whole rows and columns below the map's side make entries exact in doubles).
QUENDA_KERNEL_AVX2 void MapEntriesAvx2(size_t n, const double* x, const double* y, double u0, double v0,
                                       double uScale, double vScale, int32_t* entry)
{
    const __m256d firstU = _mm256_set1_pd(u0), firstV = _mm256_set1_pd(v0);
    const __m256d scaleU = _mm256_set1_pd(uScale), scaleV = _mm256_set1_pd(vScale);
    const __m256d before = _mm256_set1_pd(-1), side = _mm256_set1_pd(kMapSide);
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256d row = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(y + k), firstV), scaleV);
        const __m256d column = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(x + k), firstU), scaleU);
        const __m256d inside =
            _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(row, before, _CMP_GT_OQ), _mm256_cmp_pd(row, side, _CMP_LT_OQ)),
                          _mm256_and_pd(_mm256_cmp_pd(column, before, _CMP_GT_OQ),
                                        _mm256_cmp_pd(column, side, _CMP_LT_OQ)));
        const __m256d r = _mm256_round_pd(_mm256_and_pd(row, inside), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d c = _mm256_round_pd(_mm256_and_pd(column, inside), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d place = _mm256_add_pd(_mm256_mul_pd(r, side), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(entry + k),
                         _mm256_cvttpd_epi32(_mm256_blendv_pd(before, place, inside)));
    }
    MapEntriesBody(n - k, x + k, y + k, u0, v0, uScale, vScale, entry + k);
}
#endif

void MapEntries(size_t n, const double* x, const double* y, double u0, double v0, double uScale, double vScale,
                int32_t* entry)
{
#if QUENDA_HAS_AVX2_KERNELS
    if (UseAvx2Kernels())
        return MapEntriesAvx2(n, x, y, u0, v0, uScale, vScale, entry);
#endif
    MapEntriesBody(n, x, y, u0, v0, uScale, vScale, entry);
}

// The mean |cosine| of point i in double precision, neighbours taken in list order: the decision's reference.
double ExactInclinationMean(const double* x, const double* y, size_t n, size_t i, double sourceU, double sourceV)
{
    const double ax = sourceU - x[i], ay = sourceV - y[i];
    const double a = std::sqrt(ax * ax + ay * ay);
    if (a == 0)
        return 1;
    const size_t first = i >= kInclinationReach ? i - kInclinationReach : 0;
    const size_t last = std::min(n - 1, i + kInclinationReach);
    double sum = 0;
    int count = 0;
    for (size_t j = first; j <= last; ++j) {
        const double dx = x[j] - x[i], dy = y[j] - y[i];
        const double d = std::sqrt(dx * dx + dy * dy);
        if (j == i || d == 0)
            continue;
        sum += std::fabs(ax * dx + ay * dy) / (a * d);
        ++count;
    }
    return count ? std::min(sum / count, 1.0) : 1.0;
}

// The exact decision on a point's mean |cosine|: its inclination stays under the limit.
bool KeptByAngle(double mean, double limit)
{
    return limit > 90 - std::fabs(std::acos(mean)) * kDegreesPerRadian;
}

// The first double where `holds` stops holding, between `from` (where it holds) and `to` (where it does not),
// both non-negative: found by halving in the doubles' own order, which for them is that of their bits.
template <class Holds>
double FirstNotHolding(double from, double to, Holds holds)
{
    uint64_t yes = 0, no = 0;
    std::memcpy(&yes, &from, sizeof yes);
    std::memcpy(&no, &to, sizeof no);
    while (no - yes > 1) {
        const uint64_t middle = yes + (no - yes) / 2;
        double value;
        std::memcpy(&value, &middle, sizeof value);
        (holds(value) ? yes : no) = middle;
    }
    double first;
    std::memcpy(&first, &no, sizeof first);
    return first;
}

// The mean below which KeptByAngle holds, found by halving [0, 1] in the doubles' own order (means lie in
// it); NaN when the decision does not change within it. The test falls as the mean rises (acos is monotone,
// and so are the rounded product and difference after it), so one bound decides, but for means within a
// hair of it: acos moves by at least as much as the mean, and a hair of 2^-40 is far above the few units in
// the last place by which a computed acos may be out.
double KeptBelow(double limit)
{
    if (!KeptByAngle(0.0, limit) || KeptByAngle(1.0, limit))
        return std::numeric_limits<double>::quiet_NaN();
    return FirstNotHolding(0.0, 1.0, [limit](double mean) { return KeptByAngle(mean, limit); });
}

// Means this near the bound are decided by the angle itself.
constexpr double kBoundHair = 0x1p-40;

// Squared lengths outside this range are not trusted to single precision: their points are decided exactly.
constexpr float kSmallestSquare = 1e-30f, kLargestSquare = 1e30f;

// The unit ray from each point to the laser source in single precision; NaN where the ray is too short or
// too long to trust, which makes every sum of that point NaN and sends it to the exact decision.
QUENDA_KERNEL_BODY void UnitRaysBody(size_t n, double sourceU, double sourceV, const double* __restrict x,
                                     const double* __restrict y, float* __restrict rayX, float* __restrict rayY)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (size_t i = 0; i < n; ++i) {
        const float ax = float(sourceU - x[i]), ay = float(sourceV - y[i]);
        const float a2 = ax * ax + ay * ay;
        const bool trusted = (a2 >= kSmallestSquare) & (a2 <= kLargestSquare);
        const float inverse = trusted ? 1.0f / std::sqrt(a2) : nan;
        rayX[i] = ax * inverse;
        rayY[i] = ay * inverse;
    }
}

QUENDA_DISPATCHED_KERNEL(UnitRays, UnitRaysBody,
                         (size_t n, double sourceU, double sourceV, const double* x, const double* y, float* rayX,
                          float* rayY),
                         (n, sourceU, sourceV, x, y, rayX, rayY))

// One pair's terms, for point i (ahead) and point i + k (behind, stored at behindK[i]).
QUENDA_KERNEL_BODY void PairTerm(size_t i, size_t k, const double* __restrict x, const double* __restrict y,
                                 const float* __restrict rayX, const float* __restrict rayY,
                                 const float* __restrict rayXk, const float* __restrict rayYk, float nan,
                                 float* __restrict ahead, float* __restrict behindK)
{
    const float ex = float(x[i + k] - x[i]), ey = float(y[i + k] - y[i]);
    const float d2 = ex * ex + ey * ey;
    const bool trusted = (d2 >= kSmallestSquare) & (d2 <= kLargestSquare);
    const float inverse = trusted ? 1.0f / std::sqrt(d2) : nan;
    ahead[i] = std::fabs(rayX[i] * ex + rayY[i] * ey) * inverse;
    behindK[i] = std::fabs(rayXk[i] * ex + rayYk[i] * ey) * inverse;
}

// The pairs (i, i + k) of one reach k, each measured once: its |cosine| for point i goes to ahead[i], the
// one for point i + k to behind[i + k]; places without such a pair hold 0, which adds nothing. Differences
// are taken in double precision before narrowing, so nearby points keep their direction; a pair too short
// or too long to trust is NaN, so its points are decided exactly.
QUENDA_KERNEL_BODY void PairTermsBody(size_t n, size_t k, const double* __restrict x, const double* __restrict y,
                                      const float* __restrict rayX, const float* __restrict rayY,
                                      float* __restrict ahead, float* __restrict behind)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const size_t m = n > k ? n - k : 0;
    const float* __restrict rayXk = rayX + k;
    const float* __restrict rayYk = rayY + k;
    float* __restrict behindK = behind + k;
    for (size_t i = 0; i < m; ++i)
        PairTerm(i, k, x, y, rayX, rayY, rayXk, rayYk, nan, ahead, behindK);
    for (size_t i = m; i < n; ++i)
        ahead[i] = 0;
    for (size_t i = 0; i < n - m; ++i)
        behind[i] = 0;
}

#if QUENDA_HAS_AVX2_KERNELS
// c[i + k + j] - c[i + j] for j = 0 .. 7, in double precision, then narrowed, as the baseline form takes them.
QUENDA_KERNEL_AVX2 inline __m256 NarrowedDifferences(const double* c, size_t i, size_t k)
{
    const __m256d low = _mm256_sub_pd(_mm256_loadu_pd(c + i + k), _mm256_loadu_pd(c + i));
    const __m256d high = _mm256_sub_pd(_mm256_loadu_pd(c + i + k + 4), _mm256_loadu_pd(c + i + 4));
    return _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low));
}

// PairTermsBody eight pairs at a time, the inverse length from the processor's reciprocal square root and
// one Newton step (relative error below 2^-20, against the decision margin of 1e-4 on ten terms of at most 1):
// the estimate differs from the baseline form's in its last bits, the decisions taken from it do not.
QUENDA_KERNEL_AVX2 void PairTermsAvx2(size_t n, size_t k, const double* __restrict x, const double* __restrict y,
                                      const float* __restrict rayX, const float* __restrict rayY,
                                      float* __restrict ahead, float* __restrict behind)
{
    const size_t m = n > k ? n - k : 0;
    const __m256 smallest = _mm256_set1_ps(kSmallestSquare), largest = _mm256_set1_ps(kLargestSquare);
    const __m256 nan = _mm256_set1_ps(std::numeric_limits<float>::quiet_NaN());
    const __m256 half = _mm256_set1_ps(0.5f), threeHalves = _mm256_set1_ps(1.5f);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    size_t i = 0;
    for (; i + 8 <= m; i += 8) {
        const __m256 ex = NarrowedDifferences(x, i, k), ey = NarrowedDifferences(y, i, k);
        const __m256 d2 = _mm256_add_ps(_mm256_mul_ps(ex, ex), _mm256_mul_ps(ey, ey));
        const __m256 trusted =
            _mm256_and_ps(_mm256_cmp_ps(d2, smallest, _CMP_GE_OQ), _mm256_cmp_ps(d2, largest, _CMP_LE_OQ));
        const __m256 r = _mm256_rsqrt_ps(d2);
        const __m256 step = _mm256_sub_ps(threeHalves, _mm256_mul_ps(_mm256_mul_ps(half, d2), _mm256_mul_ps(r, r)));
        const __m256 inverse = _mm256_blendv_ps(nan, _mm256_mul_ps(r, step), trusted);
        const __m256 a = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(rayX + i), ex),
                                       _mm256_mul_ps(_mm256_loadu_ps(rayY + i), ey));
        const __m256 b = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(rayX + i + k), ex),
                                       _mm256_mul_ps(_mm256_loadu_ps(rayY + i + k), ey));
        _mm256_storeu_ps(ahead + i, _mm256_mul_ps(_mm256_and_ps(a, magnitude), inverse));
        _mm256_storeu_ps(behind + k + i, _mm256_mul_ps(_mm256_and_ps(b, magnitude), inverse));
    }
    // The last pairs as the baseline form takes them, and the places without a pair.
    for (; i < m; ++i)
        PairTerm(i, k, x, y, rayX, rayY, rayX + k, rayY + k, std::numeric_limits<float>::quiet_NaN(), ahead,
                 behind + k);
    for (size_t j = m; j < n; ++j)
        ahead[j] = 0;
    for (size_t j = 0; j < n - m; ++j)
        behind[j] = 0;
}
#endif

void PairTerms(size_t n, size_t k, const double* x, const double* y, const float* rayX, const float* rayY,
               float* ahead, float* behind)
{
#if QUENDA_HAS_AVX2_KERNELS
    if (UseAvx2Kernels())
        return PairTermsAvx2(n, k, x, y, rayX, rayY, ahead, behind);
#endif
    PairTermsBody(n, k, x, y, rayX, rayY, ahead, behind);
}

// Each point's sum of |cosine|, its terms added nearest reach first, ahead before behind (single precision
// does not reassociate, so this order is part of the estimate); a[k - 1] and b[k - 1] are reach k's terms.
QUENDA_KERNEL_BODY void SumTermsBody(size_t n, const float* const* a, const float* const* b, float* __restrict sum)
{
    static_assert(kInclinationReach == 5, "one pair of columns per reach");
    const float *__restrict a1 = a[0], *__restrict a2 = a[1], *__restrict a3 = a[2], *__restrict a4 = a[3],
                            *__restrict a5 = a[4];
    const float *__restrict b1 = b[0], *__restrict b2 = b[1], *__restrict b3 = b[2], *__restrict b4 = b[3],
                            *__restrict b5 = b[4];
    for (size_t i = 0; i < n; ++i)
        sum[i] = ((((((((a1[i] + b1[i]) + a2[i]) + b2[i]) + a3[i]) + b3[i]) + a4[i]) + b4[i]) + a5[i]) + b5[i];
}

QUENDA_DISPATCHED_KERNEL(SumTerms, SumTermsBody, (size_t n, const float* const* a, const float* const* b, float* sum),
                         (n, a, b, sum))

// Points a block at a time for the inclination sums: a block's ten columns of terms stay in the first-level
// cache between the pass that writes them and the one that adds them.
constexpr size_t kInclinationBlock = 256;
// A reach's column of a block: its pairs from `first - k` to `last + k` (the last k of them points' places
// without a pair ahead).
constexpr size_t kInclinationColumn = kInclinationBlock + 2 * kInclinationReach;

// Whether every point i of [0, n) has near[i] + far[i] below `bound` (a NaN is not below it).
QUENDA_KERNEL_BODY bool SumsBelowBody(size_t n, const float* __restrict near, const float* __restrict far, float bound)
{
    bool below = true;
    for (size_t i = 0; i < n; ++i)
        below = below && near[i] + far[i] < bound;
    return below;
}

#if QUENDA_HAS_AVX2_KERNELS
// SumsBelowBody eight points at a time, every lane's test kept until the end.
QUENDA_KERNEL_AVX2 bool SumsBelowAvx2(size_t n, const float* near, const float* far, float bound)
{
    const __m256 limit = _mm256_set1_ps(bound);
    __m256 below = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(near + i), _mm256_loadu_ps(far + i));
        below = _mm256_and_ps(below, _mm256_cmp_ps(sum, limit, _CMP_LT_OQ));
    }
    return _mm256_movemask_ps(below) == 0xff && SumsBelowBody(n - i, near + i, far + i, bound);
}
#endif

bool SumsBelow(size_t n, const float* near, const float* far, float bound)
{
#if QUENDA_HAS_AVX2_KERNELS
    if (UseAvx2Kernels())
        return SumsBelowAvx2(n, near, far, bound);
#endif
    return SumsBelowBody(n, near, far, bound);
}

// The sums of points [first, last) (at most kInclinationBlock of them). For reach k the block needs the
// pairs (j, j + k) from j = first - k (those give its first points' terms behind) to its last point; the
// pairs just before the block are measured again here, with the same operations, so the same terms.
// The nearest pairs are measured first: when `keptByNearest(a, b)` says their terms (point first + j's at
// a[j] and b[j]) keep every point of the block, the block stops there and returns true, no sum written.
template <class KeptByNearest>
bool InclinationSums(size_t n, size_t first, size_t last, const double* x, const double* y, const float* rayX,
                     const float* rayY, float* ahead, float* behind, float* sum, KeptByNearest keptByNearest)
{
    const float* a[kInclinationReach];
    const float* b[kInclinationReach];
    for (size_t k = 1; k <= kInclinationReach; ++k) {
        const size_t from = first >= k ? first - k : 0;
        // Pairs from `from` up to the block's last point, or to the line's end where it is nearer: PairTerms
        // puts 0 where a point has no pair (the line's ends), and its places count from `from`.
        const size_t count = std::min(n, last + k) - from;
        float* aheadK = ahead + (k - 1) * kInclinationColumn;
        float* behindK = behind + (k - 1) * kInclinationColumn;
        PairTerms(count, k, x + from, y + from, rayX + from, rayY + from, aheadK, behindK);
        a[k - 1] = aheadK + (first - from);
        b[k - 1] = behindK + (first - from);
        if (k == 1 && keptByNearest(a[0], b[0]))
            return true;
    }
    SumTerms(last - first, a, b, sum + first);
    return false;
}

// The largest single not above `bound`, NaN where `bound` is not above 0 (a test against it never holds).
float SingleBelow(double bound)
{
    if (!(bound > 0))
        return std::numeric_limits<float>::quiet_NaN();
    const float single = float(bound);
    return double(single) > bound ? std::nextafter(single, 0.0f) : single;
}

// close[i]: point i + 1 lies strictly nearer to point i than the limit whose SquaresBelow is `bound` (the
// last point has no successor).
QUENDA_KERNEL_BODY void CloseSuccessorsBody(size_t n, const double* __restrict x, const double* __restrict y,
                                            double bound, uint8_t* __restrict close)
{
    for (size_t i = 0; i + 1 < n; ++i) {
        const double dx = x[i + 1] - x[i], dy = y[i + 1] - y[i];
        close[i] = dx * dx + dy * dy < bound;
    }
    close[n - 1] = 0;
}

QUENDA_DISPATCHED_KERNEL(CloseSuccessors, CloseSuccessorsBody,
                         (size_t n, const double* x, const double* y, double bound, uint8_t* close),
                         (n, x, y, bound, close))

// What the clear estimates say of points [first, last), all with every neighbour in reach: 1 keep, 0 drop,
// 2 near the threshold or untrusted (NaN fails both tests), to be decided exactly.
QUENDA_KERNEL_BODY void ClearDecisionsBody(size_t first, size_t last, const float* __restrict sum,
                                           double clearlyKept, double clearlyDropped, uint8_t* __restrict decision)
{
    for (size_t i = first; i < last; ++i) {
        const double total = sum[i];
        decision[i] = total < clearlyKept ? 1 : total > clearlyDropped ? 0 : 2;
    }
}

QUENDA_DISPATCHED_KERNEL(ClearDecisions, ClearDecisionsBody,
                         (size_t first, size_t last, const float* sum, double clearlyKept, double clearlyDropped,
                          uint8_t* decision),
                         (first, last, sum, clearlyKept, clearlyDropped, decision))

} // namespace

namespace {

// The points flagged 1 among places [from, n) (every flag 0 or 1), appended to the columns t* from place w;
// returns the new end. Each point is written whether it is kept or not and the end moves past the kept
// ones, so the loop has no branch.
QUENDA_KERNEL_BODY size_t PackFlaggedBody(size_t from, size_t n, const uint8_t* __restrict flag,
                                          const double* __restrict x, const double* __restrict y,
                                          const int32_t* __restrict at, double* __restrict tx,
                                          double* __restrict ty, int32_t* __restrict tat, size_t w)
{
    for (size_t i = from; i < n; ++i) {
        tx[w] = x[i];
        ty[w] = y[i];
        tat[w] = at[i];
        w += flag[i];
    }
    return w;
}

#if QUENDA_HAS_AVX2_KERNELS
// PackFlaggedBody four points at a time: their flags as a lane mask, the kept lanes packed to the front and
// stored whole (the stores stay within the first i + 4 places, as w never passes i).
QUENDA_KERNEL_AVX2 size_t PackFlaggedAvx2(size_t from, size_t n, const uint8_t* flag, const double* x,
                                          const double* y, const int32_t* at, double* tx, double* ty,
                                          int32_t* tat, size_t w)
{
    size_t i = from;
    for (; i + 4 <= n; i += 4) {
        uint32_t word;
        std::memcpy(&word, flag + i, sizeof word);
        // Flags of 0 or 1 in the four bytes gathered into bits 24 to 27, lane 0 lowest.
        const uint32_t mask = ((word * 0x01020408u) >> 24) & 15u;
        const __m256i pack = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPack.doubles[mask]));
        const __m256 px = _mm256_castpd_ps(_mm256_loadu_pd(x + i));
        const __m256 py = _mm256_castpd_ps(_mm256_loadu_pd(y + i));
        _mm256_storeu_pd(tx + w, _mm256_castps_pd(_mm256_permutevar8x32_ps(px, pack)));
        _mm256_storeu_pd(ty + w, _mm256_castps_pd(_mm256_permutevar8x32_ps(py, pack)));
        const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kPack.words[mask]));
        const __m128 places = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tat + w), _mm_castps_si128(_mm_permutevar_ps(places, order)));
        w += size_t(kPack.count[mask]);
    }
    return PackFlaggedBody(i, n, flag, x, y, at, tx, ty, tat, w);
}
#endif

size_t PackFlagged(size_t from, size_t n, const uint8_t* flag, const double* x, const double* y, const int32_t* at,
                   double* tx, double* ty, int32_t* tat, size_t w)
{
#if QUENDA_HAS_AVX2_KERNELS
    if (UseAvx2Kernels())
        return PackFlaggedAvx2(from, n, flag, x, y, at, tx, ty, tat, w);
#endif
    return PackFlaggedBody(from, n, flag, x, y, at, tx, ty, tat, w);
}

// The line's points flagged 1 (every flag 0 or 1), in order, written into the spare columns and swapped in.
// The points before the first one dropped are copied whole, and a line that keeps them all stays as it is.
void KeepFlaggedPoints(LineScratch& s, const uint8_t* flag)
{
    LineColumns& line = s.line;
    const size_t n = line.size;
    const void* firstDropped = std::memchr(flag, 0, n);
    if (!firstDropped)
        return;
    const size_t dropped = size_t(static_cast<const uint8_t*>(firstDropped) - flag);
    const double* x = line.x.data();
    const double* y = line.y.data();
    const int32_t* at = line.at.data();
    double* tx = Room(s.spare.x, n);
    double* ty = Room(s.spare.y, n);
    int32_t* tat = Room(s.spare.at, n);
    std::copy(x, x + dropped, tx);
    std::copy(y, y + dropped, ty);
    std::copy(at, at + dropped, tat);
    const size_t w = PackFlagged(dropped + 1, n, flag, x, y, at, tx, ty, tat, dropped);
    std::swap(line.x, s.spare.x);
    std::swap(line.y, s.spare.y);
    std::swap(line.at, s.spare.at);
    line.size = w;
}

// flag[i]: point i has a close neighbour, before or after it.
QUENDA_KERNEL_BODY void CloseEitherSideBody(size_t n, const uint8_t* __restrict close, uint8_t* __restrict flag)
{
    flag[0] = close[0];
    for (size_t i = 1; i < n; ++i)
        flag[i] = close[i - 1] | close[i];
}

QUENDA_DISPATCHED_KERNEL(CloseEitherSide, CloseEitherSideBody, (size_t n, const uint8_t* close, uint8_t* flag),
                         (n, close, flag))

} // namespace

// The square root is correctly rounded, so it never falls as its argument rises: one bound, found by halving
// over the doubles' own order, decides every distance as the root itself would.
double SquaresBelow(double limit)
{
    const double zero = 0.0, infinity = std::numeric_limits<double>::infinity();
    if (!(std::sqrt(zero) < limit))
        return zero;
    if (std::sqrt(infinity) < limit)
        return infinity;
    return FirstNotHolding(zero, infinity, [limit](double square) { return std::sqrt(square) < limit; });
}

void CQD_Calibration::RemoveIsolatedPoints()
{
    LineScratch& s = *m_Scratch;
    LineColumns& line = s.line;
    const size_t n = line.size;
    if (n == 0)
        return;
    const double* __restrict x = line.x.data();
    const double* __restrict y = line.y.data();
    uint8_t* __restrict close = Room(s.keep, n);
    const double limit = m_VideoDefaults.IsolatedPointsRemoval / 1000.0;
    if (!(s.closeLimit == limit)) {
        s.closeBound = SquaresBelow(limit);
        s.closeLimit = limit;
    }
    CloseSuccessors(n, x, y, s.closeBound, close);
    uint8_t* __restrict flag = Room(s.flags, n);
    CloseEitherSide(n, close, flag);
    KeepFlaggedPoints(s, flag);
}

void CQD_Calibration::RemoveInclinedPoints()
{
    LineScratch& s = *m_Scratch;
    LineColumns& line = s.line;
    const size_t n = line.size;
    const double limit = m_VideoDefaults.MaximumInclination;
    // Above 90 degrees every point passes, whatever its neighbours.
    if (n == 0 || limit > 90)
        return;
    const double* x = line.x.data();
    const double* y = line.y.data();
    float* rayX = Room(s.rayX, n);
    float* rayY = Room(s.rayY, n);
    float* sum = Room(s.sum, n);
    float* ahead = Room(s.ahead, kInclinationReach * kInclinationColumn);
    float* behind = Room(s.behind, kInclinationReach * kInclinationColumn);
    UnitRays(n, m_SourceLaserU, m_SourceLaserV, x, y, rayX, rayY);

    // An estimate clear of the threshold decides at once; one near it, or one not to be trusted (NaN), is
    // decided by the exact mean and angle, so the estimate never changes an answer. The margin is far above
    // the estimate's error: each term is within about 1e-6 of its exact value, a sum of ten (its single
    // precision additions included) within 2e-5, against a margin of 1e-5 a neighbour (1e-4 on ten, five
    // times that error). A smaller margin sends fewer points to the exact decision, which costs many times an
    // estimate: at the model's limit of 90 degrees every point whose neighbours lie nearly along its ray is
    // near the threshold.
    const double threshold = std::cos((90 - limit) / kDegreesPerRadian);
    constexpr double kMargin = 1e-5;
    // The bounds on a point's sum of |cosine| for each number of neighbours, so that no point divides;
    // a point without neighbours has the mean 1.
    double clearlyKept[2 * kInclinationReach + 1], clearlyDropped[2 * kInclinationReach + 1];
    const double infinity = std::numeric_limits<double>::infinity();
    clearlyKept[0] = 1.0 < threshold - kMargin ? infinity : -infinity;
    clearlyDropped[0] = 1.0 > threshold + kMargin ? -infinity : infinity;
    for (size_t c = 1; c <= 2 * kInclinationReach; ++c) {
        clearlyKept[c] = (threshold - kMargin) * double(c);
        clearlyDropped[c] = (threshold + kMargin) * double(c);
    }
    constexpr size_t kAll = 2 * kInclinationReach;
    // A point is kept whatever its farther neighbours say (each |cosine| at most 1, and a neighbour at its
    // own place, which the exact mean leaves out, only lowers the mean of the rest) when its nearest terms
    // add up to less than the clear bound of its neighbours less one for each farther neighbour: the sum is
    // within about 2.2e-6 of its exact value, so the exact mean lies below the threshold by nearly the whole
    // margin. With a neighbour either side the bound of ten neighbours is the lowest of all counts, so it
    // serves every such point; a line's end point has its neighbours on one side. Near the model's limit of
    // 90 degrees nearly every point is kept that way, from a fifth of the terms. As singles, rounded down.
    const float nearest = SingleBelow(clearlyKept[kAll] - double(kAll - 2));
    const size_t endCount = std::min(n - 1, kInclinationReach);
    const float nearestAtEnd = n >= 2 ? SingleBelow(clearlyKept[endCount] - double(endCount - 1)) : nearest;
    const bool useNearest = n >= 2 && nearest == nearest;
    // Every neighbour within reach counts (a pair that would not is not trusted, so decided exactly): the
    // points away from the ends have them all and share one pair of bounds.
    uint8_t* decision = Room(s.keep, n);
    const size_t inner = std::min(n, kInclinationReach);
    const size_t innerEnd = std::max(inner, n - inner);
    for (size_t first = 0; first < n; first += kInclinationBlock) {
        const size_t last = std::min(n, first + kInclinationBlock);
        // Point first + j's nearest terms at a[j] and b[j] (an end point's missing one 0).
        const auto keptByNearest = [&](const float* a, const float* b) {
            if (!useNearest)
                return false;
            if (first == 0 && !(a[0] + b[0] < nearestAtEnd))
                return false;
            if (last == n && !(a[n - 1 - first] + b[n - 1 - first] < nearestAtEnd))
                return false;
            const size_t from = std::max<size_t>(first, 1), to = std::min(last, n - 1);
            return from >= to || SumsBelow(to - from, a + (from - first), b + (from - first), nearest);
        };
        if (InclinationSums(n, first, last, x, y, rayX, rayY, ahead, behind, sum, keptByNearest)) {
            std::memset(decision + first, 1, last - first);
            continue;
        }
        // The block's points with every neighbour, [clearFrom, clearTo), and those nearer an end.
        const size_t clearFrom = std::min(std::max(first, inner), last);
        const size_t clearTo = std::max(clearFrom, std::min(last, innerEnd));
        const auto decideNearEnd = [&](size_t i) {
            const size_t count = std::min(i, kInclinationReach) + std::min(n - 1 - i, kInclinationReach);
            const double total = sum[i];
            decision[i] = total < clearlyKept[count] ? 1 : total > clearlyDropped[count] ? 0 : 2;
        };
        for (size_t i = first; i < clearFrom; ++i)
            decideNearEnd(i);
        for (size_t i = clearTo; i < last; ++i)
            decideNearEnd(i);
        if (clearFrom < clearTo)
            ClearDecisions(clearFrom, clearTo, sum, clearlyKept[kAll], clearlyDropped[kAll], decision);
    }
    const double sourceU = m_SourceLaserU, sourceV = m_SourceLaserV;
    if (!(s.boundLimit == limit)) {
        s.keptBelow = KeptBelow(limit);
        s.boundLimit = limit;
    }
    const double keptBelow = s.keptBelow;
    // The points near the threshold (few) decided exactly, found a block of bytes at a time, then the line
    // kept by the decisions alone.
    uint8_t* const end = decision + n;
    for (uint8_t* near = decision; (near = static_cast<uint8_t*>(std::memchr(near, 2, size_t(end - near)))); ++near) {
        const size_t i = size_t(near - decision);
        const double mean = ExactInclinationMean(x, y, n, i, sourceU, sourceV);
        // A NaN mean or bound fails the first test and takes the angle.
        const bool kept = std::fabs(mean - keptBelow) > kBoundHair ? mean < keptBelow : KeptByAngle(mean, limit);
        decision[i] = kept ? 1 : 0;
    }
    KeepFlaggedPoints(s, decision);
}

ThermalStep PlanThermalCompensation(const CQD_Calibration& c, double T)
{
    ThermalStep step;
    if (c.m_ThermalMode <= 0 || c.m_BiTemperature || !HasThermalCompensation(c.m_ModelNumber) ||
        c.m_Imageur1.Temperature1 == -1000 || T == -1000)
        return step;
    if (T < 0 || T > 75) {
        platform::log("Attention : Temperature %.1f hors limites !\n", T);
        return step;
    }
    const double dT = T - c.m_Imageur1.Temperature1;
    if (dT == 0)
        return step;
    if (c.m_ThermalMode == 1) {
        step.mode = 1;
        step.factor = dT * c.m_CoefFortal;
        step.cx = c.m_ThermalCentre.x, step.cy = c.m_ThermalCentre.y, step.cz = c.m_ThermalCentre.z;
    } else if (c.m_ThermalMode == 2) {
        step.mode = 2;
        step.dT = dT;
        step.au = c.m_AU, step.av = c.m_AV, step.bv = c.m_BV, step.aw = c.m_AW, step.bw = c.m_BW;
    }
    return step;
}

size_t CQD_Calibration::SpaceLine()
{
    LineScratch& s = *m_Scratch;
    const LineColumns& line = s.line;
    const size_t n = line.size;
    s.keptAll = false;
    if (n == 0)
        return 0;
    const double* __restrict x = line.x.data();
    const double* __restrict y = line.y.data();

    // The points the minimum spacing keeps, measured from the last point kept (before any map correction);
    // the first point is always kept. Production lines keep every point.
    if (m_Production) {
        s.keptAll = true;
        return n;
    }
    int32_t* __restrict kept = Room(s.kept, n);
    size_t m = 1;
    kept[0] = 0;
    // A step below 1 would never advance.
    const size_t step = m_DecimationStep > 1 ? size_t(m_DecimationStep) : 1;
    const bool drawn = m_DistMinSq >= 10000;
    const double fixed = m_DistMinSq;
    // Each kept point's coordinates written as it is kept (they are at hand), so that no later pass
    // gathers them.
    double* __restrict keptX = Room(s.keptX, n);
    double* __restrict keptY = Room(s.keptY, n);
    double lastX = x[0], lastY = y[0];
    keptX[0] = lastX, keptY[0] = lastY;
    // One loop a form: the fixed spacing's then calls nothing, and keeps its columns in registers.
    const auto walk = [&](auto minimumAt) {
        for (size_t j = 1; j < n; j += step) {
            const double dx = x[j] - lastX, dy = y[j] - lastY;
            if (dx * dx + dy * dy >= minimumAt(j)) {
                lastX = x[j];
                lastY = y[j];
                keptX[m] = lastX, keptY[m] = lastY;
                kept[m++] = int32_t(j);
            }
        }
    };
    if (drawn) {
        walk([y](size_t j) {
            const double r = CalRand();
            const double d = (0.0004 * y[j] + 0.04) * (0.5 + 0.2 * (2 * r - 32767) / 32767);
            return d * d;
        });
    } else {
        walk([fixed](size_t) { return fixed; });
    }
    // Every point kept: the finishing step reads the line's own columns without the places.
    s.keptAll = m == n;
    return m;
}

namespace {

// What the finishing step writes each point with: the kept points' coordinates (and their places in the
// line unless every point was kept), the map's offsets and refusals, the pivot, W and tags by input place,
// the thermal step and the colours.
struct FinishInputs {
    const int32_t* kept;
    const double *kx, *ky;
    const uint8_t* refused;
    const double* offset;
    double pivotA, pivotB;
    const int32_t* at;
    const double* z;
    const LineColumns* line;
    ThermalStep thermal;
    const uint8_t* colours;
};

// The finish of the kept points, each form compiled for its own set-up so that the common one (no thermal
// compensation, no colours) runs a tight loop: map offset and pivot, then W, tag and colour by input place.
// A refused point is written all the same and overwritten by the next: `out` has room for every kept one.
template <bool Mapped, bool Pivot, bool All, bool Extras>
size_t WriteFinished(size_t m, const FinishInputs& in, CQD_CameraPoint* __restrict out, uint8_t* __restrict outColours)
{
    size_t w = 0;
    for (size_t k = 0; k < m; ++k) {
        const size_t j = All ? k : size_t(in.kept[k]);
        double px = in.kx[k], py = in.ky[k];
        if constexpr (Mapped)
            py -= in.offset[k];
        if constexpr (Pivot)
            py -= px * in.pivotA + in.pivotB;
        const int32_t place = in.at[j];
        double pz = in.z[place];
        if constexpr (Extras)
            in.thermal.Apply(px, py, pz);
        CQD_CameraPoint& p = out[w];
        p.x = px;
        p.y = py;
        p.z = pz;
        p.tag = in.line->TagOf(place);
        if (Extras && outColours) {
            outColours[3 * w] = in.colours[3 * size_t(place)];
            outColours[3 * w + 1] = in.colours[3 * size_t(place) + 1];
            outColours[3 * w + 2] = in.colours[3 * size_t(place) + 2];
        }
        w += Mapped ? !in.refused[k] : 1;
    }
    return w;
}

using FinishedWriter = size_t (*)(size_t, const FinishInputs&, CQD_CameraPoint*, uint8_t*);

// Every form, indexed by mapped + 2 pivot + 4 all + 8 extras.
template <size_t... I>
constexpr std::array<FinishedWriter, sizeof...(I)> FinishedWriters(std::index_sequence<I...>)
{
    return {WriteFinished<(I & 1) != 0, (I & 2) != 0, (I & 4) != 0, (I & 8) != 0>...};
}

constexpr auto kFinishedWriters = FinishedWriters(std::make_index_sequence<16>{});

} // namespace

size_t CQD_Calibration::FinishLine(double T, bool positioningRunning, size_t spaced, const uint8_t* colours,
                                   CQD_CameraPoint* out, uint8_t* outColours)
{
    LineScratch& s = *m_Scratch;
    const LineColumns& line = s.line;
    const ThermalStep thermal = PlanThermalCompensation(*this, T);
    const size_t m = spaced;
    if (m == 0)
        return 0;
    const int32_t* __restrict at = line.at.data();
    const double* __restrict z = s.pixels.w.data();
    const bool all = s.keptAll;
    const int32_t* __restrict kept = s.kept.data();
    const double* __restrict keptX = all ? line.x.data() : s.keptX.data();
    const double* __restrict keptY = all ? line.y.data() : s.keptY.data();

    // 1. The correction map's V offset of each kept point, or its refusal. Both maps together are not a
    // supported calibration: the finer float map alone is used. Cells first, then the map read in a
    // loop of its own, so that many reads are under way at once.
    const bool corrected = !m_Production && !positioningRunning;
    const float* mapFloat = corrected ? m_MapFloat : nullptr;
    const int8_t* mapByte = corrected && !m_MapFloat ? m_MapByte : nullptr;
    const bool mapped = mapFloat || mapByte;
    double* __restrict offset = nullptr;
    uint8_t* __restrict refused = nullptr;
    if (mapped) {
        int32_t* __restrict entry = Room(s.mapEntries, m);
        offset = Room(s.mapOffsets, m);
        refused = Room(s.keep, m);
        MapEntries(m, keptX, keptY, m_MapU0, m_MapV0, m_MapUScale, m_MapVScale, entry);
        if (mapFloat) {
            for (size_t k = 0; k < m; ++k) {
                const float v = entry[k] >= 0 ? mapFloat[entry[k]] : FLT_MAX;
                refused[k] = v == FLT_MAX;
                offset[k] = v;
            }
        } else {
            for (size_t k = 0; k < m; ++k) {
                const int8_t v = entry[k] >= 0 ? mapByte[entry[k]] : int8_t(-128);
                refused[k] = v == -128;
                offset[k] = v / 1000.0;
            }
        }
    }

    // 2. Map offset, pivot and temperature, written out with tag and colour.
    const bool pivot = corrected && (m_PivotA != 0 || m_PivotB != 0);
    const bool extras = thermal.mode != 0 || outColours;
    const FinishInputs in{kept, keptX, keptY, refused, offset, m_PivotA, m_PivotB, at, z, &line, thermal, colours};
    const size_t form = size_t(mapped) + 2 * size_t(pivot) + 4 * size_t(all) + 8 * size_t(extras);
    return kFinishedWriters[form](m, in, out, outColours);
}
