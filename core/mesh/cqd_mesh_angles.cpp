// CQD_Mesh: each triangle's angle to its corners' poles in 2-degree steps, four triangles at a time with AVX2 where the processor has it.
#include "core/mesh/cqd_mesh.h"

#include "core/mesh/cqd_vec3.h"
#include "core/mesh/tsx_parallel.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUENDA_ANGLES_AVX2 1
#else
#define QUENDA_ANGLES_AVX2 0
#endif

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;
// Within this of a step's end the near arc cosine cannot tell the step.
constexpr double kMargin = 1e-4;

// The arc cosine of c in [0, 1] to within 2.2e-8 (a polynomial of degree 7
// under a square root; 1.3e-6 degrees), far cheaper than the exact one.
double NearArcCosine(double c)
{
    double p = -0.0012624911;
    p = p * c + 0.0066700901;
    p = p * c - 0.0170881256;
    p = p * c + 0.0308918810;
    p = p * c - 0.0501743046;
    p = p * c + 0.0889789874;
    p = p * c - 0.2145988016;
    p = p * c + 1.5707963050;
    return std::sqrt(1 - c) * p;
}

#if QUENDA_ANGLES_AVX2
bool UseAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// Four triangles, one a lane: corner k's coordinates `at[k][axis]` and its pole's
// unit direction `toPole[k][axis]`. What the scalar form takes triangle by
// triangle, lane by lane with the same IEEE operations in the same order (no
// fused multiply-add in this target), every corner's figures taken and the
// choices made by masks: the angle waits on square roots and divisions, and its
// choices are not predictable. A lane whose angle lies within the margin of a
// step's end gives kExact, for the scalar form to tell.
constexpr uint8_t kExact = 0xFF;

struct Lanes {
    double at[3][3][4];
    double toPole[3][3][4];
};

__attribute__((target("avx2"))) inline __m256d Dot(const __m256d (&a)[3], const __m256d (&b)[3])
{
    return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a[0], b[0]), _mm256_mul_pd(a[1], b[1])), _mm256_mul_pd(a[2], b[2]));
}

__attribute__((target("avx2"))) inline __m256d NearArcCosineAvx2(__m256d c)
{
    static constexpr double kTerms[] = {0.0066700901,  -0.0170881256, 0.0308918810, -0.0501743046,
                                        0.0889789874, -0.2145988016, 1.5707963050};
    __m256d p = _mm256_set1_pd(-0.0012624911);
    for (double term : kTerms)
        p = _mm256_add_pd(_mm256_mul_pd(p, c), _mm256_set1_pd(term));
    return _mm256_mul_pd(_mm256_sqrt_pd(_mm256_sub_pd(_mm256_set1_pd(1.0), c)), p);
}

// Of each lane's three figures, the one `shift` places after the lane's square
// corner (0 unless is1 or is2 is set).
__attribute__((target("avx2"))) inline __m256d Pick(const __m256d (&of)[3], int shift, __m256d is1, __m256d is2)
{
    return _mm256_blendv_pd(_mm256_blendv_pd(of[shift % 3], of[(shift + 1) % 3], is1), of[(shift + 2) % 3], is2);
}

