// Whole lines on a sensor-sized calibration against the conversion written out step by step, point by point.
#include "grid_calibration.h"

#include "framework/calibration/distance_bound.h"
#include "framework/calibration/line_kernels.h"
#include "framework/calibration/calibration_random.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>

using namespace calibration_test;

namespace {

struct RefPoint {
    double x, y, z;
    int tag;
    long source;  // index of the input point whose colour it carries, -1 for none
};

void ReferenceThermal(const CQD_Calibration& c, std::vector<RefPoint>& p, double T);

// The steps after conversion, each over the whole list, in the straightforward form.
void ReferenceCleaning(CQD_Calibration& c, std::vector<RefPoint>& p, double T, bool positioningRunning)
{
    auto keepIf = [&p](const std::vector<bool>& keep) {
        std::vector<RefPoint> kept;
        for (size_t i = 0; i < p.size(); ++i)
            if (keep[i])
                kept.push_back(p[i]);
        p.swap(kept);
    };
    const ModelVideoDefaults& v = c.m_VideoDefaults;
    if (v.IsolatedPointsRemovalOn) {
        const double limit = v.IsolatedPointsRemoval / 1000.0;
        std::vector<bool> keep(p.size());
        for (size_t i = 0; i < p.size(); ++i) {
            const double dx0 = i > 0 ? p[i].x - p[i - 1].x : 0, dy0 = i > 0 ? p[i].y - p[i - 1].y : 0;
            const double dx1 = i + 1 < p.size() ? p[i + 1].x - p[i].x : 0;
            const double dy1 = i + 1 < p.size() ? p[i + 1].y - p[i].y : 0;
            keep[i] = (i > 0 && std::sqrt(dx0 * dx0 + dy0 * dy0) < limit) ||
                      (i + 1 < p.size() && std::sqrt(dx1 * dx1 + dy1 * dy1) < limit);
        }
        keepIf(keep);
    }
    if (v.MaximumInclinationOn && v.MaximumInclination <= 90) {
        std::vector<bool> keep(p.size());
        for (long i = 0; i < long(p.size()); ++i) {
            const double ax = c.m_SourceLaserU - p[i].x, ay = c.m_SourceLaserV - p[i].y;
            const double a = std::sqrt(ax * ax + ay * ay);
            double sum = 0;
            int count = 0;
            for (long j = i - 5; j <= i + 5 && a != 0; ++j) {
                if (j < 0 || j >= long(p.size()) || j == i)
                    continue;
                const double dx = p[j].x - p[i].x, dy = p[j].y - p[i].y;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d == 0)
                    continue;  // a neighbour on the point gives no direction
                sum += std::fabs(ax * dx + ay * dy) / (a * d);
                ++count;
            }
            const double mean = count ? std::min(sum / count, 1.0) : 1.0;
            keep[i] = v.MaximumInclination > 90 - std::fabs(std::acos(mean)) * 57.29577951308232;
        }
        keepIf(keep);
    }
    if (!p.empty()) {
        std::vector<RefPoint> kept{p[0]};
        const size_t step = std::max(1, c.m_DecimationStep);
        for (size_t j = 1; j < p.size(); j += step) {
            double D = c.m_DistMinSq;
            if (c.m_DistMinSq >= 10000) {
                const double r = CalRand();
                D = std::pow((0.0004 * p[j].y + 0.04) * (0.5 + 0.2 * (2 * r - 32767) / 32767), 2);
            }
            const double dx = p[j].x - kept.back().x, dy = p[j].y - kept.back().y;
            if (dx * dx + dy * dy >= D)
                kept.push_back(p[j]);
        }
        p.swap(kept);
    }
    if (!positioningRunning) {
        if (c.m_MapFloat || c.m_MapByte) {
            std::vector<bool> keep(p.size());
            for (size_t i = 0; i < p.size(); ++i) {
                const double row = (p[i].y - c.m_MapV0) * c.m_MapVScale;
                const double column = (p[i].x - c.m_MapU0) * c.m_MapUScale;
                if (!(row > -1 && row < 1000 && column > -1 && column < 1000))
                    continue;
                const int entry = int(row) * 1000 + int(column);
                if (c.m_MapFloat) {
                    keep[i] = c.m_MapFloat[entry] != FLT_MAX;
                    p[i].y -= keep[i] ? c.m_MapFloat[entry] : 0;
                } else {
                    keep[i] = c.m_MapByte[entry] != -128;
                    p[i].y -= keep[i] ? c.m_MapByte[entry] / 1000.0 : 0;
                }
            }
            keepIf(keep);
        }
        for (RefPoint& q : p)
            if (c.m_PivotA != 0 || c.m_PivotB != 0)
                q.y -= q.x * c.m_PivotA + c.m_PivotB;
    }
    ReferenceThermal(c, p, T);
}

