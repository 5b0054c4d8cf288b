// CQD_Matrix: composition, inversion, the six-parameter forms, frames and the archive form.
#include "framework/geometry/qd_matrix.h"
#include "platform/log.h"

#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_precision.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Works on 4 x 4 transforms stored by columns: element (r, c) is m[r + 4 * c], so 0-2, 4-6 and
// 8-10 hold the axes and 12-14 the translation. Some setters replace only the rotation elements,
// others reset the whole matrix first, so what survives a call differs between them. Going back
// from matrix to angles means estimating a triple, listing eight candidates and accepting the
// first that rebuilds the rotation. The angle checks take radians, while the six-value results are
// in degrees.
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 180.0 / M_PI;

// The alternative angle v - pi, brought back above -pi.
double alternative(double v)
{
    // For example pi/2 becomes -pi/2, while -pi/2 gives -3pi/2 and is wrapped to pi/2.
    double w = v - M_PI;
    if (w < -M_PI)
        w += 2 * M_PI;
    return w;
}

// Rotation elements 0-2, 4-6, 8-10 of R = Rz(a) Rx(b) Rz(c).
void eulerRotation(double a, double b, double c, double r[11])
{
    const double cA = std::cos(a), sA = std::sin(a);
    const double cB = std::cos(b), sB = std::sin(b);
    const double cC = std::cos(c), sC = std::sin(c);
    r[0] = cA * cC - sA * cB * sC;
    r[1] = sA * cC + cA * cB * sC;
    r[2] = sB * sC;
    r[4] = -cA * sC - sA * cB * cC;
    r[5] = cA * cB * cC - sA * sC;
    r[6] = sB * cC;
    r[8] = sA * sB;
    r[9] = -cA * sB;
    r[10] = cB;
}

// Rotation elements of R = Rz(z) Ry(y) Rx(x).
void axesRotation(double x, double y, double z, double r[11])
{
    const double cx = std::cos(x), sx = std::sin(x);
    const double cy = std::cos(y), sy = std::sin(y);
    const double cz = std::cos(z), sz = std::sin(z);
    r[0] = cz * cy;
    r[1] = sz * cy;
    r[2] = -sy;
    r[4] = cz * sy * sx - sz * cx;
    r[5] = sz * sy * sx + cz * cx;
    r[6] = cy * sx;
    r[8] = cz * sy * cx + sz * sx;
    r[9] = sz * sy * cx - cz * sx;
    r[10] = cy * cx;
}

// Indices 3 and 7 are left out: they belong to the bottom row, and the rotation helpers never fill
// them.
constexpr int kRotationElements[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

bool rotationMatches(const double m[16], const double r[11], double tolerance)
{
    // Written as a negated less-than so that a not-a-number element counts as a mismatch.
    for (int i : kRotationElements)
        if (!(std::fabs(m[i] - r[i]) < tolerance))
            return false;
    return true;
}

// Candidate order of both angle searches: the first estimates, then their alternatives.
struct Triple {
    double a, b, c;
};
void candidates(double a0, double b0, double c0, Triple out[8])
{
    const double a1 = alternative(a0), b1 = alternative(b0), c1 = alternative(c0);
    // The order decides the result when several triples describe the same rotation, because the
    // callers stop at the first match.
    out[0] = {a0, b0, c0};
    out[1] = {a1, b0, c0};
    out[2] = {a0, b1, c0};
    out[3] = {a0, b0, c1};
    out[4] = {a1, b0, c1};
    out[5] = {a0, b1, c1};
    out[6] = {a1, b1, c0};
    out[7] = {a1, b1, c1};
}

void setColumn(double m[16], int column, const CQD_Point& v)
{
    m[4 * column] = v.x;
    m[4 * column + 1] = v.y;
    m[4 * column + 2] = v.z;
}

CQD_Vector column(const double m[16], int c)
{
    return CQD_Vector(m[4 * c], m[4 * c + 1], m[4 * c + 2]);
}

} // namespace

CQD_Matrix::CQD_Matrix(const double values[16])
{
    std::memcpy(m, values, sizeof m);
}

std::unique_ptr<platform::Object> CQD_Matrix::CreateObject()
{
    return std::make_unique<CQD_Matrix>();
}

