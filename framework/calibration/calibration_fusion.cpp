// Two-imager fusion: half-gap moves along the laser rays, and the node corrections learned from them.
#include "framework/calibration/calibration.h"

#include "framework/calibration/calibration_random.h"
#include "framework/calibration/descending_runs.h"
#include "framework/calibration/line_kernels.h"
#include "framework/calibration/line_scratch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#if QUENDA_HAS_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace {

// The weights of a cell's four nodes at a laser-plane point.
struct Weights {
    double w0, w1, w2, w3;
};

// From the point's cell-local coordinates; `Cell` is a cell or its terms copied out (the same names).
template <class Cell>
inline Weights WeightsAt(const Cell& q, double U, double V)
{
    const double s = q.s1 + q.s2 * U * V + q.s3 * U + q.s4 * V;
    const double t = q.t1 + q.t2 * U * V + q.t3 * U + q.t4 * V;
    return {t * (1 - s), s * t, s * (1 - t), (1 - s) * (1 - t)};
}

void NodeWeights(const Quadri& q, double U, double V, double w[4])
{
    const Weights weights = WeightsAt(q, U, V);
    w[0] = weights.w0, w[1] = weights.w1, w[2] = weights.w2, w[3] = weights.w3;
}

bool HasAllNodes(const Quadri& q)
{
    return q.pNode[0] && q.pNode[1] && q.pNode[2] && q.pNode[3];
}

} // namespace

namespace {

// I = S + t (N - S) on the straight line P + u (R - P); (I.y - N.y) / 2.
inline double HalfGap(double px, double py, double nx, double ny, double rx, double ry, double sx, double sy)
{
    const double d1x = nx - sx, d1y = ny - sy;
    const double d2x = rx - px, d2y = ry - py;
    const double denominator = d1x * d2y - d1y * d2x;
    const double t = ((px - sx) * d2y - (py - sy) * d2x) / denominator;
    const double iy = sy + t * d1y;
    // Parallel lines meet nowhere: an infinite gap that every caller's bound rejects.
    return denominator == 0 ? std::numeric_limits<double>::infinity() : (iy - ny) / 2;
}

inline double HalfGap(const CQD_Point& P, const CQD_Point& N, const CQD_Point& R, double sx, double sy)
{
    return HalfGap(P.x, P.y, N.x, N.y, R.x, R.y, sx, sy);
}

// The learned V correction at (U, V) of a cell, `term(k, w)` its node k's correction times the weight w,
// added in node order, and the U move that keeps the point on its ray.
template <class Cell, class NodeTerm>
inline void Correction(const Cell& q, NodeTerm term, double U, double V, int sign, double sourceU, double sourceV,
                       double& dU, double& dV)
{
    const Weights w = WeightsAt(q, U, V);
    double sum = 0;
    sum += term(0, w.w0);
    sum += term(1, w.w1);
    sum += term(2, w.w2);
    sum += term(3, w.w3);
    dV = sign == 1 ? sum : -sum;
    // The moved point stays on its ray; a point level with the source has no ray to follow.
    const double height = V - sourceV;
    dU = height != 0 ? (U - sourceU) * dV / height : 0;
}

// Correction of a cell read through its nodes (a missing one adds nothing).
inline void Correction(const Quadri& q, double U, double V, int sign, double sourceU, double sourceV, double& dU,
                       double& dV)
{
    const auto term = [&q](int k, double w) { return q.pNode[k] ? w * q.pNode[k]->ev : 0; };
    Correction(q, term, U, V, sign, sourceU, sourceV, dU, dV);
}

// What Correction reads of a cell whose four nodes exist, copied out once a line: no node is looked up
// again for each record of the cell.
struct CellTerms {
    double s1, s2, s3, s4, t1, t2, t3, t4;
    double ev[4];
};

CellTerms TermsOf(const Quadri& q)
{
    return {q.s1, q.s2, q.s3, q.s4, q.t1, q.t2, q.t3, q.t4,
            {q.pNode[0]->ev, q.pNode[1]->ev, q.pNode[2]->ev, q.pNode[3]->ev}};
}

inline void Correction(const CellTerms& c, double U, double V, int sign, double sourceU, double sourceV, double& dU,
                       double& dV)
{
    const auto term = [&c](int k, double w) { return w * c.ev[k]; };
    Correction(c, term, U, V, sign, sourceU, sourceV, dU, dV);
}

} // namespace

double CQD_Calibration::HalfGapOnRay(const CQD_Point& P, const CQD_Point& N, const CQD_Point& R) const
{
    return HalfGap(P, N, R, m_SourceLaserU, m_SourceLaserV);
}

void CQD_Calibration::NodeCorrection(const CQD_Point& point, const Quadri& cell, int sign, double& dU,
                                     double& dV) const
{
    Correction(cell, point.x, point.y, sign, m_SourceLaserU, m_SourceLaserV, dU, dV);
}

