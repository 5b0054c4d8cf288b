// CQD_Fusion: camera models, configuration of the shared field and the fusion of one laser line.
#include "framework/scandata/qd_fusion.h"

#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_line.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Merges the points two cameras see of one laser line into a single list of plane points.
// Configure must succeed first: it copies both projective camera models, finds the field both
// cameras share, and derives the image windows, polar centre, angles and gap limits. Fuse then
// maps the points into the plane, drops spikes, sorts by angle around the centre, and moves points
// by the radial gap measured between the cameras or taken from the map. The gap statistics behind
// the quality byte are shared by all objects, so configuring one affects the figure of the others.
constexpr double pi = 3.14159265358979323846;
constexpr float windowLMin = 31, windowLMax = 605, windowCMin = 127, windowCMax = 840;

// Gap statistics shared by every fusion object since the last configuration of any of them.
double g_gapSum = 0;
int g_gapCount = 0;

double distance(double u1, double v1, double u2, double v2) { return std::hypot(u2 - u1, v2 - v1); }

} // namespace

CQD_Fusion::CQD_Fusion(void* context, int compressPercent, int sourceMode_)
    : sourceMode(sourceMode_), m_context(context)
{
    // The factor is the share of a side cut off at each end: 80 percent gives (100 - 80) / 200 =
    // 0.1, so a side of 100 loses 10 at both ends and keeps 80. At 100 or more the field keeps its
    // size.
    m_compressed = compressPercent < 100 ? 1 : 0;
    if (m_compressed)
        m_compressionFactor = (100.0 - compressPercent) / 200.0;
}

CQD_Fusion::~CQD_Fusion() { freeBuffers(); }

void CQD_Fusion::freeBuffers()
{
    m_coefficients[0].reset();
    m_coefficients[1].reset();
    m_records.reset();
    m_map.reset();
}

// The parameters come as line, column, but the coefficients take the column first: a[0], a[3] and
// a[6] multiply C. Nothing guards a zero denominator here, so Fuse tests the result for finite
// values.
void CQD_Fusion::ImageToPlane(int camera, double L, double C, double& U, double& V) const
{
    const double* a = m_coefficients[camera].get();
    const double w = a[6] * C + a[7] * L + 1;
    U = (a[0] * C + a[1] * L + a[2]) / w;
    V = (a[3] * C + a[4] * L + a[5]) / w;
}

// Solves the two linear equations by Cramer's rule. On false L and C are left untouched, and
// Configure relies on this by presetting them.
bool CQD_Fusion::PlaneToImage(int camera, double U, double V, double& L, double& C) const
{
    // U (a6 C + a7 L + 1) = a0 C + a1 L + a2, and the same for V: linear in (C, L).
    const double* a = m_coefficients[camera].get();
    const double m11 = a[0] - a[6] * U, m12 = a[1] - a[7] * U, r1 = U - a[2];
    const double m21 = a[3] - a[6] * V, m22 = a[4] - a[7] * V, r2 = V - a[5];
    const double det = m11 * m22 - m12 * m21;
    if (det == 0 || !std::isfinite(det))
        return false;
    C = (r1 * m22 - m12 * r2) / det;
    L = (m11 * r2 - r1 * m21) / det;
    return true;
}

// Describes the plane lines onto which image rows fall. Differentiating the model by C shows that
// row L runs in direction (b[0] L + b[1], b[2] L + b[3]); b[4] L + b[5] is the constant term of
// that line's equation. RowAngle uses the directions and RowLinesPoint the whole equation.
void CQD_Fusion::RowLineCoefficients(int camera, double b[6]) const
{
    const double* a = m_coefficients[camera].get();
    b[0] = a[0] * a[7] - a[6] * a[1];
    b[1] = a[0] - a[6] * a[2];
    b[2] = a[3] * a[7] - a[6] * a[4];
    b[3] = a[3] - a[6] * a[5];
    b[4] = a[0] * a[4] - a[3] * a[1];
    b[5] = a[0] * a[5] - a[3] * a[2];
}