const platform::RuntimeClass* CQD_Matrix::GetRuntimeClass() const
{
    return &runtimeClass;
}

// Any version other than 1 keeps the previous matrix and reads nothing more.
void CQD_Matrix::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteU16(1);
        for (double v : m)
            archive.WriteDouble(v);
        return;
    }
    if (archive.ReadU16() != 1)
        return;
    // The values go through a local array, so a read that throws part-way leaves the matrix
    // untouched.
    double values[16];
    for (double& v : values)
        v = archive.ReadDouble();
    std::memcpy(m, values, sizeof m);
}

void CQD_Matrix::SetIdentity()
{
    std::fill(std::begin(m), std::end(m), 0.0);
    m[0] = m[5] = m[10] = m[15] = 1;
}

// Compares the axes and the translation within the zero tolerance and ignores the bottom row.
bool CQD_Matrix::operator==(const CQD_Matrix& n) const
{
    const double tol = CQD_Precision::GetZeroTolerance();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            if (!(std::fabs(m[r + 4 * c] - n.m[r + 4 * c]) <= tol))
                return false;
    return true;
}

bool CQD_Matrix::IsNull() const
{
    return std::all_of(std::begin(m), std::end(m), [](double v) { return CQD_Precision::IsZero(v); });
}

bool CQD_Matrix::IsIdentity() const
{
    // Every fifth element (0, 5, 10, 15) is on the diagonal. The comparison is exact and covers
    // the bottom row, unlike operator==.
    for (int i = 0; i < 16; ++i)
        if (m[i] != ((i % 5 == 0) ? 1.0 : 0.0))
            return false;
    return true;
}

// For unit axes each cross product has the sine of the angle between matching axes as its length,
// and the translation gap is added in length units. A quarter turn about Z with equal translations
// gives 1 + 1 + 0 = 2.
double CQD_Matrix::Distance(const CQD_Matrix& n) const
{
    double d = 0;
    for (int c = 0; c < 3; ++c)
        d += column(m, c).VectorProduct(column(n.m, c)).Norm();
    return d + CQD_Vector(GetTranslation(), n.GetTranslation()).Norm();
}

// With column vectors the right-hand matrix n acts first.
CQD_Matrix CQD_Matrix::operator*(const CQD_Matrix& n) const
{
    CQD_Matrix p;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[r + 4 * k] * n.m[k + 4 * c];
            p.m[r + 4 * c] = s;
        }
    return p;
}

// The product is formed in a separate matrix, so multiplying a matrix by itself works.
CQD_Matrix& CQD_Matrix::operator*=(const CQD_Matrix& n)
{
    *this = *this * n;
    return *this;
}

// Fills the 3 x 3 part with transposed cofactors and does not divide by the determinant, so the
// source's 3 x 3 part must have determinant 1, as a rotation has.
void CQD_Matrix::Inverse(const CQD_Matrix& source)
{
    const double* n = source.m;
    double r[16];
    // Starting from this matrix keeps its own bottom row, and working in a local array lets source
    // be this same matrix.
    std::memcpy(r, m, sizeof r);
    r[0] = n[5] * n[10] - n[9] * n[6];
    r[1] = -(n[1] * n[10] - n[9] * n[2]);
    r[2] = n[1] * n[6] - n[5] * n[2];
    r[4] = -(n[4] * n[10] - n[8] * n[6]);
    r[5] = n[0] * n[10] - n[8] * n[2];
    r[6] = -(n[0] * n[6] - n[4] * n[2]);
    r[8] = n[4] * n[9] - n[8] * n[5];
    r[9] = -(n[0] * n[9] - n[8] * n[1]);
    r[10] = n[0] * n[5] - n[4] * n[1];
    // The new translation is minus the inverted rotation times the old one, so the nine elements
    // above must be ready first.
    r[12] = -(r[0] * n[12] + r[4] * n[13] + r[8] * n[14]);
    r[13] = -(r[1] * n[12] + r[5] * n[13] + r[9] * n[14]);
    r[14] = -(r[2] * n[12] + r[6] * n[13] + r[10] * n[14]);
    std::memcpy(m, r, sizeof m);
}

void CQD_Matrix::Invert()
{
    const CQD_Matrix copy(*this);
    Inverse(copy);
}