namespace {

double SlopeKey(double x, double y, double sourceU, double sourceV)
{
    const double height = y - sourceV;
    const double run = x - sourceU;
    const double key = run / height;
    // A point level with the source lies on the horizontal ray: an infinite key, ordered by side.
    const double level = run == 0 ? 0 : (run > 0 ? std::numeric_limits<double>::infinity()
                                                 : -std::numeric_limits<double>::infinity());
    return height == 0 ? level : key;
}

double SlopeKey(const CQD_Point& p, double sourceU, double sourceV)
{
    return SlopeKey(p.x, p.y, sourceU, sourceV);
}

// Both lists in one, taking A's record while B's key is greater.
void Merge(const CQD_ListDeltaUV& A, const CQD_ListDeltaUV& B, double sourceU, double sourceV,
           std::vector<CQD_DeltaUV>& merged, std::vector<double>* keys)
{
    // Sized once and written in place.
    const size_t total = A.GetSize() + B.GetSize();
    if (merged.size() < total)
        merged.resize(total);
    if (keys)
        keys->resize(total);
    size_t w = 0;
    size_t a = 0, b = 0;
    double keyA = a < A.GetSize() ? SlopeKey(A[a].point, sourceU, sourceV) : 0;
    double keyB = b < B.GetSize() ? SlopeKey(B[b].point, sourceU, sourceV) : 0;
    auto take = [&](const CQD_DeltaUV& r, double key) {
        merged[w] = r;
        if (keys)
            (*keys)[w] = key;
        ++w;
    };
    while (a < A.GetSize() && b < B.GetSize()) {
        if (keyB > keyA) {
            take(A[a], keyA);
            if (++a < A.GetSize())
                keyA = SlopeKey(A[a].point, sourceU, sourceV);
        } else {
            take(B[b], keyB);
            if (++b < B.GetSize())
                keyB = SlopeKey(B[b].point, sourceU, sourceV);
        }
    }
    for (; a < A.GetSize(); ++a)
        take(A[a], SlopeKey(A[a].point, sourceU, sourceV));
    for (; b < B.GetSize(); ++b)
        take(B[b], SlopeKey(B[b].point, sourceU, sourceV));
    merged.resize(w);
}

// Insertion sorts over the gaps 701, 301, 132, 57, 23, 10, 4, 1, each moving an entry towards the
// front while its key is greater than the key one gap before; entries are indexes into `key`.
void ShellSortDescending(const double* key, int32_t* order, size_t n)
{
    static constexpr size_t kGaps[] = {701, 301, 132, 57, 23, 10, 4, 1};
    for (size_t i = 0; i < n; ++i)
        order[i] = int32_t(i);
    for (size_t gap : kGaps) {
        for (size_t i = gap; i < n; ++i) {
            const int32_t moving = order[i];
            const double k = key[size_t(moving)];
            size_t j = i;
            while (j >= gap && k > key[size_t(order[j - gap])]) {
                order[j] = order[j - gap];
                j -= gap;
            }
            order[j] = moving;
        }
    }
}

// The records in descending key order, as the fixed-gap Shell sort leaves them. Distinct keys have only
// one such order, found the cheap way: each imager's records (`second(i)` tells them apart; any split
// gives the same order, a poor one only more runs) form a few strictly rising and falling runs along the
// line, and those runs are merged. With equal keys (or a NaN) the Shell sort's own order decides, so it
// runs as is.
template <class Second>
void DescendingOrder(const double* key, size_t n, int32_t* order, Second second, LineScratch::OrderRuns& runs)
{
    KeyedEntry* items = Room(runs.items, n);
    size_t firstCount = 0;
    for (size_t i = 0; i < n; ++i)
        firstCount += second(i) ? 0 : 1;
    // Each imager's records in line order: the first imager's from the front, the second's after them.
    for (size_t i = 0, f = 0, g = firstCount; i < n; ++i)
        items[second(i) ? g++ : f++] = {key[i], int32_t(i)};
    bool strict = false;
    const KeyedEntry* sorted = SortDescendingByRuns(items, n, Room(runs.spare, n), runs.runs, strict);
    if (!strict) {
        ShellSortDescending(key, order, n);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        order[i] = sorted[i].entry;
}

// For each place j of a sequence of tags, the nearest place before and after it with another tag (-1: none).
template <class TagAt>
void OtherImagerNeighbours(size_t n, TagAt tag, int32_t* before, int32_t* after)
{
    int32_t carried = -1;
    for (size_t j = 0; j < n; ++j) {
        if (j > 0)
            carried = tag(j - 1) != tag(j) ? int32_t(j - 1) : carried;
        before[j] = carried;
    }
    carried = -1;
    for (size_t j = n; j-- > 0;) {
        if (j + 1 < n)
            carried = tag(j + 1) != tag(j) ? int32_t(j + 1) : carried;
        after[j] = carried;
    }
}

QUENDA_KERNEL_BODY void SlopeKeysBody(size_t n, const double* __restrict x, const double* __restrict y, double sU,
                                      double sV, double* __restrict key)
{
    for (size_t j = 0; j < n; ++j)
        key[j] = SlopeKey(x[j], y[j], sU, sV);
}

QUENDA_DISPATCHED_KERNEL(SlopeKeys, SlopeKeysBody,
                         (size_t n, const double* x, const double* y, double sU, double sV, double* key),
                         (n, x, y, sU, sV, key))

// Each record N's half-gap move towards the straight line through P and R (the other imager's neighbours
// on either side), and whether it may take it (all bits set): P and R close enough, the move short enough.
QUENDA_KERNEL_BODY void HalfGapMovesBody(size_t n, const double* __restrict px, const double* __restrict py,
                                         const double* __restrict nx, const double* __restrict ny,
                                         const double* __restrict rx, const double* __restrict ry,
                                         const int64_t* __restrict both, double sU, double sV, double widthMaxSq,
                                         double depthMaxSq, double* __restrict movedX, double* __restrict movedY,
                                         int64_t* __restrict moved)
{
    for (size_t j = 0; j < n; ++j) {
        const double height = ny[j] - sV;
        const double dx = px[j] - rx[j], dy = py[j] - ry[j];
        const bool near = (both[j] != 0) & (height != 0) & (widthMaxSq > dx * dx + dy * dy);
        const double dV = HalfGap(px[j], py[j], nx[j], ny[j], rx[j], ry[j], sU, sV);
        const double dU = (nx[j] - sU) * dV / height;
        moved[j] = (near & (depthMaxSq > dU * dU + dV * dV)) ? -1 : 0;
        movedX[j] = nx[j] + dU;
        movedY[j] = ny[j] + dV;
    }
}

QUENDA_DISPATCHED_KERNEL(MoveByHalfGaps, HalfGapMovesBody,
                         (size_t n, const double* px, const double* py, const double* nx, const double* ny,
                          const double* rx, const double* ry, const int64_t* both, double sU, double sV,
                          double widthMaxSq, double depthMaxSq, double* movedX, double* movedY, int64_t* moved),
                         (n, px, py, nx, ny, rx, ry, both, sU, sV, widthMaxSq, depthMaxSq, movedX, movedY, moved))

} // namespace

namespace {

// Marks the places either side of the merged sequence's imager flags.
constexpr uint8_t kNoImager = 2;

// Whether the imagers take turns through a block of records: each record's neighbours on either side in the
// order, where it has them, come from the other imager. `second` is the block's imager flags, with the
// flags either side of it readable. Eight flags at a time: a zero byte of their differences is a repeat.
bool TakeTurns(const uint8_t* second, size_t count)
{
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    const uint8_t* flag = second - 1;
    // The pairs (flag[k], flag[k + 1]) for k = 0 .. count.
    size_t k = 0;
    for (; k + 8 <= count + 1; k += 8) {
        uint64_t here, next;
        std::memcpy(&here, flag + k, sizeof here);
        std::memcpy(&next, flag + k + 1, sizeof next);
        const uint64_t difference = here ^ next;
        if ((difference - kOnes) & ~difference & kHighs)
            return false;
    }
    for (; k <= count; ++k)
        if (flag[k] == flag[k + 1])
            return false;
    return true;
}

// The places k from first - 1 to first + count - 1 where records k and k + 1 of a block come from one
// imager (the flags either side of the block readable), at most `room` of them: false when there are more.
// Eight flags at a time, as TakeTurns.
bool RepeatsIn(const uint8_t* second, size_t first, size_t count, ptrdiff_t* repeats, size_t room, size_t& found)
{
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    found = 0;
    const uint8_t* flag = second + first - 1;
    size_t k = 0;
    for (; k <= count; ++k) {
        if (k + 8 <= count + 1) {
            uint64_t here, next;
            std::memcpy(&here, flag + k, sizeof here);
            std::memcpy(&next, flag + k + 1, sizeof next);
            const uint64_t difference = here ^ next;
            if (!((difference - kOnes) & ~difference & kHighs)) {
                k += 7;
                continue;
            }
        }
        if (flag[k] == flag[k + 1]) {
            if (found == room)
                return false;
            repeats[found++] = ptrdiff_t(first + k) - 1;
        }
    }
    return true;
}

// For records first .. first + count - 1 of a sequence of imager flags, the place of the nearest record
// before and after each that comes from the other imager (-1: none), found from the block's own ends.
void OtherImagerNeighbours(const uint8_t* second, size_t n, size_t first, size_t count, int32_t* before,
                           int32_t* after)
{
    ptrdiff_t k = ptrdiff_t(first) - 1;
    while (k >= 0 && second[k] == second[first])
        --k;
    int32_t carried = int32_t(k);
    for (size_t b = 0; b < count; ++b) {
        const size_t j = first + b;
        if (b > 0)
            carried = second[j - 1] != second[j] ? int32_t(j - 1) : carried;
        before[b] = carried;
    }
    const size_t last = first + count - 1;
    size_t l = last + 1;
    while (l < n && second[l] == second[last])
        ++l;
    carried = l < n ? int32_t(l) : -1;
    for (size_t b = count; b-- > 0;) {
        const size_t j = first + b;
        if (b + 1 < count)
            carried = second[j + 1] != second[j] ? int32_t(j + 1) : carried;
        after[b] = carried;
    }
}

// The learning walk over a merged sequence of records: for each record N between a record P and a record R
// of the other imager, the half-gap towards the straight line P-R, signed for N's imager, when P is close
// and the move short; `target(n, g)` receives each such record and its gap. Records are reached through
// their place in the sequence.
template <class Tag, class X, class Y, class Target>
void WalkLearningTargets(size_t count, Tag tag, X x, Y y, double sU, double sV, double widthMaxSq,
                         double depthMaxSq, Target target)
{
    size_t next = 0, P = 0, N = 0, R = 0;
    int state = 1;
    for (;;) {
        if (state == 4) {
            const double dx = x(N) - x(P), dy = y(N) - y(P);
            const double height = y(N) - sV;
            if (widthMaxSq > dx * dx + dy * dy && height != 0) {
                double g = HalfGap(x(P), y(P), x(N), y(N), x(R), y(R), sU, sV);
                if (tag(N) != 1)
                    g = -g;
                const double dU = (x(N) - sU) * g / height;
                if (depthMaxSq > dU * dU + g * g)
                    target(N, g);
            }
            P = N;
            N = R;
            state = 3;
            continue;
        }
        if (next >= count)
            break;
        const size_t record = next++;
        if (state == 1) {
            P = record;
            state = 2;
        } else if (state == 2) {
            N = record;
            if (tag(N) != tag(P))
                state = 3;
            else
                P = N;
        } else {
            R = record;
            if (tag(R) != tag(N)) {
                state = 4;
            } else {
                P = R;
                state = 2;
            }
        }
    }
}

} // namespace

void CQD_Calibration::CollectLearningTargets(const CQD_ListDeltaUV& A, const CQD_ListDeltaUV& B,
                                             CQD_ListDeltaUV& T) const
{
    std::vector<CQD_DeltaUV>& M = m_Scratch->mergedRecords;
    Merge(A, B, m_SourceLaserU, m_SourceLaserV, M, nullptr);
    T.RemoveAll();
    WalkLearningTargets(
        M.size(), [&M](size_t k) { return M[k].point.tag; }, [&M](size_t k) { return M[k].point.x; },
        [&M](size_t k) { return M[k].point.y; }, m_SourceLaserU, m_SourceLaserV, m_WidthMaxSq, m_DepthMaxSq,
        [&M, &T](size_t k, double g) {
            CQD_DeltaUV target = M[k];
            target.dV = g;
            T.Add(target);
        });
}

namespace {

// The targets a learning pass takes: every `step`-th from a drawn start (the draw is the pass's only one).
struct LearningSample {
    int64_t step, next;