// Finds the point common to all row lines by requiring the L part and the constant part of their
// equation to hold separately. When a[6] and a[7] are 0 the rows are parallel, b[0] and b[2] are 0
// and so is det; U and V then keep the caller's values.
bool CQD_Fusion::RowLinesPoint(const double b[6], double& U, double& V)
{
    // b1 V - b3 U = b5 and b2 V - b4 U = b6.
    const double det = b[0] * b[3] - b[2] * b[1];
    if (det == 0)
        return false;
    U = (b[4] * b[1] - b[0] * b[5]) / det;
    V = (b[3] * b[4] - b[2] * b[5]) / det;
    return true;
}

double CQD_Fusion::RowAngle(const double b[6], double L1, double L2)
{
    const double x1 = b[0] * L1 + b[1], y1 = b[2] * L1 + b[3];
    const double x2 = b[0] * L2 + b[1], y2 = b[2] * L2 + b[3];
    const double dot = x1 * x2 + y1 * y2;
    if (dot == 0)
        return pi / 2;
    // atan2 of cross and dot product needs no normalised vectors and stays accurate for the very
    // small angle between neighbouring rows, where an arc cosine would lose digits.
    return std::fabs(std::atan2(x1 * y2 - y1 * x2, dot));
}

double CQD_Fusion::PolarAngle(double U, double V, double centreU, double centreV)
{
    double angle = std::atan2(V - centreV, U - centreU);
    // Brings atan2's range of -pi to pi to 0 to 2 pi, so that -pi / 2 becomes 3 pi / 2.
    if (angle < 0)
        angle += 2 * pi;
    return angle;
}

