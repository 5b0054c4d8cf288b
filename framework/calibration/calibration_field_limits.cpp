// Used image area, laser-plane corners, field-limit lines, the inverse corner map and the calibration's paths.
#include "framework/calibration/calibration.h"
#include "framework/calibration/calfile_format.h"

#include "framework/calibration/pixel_kernel.h"

#include "framework/calibration/sensor_models.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/geometry/cmatrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Derives the geometry of the measuring field from a calibration's node grids and pixel maps, and
// hands out the calibration's file name. ComputeLaserPlaneCorners takes the corners from the node
// grids or, failing that, from imager 1's pixel map, and FieldLines then turns them into
// m_FieldLimits. GetLaserPlaneCorners reads those stored corners, so they must be computed first;
// on request it shrinks the field and maps the new corners back to image positions through
// CornerInverseMap. The used image area is separate: its getters compute it on first use and
// m_UsedAreaComputed keeps it from being computed again.
struct PlaneXY {
    double x, y;
};

PlaneXY Mid(const CQD_Point& a, const CQD_Point& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

PlaneXY Diff(const CQD_Point& a, const CQD_Point& b)
{
    return {a.x - b.x, a.y - b.y};
}

// With m the middle of two points and d their full difference, k = 0.5 gives the first point and k
// = -0.5 the second.
PlaneXY Along(PlaneXY m, double k, PlaneXY d)
{
    return {m.x + k * d.x, m.y + k * d.y};
}

// V = s U + i through A and B.
void DepthLine(PlaneXY A, PlaneXY B, double& s, double& i)
{
    // For A = (0, 1) and B = (2, 5) this gives s = 2 and i = 1. Points of equal U divide by zero;
    // Meet turns such non-finite coefficients away.
    s = (A.y - B.y) / (A.x - B.x);
    i = (A.x * B.y - B.x * A.y) / (A.x - B.x);
}

// U = s V + i through G and H.
void WidthLine(PlaneXY G, PlaneXY H, double& s, double& i)
{
    // U is expressed through V here, so a side running parallel to the V axis still has a finite
    // slope.
    s = (G.x - H.x) / (G.y - H.y);
    i = (G.y * H.x - H.y * G.x) / (G.y - H.y);
}

// The four lines (near, far, side 0-3, side 1-2) of the restricted field.
void FieldLines(const CQD_Point P[4], double kNear, double kFar, double kWidth, double lines[8])
{
    const PlaneXY m03 = Mid(P[0], P[3]), m12 = Mid(P[1], P[2]);
    const PlaneXY d03 = Diff(P[0], P[3]), d12 = Diff(P[1], P[2]);
    // A factor of 0.5 puts the near line through P[0] and P[1] and the far line through P[3] and
    // P[2]; smaller factors draw each line toward the middle of the field.
    DepthLine(Along(m03, kNear, d03), Along(m12, kNear, d12), lines[0], lines[1]);
    DepthLine(Along(m03, -kFar, d03), Along(m12, -kFar, d12), lines[2], lines[3]);
    const PlaneXY m01 = Mid(P[0], P[1]), m23 = Mid(P[2], P[3]);
    // Both differences point from side 1-2 to side 0-3, so one sign of kWidth moves both ends of a
    // line toward the same side.
    const PlaneXY e01 = Diff(P[0], P[1]), e32 = Diff(P[3], P[2]);
    WidthLine(Along(m01, kWidth, e01), Along(m23, kWidth, e32), lines[4], lines[5]);
    WidthLine(Along(m01, -kWidth, e01), Along(m23, -kWidth, e32), lines[6], lines[7]);
}

// Where the depth line V = s U + i meets the width line U = s' V + i'; false when parallel.
bool Meet(double s, double i, double sw, double iw, CQD_Point& out)
{
    // Putting the depth line into the width line gives U (1 - s s') = s' i + i'. On failure out is
    // left untouched, which GetLaserPlaneCorners relies on.
    const double denominator = 1 - s * sw;
    if (denominator == 0 || !std::isfinite(denominator))
        return false;
    const double u = (sw * i + iw) / denominator;
    const double v = s * u + i;
    if (!std::isfinite(u) || !std::isfinite(v))
        return false;
    out = CQD_Point(u, v, 0);
    return true;
}

// The grid side of a square node count and the node index of each corner.
void CornerNodes(int32_t nbNodes, int32_t index[4])
{
    // Nine nodes give d = 3 and the indices 0, 2, 8, 6: the corners follow the grid's outline, not
    // its storage order. For a count that is not square, d rounds down, so the indices stay within
    // the nodes.
    const int32_t d = int32_t(std::sqrt(nbNodes + 0.4999));
    index[0] = 0;
    index[1] = d - 1;
    index[2] = d * d - 1;
    index[3] = d * (d - 1);
}

} // namespace