    explicit LearningSample(int32_t pointFilter)
    {
        // A step below 1 would never advance.
        step = pointFilter > 1 ? pointFilter : 1;
        const double r = CalRand();
        next = int64_t((step - 1) * (r / 32767) + 1);
    }
};

// One target's lesson: the error between its half-gap dV and the correction its cell gives so far, spread
// over the cell's four nodes by their weights, each a running mean of at most `qFactorMax` lessons.
void LearnFromTarget(const Imageur& im, int32_t qFactorMax, double sourceU, double sourceV, double x, double y,
                     double dV, int32_t quad)
{
    // A record whose cell is not one of imager 1's cannot teach anything.
    if (!im.Quadri1 || quad < 1 || quad > im.NbQuadri)
        return;
    const Quadri& q = im.Quadri1[quad - 1];
    if (!HasAllNodes(q))
        return;
    double dU, learned;
    Correction(q, x, y, 1, sourceU, sourceV, dU, learned);
    const double e = dV - learned;
    double w[4];
    NodeWeights(q, x, y, w);
    for (int k = 0; k < 4; ++k) {
        Noeud& node = *q.pNode[k];
        if (node.Q < qFactorMax)
            node.Q = node.Q + 1;
        // A node without weight (a cap of 0) learns nothing rather than dividing by zero.
        if (node.Q > 0)
            node.ev = node.ev + w[k] * e / node.Q;
    }
}

} // namespace

void CQD_Calibration::LearnNodeCorrections(const CQD_ListDeltaUV& T)
{
    const LearningSample sample(m_PointFilter);
    for (int64_t i = sample.next; i < int64_t(T.GetSize()); i += sample.step) {
        const CQD_DeltaUV& record = T[size_t(i)];
        LearnFromTarget(m_Imageur1, m_QFactorMax, m_SourceLaserU, m_SourceLaserV, record.point.x, record.point.y,
                        record.dV, record.quad);
    }
}

namespace {

// Whether a record of cell `quad` can take a learned correction: the cell is one of imager 1's and has all
// its nodes; `trained` is the largest weight of those nodes.
const Quadri* LearnedCell(const Imageur& im, int32_t quad)
{
    if (!im.Quadri1 || quad < 1 || quad > im.NbQuadri || !HasAllNodes(im.Quadri1[quad - 1]))
        return nullptr;
    return &im.Quadri1[quad - 1];
}

double Trained(const Quadri& q)
{
    return std::max({q.pNode[0]->Q, q.pNode[1]->Q, q.pNode[2]->Q, q.pNode[3]->Q});
}

} // namespace

void CQD_Calibration::FuseImagers(const CQD_ListDeltaUV& A, const CQD_ListDeltaUV& B, CQD_ListDeltaUV& F,
                                  bool trainedOnly) const
{
    LineScratch& s = *m_Scratch;
    std::vector<CQD_DeltaUV>& M = s.mergedRecords;
    std::vector<double>& key = s.recordKeys;
    Merge(A, B, m_SourceLaserU, m_SourceLaserV, M, &key);
    const size_t n = M.size();
    int32_t* order = Room(s.recordOrder, n);
    DescendingOrder(key.data(), n, order, [&M](size_t i) { return M[i].point.tag != M[0].point.tag; }, s.orderRuns);
    int32_t* before = Room(s.recordBefore, n);
    int32_t* after = Room(s.recordAfter, n);
    OtherImagerNeighbours(n, [&](size_t j) { return M[size_t(order[j])].point.tag; }, before, after);

    F.SetSize(n);
    size_t kept = 0;
    auto add = [&F, &kept](const CQD_DeltaUV& record) { F[kept++] = record; };
    const Imageur& im = m_Imageur1;
    for (size_t j = 0; j < n; ++j) {
        const CQD_DeltaUV& record = M[size_t(order[j])];
        const double height = record.point.y - m_SourceLaserV;
        if (before[j] >= 0 && after[j] >= 0 && height != 0) {
            const CQD_Point& h = M[size_t(order[size_t(before[j])])].point;
            const CQD_Point& v = M[size_t(order[size_t(after[j])])].point;
            const double dx = h.x - v.x, dy = h.y - v.y;
            if (m_WidthMaxSq > dx * dx + dy * dy) {
                const double dV = HalfGap(h, record.point, v, m_SourceLaserU, m_SourceLaserV);
                const double dU = (record.point.x - m_SourceLaserU) * dV / height;
                if (m_DepthMaxSq > dU * dU + dV * dV) {
                    add(record);
                    F[kept - 1].point.x += dU;
                    F[kept - 1].point.y += dV;
                    continue;
                }
            }
        }
        // Without a learned cell the record can only pass unmoved, and only when every record must.
        const Quadri* q = LearnedCell(im, record.quad);
        if (!q) {
            if (!trainedOnly)
                add(record);
            continue;
        }
        if (!trainedOnly || Trained(*q) >= 100) {
            double dU, dV;
            NodeCorrection(record.point, *q, record.point.tag, dU, dV);
            add(record);
            F[kept - 1].point.x += dU;
            F[kept - 1].point.y += dV;
        }
    }
    F.SetSize(kept);
}

namespace {

// Both imagers' line entries in one sequence by their slope keys, taking imager 1's (entries before
// `firstCount`) while imager 2's key is greater; `put(j)` receives each entry in merged order.
// `block(a, b)` may take several steps at once before each step (it advances a and b past what it put and
// says whether it did); by default it never does.
template <class Put, class Block>
void MergeByKey(const double* key, size_t firstCount, size_t n, Put put, Block block)
{
    size_t a = 0, b = firstCount;
    // A branch rather than a choice of index: the imagers mostly take turns, which the processor foresees,
    // where a chosen index would chain every step to the comparison before it.
    while (a < firstCount && b < n) {
        if (block(a, b))
            continue;
        if (key[b] > key[a])
            put(a++);
        else
            put(b++);
    }
    for (; a < firstCount; ++a)
        put(a);
    for (; b < n; ++b)
        put(b);
}

template <class Put>
void MergeByKey(const double* key, size_t firstCount, size_t n, Put put)
{
    MergeByKey(key, firstCount, n, put, [](size_t&, size_t&) { return false; });
}

// Whether each record of the merged sequence comes from imager 2, by its input place.
QUENDA_KERNEL_BODY void ImagerTwoFlagsBody(size_t n, const int32_t* __restrict at, int64_t imagerTwoFrom,
                                           uint8_t* __restrict second)
{
    for (size_t k = 0; k < n; ++k)
        second[k] = at[k] >= imagerTwoFrom;
}

#if QUENDA_HAS_AVX2_KERNELS
// ImagerTwoFlagsBody 32 records at a time, the places compared as the 32-bit words they are.
QUENDA_KERNEL_AVX2 void ImagerTwoFlagsAvx2(size_t n, const int32_t* at, int64_t imagerTwoFrom, uint8_t* second)
{
    size_t k = 0;
    if (imagerTwoFrom > INT32_MIN && imagerTwoFrom <= INT32_MAX) {
        // at >= from exactly when at > from - 1, which fits a word here.
        const __m256i below = _mm256_set1_epi32(int32_t(imagerTwoFrom - 1));
        const __m256i one = _mm256_set1_epi8(1);
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        for (; k + 32 <= n; k += 32) {
            __m256i words[4];
            for (int q = 0; q < 4; ++q)
                words[q] = _mm256_cmpgt_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + k + 8 * size_t(q))), below);
            // Saturating packs keep each all-ones or zero; they interleave the halves, which `order` undoes.
            const __m256i halves = _mm256_packs_epi16(_mm256_packs_epi32(words[0], words[1]),
                                                      _mm256_packs_epi32(words[2], words[3]));
            const __m256i flags = _mm256_and_si256(_mm256_permutevar8x32_epi32(halves, order), one);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(second + k), flags);
        }
    }
    ImagerTwoFlagsBody(n - k, at + k, imagerTwoFrom, second + k);
}
#endif

