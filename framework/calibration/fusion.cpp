// Two-imager fusion: half-gap moves along the laser rays, and the node corrections learned from them.
#include "framework/calibration/calibration.h"

#include "framework/calibration/calibration_random.h"
#include "framework/calibration/line_kernels.h"
#include "framework/calibration/line_scratch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The cell-local coordinates of a laser-plane point and the weights of the cell's four nodes.
void NodeWeights(const Quadri& q, double U, double V, double w[4])
{
    const double s = q.s1 + q.s2 * U * V + q.s3 * U + q.s4 * V;
    const double t = q.t1 + q.t2 * U * V + q.t3 * U + q.t4 * V;
    w[0] = t * (1 - s);
    w[1] = s * t;
    w[2] = s * (1 - t);
    w[3] = (1 - s) * (1 - t);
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

// The learned V correction at (U, V) of a cell whose four nodes exist, and the U move that keeps the
// point on its ray.
inline void Correction(const Quadri& q, double U, double V, int sign, double sourceU, double sourceV, double& dU,
                       double& dV)
{
    double w[4];
    NodeWeights(q, U, V, w);
    double sum = 0;
    for (int k = 0; k < 4; ++k)
        sum += q.pNode[k] ? w[k] * q.pNode[k]->ev : 0;
    dV = sign == 1 ? sum : -sum;
    // The moved point stays on its ray; a point level with the source has no ray to follow.
    const double height = V - sourceV;
    dU = height != 0 ? (U - sourceU) * dV / height : 0;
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
// one such order, found the cheap way; with equal keys the Shell sort's own order decides, so it runs as is.
void DescendingOrder(const double* key, size_t n, int32_t* order)
{
    size_t rising = 1, falling = 1;
    while (rising < n && key[rising - 1] < key[rising])
        ++rising;
    if (rising >= n) {
        for (size_t i = 0; i < n; ++i)
            order[i] = int32_t(n - 1 - i);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        order[i] = int32_t(i);
    while (falling < n && key[falling - 1] > key[falling])
        ++falling;
    if (falling >= n)
        return;
    std::sort(order, order + n, [key](int32_t x, int32_t y) { return key[x] > key[y]; });
    bool ties = false;
    for (size_t i = 1; i < n && !ties; ++i)
        ties = !(key[order[i - 1]] > key[order[i]]);
    if (ties)
        ShellSortDescending(key, order, n);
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

void CQD_Calibration::LearnNodeCorrections(const CQD_ListDeltaUV& T)
{
    // A step below 1 would never advance.
    const int64_t step = m_PointFilter > 1 ? m_PointFilter : 1;
    const double r = CalRand();
    int64_t i = int64_t((step - 1) * (r / 32767) + 1);
    const Imageur& im = m_Imageur1;
    for (; i < int64_t(T.GetSize()); i += step) {
        const CQD_DeltaUV& record = T[size_t(i)];
        // A record whose cell is not one of imager 1's cannot teach anything.
        if (!im.Quadri1 || record.quad < 1 || record.quad > im.NbQuadri)
            continue;
        const Quadri& q = im.Quadri1[record.quad - 1];
        if (!HasAllNodes(q))
            continue;
        double dU, dV;
        NodeCorrection(record.point, q, 1, dU, dV);
        const double e = record.dV - dV;
        double w[4];
        NodeWeights(q, record.point.x, record.point.y, w);
        for (int k = 0; k < 4; ++k) {
            Noeud& node = *q.pNode[k];
            if (node.Q < m_QFactorMax)
                node.Q = node.Q + 1;
            // A node without weight (a cap of 0) learns nothing rather than dividing by zero.
            if (node.Q > 0)
                node.ev = node.ev + w[k] * e / node.Q;
        }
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
    DescendingOrder(key.data(), n, order);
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

void CQD_Calibration::MergeLine(size_t firstCount)
{
    LineScratch& s = *m_Scratch;
    const LineColumns& line = s.line;
    const size_t n = line.size;
    double* key = Room(s.keys, n);
    SlopeKeys(n, line.x.data(), line.y.data(), m_SourceLaserU, m_SourceLaserV, key);
    // Both imagers' points in one sequence, taking imager 1's while imager 2's key is greater.
    int32_t* merged = Room(s.merged, n);
    double* mergedKey = Room(s.mergedKeys, n);
    size_t w = 0, a = 0, b = firstCount;
    while (a < firstCount && b < n) {
        const size_t j = key[b] > key[a] ? a++ : b++;
        merged[w] = int32_t(j);
        mergedKey[w++] = key[j];
    }
    for (; a < firstCount; ++a, ++w)
        merged[w] = int32_t(a), mergedKey[w] = key[a];
    for (; b < n; ++b, ++w)
        merged[w] = int32_t(b), mergedKey[w] = key[b];
}

// CollectLearningTargets and LearnNodeCorrections on the line's columns, over the merged sequence.
void CQD_Calibration::LearnFromLine(size_t firstCount)
{
    LineScratch& s = *m_Scratch;
    const LineColumns& line = s.line;
    const double* x = line.x.data();
    const double* y = line.y.data();
    const int32_t* merged = s.merged.data();
    auto tag = [&](size_t k) { return size_t(merged[k]) >= firstCount ? 2 : 1; };
    CQD_ListDeltaUV& T = s.targets;
    T.RemoveAll();
    WalkLearningTargets(
        line.size, tag, [&](size_t k) { return x[merged[k]]; }, [&](size_t k) { return y[merged[k]]; },
        m_SourceLaserU, m_SourceLaserV, m_WidthMaxSq, m_DepthMaxSq, [&](size_t k, double g) {
            const size_t r = size_t(merged[k]);
            const size_t place = size_t(line.at[r]);
            T.Add(CQD_DeltaUV(x[r], y[r], s.pixels.w[place], uint8_t(tag(k)), g, s.pixels.cell[place]));
        });
    LearnNodeCorrections(T);
}

// FuseImagers with trained-only set, on the line's columns: the same merge, order and moves, record for record.
void CQD_Calibration::FuseLine(size_t firstCount)
{
    LineScratch& s = *m_Scratch;
    LineColumns& line = s.line;
    const size_t n = line.size;
    const double* x = line.x.data();
    const double* y = line.y.data();
    const int32_t* at = line.at.data();
    const double sU = m_SourceLaserU, sV = m_SourceLaserV;

    // The merged sequence of MergeLine.
    const int32_t* merged = s.merged.data();
    const double* mergedKey = s.mergedKeys.data();
    int32_t* order = Room(s.order, n);
    DescendingOrder(mergedKey, n, order);
    // From here on, `order` names line entries directly. With it, the nearest records before and after
    // each one that come from the other imager, as line entries (-1: none).
    uint8_t* tag = Room(s.keep, n);
    int32_t* before = Room(s.previousOther, n);
    int32_t* after = Room(s.nextOther, n);
    int32_t carried = -1;
    for (size_t j = 0; j < n; ++j) {
        order[j] = merged[order[j]];
        tag[j] = size_t(order[j]) >= firstCount;
        if (j > 0)
            carried = tag[j - 1] != tag[j] ? order[j - 1] : carried;
        before[j] = carried;
    }
    carried = -1;
    for (size_t j = n; j-- > 0;) {
        if (j + 1 < n)
            carried = tag[j + 1] != tag[j] ? order[j + 1] : carried;
        after[j] = carried;
    }

    // Which cells give a learned correction (those of imager 1 with all nodes, one of them trained),
    // decided once for the line: cell numbers are bytes.
    const Imageur& im = m_Imageur1;
    bool trained[256] = {};
    for (int32_t quad = 1; quad < 256; ++quad) {
        const Quadri* q = LearnedCell(im, quad);
        trained[quad] = q && Trained(*q) >= 100;
    }

    // The records in blocks small enough to stay in the first-level cache: each record's three points
    // gathered (a record without both neighbours measures against itself, and is refused), the half-gap
    // moves computed for the whole block at once, then the records written out.
    constexpr size_t kBlock = 256;
    double* gathered = Room(s.gathered, 6 * kBlock);
    int64_t* both = Room(s.both, kBlock);
    double* movedX = Room(s.movedX, kBlock);
    double* movedY = Room(s.movedY, kBlock);
    int64_t* moved = Room(s.moved, kBlock);
    double* fx = Room(s.spare.x, n);
    double* fy = Room(s.spare.y, n);
    int32_t* fat = Room(s.spare.at, n);
    const uint8_t* cell = s.pixels.cell.data();
    size_t kept = 0;
    for (size_t first = 0; first < n; first += kBlock) {
        const size_t count = std::min(kBlock, n - first);
        for (size_t b = 0; b < count; ++b) {
            const size_t j = first + b;
            const bool hasBoth = (before[j] >= 0) & (after[j] >= 0);
            const size_t r = size_t(order[j]);
            const size_t h = hasBoth ? size_t(before[j]) : r;
            const size_t v = hasBoth ? size_t(after[j]) : r;
            gathered[b] = x[h], gathered[kBlock + b] = y[h];
            gathered[2 * kBlock + b] = x[r], gathered[3 * kBlock + b] = y[r];
            gathered[4 * kBlock + b] = x[v], gathered[5 * kBlock + b] = y[v];
            both[b] = hasBoth ? -1 : 0;
        }
        MoveByHalfGaps(count, gathered, gathered + kBlock, gathered + 2 * kBlock, gathered + 3 * kBlock,
                       gathered + 4 * kBlock, gathered + 5 * kBlock, both, sU, sV, m_WidthMaxSq, m_DepthMaxSq,
                       movedX, movedY, moved);
        for (size_t b = 0; b < count; ++b) {
            const size_t r = size_t(order[first + b]);
            // Written in any case and kept when moved, so that only learned corrections branch.
            fx[kept] = movedX[b];
            fy[kept] = movedY[b];
            fat[kept] = at[r];
            const bool take = moved[b] != 0;
            kept += take;
            const uint8_t quad = cell[size_t(at[r])];
            if (!take && trained[quad]) {
                double dU, dV;
                Correction(im.Quadri1[quad - 1], x[r], y[r], r >= firstCount ? 2 : 1, sU, sV, dU, dV);
                fx[kept] = x[r] + dU;
                fy[kept] = y[r] + dV;
                fat[kept++] = at[r];
            }
        }
    }
    std::swap(line.x, s.spare.x);
    std::swap(line.y, s.spare.y);
    std::swap(line.at, s.spare.at);
    line.size = kept;
}