void ReferenceThermal(const CQD_Calibration& c, std::vector<RefPoint>& p, double T)
{
    CQD_ListPoint list(p.size(), true);
    for (size_t i = 0; i < p.size(); ++i)
        list.GetBlock()[i] = CQD_CameraPoint(p[i].x, p[i].y, p[i].z);
    c.ThermalCompensation(T, list);
    for (size_t i = 0; i < p.size(); ++i)
        p[i].x = list.GetAt(i)->x, p[i].y = list.GetAt(i)->y, p[i].z = list.GetAt(i)->z;
}

// The whole conversion of one line through the per-pixel conversion and the public fusion steps.
std::vector<RefPoint> ReferenceLine(CQD_Calibration& c, const std::vector<_S_point_lc>* A,
                                    const std::vector<_S_point_lc>* B, double T, bool fuse, bool applyAB,
                                    bool positioningRunning)
{
    std::vector<RefPoint> p;
    if (c.HasImager(2) && A && B) {
        const int32_t n = c.m_LearnCounter++;
        if (n > c.m_StripeFilter) {
            c.m_LearnPending = true;
            c.m_LearnCounter = 0;
        }
        CQD_ListDeltaUV la, lb, targets, fused;
        auto convert = [&](const _S_point_lc& lc, int imager, CQD_ListDeltaUV& into) {
            uint8_t code = 0;
            const CQD_CameraPoint q = c.PixelToXYZ(lc.line, lc.column, imager, T, &code, applyAB);
            if (q.x != 0 || q.y != 0 || q.z != 0)
                into.Add(CQD_DeltaUV(q.x, q.y, q.z, uint8_t(imager), 0, code));
        };
        for (const _S_point_lc& lc : *A)
            convert(lc, 1, la);
        for (size_t i = B->size(); i-- > 0;)
            convert((*B)[i], 2, lb);
        if (c.m_LearnPending && c.m_FusionOn) {
            c.CollectLearningTargets(la, lb, targets);
            c.LearnNodeCorrections(targets);
            c.m_LearnPending = false;
        }
        auto add = [&p](const CQD_ListDeltaUV& l) {
            for (size_t i = 0; i < l.GetSize(); ++i)
                p.push_back({l[i].point.x, l[i].point.y, l[i].point.z, l[i].point.tag, -1});
        };
        if (fuse && c.m_FusionOn) {
            c.FuseImagers(la, lb, fused, true);
            add(fused);
        } else {
            add(la);
            add(lb);
        }
    } else if (A || B) {
        const std::vector<_S_point_lc>& list = A ? *A : *B;
        const long count = long(list.size());
        if (c.m_ModelNumber == 14) {
            for (long k = 0; k < count / 2; ++k)
                p.push_back({list[2 * k].line, list[2 * k].column, list[2 * k + 1].line, 0, 2 * k + 1});
        } else {
            const long n = c.m_VideoDefaults.NeighbourCount;
            for (long i = 0; i < count; ++i) {
                bool agree = n == 0 || (i >= n && i < count - n);
                for (long k = 1; k <= n && agree; ++k)
                    agree = list[i + k].line <= list[i].line + k + 0.1 &&
                            list[i - k].line >= list[i].line - (k + 0.1) &&
                            std::fabs(list[i + k].column - list[i].column) <= 10 &&
                            std::fabs(list[i - k].column - list[i].column) <= 10;
                if (!agree)
                    continue;
                const CQD_CameraPoint q = c.PixelToXYZ(list[i].line, list[i].column, A ? 1 : 2, T, nullptr, true);
                if (q.x != 0 || q.y != 0 || q.z != 0)
                    p.push_back({q.x, q.y, q.z, 0, i});
            }
        }
    }
    if (c.m_Production)
        ReferenceThermal(c, p, T);
    else
        ReferenceCleaning(c, p, T, positioningRunning);
    return p;
}

// One scanner line: a smooth laser trace with noise, drop-outs, a jump, repeated points and points off the map.
std::vector<_S_point_lc> RandomLine(std::mt19937& random, double columnShift)
{
    std::uniform_real_distribution<double> unit(0, 1);
    const double phase = 6.3 * unit(random), amplitude = 100 + 300 * unit(random);
    const int jumpAt = int(2048 * unit(random));
    std::vector<_S_point_lc> line;
    for (int l = 0; l < 2048; ++l) {
        const double u = unit(random);
        if (u < 0.03)
            continue;  // no peak on this image line
        double column = 640 + amplitude * std::sin(l / 300.0 + phase) + columnShift + 0.3 * (unit(random) - 0.5);
        if (l >= jumpAt && l < jumpAt + 40)
            column += 60;
        if (u > 0.995)
            column = 1300 + 50 * u;  // off the map
        const _S_point_lc p{float(l), float(std::round(column * 32) / 32)};
        line.push_back(p);
        if (u > 0.03 && u < 0.04)
            line.push_back(p);  // the same peak twice
    }
    return line;
}

struct LineSetup {
    const char* name;
    bool twoImagers, fuse, applyAB, biTemperature, floatMap, byteMap, filters, fieldLimits, colours;
    bool positioningRunning, production, onlyB, camera3d;
    int neighbours, thermalMode, decimation;
    double distMinSq;
};

