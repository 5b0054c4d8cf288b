// Two-imager fusion and node-correction learning, alone and inside the line conversion.
#include "calibration_fixture.h"

#include "framework/calibration/calibration_random.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/config/config_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace calibration_test;

namespace {

// Both imagers see the plane through the identity cell over U 0..199, V 0..99.
std::unique_ptr<CQD_Calibration> TwoImagers()
{
    auto c = MakeSingleCell(IdentityMap(), {0, 99, 0, 199});
    auto second = MakeSingleCell(IdentityMap(), {0, 99, 0, 199}, u"Fictor SIM", 2);
    std::swap(c->m_Imageur2, second->m_Imageur2);
    c->m_HasImageur2 = true;
    c->m_BiCamera = true;
    return c;
}

CQD_DeltaUV Record(double U, double V, uint8_t imager)
{
    return CQD_DeltaUV(U, V, 0, imager, 0, 1);
}

// Imager 1 at U = 10, 10.02 ... on V = 50; imager 2 in between, 4 micrometres further.
void Alternating(int n, CQD_ListDeltaUV& A, CQD_ListDeltaUV& B)
{
    for (int k = 0; k < n; ++k) {
        A.Add(Record(10 + 0.02 * k, 50, 1));
        B.Add(Record(10.01 + 0.02 * k, 50.004, 2));
    }
}

} // namespace

TEST(Fusion, HalfGapOnTheRay)
{
    CQD_Calibration c;
    c.m_SourceLaserU = 0;
    c.m_SourceLaserV = -100;
    EXPECT_NEAR(c.HalfGapOnRay(CQD_Point(0, 12, 0), CQD_Point(1, 10, 0), CQD_Point(2, 12, 0)), 1, 1e-12);
    // The ray of N parallel to P-R: no meeting point, an infinite gap.
    EXPECT_TRUE(std::isinf(c.HalfGapOnRay(CQD_Point(0, 0, 0), CQD_Point(0, 10, 0), CQD_Point(0, 20, 0))));
}

TEST(Fusion, LearningTargetsBetweenTheOtherImagersPoints)
{
    auto c = TwoImagers();
    CQD_ListDeltaUV A, B, T;
    Alternating(10, A, B);
    c->CollectLearningTargets(A, B, T);
    // Every point but the first and the last has the other imager on both sides.
    ASSERT_EQ(T.GetSize(), 18u);
    for (size_t i = 0; i < T.GetSize(); ++i) {
        EXPECT_NEAR(T[i].dV, 0.002, 1e-9) << i;
        EXPECT_EQ(T[i].quad, 1);
    }
    // Beyond WidthMax (0.1 mm) nothing is learned.
    CQD_ListDeltaUV farA, farB;
    for (int k = 0; k < 5; ++k) {
        farA.Add(Record(10 + 0.4 * k, 50, 1));
        farB.Add(Record(10.2 + 0.4 * k, 50.004, 2));
    }
    c->CollectLearningTargets(farA, farB, T);
    EXPECT_TRUE(T.IsEmpty());
}