void ImagerTwoFlags(size_t n, const int32_t* at, int64_t imagerTwoFrom, uint8_t* second)
{
#if QUENDA_HAS_AVX2_KERNELS
    if (UseAvx2Kernels())
        return ImagerTwoFlagsAvx2(n, at, imagerTwoFrom, second);
#endif
    ImagerTwoFlagsBody(n, at, imagerTwoFrom, second);
}

// False where keys[0 .. n) plainly do not rise: one key every 32 places (and the last) against the next
// such. Keys that turn over a stretch of points fail it; a line that passes may still not rise, which the
// merge itself finds.
bool RisesAtSteps(const double* key, size_t n)
{
    constexpr size_t kStep = 32;
    for (size_t k = 0; k + 1 < n; k += kStep)
        if (!(key[k] < key[std::min(k + kStep, n - 1)]))
            return false;
    return true;
}

} // namespace

namespace {

#if QUENDA_HAS_AVX2_KERNELS
// Pairs looked at at once where the imagers take turns.
constexpr size_t kTurnBlock = 16;

// How MergeByKey goes on from entries ka[0] of imager 1 and kb[0] of imager 2 through the next kTurnBlock
// pairs when the imagers take turns all through them: 1 imager 1's entry first each time, 2 imager 2's, 0
// when they do not take turns (each step's own comparison, taken for the whole block at once). `strict`:
// the keys rise strictly through the block. Reads ka[0 .. kTurnBlock] and kb[0 .. kTurnBlock].
QUENDA_KERNEL_AVX2 int BlockTurnsAvx2(const double* ka, const double* kb, bool& strict)
{
    int aFirst = 15, bFirst = 15, aStrict = 15, bStrict = 15;
    for (size_t i = 0; i < kTurnBlock; i += 4) {
        const __m256d a0 = _mm256_loadu_pd(ka + i), a1 = _mm256_loadu_pd(ka + i + 1);
        const __m256d b0 = _mm256_loadu_pd(kb + i), b1 = _mm256_loadu_pd(kb + i + 1);
        const __m256d bAbove = _mm256_cmp_pd(b0, a0, _CMP_GT_OQ);      // imager 1's entry taken first
        const __m256d bAboveNext = _mm256_cmp_pd(b0, a1, _CMP_GT_OQ);  // ... and again before imager 2's
        const __m256d nextAbove = _mm256_cmp_pd(b1, a0, _CMP_GT_OQ);   // imager 2's next after imager 1's
        aFirst &= _mm256_movemask_pd(_mm256_andnot_pd(bAboveNext, bAbove));
        bFirst &= _mm256_movemask_pd(_mm256_andnot_pd(bAbove, nextAbove));
        aStrict &= _mm256_movemask_pd(_mm256_cmp_pd(a1, b0, _CMP_GT_OQ));
        bStrict &= _mm256_movemask_pd(_mm256_cmp_pd(b0, a0, _CMP_LT_OQ));
    }
    if (aFirst == 15) {
        strict = aStrict == 15;
        return 1;
    }
    if (bFirst == 15) {
        strict = bStrict == 15;
        return 2;
    }
    return 0;
}
#endif

} // namespace