// `cellSpread` 0 makes the cells' maps one smooth map.
// `imagerTwoShift`: how far along V imager 2 sees the field from imager 1.
// `lines`: the image lines the maps cover.
std::unique_ptr<CQD_Calibration> Build(const LineSetup& s, double cellSpread = 1, double imagerTwoShift = 0.003,
                                       int lines = 2048)
{
    GridShape g;
    g.cellSpread = cellSpread;
    g.lines = lines;
    std::unique_ptr<CQD_Calibration> c = s.camera3d     ? MakeGridCalibration(1, g, u"Ensenso N10")
                                         : s.twoImagers ? MakeTwoImagerGrid(g, imagerTwoShift)
                                                        : MakeGridCalibration(s.onlyB ? 2 : 1, g);
    if (s.applyAB || s.onlyB)
        c->m_MatrixAB.EulerToMatrix(0.002, -0.001, 0.0005, 0.01, 0.005, -0.01);
    if (s.biTemperature)
        AddHotCalibration(*c, 45);
    c->ComputeLaserPlaneCorners();
    ModelVideoDefaults& v = c->m_VideoDefaults;
    v.NeighbourCount = uint8_t(s.neighbours);
    v.DepthOfFieldOn = v.WidthOfFieldOn = s.fieldLimits;
    v.DepthOfField = 80;
    v.WidthOfField = 90;
    c->ComputeFieldLimits();
    v.IsolatedPointsRemovalOn = v.MaximumInclinationOn = s.filters;
    v.IsolatedPointsRemoval = 300;
    v.MaximumInclination = 60;
    c->m_DistMinSq = s.distMinSq;
    c->m_DecimationStep = s.decimation;
    if (s.floatMap)
        AddFloatMap(*c);
    if (s.byteMap) {
        c->m_MapByte = static_cast<int8_t*>(CalAlloc(1000 * 1000));
        for (int i = 0; i < 1000 * 1000; ++i)
            c->m_MapByte[i] = int8_t(i % 11 == 0 ? -128 : i % 9 - 4);
        c->m_MapU0 = -60, c->m_MapV0 = 90, c->m_MapUScale = 1000.0 / 130, c->m_MapVScale = 1000.0 / 130;
    }
    c->m_ThermalMode = s.thermalMode;
    c->m_ThermalCentre = CQD_Point(1, 120, 0);
    c->m_AU = 1e-5, c->m_AV = 2e-5, c->m_BV = 1e-4, c->m_AW = -1e-5, c->m_BW = 3e-4;
    c->m_Production = s.production;
    c->m_StripeFilter = 2;
    c->m_PointFilter = 7;
    c->m_LearnCounter = 0;
    // Some cells already trained, so the fused line takes learned corrections where it cannot meet.
    Imageur& im = c->m_Imageur1;
    for (int n = 0; n < im.NbNodes && s.twoImagers; ++n) {
        im.Nodes1[n].Q = n % 3 == 0 ? 150 : 20;
        im.Nodes1[n].ev = 0.0005 * double(n % 5) - 0.001;
    }
    return c;
}

constexpr LineSetup kSetups[] = {
    // name              two    fuse   AB     biT    fmap   bmap   filt   field  col    pos    prod   onlyB  3d   n  th dec dist
    {"plain",            false, true,  true,  false, false, false, false, false, false, false, false, false, false, 0, 0, 1, 0.0004},
    {"cleaned",          false, true,  true,  false, true,  false, true,  true,  true,  false, false, false, false, 2, 1, 1, 0.0004},
    {"hotAndByteMap",    false, true,  true,  true,  false, true,  true,  false, true,  false, false, false, false, 0, 2, 2, 10000},
    {"imagerTwoAlone",   false, true,  true,  false, true,  false, true,  false, false, false, false, true,  false, 0, 0, 1, 0.0036},
    {"positioning",      false, true,  true,  false, true,  false, true,  true,  false, true,  false, false, false, 0, 1, 1, 0.0004},
    {"production",       false, true,  true,  true,  true,  false, true,  true,  true,  false, true,  false, false, 1, 1, 1, 0.0004},
    {"camera3d",         false, true,  true,  false, false, false, false, false, true,  false, false, false, true,  0, 0, 1, 0.0004},
    {"fused",            true,  true,  false, false, false, false, false, false, false, false, false, false, false, 0, 0, 1, 0.0004},
    {"fusedCleaned",     true,  true,  true,  false, true,  false, true,  true,  false, false, false, false, false, 0, 1, 1, 0.0004},
    {"fusedHot",         true,  true,  true,  true,  true,  false, true,  true,  false, false, false, false, false, 0, 2, 1, 0.0004},
    {"twoSeparate",      true,  false, true,  true,  false, true,  true,  true,  false, false, false, false, false, 0, 0, 1, 0.0004},
    // Spacing that drops runs of points, so the walk measures from points several places back.
    {"spacedOut",        false, true,  true,  false, true,  false, false, false, false, false, false, false, false, 0, 0, 1, 0.0049},
    {"fusedSpacedOut",   true,  true,  true,  false, true,  false, false, false, false, false, false, false, false, 0, 0, 1, 0.0025},
};