__attribute__((target("avx2"))) void StepsAvx2(const Lanes& in, uint8_t (&out)[4])
{
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0), two = _mm256_set1_pd(2.0);
    const __m256d sign = _mm256_set1_pd(-0.0);
    __m256d p[3][3], edge[3][3], squared[3];
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a)
            p[k][a] = _mm256_loadu_pd(in.at[k][a]);
    for (int k = 0; k < 3; ++k) {
        for (int a = 0; a < 3; ++a)
            edge[k][a] = _mm256_sub_pd(p[(k + 1) % 3][a], p[k][a]);
        squared[k] = Dot(edge[k], edge[k]);
    }
    __m256d n[3], bestSine = _mm256_set1_pd(-1), square = zero;
    for (int k = 0; k < 3; ++k) {
        const __m256d(&e1)[3] = edge[k];
        const __m256d(&back)[3] = edge[(k + 2) % 3];
        const __m256d e2[3] = {_mm256_xor_pd(back[0], sign), _mm256_xor_pd(back[1], sign),
                               _mm256_xor_pd(back[2], sign)};
        const __m256d c[3] = {_mm256_sub_pd(_mm256_mul_pd(e1[1], e2[2]), _mm256_mul_pd(e1[2], e2[1])),
                              _mm256_sub_pd(_mm256_mul_pd(e1[2], e2[0]), _mm256_mul_pd(e1[0], e2[2])),
                              _mm256_sub_pd(_mm256_mul_pd(e1[0], e2[1]), _mm256_mul_pd(e1[1], e2[0]))};
        if (k == 0)
            for (int a = 0; a < 3; ++a)
                n[a] = c[a];
        const __m256d lengths = _mm256_sqrt_pd(_mm256_mul_pd(squared[k], squared[(k + 2) % 3]));
        const __m256d sine = _mm256_and_pd(_mm256_div_pd(_mm256_sqrt_pd(Dot(c, c)), lengths),
                                           _mm256_cmp_pd(lengths, zero, _CMP_GT_OQ));
        const __m256d better = _mm256_cmp_pd(sine, bestSine, _CMP_GT_OQ);
        bestSine = _mm256_blendv_pd(bestSine, sine, better);
        square = _mm256_blendv_pd(square, _mm256_set1_pd(k), better);
    }
    // CQD_Normalize's refusal: a null or non-finite length.
    const __m256d length = _mm256_sqrt_pd(Dot(n, n));
    const __m256d valid = _mm256_and_pd(_mm256_cmp_pd(length, zero, _CMP_GT_OQ),
                                        _mm256_cmp_pd(length, _mm256_set1_pd(INFINITY), _CMP_LT_OQ));
    for (__m256d& c : n)
        c = _mm256_div_pd(c, length);
    __m256d cosine[3];
    for (int k = 0; k < 3; ++k) {
        const __m256d u[3] = {_mm256_loadu_pd(in.toPole[k][0]), _mm256_loadu_pd(in.toPole[k][1]),
                              _mm256_loadu_pd(in.toPole[k][2])};
        // std::min(1.0, x): x where x < 1, else 1.
        cosine[k] = _mm256_min_pd(_mm256_andnot_pd(sign, Dot(u, n)), one);
    }
    // The square corner's cosine and the two after it.
    const __m256d is1 = _mm256_cmp_pd(square, one, _CMP_EQ_OQ), is2 = _mm256_cmp_pd(square, two, _CMP_EQ_OQ);
    const __m256d cs = Pick(cosine, 0, is1, is2), ca = Pick(cosine, 1, is1, is2), cb = Pick(cosine, 2, is1, is2);
    const __m256d slack = _mm256_set1_pd(1e-9);
    const __m256d needA =
        _mm256_andnot_pd(_mm256_cmp_pd(ca, _mm256_add_pd(cb, slack), _CMP_GT_OQ), _mm256_cmp_pd(ca, cs, _CMP_LT_OQ));
    const __m256d needB =
        _mm256_andnot_pd(_mm256_cmp_pd(cb, _mm256_add_pd(ca, slack), _CMP_GT_OQ), _mm256_cmp_pd(cb, cs, _CMP_LT_OQ));
    const __m256d degree = _mm256_set1_pd(kDegree), three = _mm256_set1_pd(3.0);
    __m256d angle = _mm256_div_pd(NearArcCosineAvx2(cs), degree);
    const __m256d others[2] = {ca, cb}, needs[2] = {needA, needB};
    for (int i = 0; i < 2; ++i) {
        const __m256d other =
            _mm256_div_pd(_mm256_mul_pd(_mm256_div_pd(NearArcCosineAvx2(others[i]), degree), two), three);
        angle = _mm256_blendv_pd(angle, other, _mm256_and_pd(needs[i], _mm256_cmp_pd(angle, other, _CMP_LT_OQ)));
    }
    const __m256d step = _mm256_floor_pd(_mm256_div_pd(angle, two));
    const __m256d margin = _mm256_set1_pd(kMargin), twoSteps = _mm256_mul_pd(two, step);
    const __m256d low = _mm256_or_pd(_mm256_cmp_pd(_mm256_sub_pd(angle, twoSteps), margin, _CMP_GE_OQ),
                                     _mm256_cmp_pd(step, zero, _CMP_EQ_OQ));
    const __m256d high = _mm256_cmp_pd(_mm256_sub_pd(_mm256_add_pd(twoSteps, two), angle), margin, _CMP_GE_OQ);
    alignas(32) double steps[4];
    _mm256_store_pd(steps, step);
    const int told = _mm256_movemask_pd(_mm256_and_pd(low, high)), normal = _mm256_movemask_pd(valid);
    for (int i = 0; i < 4; ++i)
        out[i] = !(normal >> i & 1) ? 0 : (told >> i & 1) ? uint8_t(steps[i]) : kExact;
}
#endif

} // namespace

