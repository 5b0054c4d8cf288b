// Exact orientation and in-sphere signs: floating-point filters first, integer arithmetic when they cannot decide.
#include "core/mesh/tsx_predicates.h"

#include <cmath>
#include <cstdint>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace {

using Int128 = __int128;

// Error factors of the semi-static filters (u = 2^-53). The minors of two grid
// differences are exact in double; what remains is at most 3u of the permanent for
// an orientation and 7u for an in-sphere determinant, plus second-order terms that
// the extra unit covers.
constexpr double kOrientError = 4.0 * 0x1p-53;
constexpr double kInSphereError = 8.0 * 0x1p-53;

constexpr int kLiftCount = 7;

struct Diff {
    double x, y, z;
};

inline Diff diff(const TSX_GridPoint& a, const TSX_GridPoint& o)
{
    return {double(a.x) - double(o.x), double(a.y) - double(o.y), double(a.z) - double(o.z)};
}

// The lifts in the order the perturbation applies them: the true in-sphere lift
// first, then the quadratic forms that break exact co-sphericity.
inline double lift(int step, const Diff& d)
{
    switch (step) {
    case 0: return d.x * d.x + d.y * d.y + d.z * d.z;
    case 1: return d.x * d.y;
    case 2: return d.y * d.y;
    case 3: return d.y * d.z;
    case 4: return d.x * d.z;
    case 5: return d.z * d.z;
    default: return d.x * d.x;
    }
}

struct GridDiff {
    int64_t x, y, z;
};

inline GridDiff gridDiff(const TSX_PredicateBounds& b, const TSX_GridPoint& a, const TSX_GridPoint& o)
{
    // Grid coordinates are integers up to 2^23 in magnitude; the scaling by a
    // power of two is exact.
    auto g = [&](float v) { return int64_t(double(v) * b.toGrid); };
    return {g(a.x) - g(o.x), g(a.y) - g(o.y), g(a.z) - g(o.z)};
}

inline int64_t gridLift(int step, const GridDiff& d)
{
    switch (step) {
    case 0: return d.x * d.x + d.y * d.y + d.z * d.z;
    case 1: return d.x * d.y;
    case 2: return d.y * d.y;
    case 3: return d.y * d.z;
    case 4: return d.x * d.z;
    case 5: return d.z * d.z;
    default: return d.x * d.x;
    }
}

// det of rows a, b, c, expanded along z over the x-y minors.
inline Int128 det3(const GridDiff& a, const GridDiff& b, const GridDiff& c)
{
    const int64_t mbc = b.x * c.y - b.y * c.x;
    const int64_t mac = a.x * c.y - a.y * c.x;
    const int64_t mab = a.x * b.y - a.y * b.x;
    return Int128(a.z) * mbc - Int128(b.z) * mac + Int128(c.z) * mab;
}

inline int sign(Int128 v)
{
    return (v > 0) - (v < 0);
}

int exactOrientation(const TSX_PredicateBounds& b, const TSX_GridPoint& v0, const TSX_GridPoint& v1,
                     const TSX_GridPoint& v2, const TSX_GridPoint& v3)
{
    return sign(det3(gridDiff(b, v1, v0), gridDiff(b, v2, v0), gridDiff(b, v3, v0)));
}

// The four cofactors of the lifted determinant, exact; at most about 2^75 each,
// and every lifted determinant stays below 2^127.
struct ExactCofactors {
    GridDiff d1, d2, d3, dq;
    Int128 L, Rq, X, A;

    ExactCofactors(const TSX_PredicateBounds& b, const TSX_GridPoint& v0, const TSX_GridPoint& v1,
                   const TSX_GridPoint& v2, const TSX_GridPoint& v3, const TSX_GridPoint& q)
        : d1(gridDiff(b, v1, v0)), d2(gridDiff(b, v2, v0)), d3(gridDiff(b, v3, v0)), dq(gridDiff(b, q, v0)),
          L(det3(d1, d2, d3)), Rq(det3(d1, d2, dq)), X(det3(d1, d3, dq)), A(det3(d2, d3, dq))
    {
    }

    int stepSign(int step) const
    {
        return sign(L * gridLift(step, dq) - Rq * gridLift(step, d3) + X * gridLift(step, d2) -
                    A * gridLift(step, d1));
    }
};

} // namespace