// While the flag is set, a changed map or extent is not picked up.
void CQD_Calibration::ComputeUsedArea()
{
    if (m_UsedAreaComputed)
        return;
    if (m_HasImageur1)
        ComputeImagerUsedArea(m_Imageur1);
    if (m_HasImageur2)
        ComputeImagerUsedArea(m_Imageur2);
    m_UsedAreaComputed = true;
}

// Two walks through the map find the limits, one along the middle line and one along the middle
// used column. They are therefore not the bounding box of all filled cells.
void CQD_Calibration::ComputeImagerUsedArea(Imageur& im)
{
    const int64_t lines = im.LMax - im.LMin + 1;
    const int64_t columns = im.CMax - im.CMin + 1;
    if (!im.mIndexTr || lines <= 0 || columns <= 0) {
        im.UsedLMin = im.LMin;
        im.UsedLMax = im.LMax;
        im.UsedCMin = im.CMin;
        im.UsedCMax = im.CMax;
        return;
    }
    auto entry = [&](int64_t column, int64_t line) { return im.mIndexTr[column * lines + line]; };
    // The middle line taken as an offset within a column; a map that does not start at line 0
    // may put it beyond the column, and then the column's own middle is used.
    int64_t m = (int64_t(im.LMin) + im.LMax) / 2;
    if (m < 0 || m >= lines)
        m = (lines - 1) / 2;
    // A walk that meets no cell keeps the map's whole extent (positions from 1).
    int64_t j = 0;
    while (j < columns && entry(j, m) == 0)
        ++j;
    im.UsedCMin = int32_t(j < columns ? j + 1 : 1);
    int64_t k = columns - 1;
    while (k >= 0 && entry(k, m) == 0)
        --k;
    im.UsedCMax = int32_t(k >= 0 ? k + 1 : columns);

    // The line walk needs the column limits found above: used columns 3 to 8 give n = 5.
    int64_t n = (int64_t(im.UsedCMin) + im.UsedCMax) / 2;
    // The limits count from 1 but n indexes from 0, so a map of one column would give n = 1, past
    // its end.
    n = std::clamp<int64_t>(n, 0, columns - 1);
    int64_t l = 0;
    while (l < lines && entry(n, l) == 0)
        ++l;
    im.UsedLMin = int32_t(l < lines ? l + 1 : 1);
    int64_t i = lines - 1;
    while (i >= 0 && entry(n, i) == 0)
        --i;
    im.UsedLMax = int32_t(i >= 0 ? i + 1 : lines);
}

int32_t CQD_Calibration::GetUsedLineMin(int imager)
{
    ComputeUsedArea();
    return (imager == 1 ? m_Imageur1 : m_Imageur2).UsedLMin;
}

int32_t CQD_Calibration::GetUsedLineMax(int imager)
{
    ComputeUsedArea();
    return (imager == 1 ? m_Imageur1 : m_Imageur2).UsedLMax;
}

int32_t CQD_Calibration::GetUsedColumnMin(int imager)
{
    ComputeUsedArea();
    return (imager == 1 ? m_Imageur1 : m_Imageur2).UsedCMin;
}

int32_t CQD_Calibration::GetUsedColumnMax(int imager)
{
    ComputeUsedArea();
    return (imager == 1 ? m_Imageur1 : m_Imageur2).UsedCMax;
}

// Leaves the imager's corners as they were and returns false when it has no node grid.
bool CQD_Calibration::ImagerCorners(Imageur& im)
{
    if (!im.Nodes1 || im.NbNodes <= 0)
        return false;
    int32_t index[4];
    CornerNodes(im.NbNodes, index);
    for (int i = 0; i < 4; ++i) {
        const Noeud& node = im.Nodes1[index[i]];
        im.Corners[i] = node.UVW;
        im.CornerL[i] = float(node.L);
        im.CornerC[i] = float(node.C);
    }
    return true;
}

