// The reference frame from three touched points, its settings, and the rotary table's calibration and settings.
#include "torvik/link/reference_frame.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "torvik/link/arm_host.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/fitting.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/torvik_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern "C" {
// The routines follow the Fortran convention: arguments go by pointer, matrices are stored column
// by column, and info is 0 on success.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork, int* info);
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc, size_t transaLength, size_t transbLength);
}

namespace torvik {
namespace {

constexpr std::u16string_view kFrameSection = u"Terna";
constexpr std::u16string_view kTableSection = u"TavolaRotante";
constexpr size_t kValueChars = 260;

void identity(double m[16])
{
    std::fill(m, m + 16, 0.0);
    m[0] = m[5] = m[10] = m[15] = 1;
}

// "matRif_RC"; the frame's element (2, 1) is stored as "matRif-21".
std::u16string matrixKey(int r, int c, bool frameSpelling)
{
    std::u16string key = u"matRif_";
    // Writer and reader must both ask for this spelling with the "Terna" section: after a mismatch
    // the stored element is not found and readMatrix takes the default 0 for it.
    if (frameSpelling && r == 2 && c == 1)
        key = u"matRif-";
    key += char16_t(u'0' + r);
    key += char16_t(u'0' + c);
    return key;
}

std::u16string formatF(double v)
{
    char text[64];
    // Six decimals survive the store: 0.70710678 is written as 0.707107, so a reloaded matrix
    // differs slightly from the computed one.
    std::snprintf(text, sizeof text, "%f", v);
    return platform::fromUtf8(text);
}

// The standard text-to-number conversion of at most 260 characters.
double textNumber(const std::u16string& text)
{
    return std::atof(platform::toUtf8(text.substr(0, kValueChars - 1)).c_str());
}

// The fallback for a single element, so a section without stored keys reads as the identity
// matrix.
std::u16string diagonalDefault(int r, int c) { return r == c ? u"1" : u"0"; }

const std::u16string& frameStore() { return GetArmStatus()->settingsStore; }

void writeMatrix(const double m[16], std::u16string_view section, bool frameSpelling, std::u16string_view store)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            ProfileWriteString(section, matrixKey(r, c, frameSpelling), formatF(m[4 * r + c]), store);
}

void readMatrix(double m[16], std::u16string_view section, bool frameSpelling, std::u16string_view store)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[4 * r + c] =
                textNumber(ProfileReadString(section, matrixKey(r, c, frameSpelling), diagonalDefault(r, c), store));
}

const char16_t* kReferenceKeys[3] = {u"ref1_03", u"ref1_13", u"ref1_23"};

void storeFrame(const ArmTransforms& t)
{
    writeMatrix(t.frameMatrix, kFrameSection, true, frameStore());
    for (size_t i = 0; i < 3; ++i)
        ProfileWriteString(kFrameSection, kReferenceKeys[i], formatF(t.referencePoint[i]), frameStore());
}

// A pose is a 4 x 4 matrix in row order, so indices 3, 7 and 11 are its translation column.
void positionOf(const double pose[16], double p[3]) { p[0] = pose[3], p[1] = pose[7], p[2] = pose[11]; }

// In place inverse of a 4 x 4 column-major matrix; false when singular.
bool invert4(double m[16])
{
    // LU factorisation first, then the inverse from the factors; the work size 16 is n x n, above
    // the minimum of n. Both steps overwrite m, so after false it no longer holds the input
    // matrix.
    const int n = 4, lwork = 16;
    int ipiv[4], info = 0;
    double work[16];
    dgetrf_(&n, &n, m, &n, ipiv, &info);
    if (info != 0)
        return false;
    dgetri_(&n, m, &n, ipiv, work, &lwork, &info);
    return info == 0;
}

void transposed(const double in[16], double out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * c + r] = in[4 * r + c];
}