TEST(Fusion, NodeWeightsFollowARunningMeanCappedByQFactorMax)
{
    auto c = TwoImagers();
    c->m_PointFilter = 1;  // every record from index 1 on
    CQD_ListDeltaUV T;
    // The centre of the cell: all four nodes weigh 1/4.
    const double U = 99.5, V = 49.5;
    T.Add(CQD_DeltaUV(U, V, 0, 1, 0.01, 1));
    T.Add(CQD_DeltaUV(U, V, 0, 1, 0.01, 1));
    for (int pass = 0; pass < 150; ++pass)
        c->LearnNodeCorrections(T);
    const Quadri& q = c->m_Imageur1.Quadri1[0];
    double before[4], sum = 0;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(q.pNode[k]->Q, 100);
        before[k] = q.pNode[k]->ev;
        sum += 0.25 * before[k];
    }
    c->LearnNodeCorrections(T);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(q.pNode[k]->Q, 100);
        EXPECT_NEAR(q.pNode[k]->ev - before[k], 0.25 * (0.01 - sum) / 100, 1e-15);
    }
    double dU, dV;
    c->NodeCorrection(CQD_Point(U, V, 0), q, 1, dU, dV);
    // The running mean approaches the observed offset from below.
    EXPECT_GT(dV, 0.005);
    EXPECT_LT(dV, 0.01);
    c->NodeCorrection(CQD_Point(U, V, 0), q, 2, dU, dV);
    EXPECT_LT(dV, 0);
    EXPECT_NEAR(dU, (U - 0) * dV / (V + 100), 1e-15);

    // A cap of 0 keeps the weight at 0: nothing is learned, nothing divides by zero.
    auto fresh = TwoImagers();
    fresh->m_PointFilter = 1;
    fresh->m_QFactorMax = 0;
    fresh->LearnNodeCorrections(T);
    EXPECT_EQ(fresh->m_Imageur1.Quadri1[0].pNode[0]->ev, 0);
    // A record naming no cell of imager 1 is skipped.
    CQD_ListDeltaUV stray;
    stray.Add(CQD_DeltaUV(U, V, 0, 1, 0.01, 0));
    stray.Add(CQD_DeltaUV(U, V, 0, 1, 0.01, 9));
    fresh->m_QFactorMax = 100;
    fresh->LearnNodeCorrections(stray);
    EXPECT_EQ(fresh->m_Imageur1.Quadri1[0].pNode[0]->Q, 0);
}

TEST(Fusion, TrainedOnlyLeavesOutPointsWithoutBothNeighbours)
{
    auto c = TwoImagers();
    CQD_ListDeltaUV A, B, F;
    for (double u : {10.0, 10.02, 10.04})
        A.Add(Record(u, 50, 1));
    for (double u : {10.01, 10.03, 10.05, 10.07})
        B.Add(Record(u, 50.004, 2));
    c->FuseImagers(A, B, F, true);
    // Sorted by descending slope: b 10.07, b 10.05, a 10.04, b 10.03, a 10.02, b 10.01, a 10.
    ASSERT_EQ(F.GetSize(), 4u);
    const double expectU[4] = {10.04, 10.03, 10.02, 10.01};
    const double fromV[4] = {50, 50.004, 50, 50.004};
    for (int i = 0; i < 4; ++i) {
        // Half-way between the two lines, along the point's own ray from the source (0, -100).
        const double dV = 50.002 - fromV[i];
        EXPECT_NEAR(F[i].point.y, 50.002, 1e-9) << i;
        EXPECT_NEAR(F[i].point.x, expectU[i] + expectU[i] * dV / (fromV[i] + 100), 1e-9) << i;
    }
    // Without trained-only every record comes out (the untrained corrections are 0).
    c->FuseImagers(A, B, F, false);
    ASSERT_EQ(F.GetSize(), 7u);
    EXPECT_EQ(F[0].point.x, 10.07);
    EXPECT_EQ(F[6].point.x, 10.0);
}