// Looks for the filled cell nearest each corner of the map, one diagonal after another moving
// inward, and converts it to the laser plane.
void CQD_Calibration::PixelMapCorners()
{
    Imageur& im = m_Imageur1;
    auto cell = [&](int64_t line, int64_t column) -> int {
        // The diagonals run past the map's edges, so this test keeps every read inside it.
        if (line < im.LMin || line > im.LMax || column < im.CMin || column > im.CMax)
            return 0;
        return im.mIndexTr[(column - im.CMin) * int64_t(im.NbLines) + (line - im.LMin)];
    };
    const int64_t LMin = im.LMin, LMax = im.LMax, CMin = im.CMin, CMax = im.CMax;
    // Beyond this every diagonal lies outside the map.
    const int64_t reach = (LMax - std::min<int64_t>(LMin, 1) + 1) + (CMax - std::min<int64_t>(CMin, 1) + 1) + 1;
    const int64_t ownLine[4] = {LMin, LMax, LMax, LMin};
    const int64_t ownColumn[4] = {CMin, CMin, CMax, CMax};
    for (int corner = 0; corner < 4; ++corner) {
        int64_t line = ownLine[corner], column = ownColumn[corner];
        bool found = cell(line, column) != 0;
        for (int64_t i = 1; !found && i <= reach; ++i) {
            // For corner 0, i = 2 visits (2, 1) and then (1, 2). Corner 2 counts j from 0, so its
            // first diagonal is the single cell (LMax, CMax).
            for (int64_t j = corner == 2 ? 0 : 1; j <= (corner == 2 ? i - 1 : i); ++j) {
                switch (corner) {
                case 0: line = i + 1 - j, column = j; break;
                case 1: line = LMax - i + j, column = j; break;
                case 2: line = LMax - i + 1 + j, column = CMax - j; break;
                default: line = j, column = CMax - i + j; break;
                }
                if (cell(line, column) != 0) {
                    found = true;
                    break;
                }
            }
        }
        // An empty map leaves this corner's earlier values in place.
        if (!found)
            continue;
        im.CornerL[corner] = float(line);
        im.CornerC[corner] = float(column);
        uint8_t code;
        double xyz[3] = {0, 0, 0};
        if (!ConvertPixel(1, float(line), float(column), 25, false, false, code, xyz))
            xyz[0] = xyz[1] = xyz[2] = 0;
        // The plane points are stored in reverse order: the one for image corner 0 becomes
        // Corners[3], while its line and column stay at index 0.
        im.Corners[3 - corner] = CQD_Point(xyz[0], xyz[1], xyz[2]);
    }
}

void CQD_Calibration::ComputeLaserPlaneCorners()
{
    bool found = false;
    if (m_HasImageur1)
        found = ImagerCorners(m_Imageur1) || found;
    // The call stands before the "or" so that it runs even when imager 1 already has corners; the
    // other way round, imager 2's would not be filled in.
    if (m_HasImageur2)
        found = ImagerCorners(m_Imageur2) || found;
    if (!found) {
        if (!m_Imageur1.mIndexTr || m_Imageur1.PixelMapSize() == 0)
            return;
        PixelMapCorners();
    }
    ComputeFieldLimits();
}

void CQD_Calibration::ComputeFieldLimits()
{
    const ModelVideoDefaults& v = m_VideoDefaults;
    const double a = v.DepthOfFieldOn ? v.DepthOfField : 100;
    const double b = FieldRestrictionWeight(m_ModelNumber);
    // The weight b sets how much of the depth restriction reaches the near line. With a = 80 and b
    // = 50, kNear is (40 + 50) / 200 = 0.45 while kFar is 0.4; at a = 100 both are 0.5 and the
    // lines pass through the corners.
    const double kNear = (b * a / 100 + (100 - b)) / 200;
    const double kFar = a / 200;
    const double w = v.WidthOfFieldOn ? v.WidthOfField : 100;
    FieldLines(m_Imageur1.Corners, kNear, kFar, w / 200, m_FieldLimits);
}