std::string Digits(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The converted line holds the reference's points, bit for bit, with their tags.
void ExpectSameBits(const std::vector<RefPoint>& expected, const CQD_ConvertedLine& line)
{
    ASSERT_EQ(expected.size(), line.points.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const CQD_CameraPoint& q = line.points[i];
        ASSERT_EQ(std::memcmp(&expected[i].x, &q.x, sizeof(double)), 0) << i << " " << Digits(q.x);
        ASSERT_EQ(std::memcmp(&expected[i].y, &q.y, sizeof(double)), 0) << i << " " << Digits(q.y);
        ASSERT_EQ(std::memcmp(&expected[i].z, &q.z, sizeof(double)), 0) << i << " " << Digits(q.z);
        ASSERT_EQ(expected[i].tag, q.tag) << i;
    }
}

// Both calibrations learnt the same node corrections, bit for bit.
void ExpectSameNodes(const CQD_Calibration& fast, const CQD_Calibration& reference)
{
    const Imageur& f = fast.m_Imageur1;
    const Imageur& r = reference.m_Imageur1;
    for (int n = 0; n < f.NbNodes; ++n) {
        ASSERT_EQ(f.Nodes1[n].Q, r.Nodes1[n].Q) << n;
        ASSERT_EQ(std::memcmp(&f.Nodes1[n].ev, &r.Nodes1[n].ev, sizeof(double)), 0) << n;
    }
}

// A clean laser trace as both imagers see it: one peak per image line, imager 2 a little apart and sending
// it backwards, so that the merged points take turns and their slopes rise all along; `gap` leaves that many
// of imager 2's image lines out from line 900 on (one imager alone there); `offMap` puts the whole trace off
// the map.
std::pair<std::vector<_S_point_lc>, std::vector<_S_point_lc>> SmoothPair(double phase, int gap, bool offMap,
                                                                          int lines = 2048)
{
    std::vector<_S_point_lc> a, b;
    for (int l = 0; l < lines; ++l) {
        const double column = 640 + 200 * std::sin(l / 300.0 + phase) + (offMap ? 5000 : 0);
        a.push_back({float(l), float(std::round(column * 32) / 32)});
        if (l < 900 || l >= 900 + gap)
            b.push_back({float(l), float(std::round((column + 0.25) * 32) / 32)});
    }
    std::reverse(b.begin(), b.end());
    return {a, b};
}

} // namespace

// The fusion's shortcut for imagers that take turns in order, with and without a stretch where they do not.
TEST(LineAgainstReference, SmoothTwoImagerLinesGiveTheSamePointsToTheLastBit)
{
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    for (bool baseline : {false, true}) {
        BaselineKernelsOnly() = baseline;
        for (const LineSetup& s : kSetups) {
            if (!s.twoImagers)
                continue;
            SCOPED_TRACE(std::string(s.name) + (baseline ? " (baseline kernels)" : ""));
            auto fast = Build(s, 0);
            auto reference = Build(s, 0);
            // Lines 6 and 7 convert to no point at all; line 7 learns from them.
            for (int lineNumber = 0; lineNumber < 8; ++lineNumber) {
                SCOPED_TRACE(lineNumber);
                const bool offMap = lineNumber >= 6;
                // Gaps of 250 and 510 image lines: the longer outlasts a block of the fusion and ends a few
                // records into the next.
                const int gap = lineNumber % 2 == 0 ? 0 : lineNumber % 4 == 1 ? 250 : 510;
                const auto [a, b] = SmoothPair(0.7 * lineNumber, gap, offMap);
                CalSrand(7 + uint32_t(lineNumber));
                const auto expected = ReferenceLine(*reference, &a, &b, 25, s.fuse, s.applyAB, false);
                const auto nextAfterReference = CalRand();
                CalSrand(7 + uint32_t(lineNumber));
                CQD_ConvertedLine line;
                fast->ConvertLaserLine(a.data(), a.size(), nullptr, b.data(), b.size(), nullptr, 25, s.fuse,
                                       s.applyAB, line);
                EXPECT_EQ(CalRand(), nextAfterReference) << "as many draws";
                ASSERT_NO_FATAL_FAILURE(ExpectSameBits(expected, line));
                EXPECT_EQ(line.points.empty(), offMap);
            }
            ASSERT_NO_FATAL_FAILURE(ExpectSameNodes(*fast, *reference));
        }
    }
    BaselineKernelsOnly() = false;
}