TSX_PredicateBounds TSX_PredicateBounds::FromBound(float bound)
{
    TSX_PredicateBounds b;
    if (!(bound <= 0x1p100f))
        return b;
    if (bound < 0x1p-100f)
        bound = 0x1p-100f;
    int e = 0;
    const float m = std::frexp(bound, &e);
    b.R = m == 0.5f ? double(bound) : std::ldexp(1.0, e);
    b.c = b.R * 0x1p-24;
    b.snap = 9.0 * 0x1p50 * b.c;
    b.toGrid = 0x1p23 / b.R;
    const double c3 = b.c * b.c * b.c;
    const double c5 = c3 * b.c * b.c;
    // The largest permanent of an orientation is 3 x 2^75 c^3 (edges up to 2R, x-y
    // minors up to (2R)^2), so its error stays below 3 x 2^24 c^3.
    b.orientStatic = 3.0 * 0x1p24 * c3;
    b.orientFloor = 0.5 * c3;
    b.inSphereStatic = 75.0 * 0x1p74 * c5;
    b.inSphereFloor = 0.5 * c5;
    return b;
}

bool TSX_PredicateBounds::Snap(double v, float& snapped) const
{
    if (!(v > -R && v < R))
        return false;
    const double s = (v + snap) - snap;
    // Rounding may land on the frame itself, where a point would make flat cells.
    if (!(s > -R && s < R))
        return false;
    snapped = float(s);
    return true;
}

int TSX_Orientation(const TSX_PredicateBounds& b, const TSX_GridPoint& v0, const TSX_GridPoint& v1,
                    const TSX_GridPoint& v2, const TSX_GridPoint& v3)
{
    const Diff d1 = diff(v1, v0), d2 = diff(v2, v0), d3 = diff(v3, v0);
    const double w = d2.y * d3.z - d2.z * d3.y;
    const double bm = d1.y * d3.z - d1.z * d3.y;
    const double u = d1.y * d2.z - d1.z * d2.y;
    const double D = w * d1.x - bm * d2.x + u * d3.x;
    if (D > b.orientStatic)
        return 1;
    if (D < -b.orientStatic)
        return -1;
    double E = (std::fabs(bm) * std::fabs(d2.x) + std::fabs(w) * std::fabs(d1.x) + std::fabs(u) * std::fabs(d3.x)) *
               kOrientError;
    // Below the floor every product is exact, so D is the exact value.
    if (E < b.orientFloor)
        E = 0;
    if (D > E)
        return 1;
    if (D < -E)
        return -1;
    if (E == 0)
        return 0;
    return exactOrientation(b, v0, v1, v2, v3);
}

namespace {

// The in-sphere determinant's parts: differences to V0, the x-y minors of every
// pair of rows (exact in double) and the four cofactors.
struct Lifted {
    Diff d1, d2, d3, dq;
    double m12, m13, m1q, m23, m2q, m3q;
    double L, Rq, X, A;

    Lifted(const TSX_GridPoint& v0, const TSX_GridPoint& v1, const TSX_GridPoint& v2, const TSX_GridPoint& v3,
           const TSX_GridPoint& q)
        : d1(diff(v1, v0)), d2(diff(v2, v0)), d3(diff(v3, v0)), dq(diff(q, v0)),
          m12(d1.x * d2.y - d1.y * d2.x), m13(d1.x * d3.y - d1.y * d3.x), m1q(d1.x * dq.y - d1.y * dq.x),
          m23(d2.x * d3.y - d2.y * d3.x), m2q(d2.x * dq.y - d2.y * dq.x), m3q(d3.x * dq.y - d3.y * dq.x),
          L(d1.z * m23 - d2.z * m13 + d3.z * m12), Rq(d1.z * m2q - d2.z * m1q + dq.z * m12),
          X(d1.z * m3q - d3.z * m1q + dq.z * m13), A(d2.z * m3q - d3.z * m2q + dq.z * m23)
    {
    }

    double Delta(int step) const
    {
        return L * lift(step, dq) - Rq * lift(step, d3) + X * lift(step, d2) - A * lift(step, d1);
    }
};

// Permanents of the cofactors: the sums of the absolute values of their products.
struct Permanents {
    double L, R, X, A;