void CQD_Calibration::MergeLine(size_t firstCount, bool forLearning)
{
    LineScratch& s = *m_Scratch;
    const LineColumns& line = s.line;
    const size_t n = line.size;
    const double* x = line.x.data();
    const double* y = line.y.data();
    const int32_t* at = line.at.data();
    double* key = Room(s.keys, n);
    SlopeKeys(n, x, y, m_SourceLaserU, m_SourceLaserV, key);
    MergedLine& m = s.mergedLine;
    double* mx = Room(m.x, n + 2) + 1;
    double* my = Room(m.y, n + 2) + 1;
    int32_t* mat = Room(m.at, n);
    // With a spare place either side too, marked as neither imager's.
    uint8_t* second = Room(m.second, n + 2) + 1;
    second[-1] = second[n] = kNoImager;
    m.firstCount = firstCount;
    // The merged keys rise all along only where each imager's do: otherwise fusion sorts from the line as it
    // is, and only the learning pass wants the merged sequence.
    if (!forLearning && !(RisesAtSteps(key, firstCount) && RisesAtSteps(key + firstCount, n - firstCount))) {
        m.descending = false;
        return;
    }
    // Both imagers' points in one sequence, laid out from the last place to the first: fusion wants them in
    // descending key order, which they most often are when read backwards (the merged keys rise all along).
    // Coordinates sit one place in (fusion reads a spare place either side). Only what every later step
    // reads is written here; a sort, when one is needed, starts from the line's own columns.
    bool rising = true;
    double previous = 0;
    size_t place = n;  // the next place to fill, from the end
    auto put = [&](size_t j) {
        --place;
        const double k = key[j];
        rising = rising && (place + 1 == n || k > previous);
        previous = k;
        mx[place] = x[j];
        my[place] = y[j];
        mat[place] = at[j];
    };
#if QUENDA_HAS_AVX2_KERNELS
    if (UseAvx2Kernels()) {
        // MergeByKey, a block of pairs at a time where the imagers take turns through it (as they do where
        // both see the trace): the block's comparisons are made at once and its records laid out without a
        // step waiting on the one before. Elsewhere one step at a time, looking again a block later.
        size_t stepsBeforeLooking = 0;
        MergeByKey(key, firstCount, n, put, [&](size_t& a, size_t& b) {
            if (stepsBeforeLooking > 0) {
                --stepsBeforeLooking;
                return false;
            }
            bool strict = false;
            const int turns = a + kTurnBlock < firstCount && b + kTurnBlock < n
                                  ? BlockTurnsAvx2(key + a, key + b, strict)
                                  : 0;
            if (turns == 0) {
                stepsBeforeLooking = kTurnBlock - 1;
                return false;
            }
            const size_t first = turns == 1 ? a : b, then = turns == 1 ? b : a;
            rising = rising && (place == n || key[first] > previous) && strict;
            for (size_t i = 0; i < kTurnBlock; ++i) {
                const size_t j = first + i, k = then + i;
                place -= 2;
                mx[place + 1] = x[j], my[place + 1] = y[j], mat[place + 1] = at[j];
                mx[place] = x[k], my[place] = y[k], mat[place] = at[k];
            }
            previous = key[then + kTurnBlock - 1];
            a += kTurnBlock;
            b += kTurnBlock;
            return true;
        });
    } else
#endif
    {
        MergeByKey(key, firstCount, n, put);
    }
    ImagerTwoFlags(n, mat, line.imagerTwoFrom, second);
    m.descending = rising;
}