// Long lines of the same trace: seen from the laser source it turns back, so the merged slopes do not rise
// all along and the fusion orders the records by sorting them, with every key distinct.
TEST(LineAgainstReference, LongTwoImagerLinesThatTurnBackGiveTheSamePoints)
{
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    constexpr int kLines = 8192;
    for (bool baseline : {false, true}) {
        BaselineKernelsOnly() = baseline;
        for (const LineSetup& s : kSetups) {
            if (!s.twoImagers || !s.fuse)
                continue;
            SCOPED_TRACE(std::string(s.name) + (baseline ? " (baseline kernels)" : ""));
            auto fast = Build(s, 0, 0.003, kLines);
            auto reference = Build(s, 0, 0.003, kLines);
            for (int lineNumber = 0; lineNumber < 2; ++lineNumber) {
                SCOPED_TRACE(lineNumber);
                // Lines of 8,192 and 8,190 points: the sort's entries end on a whole step and between steps.
                const auto [a, b] = SmoothPair(0.7 * lineNumber, 0, false, kLines - 2 * lineNumber);
                CalSrand(11 + uint32_t(lineNumber));
                const auto expected = ReferenceLine(*reference, &a, &b, 25, s.fuse, s.applyAB, false);
                CalSrand(11 + uint32_t(lineNumber));
                CQD_ConvertedLine line;
                fast->ConvertLaserLine(a.data(), a.size(), nullptr, b.data(), b.size(), nullptr, 25, s.fuse,
                                       s.applyAB, line);
                ASSERT_NO_FATAL_FAILURE(ExpectSameBits(expected, line));
                EXPECT_GT(line.points.size(), size_t(kLines / 8)) << "the trace's points, as the spacing leaves them";
            }
        }
    }
    BaselineKernelsOnly() = false;
}

// Two-imager lines at the merge's edges: equal slopes in both lists (two imagers seeing one trace alike, or
// one image line apart), one imager with no point, one with only a few, one short of the line's last 600
// image lines (the fused order starts with more than two blocks of imager 1 alone, whose records lack a
// neighbour before them, then blocks where the imagers take turns).
TEST(LineAgainstReference, EqualSlopesAndOneSidedTwoImagerLinesGiveTheSamePoints)
{
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    const LineSetup& fused = kSetups[7];
    ASSERT_STREQ(fused.name, "fused");
    for (bool baseline : {false, true}) {
        BaselineKernelsOnly() = baseline;
        for (int shape = 0; shape < 6; ++shape) {
            SCOPED_TRACE(std::to_string(shape) + (baseline ? " (baseline kernels)" : ""));
            // Some cells trained (Build does it), so points that meet no other imager can still pass.
            const double shift = shape == 0 || shape == 4 ? 0 : 0.003;
            auto fast = Build(fused, 0, shift);
            auto reference = Build(fused, 0, shift);
            // Identical imagers but for W: equal slopes, and the order of each equal pair shows in the points.
            for (auto* c : {fast.get(), reference.get()})
                for (int q = 0; (shape == 0 || shape == 4) && q < c->m_Imageur2.NbQuadri; ++q)
                    c->m_Imageur2.Quadri1[q].b1 += 0.01;
            auto [a, b] = SmoothPair(0.3, 0, false);
            if (shape == 0 || shape == 4) {
                // Shape 4: imager 2 one image line ahead, so each of its slopes equals imager 1's next one.
                b.assign(a.begin() + (shape == 4 ? 1 : 0), a.end());
                std::reverse(b.begin(), b.end());
            }
            if (shape == 1)
                for (_S_point_lc& p : b)
                    p.column += 5000;
            if (shape == 2)
                for (_S_point_lc& p : a)
                    p.column += 5000;
            if (shape == 3)
                b.resize(7);  // imager 2's last image lines only, sent first
            if (shape == 5)
                b.erase(b.begin(), b.begin() + 600);
            // Enough lines for the learning pass to run on the merged sequence too.
            for (uint32_t lineNumber = 0; lineNumber < 4; ++lineNumber) {
                CalSrand(11 + lineNumber);
                const auto expected = ReferenceLine(*reference, &a, &b, 25, true, false, false);
                CalSrand(11 + lineNumber);
                CQD_ConvertedLine line;
                fast->ConvertLaserLine(a.data(), a.size(), nullptr, b.data(), b.size(), nullptr, 25, true, false,
                                       line);
                ASSERT_NO_FATAL_FAILURE(ExpectSameBits(expected, line));
                EXPECT_FALSE(line.points.empty());
            }
            ASSERT_NO_FATAL_FAILURE(ExpectSameNodes(*fast, *reference));
        }
    }
    BaselineKernelsOnly() = false;
}

