// CQD_Matrix's whole-buffer transforms: AVX2 forms where the processor has them, the same bits as Apply.
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_matrix.h"

#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUENDA_TRANSFORM_AVX2 1
#else
#define QUENDA_TRANSFORM_AVX2 0
#endif

namespace {

#if QUENDA_TRANSFORM_AVX2
bool haveAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// The matrix as four columns of three rows, lane 3 unused. Each lane then computes
// ((m[r] x + m[r+4] y) + m[r+8] z) + m[r+12] in that order with separate products and sums (no fused
// multiply-add in this target), which is what Apply computes for row r.
struct Columns {
    __m256d c0, c1, c2, c3;
};

__attribute__((target("avx2"))) Columns columnsOf(const double* m)
{
    return {_mm256_setr_pd(m[0], m[1], m[2], 0), _mm256_setr_pd(m[4], m[5], m[6], 0),
            _mm256_setr_pd(m[8], m[9], m[10], 0), _mm256_setr_pd(m[12], m[13], m[14], 0)};
}

__attribute__((target("avx2"), always_inline)) inline __m256d moved(const Columns& c, __m256d x, __m256d y, __m256d z)
{
    return _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(c.c0, x), _mm256_mul_pd(c.c1, y)), _mm256_mul_pd(c.c2, z)),
                         c.c3);
}

// Points whose x, y, z follow each other, `stride` bytes apart; only the coordinates are written.
__attribute__((target("avx2"))) void transformStridedAvx2(const double* m, char* firstX, size_t stride, size_t n)
{
    const Columns c = columnsOf(m);
    for (size_t i = 0; i < n; ++i) {
        auto* p = reinterpret_cast<double*>(firstX + i * stride);
        const __m256d r = moved(c, _mm256_broadcast_sd(p), _mm256_broadcast_sd(p + 1), _mm256_broadcast_sd(p + 2));
        _mm_storeu_pd(p, _mm256_castpd256_pd128(r));
        _mm_store_sd(p + 2, _mm256_extractf128_pd(r, 1));
    }
}

__attribute__((target("avx2"))) void transformFloatsAvx2(const double* m, _S_fPoint* points, size_t n)
{
    const Columns c = columnsOf(m);
    for (size_t i = 0; i < n; ++i) {
        float* p = &points[i].x;
        const __m256d r = moved(c, _mm256_cvtps_pd(_mm_broadcast_ss(p)), _mm256_cvtps_pd(_mm_broadcast_ss(p + 1)),
                                _mm256_cvtps_pd(_mm_broadcast_ss(p + 2)));
        const __m128 f = _mm256_cvtpd_ps(r); // rounded to nearest, as float(double)
        _mm_storeu_si64(p, _mm_castps_si128(f)); // x and y: float points are only 4-byte aligned
        _mm_store_ss(p + 2, _mm_movehl_ps(f, f));
    }
}
#endif

template <class Point>
void transformEach(const CQD_Matrix& matrix, Point* points, size_t n)
{
#if QUENDA_TRANSFORM_AVX2
    if (haveAvx2() && n) {
        transformStridedAvx2(matrix.m, reinterpret_cast<char*>(&points[0].x), sizeof(Point), n);
        return;
    }
#endif
    for (size_t i = 0; i < n; ++i)
        matrix.Apply(points[i]);
}

} // namespace

void CQD_Matrix::TransformPoints(CQD_Point* points, size_t n) const { transformEach(*this, points, n); }

void CQD_Matrix::TransformPoints(CQD_CameraPoint* points, size_t n) const { transformEach(*this, points, n); }

void CQD_Matrix::TransformFloatPoints(_S_fPoint* points, size_t n) const
{
#if QUENDA_TRANSFORM_AVX2
    if (haveAvx2()) {
        transformFloatsAvx2(m, points, n);
        return;
    }
#endif
    for (size_t i = 0; i < n; ++i)
        TransformFloatPoint(points[i]);
}