// CollectLearningTargets and LearnNodeCorrections on the line's columns, over the merged sequence. The walk
// reads no node, so each target the sample takes is learnt from as soon as the walk finds it, in the same
// order as from the collected list.
void CQD_Calibration::LearnFromLine()
{
    LineScratch& s = *m_Scratch;
    const MergedLine& m = s.mergedLine;
    const size_t n = s.line.size;
    // The k-th record of the merged sequence, which MergeLine laid out backwards: at place n - 1 - k, its
    // coordinates and flag one further in.
    const double* mx = m.x.data();
    const double* my = m.y.data();
    const uint8_t* second = m.second.data();
    const int32_t* mat = m.at.data();
    auto tag = [second, n](size_t k) { return second[n - k] ? 2 : 1; };
    LearningSample sample(m_PointFilter);
    int64_t found = 0;
    WalkLearningTargets(
        n, tag, [mx, n](size_t k) { return mx[n - k]; }, [my, n](size_t k) { return my[n - k]; },
        m_SourceLaserU, m_SourceLaserV, m_WidthMaxSq, m_DepthMaxSq, [&](size_t k, double g) {
            if (found++ != sample.next)
                return;
            sample.next += sample.step;
            const uint8_t quad = s.pixels.cell[size_t(mat[n - 1 - k])];
            LearnFromTarget(m_Imageur1, m_QFactorMax, m_SourceLaserU, m_SourceLaserV, mx[n - k], my[n - k], g,
                            quad);
        });
}