namespace {

// The exact mean |cosine| between each point's ray to the source and the directions to its neighbours.
std::vector<double> ExactInclinationMeans(const CQD_Calibration& c, const std::vector<RefPoint>& p)
{
    std::vector<double> means;
    for (size_t i = 0; i < p.size(); ++i) {
        const double ax = c.m_SourceLaserU - p[i].x, ay = c.m_SourceLaserV - p[i].y;
        const double r = std::sqrt(ax * ax + ay * ay);
        double sum = 0;
        int count = 0;
        for (size_t j = i >= 5 ? i - 5 : 0; j <= std::min(p.size() - 1, i + 5); ++j) {
            const double dx = p[j].x - p[i].x, dy = p[j].y - p[i].y;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (j != i && d != 0)
                sum += std::fabs(ax * dx + ay * dy) / (r * d), ++count;
        }
        means.push_back(count ? std::min(sum / count, 1.0) : 1.0);
    }
    return means;
}

} // namespace

// Straight traces in every direction, 0.4 degrees apart, and limits set where many points' neighbours lie
// within a hair of them: the model's 90 degrees (points nearly along their ray) and the angle of one point
// near 60 degrees (its neighbours along the same straight piece lie close to it). The line keeps exactly
// the points the exact mean keeps; the fixture is checked to reach within 1e-5, 1e-4 and 1e-3 of the limit
// (points the exact mean decides, and points the estimate decides nearest to its error).
TEST(LineAgainstReference, InclinationsNearTheLimitAreDecidedByTheExactMean)
{
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    LineSetup setup = kSetups[0];
    setup.filters = true;
    LineSetup unfiltered = setup;
    unfiltered.filters = false;
    unfiltered.distMinSq = 0;
    auto plain = Build(unfiltered);
    std::vector<std::vector<_S_point_lc>> lines;
    std::vector<std::vector<double>> means;
    for (int lineNumber = 0; lineNumber < 6; ++lineNumber) {
        // Pieces of 32 image lines, each line's pieces around another sixth of the directions.
        std::vector<_S_point_lc> a;
        double column = 640;
        for (int l = 0; l < 2048; ++l) {
            column += std::tan((lineNumber * 30 + (l / 32) * 0.4 - 12.0) / 57.29577951308232) * 3;
            column = column < 100 || column > 1180 ? 640 : column;
            a.push_back({float(l), float(std::round(column * 32) / 32)});
        }
        means.push_back(ExactInclinationMeans(*plain, ReferenceLine(*plain, &a, nullptr, 25, true, true, false)));
        lines.push_back(std::move(a));
    }
    // The point whose mean lies nearest that of 60 degrees sets the second limit.
    const double cos60 = std::cos(30 / 57.29577951308232);
    double nearest = 0;
    for (const auto& m : means)
        for (double v : m)
            nearest = std::fabs(v - cos60) < std::fabs(nearest - cos60) ? v : nearest;
    for (bool baseline : {false, true}) {
        BaselineKernelsOnly() = baseline;
        // One calibration through every limit: what it keeps of one limit must not decide for the next.
        auto fast = Build(setup);
        for (double limit : {90.0, 90 - std::acos(nearest) * 57.29577951308232, 90.0}) {
            SCOPED_TRACE(std::to_string(limit) + (baseline ? " (baseline kernels)" : ""));
            auto reference = Build(setup);
            for (auto* c : {fast.get(), reference.get()}) {
                c->m_VideoDefaults.IsolatedPointsRemovalOn = false;
                c->m_VideoDefaults.MaximumInclination = limit;
            }
            const double threshold = std::cos((90 - limit) / 57.29577951308232);
            // Exact means within 1e-5 of the limit, and from 1e-5 to 1e-4 and from 1e-4 to 1e-3 of it.
            size_t within[3] = {0, 0, 0};
            for (size_t k = 0; k < lines.size(); ++k) {
                SCOPED_TRACE(k);
                for (double v : means[k]) {
                    const double off = std::fabs(v - threshold);
                    if (off < 1e-3)
                        ++within[off < 1e-5 ? 0 : off < 1e-4 ? 1 : 2];
                }
                CalSrand(3);
                const auto expected = ReferenceLine(*reference, &lines[k], nullptr, 25, true, true, false);
                CalSrand(3);
                CQD_ConvertedLine line;
                fast->ConvertLaserLine(lines[k].data(), lines[k].size(), nullptr, nullptr, 0, nullptr, 25, true, true,
                                       line);
                ASSERT_NO_FATAL_FAILURE(ExpectSameBits(expected, line));
            }
            // Near 90 degrees |cosine| changes slowly with the direction, so many more points come near.
            EXPECT_GE(within[0], limit == 90 ? 50u : 1u);
            EXPECT_GE(within[1], limit == 90 ? 30u : 1u);
            EXPECT_GE(within[2], limit == 90 ? 300u : 10u);
        }
    }
    BaselineKernelsOnly() = false;
}

