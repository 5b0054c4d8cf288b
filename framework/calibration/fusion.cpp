// Two-imager fusion: half-gap moves along the laser rays, and the node corrections learned from them.
#include "framework/calibration/calibration.h"

#include "framework/calibration/calibration_random.h"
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
inline double HalfGap(const CQD_Point& P, const CQD_Point& N, const CQD_Point& R, double sx, double sy)
{
    const double d1x = N.x - sx, d1y = N.y - sy;
    const double d2x = R.x - P.x, d2y = R.y - P.y;
    const double denominator = d1x * d2y - d1y * d2x;
    // Parallel lines meet nowhere: an infinite gap that every caller's bound rejects.
    if (denominator == 0)
        return std::numeric_limits<double>::infinity();
    const double t = ((P.x - sx) * d2y - (P.y - sy) * d2x) / denominator;
    const double iy = sy + t * d1y;
    return (iy - N.y) / 2;
}

} // namespace

double CQD_Calibration::HalfGapOnRay(const CQD_Point& P, const CQD_Point& N, const CQD_Point& R) const
{
    return HalfGap(P, N, R, m_SourceLaserU, m_SourceLaserV);
}

void CQD_Calibration::NodeCorrection(const CQD_Point& point, const Quadri& cell, int sign, double& dU,
                                     double& dV) const
{
    double w[4];
    NodeWeights(cell, point.x, point.y, w);
    double sum = 0;
    for (int k = 0; k < 4; ++k)
        sum += cell.pNode[k] ? w[k] * cell.pNode[k]->ev : 0;
    dV = sign == 1 ? sum : -sum;
    // The moved point stays on its ray; a point level with the source has no ray to follow.
    const double height = point.y - m_SourceLaserV;
    dU = height != 0 ? (point.x - m_SourceLaserU) * dV / height : 0;
}

namespace {

double SlopeKey(const CQD_Point& p, double sourceU, double sourceV)
{
    const double height = p.y - sourceV;
    const double run = p.x - sourceU;
    // A point level with the source lies on the horizontal ray: an infinite key, ordered by side.
    if (height == 0)
        return run == 0 ? 0 : (run > 0 ? std::numeric_limits<double>::infinity()
                                       : -std::numeric_limits<double>::infinity());
    return run / height;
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
void ShellSortDescending(const std::vector<double>& key, std::vector<int32_t>& order)
{
    static constexpr size_t kGaps[] = {701, 301, 132, 57, 23, 10, 4, 1};
    std::vector<int32_t> identity(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        identity[i] = int32_t(i);
    order.swap(identity);
    const size_t n = order.size();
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

} // namespace

void CQD_Calibration::CollectLearningTargets(const CQD_ListDeltaUV& A, const CQD_ListDeltaUV& B,
                                             CQD_ListDeltaUV& T) const
{
    std::vector<CQD_DeltaUV>& M = m_Scratch->merged;
    Merge(A, B, m_SourceLaserU, m_SourceLaserV, M, nullptr);
    T.RemoveAll();
    size_t next = 0;
    int state = 1;
    const CQD_DeltaUV* P = nullptr;
    const CQD_DeltaUV* N = nullptr;
    const CQD_DeltaUV* R = nullptr;
    for (;;) {
        if (state == 4) {
            const double dx = N->point.x - P->point.x, dy = N->point.y - P->point.y;
            const double height = N->point.y - m_SourceLaserV;
            if (m_WidthMaxSq > dx * dx + dy * dy && height != 0) {
                double g = HalfGap(P->point, N->point, R->point, m_SourceLaserU, m_SourceLaserV);
                if (N->point.tag != 1)
                    g = -g;
                const double dU = (N->point.x - m_SourceLaserU) * g / height;
                if (m_DepthMaxSq > dU * dU + g * g) {
                    CQD_DeltaUV target = *N;
                    target.dV = g;
                    T.Add(target);
                }
            }
            P = N;
            N = R;
            state = 3;
            continue;
        }
        if (next >= M.size())
            break;
        const CQD_DeltaUV* record = &M[next++];
        if (state == 1) {
            P = record;
            state = 2;
        } else if (state == 2) {
            N = record;
            if (N->point.tag != P->point.tag)
                state = 3;
            else
                P = N;
        } else {
            R = record;
            if (R->point.tag != N->point.tag) {
                state = 4;
            } else {
                P = R;
                state = 2;
            }
        }
    }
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

void CQD_Calibration::FuseImagers(const CQD_ListDeltaUV& A, const CQD_ListDeltaUV& B, CQD_ListDeltaUV& F,
                                  bool trainedOnly) const
{
    LineScratch& s = *m_Scratch;
    std::vector<CQD_DeltaUV>& M = s.merged;
    std::vector<double>& key = s.keys;
    Merge(A, B, m_SourceLaserU, m_SourceLaserV, M, &key);
    const size_t n = M.size();

    // The records in descending slope order. Distinct keys have only one such order, found the
    // cheap way; with equal keys the order of the fixed-gap Shell sort decides, so it runs as is.
    std::vector<int32_t>& order = s.order;
    order.resize(n);
    bool ascending = true, descending = true;
    for (size_t i = 1; i < n; ++i) {
        ascending = ascending && key[i - 1] < key[i];
        descending = descending && key[i - 1] > key[i];
    }
    if (ascending) {
        for (size_t i = 0; i < n; ++i)
            order[i] = int32_t(n - 1 - i);
    } else if (descending) {
        for (size_t i = 0; i < n; ++i)
            order[i] = int32_t(i);
    } else {
        for (size_t i = 0; i < n; ++i)
            order[i] = int32_t(i);
        std::sort(order.begin(), order.end(), [&key](int32_t x, int32_t y) { return key[x] > key[y]; });
        bool ties = false;
        for (size_t i = 1; i < n && !ties; ++i)
            ties = !(key[order[i - 1]] > key[order[i]]);
        if (ties)
            ShellSortDescending(key, order);
    }

    // The nearest records before and after each one that come from the other imager.
    std::vector<int32_t>& before = s.previousOther;
    std::vector<int32_t>& after = s.nextOther;
    before.resize(n);
    after.resize(n);
    auto tag = [&](size_t j) { return M[size_t(order[j])].point.tag; };
    for (size_t j = 0; j < n; ++j)
        before[j] = j == 0 ? -1 : tag(j - 1) != tag(j) ? int32_t(j - 1) : before[j - 1];
    for (size_t j = n; j-- > 0;)
        after[j] = j + 1 == n ? -1 : tag(j + 1) != tag(j) ? int32_t(j + 1) : after[j + 1];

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
        if (!im.Quadri1 || record.quad < 1 || record.quad > im.NbQuadri || !HasAllNodes(im.Quadri1[record.quad - 1])) {
            if (!trainedOnly)
                add(record);
            continue;
        }
        const Quadri& q = im.Quadri1[record.quad - 1];
        const double trained = std::max({q.pNode[0]->Q, q.pNode[1]->Q, q.pNode[2]->Q, q.pNode[3]->Q});
        if (!trainedOnly || trained >= 100) {
            double dU, dV;
            NodeCorrection(record.point, q, record.point.tag, dU, dV);
            add(record);
            F[kept - 1].point.x += dU;
            F[kept - 1].point.y += dV;
        }
    }
    F.SetSize(kept);
}
