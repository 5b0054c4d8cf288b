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

double CQD_Calibration::HalfGapOnRay(const CQD_Point& P, const CQD_Point& N, const CQD_Point& R) const
{
    // I = S + t (N - S) on the straight line P + u (R - P).
    const double sx = m_SourceLaserU, sy = m_SourceLaserV;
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
    merged.clear();
    merged.reserve(A.GetSize() + B.GetSize());
    if (keys) {
        keys->clear();
        keys->reserve(A.GetSize() + B.GetSize());
    }
    size_t a = 0, b = 0;
    double keyA = a < A.GetSize() ? SlopeKey(A[a].point, sourceU, sourceV) : 0;
    double keyB = b < B.GetSize() ? SlopeKey(B[b].point, sourceU, sourceV) : 0;
    auto take = [&](const CQD_DeltaUV& r, double key) {
        merged.push_back(r);
        if (keys)
            keys->push_back(key);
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
                double g = HalfGapOnRay(P->point, N->point, R->point);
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

    // Shell sort by descending slope key over the fixed gaps; each key moves with its record.
    static constexpr size_t kGaps[] = {701, 301, 132, 57, 23, 10, 4, 1};
    for (size_t gap : kGaps) {
        for (size_t i = gap; i < n; ++i) {
            if (!(key[i] > key[i - gap]))
                continue;
            const CQD_DeltaUV record = M[i];
            const double k = key[i];
            size_t j = i;
            while (j >= gap && k > key[j - gap]) {
                M[j] = M[j - gap];
                key[j] = key[j - gap];
                j -= gap;
            }
            M[j] = record;
            key[j] = k;
        }
    }

    // The nearest records before and after each one that come from the other imager.
    std::vector<int32_t>& before = s.previousOther;
    std::vector<int32_t>& after = s.nextOther;
    before.resize(n);
    after.resize(n);
    for (size_t j = 0; j < n; ++j) {
        if (j == 0)
            before[j] = -1;
        else
            before[j] = M[j - 1].point.tag != M[j].point.tag ? int32_t(j - 1) : before[j - 1];
    }
    for (size_t j = n; j-- > 0;) {
        if (j + 1 == n)
            after[j] = -1;
        else
            after[j] = M[j + 1].point.tag != M[j].point.tag ? int32_t(j + 1) : after[j + 1];
    }

    F.RemoveAll();
    F.Reserve(n);
    const Imageur& im = m_Imageur1;
    for (size_t j = 0; j < n; ++j) {
        const CQD_DeltaUV& record = M[j];
        const double height = record.point.y - m_SourceLaserV;
        if (before[j] >= 0 && after[j] >= 0 && height != 0) {
            const CQD_Point& h = M[size_t(before[j])].point;
            const CQD_Point& v = M[size_t(after[j])].point;
            const double dx = h.x - v.x, dy = h.y - v.y;
            if (m_WidthMaxSq > dx * dx + dy * dy) {
                const double dV = HalfGapOnRay(h, record.point, v);
                const double dU = (record.point.x - m_SourceLaserU) * dV / height;
                if (m_DepthMaxSq > dU * dU + dV * dV) {
                    CQD_DeltaUV moved = record;
                    moved.point.x += dU;
                    moved.point.y += dV;
                    F.Add(moved);
                    continue;
                }
            }
        }
        // Without a learned cell the record can only pass unmoved, and only when every record must.
        if (!im.Quadri1 || record.quad < 1 || record.quad > im.NbQuadri || !HasAllNodes(im.Quadri1[record.quad - 1])) {
            if (!trainedOnly)
                F.Add(record);
            continue;
        }
        const Quadri& q = im.Quadri1[record.quad - 1];
        const double trained = std::max({q.pNode[0]->Q, q.pNode[1]->Q, q.pNode[2]->Q, q.pNode[3]->Q});
        if (!trainedOnly || trained >= 100) {
            double dU, dV;
            NodeCorrection(record.point, q, record.point.tag, dU, dV);
            CQD_DeltaUV moved = record;
            moved.point.x += dU;
            moved.point.y += dV;
            F.Add(moved);
        }
    }
}
