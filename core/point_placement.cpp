// Placement of whole lines: one point a register where the processor has AVX, the point-by-point form elsewhere.
#include "core/point_placement.h"

#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_matrix.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUENDA_PLACEMENT_AVX 1
#else
#define QUENDA_PLACEMENT_AVX 0
#endif

namespace core {
namespace {

#if QUENDA_PLACEMENT_AVX
// The rotation's columns and the translation, one register each, the fourth lane 0.
struct AvxPlacement {
    __m256d c0, c1, c2, shift;
};

__attribute__((target("avx"), always_inline)) inline AvxPlacement avxPlacement(const double* r, const double* t)
{
    return {_mm256_setr_pd(r[0], r[1], r[2], 0.0), _mm256_setr_pd(r[3], r[4], r[5], 0.0),
            _mm256_setr_pd(r[6], r[7], r[8], 0.0), _mm256_setr_pd(t[0], t[1], t[2], 0.0)};
}

// One point with its three coordinates in one register: the same multiplications and additions in the same
// order as `into`, lane by lane, and no fused multiply-add (AVX does not bring it), so the bits match.
__attribute__((target("avx"), always_inline)) inline __m256d placedAvx(const AvxPlacement& a,
                                                                       const CQD_CameraPoint& p)
{
    const __m256d x = _mm256_mul_pd(a.c0, _mm256_broadcast_sd(&p.x));
    const __m256d y = _mm256_mul_pd(a.c1, _mm256_broadcast_sd(&p.y));
    const __m256d z = _mm256_mul_pd(a.c2, _mm256_broadcast_sd(&p.z));
    return _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(x, y), z), a.shift);
}

// One point a step. The fourth lane spills onto the next point's x, which that point's store then writes;
// the last point goes through `into`, so nothing is written past the line.
__attribute__((target("avx"))) void placeAvx(const double* r, const double* t, const CQD_CameraPoint* points,
                                             size_t n, double* xyz)
{
    const AvxPlacement a = avxPlacement(r, t);
    for (size_t k = 0; k + 1 < n; ++k)
        _mm256_storeu_pd(xyz + 3 * k, placedAvx(a, points[k]));
}

// Two points a step, their 48 bytes stored as three aligned 16-byte streams (`xyz` 16-byte aligned, `n` even).
__attribute__((target("avx"))) void streamAvx(const double* r, const double* t, const CQD_CameraPoint* points,
                                              size_t n, double* xyz)
{
    const AvxPlacement a = avxPlacement(r, t);
    for (size_t k = 0; k < n; k += 2) {
        const __m256d pa = placedAvx(a, points[k]);
        const __m256d pb = placedAvx(a, points[k + 1]);
        const __m128d aLow = _mm256_castpd256_pd128(pa), aHigh = _mm256_extractf128_pd(pa, 1);
        const __m128d bLow = _mm256_castpd256_pd128(pb), bHigh = _mm256_extractf128_pd(pb, 1);
        _mm_stream_pd(xyz + 3 * k, aLow);                               // ax ay
        _mm_stream_pd(xyz + 3 * k + 2, _mm_shuffle_pd(aHigh, bLow, 0)); // az bx
        _mm_stream_pd(xyz + 3 * k + 4, _mm_shuffle_pd(bLow, bHigh, 1)); // by bz
    }
}

bool haveAvx()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}
#endif

} // namespace

Placement::Placement(const CQD_Matrix& m, const CQD_Point& shift)
    : r{m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]},
      t{m.m[12] + shift.x, m.m[13] + shift.y, m.m[14] + shift.z}
{
}

void Placement::intoAll(const CQD_CameraPoint* points, size_t n, double* xyz) const
{
    if (n == 0)
        return;
    size_t k = 0;
#if QUENDA_PLACEMENT_AVX
    if (haveAvx()) {
        placeAvx(r, t, points, n, xyz);
        k = n - 1;
    }
#endif
    // Locals, so that the loop does not reload the transform after each store to the caller's buffer.
    const Placement place = *this;
    for (; k < n; ++k)
        place.into(points[k], xyz + 3 * k);
}

void Placement::intoAllPastTheCaches(const CQD_CameraPoint* points, size_t n, double* xyz) const
{
#if defined(__SSE2__)
    const Placement place = *this;
    size_t k = 0;
    // One point stored plainly brings an 8-byte aligned buffer to a 16-byte boundary.
    if (n > 0 && (reinterpret_cast<uintptr_t>(xyz) & 15) != 0)
        place.into(points[k++], xyz);
    const size_t pairsEnd = k + (n - k) / 2 * 2;
#if QUENDA_PLACEMENT_AVX
    if (haveAvx()) {
        streamAvx(r, t, points + k, pairsEnd - k, xyz + 3 * k);
        k = pairsEnd;
    }
#endif
    for (; k < pairsEnd; k += 2) {
        double q[6];
        place.into(points[k], q);
        place.into(points[k + 1], q + 3);
        for (int half = 0; half < 3; ++half)
            _mm_stream_pd(xyz + 3 * k + 2 * half, _mm_loadu_pd(q + 2 * half));
    }
    for (; k < n; ++k)
        place.into(points[k], xyz + 3 * k);
    _mm_sfence();
#else
    intoAll(points, n, xyz);
#endif
}

} // namespace core