std::vector<uint8_t> CQD_Mesh::TriangleAngleSteps() const
{
#if QUENDA_ANGLES_AVX2
    return TriangleAngleSteps(UseAvx2());
#else
    return TriangleAngleSteps(false);
#endif
}

std::vector<uint8_t> CQD_Mesh::TriangleAngleSteps(bool fourAtATime) const
{
    // Each vertex's pole direction once, rather than once per triangle around it.
    // Both walks wait mostly on scattered reads (a vertex's pole, a triangle's
    // corners): those of the item a few places on are asked for ahead.
    constexpr size_t kAhead = 8;
    const size_t vertexCount = vertices_.size(), triangleCount = triangles_.size();
    std::vector<PoleDirectionOf> directions(vertexCount);
    tsx::ParallelBlocks(vertexCount, 4096, [&](size_t first, size_t last) {
        for (size_t v = first; v < last; ++v) {
            if (v + kAhead < vertexCount) {
                const int32_t index = vertices_[v + kAhead].index;
                if (index >= 0 && size_t(index) < poles_.size())
                    __builtin_prefetch(&poles_[size_t(index)]);
            }
            // What PoleDirection leaves, as the angle has always read it: zero without a pole.
            if (!vertices_[v].triangles.empty())
                PoleDirection(uint32_t(v), directions[v].u);
        }
    });
    std::vector<uint8_t> steps(triangleCount, 0);
#if !QUENDA_ANGLES_AVX2
    (void)fourAtATime;
#endif
    tsx::ParallelBlocks(triangleCount, 4096, [&](size_t first, size_t last) {
#if QUENDA_ANGLES_AVX2
        // The live triangles four at a time, the last lanes of a short batch
        // filled with its first triangle.
        uint32_t batch[4];
        int filled = 0;
        auto flush = [&] {
            Lanes lanes;
            for (int i = 0; i < 4; ++i) {
                const CQD_MeshTriangle& T = triangles_[batch[i < filled ? i : 0]];
                for (int k = 0; k < 3; ++k) {
                    const CQD_MeshVertex& v = vertices_[T.vertex[k]];
                    const double(&u)[3] = directions[T.vertex[k]].u;
                    lanes.at[k][0][i] = v.x;
                    lanes.at[k][1][i] = v.y;
                    lanes.at[k][2][i] = v.z;
                    for (int a = 0; a < 3; ++a)
                        lanes.toPole[k][a][i] = u[a];
                }
            }
            uint8_t out[4];
            StepsAvx2(lanes, out);
            for (int i = 0; i < filled; ++i)
                steps[batch[i]] = out[i] != kExact ? out[i] : TriangleAngleStep(batch[i], directions);
            filled = 0;
        };
#endif
        for (size_t t = first; t < last; ++t) {
            if (t + kAhead < triangleCount && triangles_[t + kAhead].IsLive())
                for (uint32_t v : triangles_[t + kAhead].vertex) {
                    __builtin_prefetch(&vertices_[v]);
                    __builtin_prefetch(&directions[v]);
                }
            if (!triangles_[t].IsLive())
                continue;
#if QUENDA_ANGLES_AVX2
            if (fourAtATime) {
                batch[filled++] = uint32_t(t);
                if (filled == 4)
                    flush();
                continue;
            }
#endif
            steps[t] = TriangleAngleStep(uint32_t(t), directions);
        }
#if QUENDA_ANGLES_AVX2
        if (filled != 0)
            flush();
#endif
    });
    return steps;
}