// Points given in laser-plane millimetres (the 3-D camera's pairs of entries), across the rays but for a
// stretch of sixteen points up the source's own ray (exactly on it: U is 0), a point on the laser source
// itself and, at both ends, an end point
// whose neighbours all lie within 12 degrees of its ray, on two lines either side of it, each point of those
// lines at nearly a right angle to the next. Blocks of points kept from their nearest neighbours alone must
// not keep these: the exact mean drops the stretch's middle points (every neighbour on their ray) and the
// source (no ray) at any limit, and the end points at 72 and 60 degrees, though their nearest term alone
// would keep a point with a neighbour either side.
TEST(LineAgainstReference, PointsTheExactMeanDropsAmongPointsKeptByTheirNearestNeighbours)
{
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    LineSetup setup = kSetups[6];
    ASSERT_STREQ(setup.name, "camera3d");
    setup.filters = true;
    setup.distMinSq = 0;
    std::vector<std::pair<double, double>> half;
    const double sine = std::sin(12 / 57.29577951308232), cosine = std::cos(12 / 57.29577951308232);
    for (int k = 0; k <= 5; ++k) {
        const double along = 0.0625 * (1 + 0.1 * k) * (k > 0);
        half.emplace_back((k % 2 ? along : -along) * sine, 110 + along * cosine);
    }
    for (int k = 1; k < 760; ++k) {
        // Sixteenths of a millimetre: exact in both precisions, so the stretch lies exactly on its ray.
        half.emplace_back(half[5].first + k / 16.0, half[5].second);
        if (k == 300)
            for (int j = 1; j <= 16; ++j)
                half.emplace_back(0, 120 + j / 16.0);
        if (k == 600)
            half.emplace_back(0, -100);
    }
    std::vector<_S_point_lc> entries;
    const auto add = [&entries](double u, double v) {
        entries.push_back({float(u), float(v)});
        entries.push_back({float(entries.size()), 0});
    };
    for (const auto& [u, v] : half)
        add(u, v);
    // The same again, turned round and mirrored about the source's own ray, so the line ends as it starts.
    for (size_t k = half.size(); k-- > 0;)
        add(-half[k].first, half[k].second);
    for (bool baseline : {false, true}) {
        BaselineKernelsOnly() = baseline;
        for (int limit : {90, 72, 60}) {
            SCOPED_TRACE(std::to_string(limit) + (baseline ? " (baseline kernels)" : ""));
            auto fast = Build(setup);
            auto reference = Build(setup);
            for (auto* c : {fast.get(), reference.get()}) {
                c->m_SourceLaserU = 0, c->m_SourceLaserV = -100;
                c->m_VideoDefaults.IsolatedPointsRemovalOn = false;
                c->m_VideoDefaults.MaximumInclination = uint8_t(limit);
            }
            const auto expected = ReferenceLine(*reference, &entries, nullptr, 25, true, true, false);
            // The fixture drops what it is meant to: six of each stretch, each source and, below 90 degrees,
            // both end points.
            ASSERT_FALSE(expected.empty());
            EXPECT_GE(entries.size() / 2 - expected.size(), 14u);
            const bool endsDropped = expected.front().y != half[0].second && expected.back().y != half[0].second;
            EXPECT_EQ(endsDropped, limit < 90);
            CQD_ConvertedLine line;
            fast->ConvertLaserLine(entries.data(), entries.size(), nullptr, nullptr, 0, nullptr, 25, true, true, line);
            ASSERT_NO_FATAL_FAILURE(ExpectSameBits(expected, line));
        }
    }
    BaselineKernelsOnly() = false;
}

// The isolated-point filter compares squared distances with a bound instead of taking each root: the bound
// must split the doubles where the root crosses the limit, to the last bit, for the model's limits (whole
// micrometres) and beyond. Next to the bound and about the limit's square, and from tiny to huge.
TEST(LineAgainstReference, SquaredDistanceBoundDecidesAsTheRoot)
{
    std::mt19937 random(5);
    for (double limit : {0.3, 0.001, 0.0, 1.0, 0.007, 65.535, 1e-300, 1e300, 0.5e-320}) {
        SCOPED_TRACE(Digits(limit));
        const double bound = SquaresBelow(limit);
        const auto same = [&](double s) { EXPECT_EQ(s < bound, std::sqrt(s) < limit) << Digits(s); };
        for (double s = bound, k = 0; k < 64; ++k, s = std::nextafter(s, 0.0))
            same(s);
        for (double s = bound, k = 0; k < 64; ++k, s = std::nextafter(s, HUGE_VAL))
            same(s);
        std::uniform_real_distribution<double> near(0.5, 2);
        for (int k = 0; k < 1000; ++k)
            same(limit * limit * near(random));
        for (double s : {0.0, DBL_TRUE_MIN, DBL_MIN, 1.0, DBL_MAX, double(HUGE_VAL), double(NAN)})
            same(s);
    }
    // One calibration through several limits keeps the bound of the limit it has now.
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
    LineSetup setup = kSetups[0];
    setup.filters = true;
    auto fast = Build(setup);
    const auto line = RandomLine(random, 0);
    for (uint16_t micrometres : {300, 40, 300, 1000}) {
        SCOPED_TRACE(micrometres);
        auto reference = Build(setup);
        for (auto* c : {fast.get(), reference.get()}) {
            c->m_VideoDefaults.IsolatedPointsRemoval = micrometres;
            c->m_VideoDefaults.MaximumInclinationOn = false;
        }
        CalSrand(3);
        const auto expected = ReferenceLine(*reference, &line, nullptr, 25, true, true, false);
        CalSrand(3);
        CQD_ConvertedLine converted;
        fast->ConvertLaserLine(line.data(), line.size(), nullptr, nullptr, 0, nullptr, 25, true, true, converted);
        ASSERT_NO_FATAL_FAILURE(ExpectSameBits(expected, converted));
    }
}