    explicit Permanents(const Lifted& s)
        : L(std::fabs(s.d1.z * s.m23) + std::fabs(s.d2.z * s.m13) + std::fabs(s.d3.z * s.m12)),
          R(std::fabs(s.d1.z * s.m2q) + std::fabs(s.d2.z * s.m1q) + std::fabs(s.dq.z * s.m12)),
          X(std::fabs(s.d1.z * s.m3q) + std::fabs(s.d3.z * s.m1q) + std::fabs(s.dq.z * s.m13)),
          A(std::fabs(s.d2.z * s.m3q) + std::fabs(s.d3.z * s.m2q) + std::fabs(s.dq.z * s.m23))
    {
    }

    // The semi-static error bound of a step's determinant; 0 below the floor,
    // where every product is exact and so is the determinant.
    double Bound(const TSX_PredicateBounds& b, const Lifted& s, int step) const
    {
        const double T = (std::fabs(lift(step, s.d2)) * X + std::fabs(lift(step, s.d1)) * A +
                          std::fabs(lift(step, s.d3)) * R + std::fabs(lift(step, s.dq)) * L) *
                         kInSphereError;
        return T < b.inSphereFloor ? 0 : T;
    }
};

// Every step from the first on, once the filters of the first have failed: the
// exact sign, then the next lift while zero. It works from the points again, so
// that the short path keeps its values in registers.
[[gnu::noinline]] int inSphereBeyondFilters(const TSX_PredicateBounds& b, const TSX_GridPoint& v0,
                                           const TSX_GridPoint& v1, const TSX_GridPoint& v2, const TSX_GridPoint& v3,
                                           const TSX_GridPoint& q)
{
    const Lifted s(v0, v1, v2, v3, q);
    const Permanents P(s);
    std::optional<ExactCofactors> exact; // built once, shared by the later lifts
    for (int step = 0; step < kLiftCount; ++step) {
        const double delta = s.Delta(step);
        if (step > 0) {
            if (delta >= b.inSphereStatic)
                return 1;
            if (delta <= -b.inSphereStatic)
                return -1;
        }
        const double T = P.Bound(b, s, step);
        if (delta > T)
            return 1;
        if (delta < -T)
            return -1;
        if (T == 0)
            continue; // delta is exactly zero: the next lift decides
        if (!exact)
            exact.emplace(b, v0, v1, v2, v3, q);
        if (const int sign = exact->stepSign(step))
            return sign;
    }
    return 0;
}

} // namespace

#if defined(__SSE2__)
namespace {

// The first lift's determinant and its error bound, as Lifted::Delta(0) and
// Permanents::Bound compute them, two rows at a time (rows 1 and 2 in one
// register, 3 and q in the other): every operation is the same and in the same
// order, so both come out bit for bit as the scalar ones do.
struct FirstLift {
    double delta, bound;
};

inline __m128d xyOf(const TSX_GridPoint& p)
{
    return _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&p.x)));
}

inline __m128d swapped(__m128d v)
{
    return _mm_shuffle_pd(v, v, 1);
}

inline __m128d absolute(__m128d v)
{
    return _mm_andnot_pd(_mm_set1_pd(-0.0), v);
}