// TableMatrix = R x Translation(-C), as the inverse of R^T times the inverse of Translation(C),
// on column-major copies; false when LAPACK refuses.
bool tableMatrixOf(const double rotation[16], const double centre[3], double table[16])
{
    double rt[16]; // R^T, column-major: the row-major R read as columns
    std::memcpy(rt, rotation, sizeof rt);
    double translation[16]; // column-major Translation(C)
    identity(translation);
    // Column order puts the translation in elements 12 to 14, not in 3, 7 and 11 as in the
    // row-order matrices.
    translation[12] = centre[0], translation[13] = centre[1], translation[14] = centre[2];
    if (!invert4(rt) || !invert4(translation))
        return false;
    const int n = 4;
    const double one = 1, zero = 0;
    double product[16];
    // The inverse of R^T is R for a rotation, so product is R x Translation(-C). With R the
    // identity and C = (10, 20, 0), product[12] is -10 and product[13] is -20, which the transpose
    // moves to table[3] and table[7]. Beta is 0, so the uninitialised product is not read.
    dgemm_("N", "N", &n, &n, &n, &one, rt, &n, translation, &n, &zero, product, &n, 1, 1);
    transposed(product, table); // back to row order
    return true;
}

} // namespace

ArmTransforms& GetArmTransforms()
{
    static ArmTransforms t;
    return t;
}

std::u16string rotaryTableIniPath() { return platform::joinPath(platform::configHomeFolder(), u"torvik.ini"); }

void ResetReferenceFrame(double frame[16], std::array<double, 3>& reference)
{
    identity(frame);
    reference = {0, 0, 0};
}

void FrameFrom3Points(double m[16], const double p1[3], const double p2[3], const double p3[3])
{
    // u gives X, w = u x v the normal, and s = w x u completes a right-handed set. The points (0,
    // 0, 0), (2, 0, 0) and (1, 3, 0) give w = (0, 0, 6) and s = (0, 12, 0). p3 therefore fixes the
    // plane and the side Y points to, not the exact direction of Y.
    const double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double v[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double s[3] = {w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2], w[0] * u[1] - w[1] * u[0]};
    const double nu = std::hypot(u[0], u[1], u[2]), nw = std::hypot(w[0], w[1], w[2]),
                 ns = std::hypot(s[0], s[1], s[2]);
    identity(m);
    // The rows are divided by their lengths, so the caller needs three distinct points that are
    // not on one line.
    for (int c = 0; c < 3; ++c) {
        m[c] = u[c] / nu;
        m[4 + c] = s[c] / ns;
        m[8 + c] = w[c] / nw;
    }
}

int RuotaTerna(int mode)
{
    ArmTransforms& t = GetArmTransforms();
    ArmStatus& status = *GetArmStatus();
    // Removal is handled before the link check, so it works with a closed link. It leaves the
    // stored frame alone, and LeggeTerna can bring that back.
    if (mode == kFrameRemove) {
        status.referenceFrameActive = 0;
        ResetReferenceFrame(t.frameMatrix, t.referencePoint);
        return kFrameOk;
    }
    if (mode != kFrameDefine)
        return kFrameBadMode;
    if (!IsArmLinkOpen())
        return kFrameLinkClosed;
    const int wasActive = status.referenceFrameActive;
    status.referenceFrameActive = 0; // the points are taken in arm coordinates
    const FramePointsResult points = armHost().takeFramePoints(kDialogReferenceFrame, languageOffset());
    if (!points.confirmed) {
        // A read error leaves the frame inactive, while a cancel puts the earlier flag back. In
        // both cases the matrix and the reference point are unchanged.
        if (points.readError)
            return kFramePointsFailed;
        status.referenceFrameActive = wasActive;
        return kFrameOk;
    }
    double p[3][3];
    for (int i = 0; i < 3; ++i)
        positionOf(points.poses[i], p[i]);
    // The new matrix has translation 0, so the reference point is p1 turned into the frame's axes.
    // With rows (0, 1, 0), (-1, 0, 0), (0, 0, 1) and p1 = (5, 2, 0) it becomes (2, -5, 0).
    FrameFrom3Points(t.frameMatrix, p[0], p[1], p[2]);
    // Point 1 becomes the origin.
    for (size_t r = 0; r < 3; ++r)
        t.referencePoint[r] = t.frameMatrix[4 * r] * p[0][0] + t.frameMatrix[4 * r + 1] * p[0][1] +
            t.frameMatrix[4 * r + 2] * p[0][2] + t.frameMatrix[4 * r + 3];
    status.referenceFrameActive = 1;
    storeFrame(t);
    return kFrameOk;
}