uint8_t CQD_Mesh::TriangleAngleStep(uint32_t t, const std::vector<PoleDirectionOf>& directions) const
{
    const CQD_MeshTriangle& T = triangles_[t];
    // The edges once: corner k's are edge k (to corner k + 1) and edge k + 2 turned
    // round (to corner k + 2); a difference turned round is exact, and so is every
    // product with it, so each corner's figures are those of its own differences.
    double edge[3][3], squared[3];
    for (int k = 0; k < 3; ++k) {
        const CQD_MeshVertex &p = vertices_[T.vertex[k]], &q = vertices_[T.vertex[(k + 1) % 3]];
        edge[k][0] = double(q.x) - p.x;
        edge[k][1] = double(q.y) - p.y;
        edge[k][2] = double(q.z) - p.z;
        squared[k] = CQD_Dot(edge[k], edge[k]);
    }
    // The normal is corner 0's product, as NormalOf takes it.
    double n[3];
    // The corner whose edges are closest to perpendicular counts in full.
    int square = 0;
    double bestSine = -1;
    for (int k = 0; k < 3; ++k) {
        const double(&e1)[3] = edge[k];
        const double(&back)[3] = edge[(k + 2) % 3];
        const double e2[3] = {-back[0], -back[1], -back[2]};
        double c[3];
        CQD_Cross(e1, e2, c);
        if (k == 0)
            for (int i = 0; i < 3; ++i)
                n[i] = c[i];
        const double lengths = std::sqrt(squared[k] * squared[(k + 2) % 3]);
        const double sine = lengths > 0 ? std::sqrt(CQD_Dot(c, c)) / lengths : 0;
        if (sine > bestSine) {
            bestSine = sine;
            square = k;
        }
    }
    if (!CQD_Normalize(n))
        return 0; // the angle's step as for an angle of 0
    double cosine[3];
    for (int k = 0; k < 3; ++k) {
        cosine[k] = std::min(1.0, std::fabs(CQD_Dot(directions[T.vertex[k]].u, n)));
    }
    // The largest of acos(cosine) / degree over the square corner and two thirds
    // of it over the others. A corner whose cosine is no smaller than the square
    // corner's cannot give the largest (its angle is at most the square corner's,
    // to within acos's last bit, and two thirds of it is less, or both are 0), nor
    // can one whose cosine lies clearly above the third corner's: its arc cosine is
    // not taken.
    const int a = (square + 1) % 3, b = (square + 2) % 3;
    const bool needA = cosine[a] < cosine[square] && !(cosine[a] > cosine[b] + 1e-9);
    const bool needB = cosine[b] < cosine[square] && !(cosine[b] > cosine[a] + 1e-9);
    auto largest = [&](auto degrees) {
        double angle = degrees(cosine[square]);
        if (needA)
            angle = std::max(angle, degrees(cosine[a]) * 2 / 3);
        if (needB)
            angle = std::max(angle, degrees(cosine[b]) * 2 / 3);
        return angle;
    };
    // Only the angle's 2-degree step counts: the near arc cosine tells it unless
    // the angle lies within 1e-4 degrees of a step's end, far more than what
    // separates it from the angle in float that the exact arc cosine gives.
    const double near = largest([](double c) { return NearArcCosine(c) / kDegree; });
    const double step = std::floor(near / 2);
    if (near - 2 * step >= kMargin || step == 0) {
        if (2 * step + 2 - near >= kMargin)
            return uint8_t(step);
    }
    const float angle = float(largest([](double c) { return std::acos(c) / kDegree; }));
    return uint8_t(std::floor(double(angle) / 2));
}