inline FirstLift firstLift(const TSX_PredicateBounds& b, const TSX_GridPoint& v0, const TSX_GridPoint& v1,
                           const TSX_GridPoint& v2, const TSX_GridPoint& v3, const TSX_GridPoint& q)
{
    // Differences to V0 (exact), as (x, y) per row, then gathered by axis.
    const __m128d o = xyOf(v0);
    const __m128d p1 = _mm_sub_pd(xyOf(v1), o), p2 = _mm_sub_pd(xyOf(v2), o);
    const __m128d p3 = _mm_sub_pd(xyOf(v3), o), pq = _mm_sub_pd(xyOf(q), o);
    const __m128d x12 = _mm_unpacklo_pd(p1, p2), y12 = _mm_unpackhi_pd(p1, p2);
    const __m128d x3q = _mm_unpacklo_pd(p3, pq), y3q = _mm_unpackhi_pd(p3, pq);
    const __m128d z0 = _mm_set1_pd(double(v0.z));
    const __m128d z12 = _mm_sub_pd(_mm_set_pd(double(v2.z), double(v1.z)), z0);
    const __m128d z3q = _mm_sub_pd(_mm_set_pd(double(q.z), double(v3.z)), z0);

    // Lifts (l1, l2) and (l3, lq).
    const __m128d l12 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x12, x12), _mm_mul_pd(y12, y12)), _mm_mul_pd(z12, z12));
    const __m128d l3q = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x3q, x3q), _mm_mul_pd(y3q, y3q)), _mm_mul_pd(z3q, z3q));

    // The x-y minors (exact): (m13, m2q), (m1q, m23), (m12, m3q).
    const __m128d ma = _mm_sub_pd(_mm_mul_pd(x12, y3q), _mm_mul_pd(y12, x3q));
    const __m128d mb = _mm_sub_pd(_mm_mul_pd(x12, swapped(y3q)), _mm_mul_pd(y12, swapped(x3q)));
    const __m128d mc = _mm_sub_pd(_mm_mul_pd(_mm_unpacklo_pd(x12, x3q), _mm_unpackhi_pd(y12, y3q)),
                                  _mm_mul_pd(_mm_unpacklo_pd(y12, y3q), _mm_unpackhi_pd(x12, x3q)));

    // Cofactors (L, Rq) and (X, A), each (t1 - t2) + t3.
    const __m128d lr1 = _mm_mul_pd(_mm_unpacklo_pd(z12, z12), _mm_unpackhi_pd(mb, ma)); // d1z (m23, m2q)
    const __m128d lr2 = _mm_mul_pd(_mm_unpackhi_pd(z12, z12), _mm_unpacklo_pd(ma, mb)); // d2z (m13, m1q)
    const __m128d lr3 = _mm_mul_pd(z3q, _mm_unpacklo_pd(mc, mc));                        // (d3z, dqz) m12
    const __m128d xa1 = _mm_mul_pd(z12, _mm_unpackhi_pd(mc, mc));                        // (d1z, d2z) m3q
    const __m128d xa2 = _mm_mul_pd(_mm_unpacklo_pd(z3q, z3q), _mm_move_sd(ma, mb));      // d3z (m1q, m2q)
    const __m128d xa3 = _mm_mul_pd(_mm_unpackhi_pd(z3q, z3q), _mm_move_sd(mb, ma));      // dqz (m13, m23)
    const __m128d lr = _mm_add_pd(_mm_sub_pd(lr1, lr2), lr3);
    const __m128d xa = _mm_add_pd(_mm_sub_pd(xa1, xa2), xa3);

    // delta = ((L lq - Rq l3) + X l2) - A l1.
    double t[2], u[2];
    _mm_storeu_pd(t, _mm_mul_pd(lr, swapped(l3q)));
    _mm_storeu_pd(u, _mm_mul_pd(xa, swapped(l12)));
    const double delta = ((t[0] - t[1]) + u[0]) - u[1];

    // Permanents (L, R) and (X, A), then ((l2 X + l1 A) + l3 R) + lq L; the lifts
    // are sums of squares, their own absolute values.
    const __m128d plr = _mm_add_pd(_mm_add_pd(absolute(lr1), absolute(lr2)), absolute(lr3));
    const __m128d pxa = _mm_add_pd(_mm_add_pd(absolute(xa1), absolute(xa2)), absolute(xa3));
    double w[2], v[2];
    _mm_storeu_pd(w, _mm_mul_pd(pxa, swapped(l12)));
    _mm_storeu_pd(v, _mm_mul_pd(plr, swapped(l3q)));
    const double T = (((w[0] + w[1]) + v[1]) + v[0]) * kInSphereError;
    return {delta, T < b.inSphereFloor ? 0 : T};
}

} // namespace
#endif

int TSX_InSphereSign(const TSX_PredicateBounds& b, const TSX_GridPoint& v0, const TSX_GridPoint& v1,
                     const TSX_GridPoint& v2, const TSX_GridPoint& v3, const TSX_GridPoint& q)
{
    // The first lift's filter decides nearly every call: keep it on a short path,
    // its sign taken without a branch (callers test many cells side by side, whose
    // outcomes no predictor can guess). The computed bound never exceeds the static
    // one (the largest permanent over the frame), so it decides whatever that would.
#if defined(__SSE2__)
    const FirstLift f = firstLift(b, v0, v1, v2, v3, q);
    const double delta = f.delta, T = f.bound;
#else
    const Lifted s(v0, v1, v2, v3, q);
    const double delta = s.Delta(0);
    const double T = Permanents(s).Bound(b, s, 0);
#endif
    const int sign = (delta > T) - (delta < -T);
    if (sign != 0) [[likely]]
        return sign;
    return inSphereBeyondFilters(b, v0, v1, v2, v3, q);
}