int CQD_Fusion::NearestOfFour(const double candidates[4][2], const double reference[2])
{
    int best = 0;
    double bestDistance = distance(candidates[0][0], candidates[0][1], reference[0], reference[1]);
    for (int k = 1; k < 4; ++k) {
        const double d = distance(candidates[k][0], candidates[k][1], reference[0], reference[1]);
        // The strict comparison lets the lowest index win a tie, so a candidate that merely
        // repeats camera 1's corner never replaces it.
        if (d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

void CQD_Fusion::GetWindow(int camera, float window[4]) const
{
    window[0] = m_windowMin[camera][0];
    window[1] = m_windowMin[camera][1];
    window[2] = m_windowMax[camera][0];
    window[3] = m_windowMax[camera][1];
}

// Maps the corners of the full image window of each camera into the plane, gives them a common
// numbering by quadrant, and picks for every slot the corner of the overlap. It also leaves the
// mean of both field centres in m_centre, which Configure needs for placing the laser source.
void CQD_Fusion::buildSharedField(Corner shared[4], Corner cameraCorners[2][4], Corner fieldCentre[2])
{
    static const double imageCorners[4][2] = {{31, 127}, {31, 840}, {605, 840}, {605, 127}};
    for (int k = 0; k < 2; ++k) {
        Corner plane[4];
        fieldCentre[k] = {};
        for (int n = 0; n < 4; ++n) {
            ImageToPlane(k, imageCorners[n][0], imageCorners[n][1], plane[n].U, plane[n].V);
            fieldCentre[k].U += plane[n].U / 4;
            fieldCentre[k].V += plane[n].V / 4;
        }
        // Slots by quadrant around the field centre: (-U,+V), (+U,+V), (+U,-V), (-U,-V). A corner
        // whose quadrant is taken already (a field turned by 45 degrees) goes to the first free slot.
        bool used[4] = {};
        int slotOf[4] = {-1, -1, -1, -1};
        for (int n = 0; n < 4; ++n) {
            const bool uAbove = plane[n].U > fieldCentre[k].U, vAbove = plane[n].V > fieldCentre[k].V;
            const int slot = !uAbove && vAbove ? 0 : uAbove && vAbove ? 1 : uAbove ? 2 : 3;
            if (!used[slot]) {
                used[slot] = true;
                slotOf[n] = slot;
            }
        }
        // This second pass waits until all corners with a free quadrant are placed, so a displaced
        // corner can't take a slot that another one claims by right. Afterwards the four corners
        // fill the four slots exactly once.
        for (int n = 0; n < 4; ++n)
            if (slotOf[n] < 0) {
                const int free = int(std::find(used, used + 4, false) - used);
                used[free] = true;
                slotOf[n] = free;
            }
        for (int n = 0; n < 4; ++n)
            cameraCorners[k][slotOf[n]] = plane[n];
    }
    const double centre[2] = {(fieldCentre[0].U + fieldCentre[1].U) / 2, (fieldCentre[0].V + fieldCentre[1].V) / 2};
    m_centre[0] = centre[0];
    m_centre[1] = centre[1];

    // Corner indices wrap round, so edge(1, -1, 0) runs from corner 3 to corner 0.
    auto edge = [&](int k, int from, int to) {
        const Corner& p = cameraCorners[k][(from + 4) % 4];
        const Corner& q = cameraCorners[k][(to + 4) % 4];
        const double a[2] = {p.U, p.V}, b[2] = {q.U, q.V};
        return CQD_Line(a, b);
    };
    for (int h = 0; h < 4; ++h) {
        double candidates[4][2] = {{cameraCorners[0][h].U, cameraCorners[0][h].V},
                                   {cameraCorners[1][h].U, cameraCorners[1][h].V},
                                   {cameraCorners[0][h].U, cameraCorners[0][h].V},
                                   {cameraCorners[0][h].U, cameraCorners[0][h].V}};
        // Parallel edges have no intersection; the candidate then repeats camera 1's corner.
        if (auto p = edge(0, h, h + 1).IntersectLine(edge(1, h - 1, h)); p && std::isfinite(p->x) && std::isfinite(p->y)) {
            candidates[2][0] = p->x;
            candidates[2][1] = p->y;
        }
        if (auto p = edge(0, h - 1, h).IntersectLine(edge(1, h, h + 1)); p && std::isfinite(p->x) && std::isfinite(p->y)) {
            candidates[3][0] = p->x;
            candidates[3][1] = p->y;
        }
        // The candidates are both cameras' own corners and the two crossings of their adjoining
        // edges. The one nearest the common centre is taken, as the overlap's corner lies further
        // in than the corners of the single fields.
        const int best = NearestOfFour(candidates, centre);
        shared[h] = {candidates[best][0], candidates[best][1]};
    }

    if (m_compressed) {
        auto pull = [this](double& a, double& b) {
            const double d = m_compressionFactor * (b - a);
            a += d;
            b -= d;
        };
        // U is drawn in along the sides 0-1 and 3-2, V along 0-3 and 1-2. Each pull changes both
        // ends by the same amount, so the middle of the pair stays where it is.
        pull(shared[0].U, shared[1].U);
        pull(shared[3].U, shared[2].U);
        pull(shared[0].V, shared[3].V);
        pull(shared[1].V, shared[2].V);
    }
}

// Expects 2 * count coefficients, camera 1's first. Old buffers are released before the arguments
// are checked, so after a failed call Fuse returns null instead of working with the former models.
bool CQD_Fusion::Configure(uint8_t count, const double* coefficients, int radiusNodes, int angleNodes,
                           const QD_FusionMapNode* initialNodes)
{
    const int n = count;
    // A model of 8 gets two more places, which the value-initialised array leaves at 0; Fuse reads
    // a[8] and a[9] as a shift of its output.
    const int size = n == 8 ? 10 : n;
    if (!m_settingsRead)
        ReadSettings();
    freeBuffers();
    // A projective model needs a0..a7; fewer can't describe a camera.
    if (n < 8 || coefficients == nullptr)
        return false;
    if (m_context) {
        m_records.reset(new (std::nothrow) QD_FusionRecord[recordCapacity]);
        if (!m_records)
            return false;
    }
    for (int k = 0; k < 2; ++k) {
        m_coefficients[k].reset(new (std::nothrow) double[size]());
        if (!m_coefficients[k]) {
            freeBuffers();
            return false;
        }
        std::copy(coefficients + k * n, coefficients + (k + 1) * n, m_coefficients[k].get());
    }
    m_coefficientCount = size;
    // A zero counter makes the next Fuse clear the shared gap statistics.
    m_callCounter = 0;

    double rowPoint[2][2] = {};
    for (int k = 0; k < 2; ++k) {
        m_windowMin[k][0] = windowLMin;
        m_windowMin[k][1] = windowCMin;
        m_windowMax[k][0] = windowLMax;
        m_windowMax[k][1] = windowCMax;
        RowLineCoefficients(k, m_rowCoefficients[k]);
        RowLinesPoint(m_rowCoefficients[k], rowPoint[k][0], rowPoint[k][1]);
    }

    Corner cameraCorners[2][4], fieldCentre[2], shared[4];
    buildSharedField(shared, cameraCorners, fieldCentre);

    // Each camera's window becomes the inner box of the shared field seen in its image.
    for (int k = 0; k < 2; ++k) {
        double Ls[4], Cs[4];
        for (int h = 0; h < 4; ++h) {
            // These presets remain when PlaneToImage fails, so the corner falls back to the
            // window's low limits.
            double L = windowLMin, C = windowCMin;
            PlaneToImage(k, shared[h].U, shared[h].V, L, C);
            // std::clamp passes a NaN through, and a NaN would break the ordering std::sort needs,
            // hence the separate test.
            Ls[h] = std::isnan(L) ? windowLMin : std::clamp<double>(L, windowLMin, windowLMax);
            Cs[h] = std::isnan(C) ? windowCMin : std::clamp<double>(C, windowCMin, windowCMax);
        }
        // Of the two low values the larger, of the two high values the smaller.
        std::sort(Ls, Ls + 4);
        std::sort(Cs, Cs + 4);
        // Sorted lines of 40, 52, 560 and 590 give a window from 52 to 560: the inner two values
        // bound a box that doesn't reach past the slanting sides.
        m_windowMin[k][0] = float(Ls[1]);
        m_windowMax[k][0] = float(Ls[2]);
        m_windowMin[k][1] = float(Cs[1]);
        m_windowMax[k][1] = float(Cs[2]);
    }

    // The near side of the field tells the model and the direction from object to sensor.
    auto side = [&](int a, int b) { return distance(shared[a].U, shared[a].V, shared[b].U, shared[b].V); };
    const double s01 = side(0, 1), s23 = side(2, 3), s12 = side(1, 2), s03 = side(0, 3);
    // Sides 0-1 and 2-3 run along U, 1-2 and 0-3 along V. The comparison picks one opposite pair
    // and keeps its longer side as m_nearSide: with s01 = 100, s12 = 60 and s03 = 50 the case is
    // uDecreasing and the width 60.
    if (s12 < s01) {
        if (s03 < s12) {
            m_axisCase = uDecreasing;
            m_nearSide = s12;
        } else {
            m_axisCase = uIncreasing;
            m_nearSide = s03;
        }
    } else if (s01 > s23) {
        m_axisCase = vDecreasing;
        m_nearSide = s01;
    } else {
        m_axisCase = vIncreasing;
        m_nearSide = s23;
    }
    if (std::fabs(m_nearSide - bottomWidth[0]) <= widthTolerance)
        m_model = modelTMS61;
    else if (std::fabs(m_nearSide - bottomWidth[1]) <= widthTolerance)
        m_model = modelTMS181;
    else
        m_model = modelUnknown;

    m_laserSource[0] = m_centre[0];
    m_laserSource[1] = m_centre[1];
    if (m_model != modelUnknown) {
        // The model number less one is the index into the table, here and for gapLimitFor, so the
        // model values must keep the order of both tables.
        const double d = sourceDistance[m_model - 1];
        switch (m_axisCase) {
        case uDecreasing: m_laserSource[0] -= d; break;
        case uIncreasing: m_laserSource[0] += d; break;
        case vDecreasing: m_laserSource[1] -= d; break;
        case vIncreasing: m_laserSource[1] += d; break;
        }
    }

    // From here on m_centre is the polar centre for angles, radii and gaps. Mode 1 uses the mean
    // of the points where each camera's row lines meet; otherwise it is the laser source, which
    // for an unknown model is still the field centre.
    if (sourceMode == 1) {
        m_centre[0] = (rowPoint[0][0] + rowPoint[1][0]) / 2;
        m_centre[1] = (rowPoint[0][1] + rowPoint[1][1]) / 2;
    } else {
        m_centre[0] = m_laserSource[0];
        m_centre[1] = m_laserSource[1];
    }
    // An unrecognised sensor gets the stricter of the two limits: fewer pairs fused, none wrongly.
    m_gapLimit = m_model == modelUnknown ? std::min(gapLimitFor[0], gapLimitFor[1]) : gapLimitFor[m_model - 1];
    // Stored as a cosine because rejectSpikes compares cosines and so needs no arc cosine for each
    // point.
    m_cosParasite = std::cos(parasiteAngle * pi / 180);

    double angles[4];
    for (int h = 0; h < 4; ++h)
        angles[h] = PolarAngle(shared[h].U, shared[h].V, m_centre[0], m_centre[1]);
    double endAngle = 0;
    auto a4 = [this](int k) { return m_coefficients[k][4]; };
    switch (m_axisCase) {
    case uIncreasing:
        // With the laser source of a known model as centre, the field lies towards lower U and is
        // seen around the angle pi. Corners 0 and 1, on the high V side, then have the smaller
        // angles and corners 2 and 3 the larger.
        m_referenceAngle = std::min(angles[0], angles[1]);
        endAngle = std::max(angles[2], angles[3]);
        // a[4] is the L term in V's numerator. Where V grows with the line number, the angle near
        // pi falls, so Fuse reads such a line from its end.
        for (int k = 0; k < 2; ++k)
            m_reverseOrder[k] = a4(k) > 0;
        break;
    case uDecreasing:
        m_referenceAngle = std::min(angles[2], angles[3]);
        endAngle = std::max(angles[0], angles[1]);
        for (int k = 0; k < 2; ++k)
            m_reverseOrder[k] = a4(k) <= 0;
        break;
    case vIncreasing:
        m_referenceAngle = std::min(angles[0], angles[3]);
        endAngle = std::max(angles[1], angles[2]);
        for (int k = 0; k < 2; ++k)
            m_reverseOrder[k] = m_coefficients[k][1] <= 0;
        break;
    case vDecreasing:
        m_referenceAngle = std::min(angles[1], angles[2]);
        endAngle = std::max(angles[0], angles[3]);
        for (int k = 0; k < 2; ++k)
            m_reverseOrder[k] = m_coefficients[k][2] > 0;
        break;
    }
    m_angleMin = 0;
    m_angleMax = endAngle - m_referenceAngle;

    // Row 318 is the middle of the window from 31 to 605, so this is the typical angular step
    // between rows, averaged over both cameras. Neighbours may lie at most one and a half steps
    // apart to count as a pair.
    m_rowAngle = (RowAngle(m_rowCoefficients[0], 318, 319) + RowAngle(m_rowCoefficients[1], 318, 319)) / 2;
    m_angularGapLimit = 1.5 * m_rowAngle;

    const bool uCase = m_axisCase == uIncreasing || m_axisCase == uDecreasing;
    int largest = 0, smallest = 0;
    for (int h = 1; h < 4; ++h) {
        const double x = uCase ? shared[h].U : shared[h].V;
        if (x > (uCase ? shared[largest].U : shared[largest].V))
            largest = h;
        if (x < (uCase ? shared[smallest].U : shared[smallest].V))
            smallest = h;
    }
    auto d = [&](int h) { return distance(shared[h].U, shared[h].V, m_centre[0], m_centre[1]); };
    // With the source on the high side, the corner with the highest coordinate counts as the near
    // one; in the other two cases it is the far one. One unit of margin is added at either end.
    if (m_axisCase == uIncreasing || m_axisCase == vIncreasing) {
        m_radiusMin = d(largest) - 1;
        m_radiusMax = d(smallest) + 1;
    } else {
        m_radiusMax = d(largest) + 1;
        m_radiusMin = d(smallest) - 1;
    }

    AllocateMap(radiusNodes, angleNodes, initialNodes);

    if (debugMode == 1)
        writeReport(cameraCorners, fieldCentre, shared, rowPoint, angles);
    return true;
}

// Marks a point invalid when the line turns back sharply at it. The cosine between the directions
// to its two neighbours is -1 on a straight run and nears 1 at a spike. It must run before the
// sort, while the records are still in scan order. The first and last point of a camera have only
// one neighbour and are not tested.
void CQD_Fusion::rejectSpikes(int camera, int recordCount)
{
    int previous = -1, current = -1;
    auto test = [this](int a, int p, int b) {
        QD_FusionRecord& r = m_records[p];
        const double x1 = m_records[a].U - r.U, y1 = m_records[a].V - r.V;
        const double x2 = m_records[b].U - r.U, y2 = m_records[b].V - r.V;
        const double n = std::hypot(x1, y1) * std::hypot(x2, y2);
        // Coincident points give n = 0 and are kept. A point already marked still serves as
        // neighbour for the next test.
        if (n > 0 && (x1 * x2 + y1 * y2) / n > m_cosParasite)
            r.valid = 0;
    };
    for (int n = 0; n < recordCount; ++n) {
        if (m_records[n].camera != camera)
            continue;
        if (previous >= 0)
            test(previous, current, n);
        previous = current;
        current = n;
    }
}

// Stops at the first record that isn't a valid one of the same camera. That may be an invalid
// record, so the caller must check both valid and camera; findNext works the same way upwards.
int CQD_Fusion::findPrevious(int index, int camera) const
{
    for (int n = index - 1; n >= 0; --n)
        if (!(m_records[n].valid && m_records[n].camera == camera))
            return n;
    return -1;
}

int CQD_Fusion::findNext(int index, int camera, int recordCount) const
{
    for (int n = index + 1; n < recordCount; ++n)
        if (!(m_records[n].valid && m_records[n].camera == camera))
            return n;
    return -1;
}

bool CQD_Fusion::radialGap(const QD_FusionRecord& p, const QD_FusionRecord& a, const QD_FusionRecord& b,
                           double& gap) const
{
    // The ray centre + t (p - centre) / |p - centre| meets the line through a and b at t.
    if (p.radius == 0)
        return false;
    const double du = (p.U - m_centre[0]) / p.radius, dv = (p.V - m_centre[1]) / p.radius;
    const double eu = b.U - a.U, ev = b.V - a.V;
    const double det = du * (-ev) + eu * dv;
    if (det == 0)
        return false;
    const double ru = a.U - m_centre[0], rv = a.V - m_centre[1];
    const double t = (ru * (-ev) + eu * rv) / det;
    // The direction has unit length, so t is a radius. The sign flip makes the gap the second
    // camera's radius less the first's for both: radii of 100 and 100.4 give 0.4 from either side.
    gap = t - p.radius;
    if (p.camera == 1)
        gap = -gap;
    return std::isfinite(gap);
}

void CQD_Fusion::movePoint(QD_FusionRecord& p, double gap) const
{
    // Each camera's point moves half the gap towards the other: with radii 100 and 100.4 both end
    // at 100.2. Only the output position changes; U, V, radius and angle stay, so later points are
    // still measured against unmoved neighbours.
    const double radius = p.radius + (p.camera == 0 ? gap / 2 : -gap / 2);
    const double theta = m_referenceAngle + p.angle;
    p.outU = m_centre[0] + radius * std::cos(theta);
    p.outV = m_centre[1] + radius * std::sin(theta);
    p.accepted = 1;
}

CQD_ListPoint* CQD_Fusion::Fuse(const CQD_ListLC* line1, const CQD_ListLC* line2, uint8_t* quality)
{
    if (m_callCounter == 0) {
        g_gapSum = 0;
        g_gapCount = 0;
    }
    ++m_callCounter;
    // This value stands on every early return and as long as no gap has been measured.
    if (quality)
        *quality = 255;
    // Without a context there is no record buffer; without coefficients Configure never ran.
    if (!m_records || !m_coefficients[0] || !m_coefficients[1])
        return nullptr;
    m_line[0] = line1;
    m_line[1] = line2;

    int count = 0;
    for (int k = 0; k < 2; ++k) {
        const CQD_ListLC* line = m_line[k];
        if (!line)
            continue;
        const size_t size = line->GetSize();
        for (size_t s = 0; s < size && count < recordCapacity; ++s) {
            const _S_point_lc& point = line->GetData()[m_reverseOrder[k] ? size - 1 - s : s];
            // Written as a negated test so that a NaN coordinate, which fails every comparison, is
            // skipped too.
            if (!(point.line >= m_windowMin[k][0] && point.line <= m_windowMax[k][0] &&
                  point.column >= m_windowMin[k][1] && point.column <= m_windowMax[k][1]))
                continue;
            QD_FusionRecord r;
            r.L = point.line;
            r.C = point.column;
            ImageToPlane(k, r.L, r.C, r.U, r.V);
            // A point on the model's horizon has no place in the plane (and would break the sort).
            if (!std::isfinite(r.U) || !std::isfinite(r.V))
                continue;
            r.camera = uint8_t(k);
            r.angle = PolarAngle(r.U, r.V, m_centre[0], m_centre[1]) - m_referenceAngle;
            // Keeps angles ascending across the zero direction: with a reference of 6.0, a polar
            // angle of 0.2 gives -5.8 and becomes about 0.483.
            if (r.angle < 0)
                r.angle += 2 * pi;
            r.radius = distance(r.U, r.V, m_centre[0], m_centre[1]);
            r.outU = r.U;
            r.outV = r.V;
            r.valid = 1;
            r.accepted = 0;
            m_records[count++] = r;
        }
    }
    if (count == 0)
        return nullptr;

    rejectSpikes(0, count);
    rejectSpikes(1, count);
    // Sorting by angle interleaves the two cameras, which lets findPrevious and findNext find the
    // other camera's points on either side.
    std::sort(m_records.get(), m_records.get() + count,
              [](const QD_FusionRecord& a, const QD_FusionRecord& b) { return a.angle < b.angle; });

    for (int n = 0; n < count; ++n) {
        QD_FusionRecord& p = m_records[n];
        if (!p.valid)
            continue;
        int i = 0, j = 0;
        double wr = 0, wt = 0;
        mapIndices(p.radius, p.angle, i, j, wr, wt);
        const double v = interpolateMap(p.radius, p.angle);
        const QD_FusionMapNode* cell = GetMapCell(i, j);
        const double cellCount = cell ? cell->count : 0;

        const int a = findPrevious(n, p.camera), b = findNext(n, p.camera, count);
        const int other = 1 - p.camera;
        double w = 0;
        // The gap is measured only between two valid points of the other camera lying close
        // together. The index tests come first because a and b may be -1.
        if (a >= 0 && b >= 0 && m_records[a].valid && m_records[b].valid && m_records[a].camera == other &&
            m_records[b].camera == other && std::fabs(m_records[b].angle - m_records[a].angle) <= m_angularGapLimit &&
            radialGap(p, m_records[a], m_records[b], w)) {
            // A measured gap is accepted if it is small itself, or if the map cell is still empty
            // and the gap is near the interpolated value. Otherwise the point stays unaccepted and
            // is left out of the output.
            if ((cellCount == 0 && std::fabs(w - v) < m_gapLimit) || std::fabs(w) <= m_gapLimit) {
                movePoint(p, w);
                // The map receives the difference between the measured gap and its own value, not
                // the gap itself.
                learnMap(p.radius, p.angle, w - v);
                g_gapSum += w;
                ++g_gapCount;
            }
        } else if (cellCount == 0) {
            p.accepted = cleanMode ? 0 : 1;
        } else {
            // Without a usable pair, the map's value stands in for the gap where its cell has
            // entries.
            movePoint(p, v);
        }
    }

    if (quality && g_gapCount != 0 && m_gapLimit > 0) {
        // A mean outside 0..limit is reported at the nearer end of the byte's range.
        const double q = std::floor(g_gapSum / g_gapCount * 255 / m_gapLimit + 0.5);
        if (std::isfinite(q))
            *quality = uint8_t(std::clamp(q, 0.0, 255.0));
    }

    // The step counts sorted records, rejected ones included. The counting loop and the filling
    // loop must use the same step and test, since the list is sized by the first.
    const int step = std::max(1, int(decimation));
    int outputs = 0;
    for (int n = 0; n < count; n += step)
        if (m_records[n].valid && m_records[n].accepted)
            ++outputs;
    if (outputs == 0)
        return nullptr;
    const double* a = m_coefficients[0].get();
    // Camera 1's shift is applied to the points of both cameras, which keeps the fused line
    // together.
    const double a8 = m_coefficientCount >= 10 ? a[8] : 0, a9 = m_coefficientCount >= 10 ? a[9] : 0;
    auto* list = new CQD_ListPoint(size_t(outputs), true);
    CQD_CameraPoint* block = list->GetBlock();
    int o = 0;
    for (int n = 0; n < count; n += step) {
        const QD_FusionRecord& r = m_records[n];
        if (r.valid && r.accepted)
            block[o++] = CQD_CameraPoint(r.outU + a8, r.outV + a9, 0, uint8_t(r.camera + 1));
    }
    return list;
}