// FuseImagers with trained-only set, on the line's columns: the same merge, order and moves, record for record.
void CQD_Calibration::FuseLine()
{
    LineScratch& s = *m_Scratch;
    LineColumns& line = s.line;
    MergedLine& m = s.mergedLine;
    const size_t n = line.size;
    const double sU = m_SourceLaserU, sV = m_SourceLaserV;

    // The records in descending key order: the merged sequence as MergeLine laid it out, or, when its keys
    // do not rise all along, in the fixed-gap Shell sort's order of the merged sequence.
    double* ox = m.x.data();
    double* oy = m.y.data();
    int32_t* oat = m.at.data();
    uint8_t* second = m.second.data() + 1;
    if (!m.descending) {
        // Distinct keys have one descending order whatever sequence they come in: sorted from the line's own
        // (each imager's points in line order, which form long runs). Only between equal keys (or a NaN) does
        // the merged sequence decide, forwards, through the fixed-gap Shell sort's order.
        const double* key = s.keys.data();
        KeyedEntry* items = Room(s.orderRuns.items, n);
        const double* x = line.x.data();
        const double* y = line.y.data();
        const int32_t* at = line.at.data();
        size_t placed = 0;
        // The columns' places by value: the merge's stores then cannot be taken to move them. The imager
        // flags follow from the input places afterwards, in a pass of their own.
        auto place = [ox, oy, oat, x, y, at, &placed](int32_t r) {
            ox[placed + 1] = x[r];
            oy[placed + 1] = y[r];
            oat[placed] = at[r];
            ++placed;
        };
        // Laid out as the sort's last merge hands the records over. Equal keys (and NaNs, which compare with
        // nothing) show as a key that is not below the one before; the first is measured against infinity,
        // so a line whose first key is infinite takes the Shell sort too, which orders distinct keys alike.
        bool strict = true;
        double previous = std::numeric_limits<double>::infinity();
        MergeTwoRuns(SortKeysIntoTwoRuns(key, n, items, Room(s.orderRuns.spare, n), s.orderRuns.runs),
                     [&](const KeyedEntry& e) {
                         strict &= previous > e.key;
                         previous = e.key;
                         place(e.entry);
                     });
        if (!strict) {
            double* forwardKey = Room(m.key, n);
            int32_t* forwardEntry = Room(m.entry, n);
            size_t k = 0;
            MergeByKey(key, m.firstCount, n, [&](size_t j) {
                forwardKey[k] = key[j];
                forwardEntry[k++] = int32_t(j);
            });
            int32_t* order = Room(s.order, n);
            ShellSortDescending(forwardKey, order, n);
            placed = 0;
            for (size_t j = 0; j < n; ++j)
                place(forwardEntry[order[j]]);
        }
        ImagerTwoFlags(n, oat, line.imagerTwoFrom, second);
    }
    // The places either side: read only for records that have no neighbour there, and so are refused.
    ox[0] = ox[n + 1] = 0;
    oy[0] = oy[n + 1] = 0;

    // Which cells give a learned correction (those of imager 1 with all nodes, one of them trained): asked
    // only of the cells that records refused by the moves lie in, once a cell for the line (cell numbers
    // are bytes; -1: not asked yet). Most lines refuse few records in few cells.
    // A cell that gives one has its terms copied out when first asked.
    const Imageur& im = m_Imageur1;
    int8_t trained[256];
    std::memset(trained, -1, sizeof trained);
    CellTerms terms[256];
    auto givesCorrection = [&](uint8_t quad) {
        if (trained[quad] < 0) {
            const Quadri* q = LearnedCell(im, quad);
            trained[quad] = q && Trained(*q) >= 100;
            if (trained[quad])
                terms[quad] = TermsOf(*q);
        }
        return trained[quad] != 0;
    };

    // The records in blocks small enough to stay in the first-level cache: the half-gap moves computed for
    // the whole block at once, written where the block's records go, then the records kept packed. Where
    // the imagers alternate through a block, each record's nearest other-imager records are its two
    // neighbours in the order and the moves read the ordered columns as they are; otherwise the nearest
    // other-imager records are looked up and each record's outer points gathered (a record without both
    // measures against itself, and is refused).
    constexpr size_t kBlock = 256;
    double* gathered = Room(s.gathered, 4 * kBlock);
    int64_t* both = Room(s.both, kBlock);
    int64_t* moved = Room(s.moved, kBlock);
    int32_t* before = Room(s.previousOther, kBlock);
    int32_t* after = Room(s.nextOther, kBlock);
    // At most this many places in a block where the imagers do not take turns, for the shortcut.
    constexpr size_t kFewRepeats = 16;
    ptrdiff_t repeats[kFewRepeats];
    struct Fix {
        ptrdiff_t j, before, after;  // a record and its nearest other-imager records (-1: none)
    } fixes[2 * kFewRepeats];
    double* fx = Room(s.spare.x, n);
    double* fy = Room(s.spare.y, n);
    int32_t* fat = Room(s.spare.at, n);
    const uint8_t* cell = s.pixels.cell.data();
    size_t kept = 0;
    // `both` holds all bits set in each of its places, as most blocks want it (filled again only after a
    // block wrote other values).
    bool bothAll = false;
    for (size_t first = 0; first < n; first += kBlock) {
        const size_t count = std::min(kBlock, n - first);
        const double *px = ox + first, *py = oy + first;
        const double *rx = ox + first + 2, *ry = oy + first + 2;
        // Where the imagers take turns but for a few records, the block is measured as if they took turns
        // all through, and those few records again from their own nearest other-imager records.
        size_t repeatCount = 0;
        const bool fewRepeats =
            TakeTurns(second + first, count) || RepeatsIn(second, first, count, repeats, kFewRepeats, repeatCount);
        size_t fixCount = 0;
        for (size_t r = 0; fewRepeats && r < repeatCount; ++r) {
            for (const ptrdiff_t j : {repeats[r], repeats[r] + 1}) {
                const bool inBlock = j >= ptrdiff_t(first) && j < ptrdiff_t(first + count);
                if (!inBlock || (fixCount > 0 && fixes[fixCount - 1].j == j))
                    continue;
                ptrdiff_t h = j - 1;
                while (h >= 0 && second[h] == second[j] && j - h <= ptrdiff_t(kBlock))
                    --h;
                ptrdiff_t v = j + 1;
                while (v < ptrdiff_t(n) && second[v] == second[j] && v - j <= ptrdiff_t(kBlock))
                    ++v;
                fixes[fixCount++] = {j, h, v < ptrdiff_t(n) ? v : -1};
            }
        }
        // Beside a same-imager stretch longer than a block, the whole block takes the look-up path.
        bool farNeighbours = false;
        for (size_t f = 0; f < fixCount; ++f)
            farNeighbours = farNeighbours || fixes[f].j - fixes[f].before > ptrdiff_t(kBlock) ||
                            (fixes[f].after >= 0 && fixes[f].after - fixes[f].j > ptrdiff_t(kBlock));
        if (fewRepeats && !farNeighbours) {
            // Only the line's first and last records lack a neighbour.
            if (first == 0 || first + count == n) {
                std::fill(both, both + count, int64_t(-1));
                if (first == 0)
                    both[0] = 0;
                if (first + count == n)
                    both[count - 1] = 0;
                bothAll = false;
            } else if (!bothAll) {
                std::fill(both, both + kBlock, int64_t(-1));
                bothAll = true;
            }
        } else {
            bothAll = false;
            OtherImagerNeighbours(second, n, first, count, before, after);
            for (size_t b = 0; b < count; ++b) {
                const size_t j = first + b;
                const bool hasBoth = (before[b] >= 0) & (after[b] >= 0);
                const size_t h = hasBoth ? size_t(before[b]) : j;
                const size_t v = hasBoth ? size_t(after[b]) : j;
                gathered[b] = ox[h + 1], gathered[kBlock + b] = oy[h + 1];
                gathered[2 * kBlock + b] = ox[v + 1], gathered[3 * kBlock + b] = oy[v + 1];
                both[b] = hasBoth ? -1 : 0;
            }
            px = gathered, py = gathered + kBlock;
            rx = gathered + 2 * kBlock, ry = gathered + 3 * kBlock;
        }
        // The moved points land at the block's own places of the output, so that a block whose records all
        // move needs nothing more than their input places.
        MoveByHalfGaps(count, px, py, ox + first + 1, oy + first + 1, rx, ry, both, sU, sV, m_WidthMaxSq,
                       m_DepthMaxSq, fx + kept, fy + kept, moved);
        for (size_t f = 0; fewRepeats && !farNeighbours && f < fixCount; ++f) {
            // The same move, one record at a time: a record without both measures against itself.
            const Fix& fix = fixes[f];
            const size_t b = size_t(fix.j) - first;
            const bool hasBoth = fix.before >= 0 && fix.after >= 0;
            const size_t h = hasBoth ? size_t(fix.before) : size_t(fix.j);
            const size_t v = hasBoth ? size_t(fix.after) : size_t(fix.j);
            const int64_t hasThem = hasBoth ? -1 : 0;
            MoveByHalfGaps(1, ox + h + 1, oy + h + 1, ox + fix.j + 1, oy + fix.j + 1, ox + v + 1, oy + v + 1, &hasThem,
                           sU, sV, m_WidthMaxSq, m_DepthMaxSq, fx + kept + b, fy + kept + b, moved + b);
        }
        // Moves are all bits set or none: their AND over the block is a reduction the compiler vectorises.
        int64_t everyMove = -1;
        for (size_t b = 0; b < count; ++b)
            everyMove &= moved[b];
        if (everyMove != 0) {
            std::copy(oat + first, oat + first + count, fat + kept);
            kept += count;
            continue;
        }
        // Packed in place: no record is written past its own place.
        size_t w = kept;
        for (size_t b = 0; b < count; ++b) {
            const size_t j = first + b;
            if (moved[b]) {
                fx[w] = fx[kept + b];
                fy[w] = fy[kept + b];
                fat[w++] = oat[j];
                continue;
            }
            const uint8_t quad = cell[size_t(oat[j])];
            if (givesCorrection(quad)) {
                double dU, dV;
                Correction(terms[quad], ox[j + 1], oy[j + 1], second[j] ? 2 : 1, sU, sV, dU, dV);
                fx[w] = ox[j + 1] + dU;
                fy[w] = oy[j + 1] + dV;
                fat[w++] = oat[j];
            }
        }
        kept = w;
    }
    std::swap(line.x, s.spare.x);
    std::swap(line.y, s.spare.y);
    std::swap(line.at, s.spare.at);
    line.size = kept;
}