TEST(LineAgainstReference, RandomLinesGiveTheSamePointsToTheLastBit)
{
    // Both compiled forms of the whole-line kernels, where the processor has the wider one.
    constexpr size_t kCount = std::size(kSetups);
    for (size_t pass = 0; pass < 2 * kCount; ++pass) {
        const LineSetup& s = kSetups[pass % kCount];
        const bool baseline = pass >= kCount;
        BaselineKernelsOnly() = baseline;
        SCOPED_TRACE(std::string(s.name) + (baseline ? " (baseline kernels)" : ""));
        ASSERT_TRUE(QD_SetConfigPositioningRunning(s.positioningRunning));
        auto fast = Build(s);
        auto reference = Build(s);
        auto viaLists = Build(s);
        std::mt19937 random(1234);
        size_t total = 0;
        for (int lineNumber = 0; lineNumber < 5; ++lineNumber) {
            SCOPED_TRACE(lineNumber);
            const auto a = RandomLine(random, 0);
            auto b = RandomLine(random, 0.3);
            if (s.twoImagers)
                b = a, std::reverse(b.begin(), b.end());
            for (_S_point_lc& p : b)
                p.column += 0.25f;
            std::vector<uint8_t> colours(3 * a.size());
            for (size_t i = 0; i < colours.size(); ++i)
                colours[i] = uint8_t(i * 7);
            const double T = lineNumber % 4 == 3 ? -1000 : 20 + lineNumber;
            const bool onlyB = s.onlyB;

            const uint32_t seed = 99 + uint32_t(lineNumber);
            CalSrand(seed);
            const auto expected = ReferenceLine(*reference, onlyB ? nullptr : &a, s.twoImagers || onlyB ? &b : nullptr,
                                                T, s.fuse, s.applyAB, s.positioningRunning);
            CalSrand(seed);
            CQD_ConvertedLine line;
            fast->ConvertLaserLine(onlyB ? nullptr : a.data(), onlyB ? 0 : a.size(),
                                   s.colours && !onlyB ? colours.data() : nullptr,
                                   s.twoImagers || onlyB ? b.data() : nullptr, s.twoImagers || onlyB ? b.size() : 0,
                                   nullptr, T, s.fuse, s.applyAB, line);
            ASSERT_NO_FATAL_FAILURE(ExpectSameBits(expected, line));
            total += expected.size();
            if (s.colours && !onlyB) {
                ASSERT_EQ(line.colours.size(), 3 * expected.size());
                for (size_t i = 0; i < expected.size(); ++i)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(line.colours[3 * i + k], colours[3 * size_t(expected[i].source) + k]) << i;
            } else {
                EXPECT_TRUE(line.colours.empty());
            }

            // The kernel-list form gives the same line.
            CQD_ListLC listA(int(a.size()), a.data()), listB(int(b.size()), b.data());
            if (s.colours)
                listA.colors = colours;
            CalSrand(seed);
            const std::unique_ptr<CQD_ListPoint> fromLists =
                viaLists->ConvertLaserLine(onlyB ? nullptr : &listA, s.twoImagers || onlyB ? &listB : nullptr, T,
                                           s.fuse, s.applyAB);
            ASSERT_EQ(fromLists->GetSize(), line.points.size());
            for (size_t i = 0; i < line.points.size(); ++i) {
                const CQD_CameraPoint& q = fromLists->GetBlock()[i];
                ASSERT_TRUE(q.x == line.points[i].x && q.y == line.points[i].y && q.z == line.points[i].z) << i;
                ASSERT_EQ(q.tag, line.points[i].tag);
            }
            ASSERT_EQ(fromLists->colors, line.colours);
        }
        // The learned corrections of both sides agree as well.
        const Imageur& f = fast->m_Imageur1;
        const Imageur& r = reference->m_Imageur1;
        for (int n = 0; n < f.NbNodes && f.Nodes1 && r.Nodes1; ++n) {
            ASSERT_EQ(f.Nodes1[n].Q, r.Nodes1[n].Q) << n;
            ASSERT_EQ(std::memcmp(&f.Nodes1[n].ev, &r.Nodes1[n].ev, sizeof(double)), 0) << n;
        }
        EXPECT_EQ(fast->m_LearnCounter, reference->m_LearnCounter);
        // Every set-up keeps a real share of its points, and the filters remove some.
        EXPECT_GT(total, 5u * 500u);
    }
    BaselineKernelsOnly() = false;
    ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
}