TEST(Fusion, ConversionLearnsOnItsCadenceAndFusesOnRequest)
{
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    auto c = TwoImagers();
    c->m_DistMinSq = 0;
    std::vector<_S_point_lc> a, b;
    for (int k = 0; k < 100; ++k) {
        a.push_back({50, float(10 + 0.02 * k)});
        b.push_back({50.004f, float(10.01 + 0.02 * (99 - k))});  // imager 2 runs the other way
    }
    CQD_ConvertedLine line;
    CalSrand(7);
    c->m_LearnCounter = 0;
    const Quadri& q = c->m_Imageur1.Quadri1[0];
    for (int i = 0; i < 16; ++i) {
        c->ConvertLaserLine(a.data(), a.size(), nullptr, b.data(), b.size(), nullptr, 20, false, true, line);
        EXPECT_EQ(q.pNode[0]->Q, 0) << i;
    }
    EXPECT_EQ(c->m_LearnCounter, 16);
    c->ConvertLaserLine(a.data(), a.size(), nullptr, b.data(), b.size(), nullptr, 20, false, true, line);
    EXPECT_EQ(c->m_LearnCounter, 0);
    EXPECT_GT(q.pNode[0]->Q + q.pNode[1]->Q + q.pNode[2]->Q + q.pNode[3]->Q, 0);

    // Without fusion: imager 1's points, then imager 2's in reversed order, tags kept.
    ASSERT_EQ(line.points.size(), 200u);
    EXPECT_EQ(line.points[0].tag, 1);
    EXPECT_EQ(line.points[100].tag, 2);
    EXPECT_FLOAT_EQ(float(line.points[100].x), 10.01f);
    // Fused and untrained: only the points between two of the other imager's points.
    c->ConvertLaserLine(a.data(), a.size(), nullptr, b.data(), b.size(), nullptr, 20, true, true, line);
    EXPECT_EQ(line.points.size(), 198u);
}

namespace {

// The fused order written out from the algorithm's description: merge, then the fixed-gap Shell
// sort by descending slope key moving whole records.
std::vector<int32_t> ReferenceOrder(const CQD_ListDeltaUV& A, const CQD_ListDeltaUV& B, double sU, double sV)
{
    auto key = [&](const CQD_DeltaUV& r) { return (r.point.x - sU) / (r.point.y - sV); };
    std::vector<CQD_DeltaUV> M;
    size_t a = 0, b = 0;
    while (a < A.GetSize() && b < B.GetSize())
        M.push_back(key(B[b]) > key(A[a]) ? A[a++] : B[b++]);
    while (a < A.GetSize())
        M.push_back(A[a++]);
    while (b < B.GetSize())
        M.push_back(B[b++]);
    for (size_t gap : {701, 301, 132, 57, 23, 10, 4, 1}) {
        for (size_t i = gap; i < M.size(); ++i) {
            const CQD_DeltaUV r = M[i];
            size_t j = i;
            while (j >= gap && key(r) > key(M[j - gap])) {
                M[j] = M[j - gap];
                j -= gap;
            }
            M[j] = r;
        }
    }
    std::vector<int32_t> ids;
    for (const CQD_DeltaUV& r : M)
        ids.push_back(r.quad);
    return ids;
}

} // namespace

TEST(Fusion, EqualSlopesKeepTheShellSortOrder)
{
    auto c = TwoImagers();
    CQD_ListDeltaUV A, B, F;
    // Many records share a ray; the cell numbers (none of them a real cell) identify the records.
    const double us[] = {10, 12, 10, 14, 12, 10, 16, 12, 14, 10, 18, 12, 10, 14, 16, 10, 12, 20, 14, 10};
    int32_t id = 100;
    for (double u : us) {
        A.Add(CQD_DeltaUV(u, 50, 0, 1, 0, id++));
        B.Add(CQD_DeltaUV(u * 2, 200, 0, 2, 0, id++));  // the same slopes, seen further away
    }
    c->FuseImagers(A, B, F, false);
    std::vector<int32_t> got;
    for (size_t i = 0; i < F.GetSize(); ++i)
        got.push_back(F[i].quad);
    EXPECT_EQ(got, ReferenceOrder(A, B, c->m_SourceLaserU, c->m_SourceLaserV));
}