void CQD_Calibration::GetLaserPlaneCorners(CQD_Point corners[4], float* lines, float* columns, bool shrink) const
{
    // Imager 2's corners are returned only when it is the sole imager.
    const Imageur& im = m_HasImageur1 || !m_HasImageur2 ? m_Imageur1 : m_Imageur2;
    for (int i = 0; i < 4; ++i) {
        corners[i] = im.Corners[i];
        if (lines)
            lines[i] = im.CornerL[i];
        if (columns)
            columns[i] = im.CornerC[i];
    }
    if (!shrink)
        return;

    const ModelVideoDefaults& v = m_VideoDefaults;
    const double a = v.DepthOfFieldOn ? v.DepthOfField : 100;
    const double b = FieldRestrictionWeight(m_ModelNumber);
    const double w = v.WidthOfFieldOn ? v.WidthOfField : 100;
    double f[8];
    // These are the factors of ComputeFieldLimits in another form: a = 80 and b = 50 again give
    // 0.45 and 0.4. The lines go into a local array, so m_FieldLimits stays unchanged.
    FieldLines(m_Imageur1.Corners, ((a * 0.01 - 1) * b + 100) * 0.005, a * 0.005, w * 0.005, f);
    // Parallel lines have no corner: that corner stays the field's own.
    Meet(f[0], f[1], f[4], f[5], corners[0]);
    Meet(f[0], f[1], f[6], f[7], corners[1]);
    Meet(f[2], f[3], f[6], f[7], corners[2]);
    Meet(f[2], f[3], f[4], f[5], corners[3]);

    // Where UV2LC refuses a shrunk corner, the line and column of the full field's corner remain.
    if (lines && columns) {
        const UVToLC map = CornerInverseMap(1);
        for (int i = 0; i < 4; ++i) {
            int32_t line, column, cell;
            if (UV2LC(*this, corners[i].x, corners[i].y, 1, map, line, column, cell)) {
                lines[i] = float(line);
                columns[i] = float(column);
            }
        }
    }
}

UVToLC CQD_Calibration::CornerInverseMap(int imager) const
{
    UVToLC result;
    const Imageur& im = imager == 1 ? m_Imageur1 : m_Imageur2;
    if (!im.Nodes1 || im.NbNodes <= 0)
        return result;
    int32_t index[4];
    CornerNodes(im.NbNodes, index);
    // Rows U = h0 + h1 L + h2 C - h6 L U - h7 C U and V = h3 + h4 L + h5 C - h6 L V - h7 C V.
    CMatrix A(8, 8), rhs(1, 8);
    for (int i = 0; i < 4; ++i) {
        const Noeud& node = im.Nodes1[index[i]];
        const double L = node.L, C = node.C, U = node.UVW.x, V = node.UVW.y;
        const int u = 2 * i, v = 2 * i + 1;
        // SetAt takes the column first. Each corner fills two rows, 2i for U and 2i + 1 for V, so
        // four corners give the eight equations for h0 to h7.
        A.SetAt(0, u, 1), A.SetAt(1, u, L), A.SetAt(2, u, C), A.SetAt(6, u, -L * U), A.SetAt(7, u, -C * U);
        A.SetAt(3, v, 1), A.SetAt(4, v, L), A.SetAt(5, v, C), A.SetAt(6, v, -L * V), A.SetAt(7, v, -C * V);
        rhs.SetAt(0, u, U);
        rhs.SetAt(0, v, V);
    }
    double h[8];
    try {
        // Corners that define no projective map give the null map, which UV2LC refuses everywhere.
        if (!A.Invert())
            return result;
        // A holds its own inverse by now, so the product is the solution.
        const CMatrix solution = A * rhs;
        for (int r = 0; r < 8; ++r)
            h[r] = solution.GetAt(0, r);
    } catch (const std::exception&) {
        return result;
    }
    double* m = result.m;
    // This is the inverse of the 3 x 3 projective matrix up to a common factor, which cancels in
    // the quotients L = (m3 + m4 U + m5 V) / (m0 + m1 U + m2 V) and C = (m6 + m7 U + m8 V) / (m0 +
    // m1 U + m2 V). With h1 = h5 = 1 and the rest 0, m0, m4 and m8 are -1, which gives L = U and C
    // = V.
    m[0] = h[2] * h[4] - h[1] * h[5];
    m[1] = h[5] * h[6] - h[4] * h[7];
    m[2] = h[1] * h[7] - h[2] * h[6];
    m[3] = h[0] * h[5] - h[2] * h[3];
    m[4] = h[3] * h[7] - h[5];
    m[5] = h[2] - h[0] * h[7];
    m[6] = h[1] * h[3] - h[0] * h[4];
    m[7] = h[4] - h[3] * h[6];
    m[8] = h[0] * h[6] - h[1];
    return result;
}

CQD_String CQD_Calibration::GetCalibrationFilePath(bool full) const
{
    if (!full)
        return m_FileName;
    return calfile::ResolveCalibrationPath(m_FileName);
}

bool CQD_Calibration::GetCurrentCalibrationName(CQD_String& name)
{
    // The member is replaced even when the configured name is empty; the caller's name is then
    // left alone, but GetCalibrationFilePath works from the empty one.
    m_FileName = QD_GetConfigCurrentSensor();
    if (m_FileName.empty())
        return false;
    name = m_FileName;
    return true;
}