int LeggeTerna()
{
    ArmTransforms& t = GetArmTransforms();
    readMatrix(t.frameMatrix, kFrameSection, true, frameStore());
    for (size_t i = 0; i < 3; ++i)
        t.referencePoint[i] = textNumber(ProfileReadString(kFrameSection, kReferenceKeys[i], u"0", frameStore()));
    // Set whether or not keys were found; with none, the active frame is the identity with its
    // reference point at 0.
    GetArmStatus()->referenceFrameActive = 1;
    return kFrameOk;
}

int ReadRotaryTableSettings()
{
    ArmTransforms& t = GetArmTransforms();
    const std::u16string ini = rotaryTableIniPath();
    // A missing key reads as 0 and leaves the table disabled.
    t.tableEnabled = int(std::atol(platform::toUtf8(ProfileReadString(kTableSection, u"isTavola", u"0", ini)).c_str()));
    t.tableOffset = textNumber(ProfileReadString(kTableSection, u"offsetTavola", u"0", ini));
    readMatrix(t.tableMatrix, kTableSection, false, ini);
    return kFrameOk;
}

// The centre of the circle through the three points becomes the origin of the table matrix, and
// the largest table angle becomes the offset. Until every calculation has succeeded, only the
// enabled flag of the transforms can change.
void CalibrateRotaryTable(int previousEnabled)
{
    ArmTransforms& t = GetArmTransforms();
    const FramePointsResult points = armHost().takeFramePoints(kDialogRotaryTable, languageOffset());
    // Cancelled, or points with no circle through them (one line): the state before the calibration.
    auto keepPrevious = [&] { t.tableEnabled = previousEnabled == 1 ? 1 : 0; };
    if (!points.confirmed)
        return keepPrevious();
    double p[3][3];
    for (int i = 0; i < 3; ++i)
        positionOf(points.poses[i], p[i]);
    double centre[3], radius = 0;
    if (CircleFrom3Points(p[0], p[1], p[2], centre, radius) != 0)
        return keepPrevious();
    int order[3] = {0, 1, 2};
    // Angles of 0.5, 0.1 and 0.9 give the order 1, 0, 2: X runs from the centre to the point at
    // 0.9, the point at 0.5 fixes the plane and the side of Y, and the offset is 0.9. The point
    // with the smallest angle serves only to find the circle.
    std::stable_sort(order, order + 3, [&](int a, int b) { return points.angles[a] < points.angles[b]; });
    double rotation[16], table[16];
    FrameFrom3Points(rotation, centre, p[order[2]], p[order[1]]);
    if (!tableMatrixOf(rotation, centre, table))
        return keepPrevious();
    std::memcpy(t.tableMatrix, table, sizeof table);
    t.tableOffset = points.angles[order[2]];
    t.tableEnabled = 1;
    const std::u16string ini = rotaryTableIniPath();
    std::error_code error; // a folder that cannot be made shows as a failed write below
    std::filesystem::create_directories(std::filesystem::path(platform::nativePath(ini)).parent_path(), error);
    ProfileWriteString(kTableSection, u"isTavola", u"1", ini);
    ProfileWriteString(kTableSection, u"offsetTavola", formatF(t.tableOffset), ini);
    writeMatrix(t.tableMatrix, kTableSection, false, ini);
}

} // namespace torvik