// Long lists whose slopes turn back several times, quantised so each turn zigzags: the order is the one the
// written-out merge and Shell sort give.
TEST(Fusion, TurningSlopesOnLongListsKeepTheShellSortOrder)
{
    auto c = TwoImagers();
    CQD_ListDeltaUV A, B, F;
    int32_t id = 1000;
    for (int k = 0; k < 3000; ++k) {
        const double u = std::round((10 + 5 * std::sin(k / 150.0)) * 64) / 64 + 1e-6 * k;
        A.Add(CQD_DeltaUV(u, 50, 0, 1, 0, id++));
        B.Add(CQD_DeltaUV(u + 0.004, 50, 0, 2, 0, id++));
    }
    c->FuseImagers(A, B, F, false);
    std::vector<int32_t> got;
    for (size_t i = 0; i < F.GetSize(); ++i)
        got.push_back(F[i].quad);
    EXPECT_EQ(got, ReferenceOrder(A, B, c->m_SourceLaserU, c->m_SourceLaserV));
}

// Two imagers with one and the same pixel map seeing one stripe (one peak per image line, about 0.16 mm
// apart on the laser plane). Each point's other-imager neighbours are its own twin and the next line's
// twin, so its move is 0 and it may fuse only when those two are closer than WidthMax; an untrained cell
// gives nothing to the rest. At the default WidthMax (0.1 mm) the fused line is empty; a WidthMax above
// the stripe's spacing keeps both imagers' points where they are.
TEST(Fusion, IdenticalImagersFuseOnlyWhereTheStripeIsDenserThanWidthMax)
{
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    const CellMap map{{-60, 0.05, 0.1, 80, 0.15, 0.01, 1e-5, 2e-5}, {0.3, 1e-3, -2e-3, 1e-6}};
    const Range range{0, 1024, 0, 1279};
    std::vector<_S_point_lc> stripe;
    for (int l = 112; l <= 912; ++l)
        stripe.push_back({float(l), float(640 + 0.25 * (l - 512))});
    struct Case {
        double widthMax;
        size_t points;
    };
    for (const Case& k : {Case{0.1, 0}, Case{0.15, 0}, Case{0.5, 2 * stripe.size() - 2}}) {
        SCOPED_TRACE(k.widthMax);
        auto c = MakeSingleCell(map, range);
        auto second = MakeSingleCell(map, range, u"Fictor SIM", 2);
        std::swap(c->m_Imageur2, second->m_Imageur2);
        c->m_HasImageur2 = c->m_BiCamera = true;
        c->m_DistMinSq = 0;
        c->m_StripeFilter = 1000;  // no learning pass on this line
        c->m_WidthMaxSq = k.widthMax * k.widthMax;
        CQD_ConvertedLine line;
        c->ConvertLaserLine(stripe.data(), stripe.size(), nullptr, stripe.data(), stripe.size(), nullptr, 20,
                            false, false, line);
        ASSERT_EQ(line.points.size(), 2 * stripe.size()) << "every pixel on the map";
        c->ConvertLaserLine(stripe.data(), stripe.size(), nullptr, stripe.data(), stripe.size(), nullptr, 20, true,
                            false, line);
        // The stripe's two ends have a twin on one side only.
        ASSERT_EQ(line.points.size(), k.points);
        // The fusion steps themselves on the per-pixel points agree.
        CQD_ListDeltaUV A, B, F;
        for (const _S_point_lc& s : stripe)
            for (int imager : {1, 2}) {
                const CQD_CameraPoint q = c->PixelToXYZ(s.line, s.column, imager, 20);
                (imager == 1 ? A : B).Add(CQD_DeltaUV(q.x, q.y, q.z, uint8_t(imager), 0, 1));
            }
        c->FuseImagers(A, B, F, true);
        EXPECT_EQ(F.GetSize(), k.points);
        for (const CQD_CameraPoint& p : line.points) {
            double best = 1e9;
            for (const _S_point_lc& s : stripe) {
                double U, V, W;
                map.Evaluate(s.line, s.column, U, V, W);
                best = std::min(best, (U - p.x) * (U - p.x) + (V - p.y) * (V - p.y));
            }
            EXPECT_LT(best, 1e-18) << "moved by " << std::sqrt(best);
        }
    }
}