// Transposes the rotation instead of computing cofactors, which is an inverse only for
// perpendicular unit axes. With no rotation, a translation of (1, 2, 3) becomes (-1, -2, -3).
void CQD_Matrix::RigidInverse(const CQD_Matrix& source)
{
    const double* n = source.m;
    double r[16];
    std::memcpy(r, m, sizeof r);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r[row + 4 * col] = n[col + 4 * row];
    r[12] = -(r[0] * n[12] + r[4] * n[13] + r[8] * n[14]);
    r[13] = -(r[1] * n[12] + r[5] * n[13] + r[9] * n[14]);
    r[14] = -(r[2] * n[12] + r[6] * n[13] + r[10] * n[14]);
    std::memcpy(m, r, sizeof m);
}

// Gaussian elimination on a row-indexed copy: the determinant is the product of the pivots, with
// its sign flipped for each row exchange.
double CQD_Matrix::Determinant() const
{
    double a[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a[r][c] = m[r + 4 * c];
    double sign = 1, product = 1;
    for (int i = 0; i < 3; ++i) {
        if (CQD_Precision::IsZero(a[i][i])) {
            int j = i + 1;
            while (j < 4 && CQD_Precision::IsZero(a[j][i]))
                ++j;
            // No usable pivot is left in this column, so the matrix counts as singular.
            if (j == 4)
                return 0;
            std::swap(a[i], a[j]);
            sign = -sign;
        }
        for (int k = i + 1; k < 4; ++k) {
            if (CQD_Precision::IsZero(a[k][i]))
                continue;
            const double f = a[k][i] / a[i][i];
            for (int c = 0; c < 4; ++c)
                a[k][c] -= f * a[i][c];
        }
        product *= a[i][i];
    }
    // The loop handles three pivots; the fourth is whatever elimination left in the last corner.
    return sign * product * a[3][3];
}

// Takes degrees and writes rotation and translation; the bottom row stays as it was.
void CQD_Matrix::EulerToMatrix(double x, double y, double z, double a, double b, double c)
{
    double r[11];
    eulerRotation(a * kDegToRad, b * kDegToRad, c * kDegToRad, r);
    for (int i : kRotationElements)
        m[i] = r[i];
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

bool CQD_Matrix::CheckEuler(double a, double b, double c) const
{
    double r[11];
    eulerRotation(a, b, c, r);
    return rotationMatches(m, r, 1e-4);
}

// The matrix is read, never changed: element 10 is clamped in a local copy. Near B = 180
// degrees only A - C is defined; A = 0 and C from the matrix's first column keep the
// triple valid there, as A = 0 and C = A + C do near B = 0.
bool CQD_Matrix::MatrixToEuler(double out[6]) const
{
    // Rounding can push the element just past 1, where acos would return not-a-number.
    const double m10 = std::clamp(m[10], -1.0, 1.0);
    const double b0 = std::acos(m10);
    const double s = std::sin(b0);
    double a0, c0;
    // The sine of B is the divisor below, so the poles need their own branch.
    if (std::fabs(s) < 1e-6) {
        a0 = 0;
        c0 = m10 > 0 ? std::atan2(m[1], m[0]) : std::atan2(-m[1], m[0]);
    } else {
        // These signs put A half a turn away, and candidate 1, which swaps in the alternative A,
        // corrects it. For A = 30, B = 90, C = 0 degrees, m[8] = 0.5 and m[9] = -0.866 give -150,
        // whose alternative is 30.
        a0 = std::atan2(-m[8] / s, m[9] / s);
        c0 = std::atan2(m[2] / s, m[6] / s);
    }
    Triple tries[8];
    candidates(a0, b0, c0, tries);
    for (const Triple& t : tries) {
        if (CheckEuler(t.a, t.b, t.c)) {
            out[0] = m[12];
            out[1] = m[13];
            out[2] = m[14];
            out[3] = t.a * kRadToDeg;
            out[4] = t.b * kRadToDeg;
            out[5] = t.c * kRadToDeg;
            return true;
        }
    }
    // On failure out has not been written, so callers must test the result before using it.
    platform::log("Matrix to Euler Conversion error :\n");
    Display();
    return false;
}

// Replaces the rotation alone; translation and bottom row are kept.
void CQD_Matrix::SetRotationXYZ(double x, double y, double z, bool inDegrees)
{
    if (inDegrees) {
        x *= kDegToRad;
        y *= kDegToRad;
        z *= kDegToRad;
    }
    double r[11];
    axesRotation(x, y, z, r);
    for (int i : kRotationElements)
        m[i] = r[i];
}

bool CQD_Matrix::CheckRPY(double x, double y, double z) const
{
    double r[11];
    axesRotation(x, y, z, r);
    // This tolerance is a hundred times wider than the one in CheckEuler.
    return rotationMatches(m, r, 0.01);
}

// The sine is clamped so that rounding beyond 1 cannot give not-a-number. At y = +-90
// degrees only x - z (or x + z) is defined and the usual estimates divide noise by noise:
// there z = 0 and x comes from the second column, as the Euler form does at its poles.
void CQD_Matrix::MatrixToRPY(double out[6]) const
{
    const double y0 = std::asin(std::clamp(-m[2], -1.0, 1.0));
    double z0 = std::atan2(m[1], m[0]);
    double x0 = std::atan2(m[6], m[10]);
    // Elements 0 and 1 are cos y times (cos z, sin z), so their combined length is |cos y|, which
    // vanishes at the poles.
    if (std::hypot(m[0], m[1]) < 1e-6) {
        z0 = 0;
        x0 = m[2] < 0 ? std::atan2(m[4], m[5]) : std::atan2(-m[4], m[5]);
    }
    Triple tries[8];
    candidates(x0, y0, z0, tries);
    // If no candidate passes, the first estimate is returned; unlike MatrixToEuler, this
    // conversion reports no failure.
    Triple chosen = tries[0];
    for (const Triple& t : tries) {
        if (CheckRPY(t.a, t.b, t.c)) {
            chosen = t;
            break;
        }
    }
    out[0] = m[12];
    out[1] = m[13];
    out[2] = m[14];
    out[3] = chosen.a * kRadToDeg;
    out[4] = chosen.b * kRadToDeg;
    out[5] = chosen.c * kRadToDeg;
}

// Puts the origin at a, X towards b, and c on the positive Y side of the XY plane. With a = (0, 0,
// 0), b = (2, 0, 0) and c = (1, 3, 0), the axes come out as the standard ones. Coinciding or
// collinear points return false before the matrix is changed.
bool CQD_Matrix::SetFrame(const CQD_Point& a, const CQD_Point& b, const CQD_Point& c)
{
    CQD_Vector x(a, b);
    if (CQD_Precision::IsZero(x.Norm()))
        return false;
    x.Normalize();
    const CQD_Vector w(a, c);
    if (CQD_Precision::IsZero(w.Norm()) || x.IsColinear(w))
        return false;
    CQD_Vector z = x.VectorProduct(w);
    z.Normalize();
    // Both factors are perpendicular unit vectors, so Y needs no normalising.
    const CQD_Vector y = z.VectorProduct(x);
    SetIdentity();
    setColumn(m, 0, x);
    setColumn(m, 1, y);
    setColumn(m, 2, z);
    SetTranslation(a);
    return true;
}

// Scales each axis to unit length but does not test that they are perpendicular; the translation
// is kept.
bool CQD_Matrix::SetAxes(const CQD_Vector& x, const CQD_Vector& y, const CQD_Vector& z)
{
    if (x.Norm() == 0 || y.Norm() == 0 || z.Norm() == 0)
        return false;
    setColumn(m, 0, x.Unit());
    setColumn(m, 1, y.Unit());
    setColumn(m, 2, z.Unit());
    return true;
}

bool CQD_Matrix::SetFrameFromVector(const CQD_Vector& d)
{
    CQD_Vector u(d);
    if (!u.Normalize())
        return false;
    const double ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
    CQD_Vector e;
    // Picks the coordinate axis along which the direction has its smallest component, which keeps
    // the cross product well away from zero. For d = (0, 0, 5) this is X, giving x = (0, 1, 0) and
    // y = (-1, 0, 0).
    if (std::min(ax, ay) <= az)
        e = ax <= ay ? CQD_Vector(1, 0, 0) : CQD_Vector(0, 1, 0);
    else
        e = CQD_Vector(0, 0, 1);
    CQD_Vector x = u.VectorProduct(e);
    x.Normalize();
    const CQD_Vector y = u.VectorProduct(x);
    setColumn(m, 0, x);
    setColumn(m, 1, y);
    setColumn(m, 2, u);
    return true;
}

// Takes radians and, through SetIdentity, also clears the translation, as the Y and Z forms do.
void CQD_Matrix::SetRotationX(double angle)
{
    SetIdentity();
    m[5] = m[10] = std::cos(angle);
    m[6] = std::sin(angle);
    m[9] = -std::sin(angle);
}

void CQD_Matrix::SetRotationY(double angle)
{
    SetIdentity();
    m[0] = m[10] = std::cos(angle);
    m[8] = std::sin(angle);
    m[2] = -std::sin(angle);
}

void CQD_Matrix::SetRotationZ(double angle)
{
    SetIdentity();
    m[0] = m[5] = std::cos(angle);
    m[1] = std::sin(angle);
    m[4] = -std::sin(angle);
}

void CQD_Matrix::SetRotationAxis(const CQD_Point& p, const CQD_Vector& d, double angle, bool inDegrees)
{
    const double n2 = d.ScalarProduct(d);
    // A direction too short to define an axis leaves the matrix as it was, and so does a zero
    // angle below.
    if (n2 <= CQD_Precision::GetEpsilon())
        return;
    if (inDegrees)
        angle *= kDegToRad;
    if (CQD_Precision::IsZero(angle))
        return;
    const CQD_Vector u = d * (1 / std::sqrt(n2));
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double k[3][3] = {{0, -u.z, u.y}, {u.z, 0, -u.x}, {-u.y, u.x, 0}};
    const double uv[3] = {u.x, u.y, u.z};
    // Rodrigues' formula: cosine times identity, plus sine times the cross-product matrix k, plus
    // (1 - cosine) times the outer product of the unit axis with itself.
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            m[r + 4 * col] = (r == col ? c : 0) + s * k[r][col] + t * uv[r] * uv[col];
    CQD_Point rp(p);
    Rotate(rp);
    // The translation p - R p makes p a fixed point, so the rotation must be in place first. A
    // quarter turn about Z through (1, 0, 0) moves p to (0, 1, 0), giving the translation (1, -1,
    // 0).
    SetTranslation(p - rp);
    m[3] = m[7] = m[11] = 0;
    m[15] = 1;
}

namespace {

// To the file when one is given, else to the log (standard output and the debug console).
void emit(std::FILE* file, const std::string& text)
{
    if (file)
        std::fputs(text.c_str(), file);
    else
        platform::log("%s", text.c_str());
}

} // namespace

// Prints by rows, although the elements are stored by columns.
void CQD_Matrix::Display(std::FILE* file) const
{
    std::string text;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            text += platform::formatC("%3.5e    ", m[r + 4 * c]);
        text += "\n";
    }
    emit(file, text);
}

// After a failed conversion the error lines of MatrixToEuler stand alone.
void CQD_Matrix::DisplayXYZABC(std::FILE* file) const
{
    double v[6];
    if (!MatrixToEuler(v))
        return;
    emit(file, platform::formatC("%3.5e   %3.5e   %3.5e   %3.5e   %3.5e   %3.5e\n", v[0], v[1], v[2], v[3], v[4], v[5]));
}

std::string CQD_Matrix::DisplayText() const
{
    std::string text;
    for (int r = 0; r < 4; ++r)
        text += platform::formatC("%3.5e   %3.5e   %3.5e   %3.5e\n", m[r], m[r + 4], m[r + 8], m[r + 12]);
    return text.substr(0, 999);
}

void CQD_Matrix::DisplayMsgBox() const
{
    platform::messageBox(nullptr, DisplayText(), "DisplayMsgBox", platform::MB_OK);
}

CQD_CameraPoint operator*(const CQD_Matrix& matrix, const CQD_CameraPoint& point)
{
    // The transform is applied to a copy, so the argument keeps its coordinates.
    CQD_CameraPoint moved(point);
    matrix.Apply(moved);
    return moved;
}
