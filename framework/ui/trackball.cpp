// CQD_TrackBall: lifting points onto the ball, composing rotations and their matrices.
#include "framework/ui/trackball.h"

#include <cmath>

namespace {

// One count shared by all balls and by direct calls of the static Compose.
int compositions = 0;

// The point on the sphere, or on the hyperbolic sheet beyond r / sqrt(2).
void lift(double x, double y, double p[3])
{
    const double r = CQD_TrackBall::radius;
    const double d2 = x * x + y * y;
    p[0] = x;
    p[1] = y;
    // With radius 0.8 the limit is 0.32: the centre lifts to z 0.8, and (1, 0) to z 0.32 on the
    // sheet. Both formulas give about 0.566 at the limit, so the surface has no step, and the root
    // never gets a negative argument.
    p[2] = d2 < r * r / 2 ? std::sqrt(r * r - d2) : (r * r / 2) / std::sqrt(d2);
}

} // namespace

const platform::RuntimeClass CQD_TrackBall::runtimeClass("CQD_TrackBall", 1, true, &CQD_TrackBall::CreateObject,
                                                         &platform::Object::runtimeClass);

std::unique_ptr<platform::Object> CQD_TrackBall::CreateObject() { return std::make_unique<CQD_TrackBall>(); }

const platform::RuntimeClass* CQD_TrackBall::GetRuntimeClass() const { return &runtimeClass; }

// Only the current rotation is stored; window size, last point and spin are not. Reads must follow
// the order of the writes, as the values carry no names.
void CQD_TrackBall::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteU16(1);
        archive.WriteDouble(m_current.x);
        archive.WriteDouble(m_current.y);
        archive.WriteDouble(m_current.z);
        archive.WriteDouble(m_current.w);
        return;
    }
    if (archive.ReadU16() != 1) {
        m_current = QD_Quaternion();
        m_moving = 0;
        return;
    }
    m_current.x = archive.ReadDouble();
    m_current.y = archive.ReadDouble();
    m_current.z = archive.ReadDouble();
    m_current.w = archive.ReadDouble();
}

// The cross product gives the axis and the chord between the lifted points gives the angle. From
// (0, 0) to (0.4, 0) the chord is about 0.414, t is 0.259 and the angle 30 degrees, so the result
// is about (0, -0.259, 0, 0.966).
QD_Quaternion CQD_TrackBall::Rotation(double p1x, double p1y, double p2x, double p2y)
{
    if (p1x == p2x && p1y == p2y)
        return QD_Quaternion();
    double a[3], b[3];
    lift(p1x, p1y, a);
    lift(p2x, p2y, b);
    // axis = P2 x P1
    const double axis[3] = {b[1] * a[2] - b[2] * a[1], b[2] * a[0] - b[0] * a[2], b[0] * a[1] - b[1] * a[0]};
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // Two distinct points on one ray of the ball give no axis: no rotation rather than NaNs.
    if (length == 0)
        return QD_Quaternion();
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    double t = std::sqrt(dx * dx + dy * dy + dz * dz) / (2 * radius);
    // Points on the sheet can lie further apart than the ball's diameter, where asin would give
    // NaN. From (-1, 0) to (1, 0) the ratio is 2 / 1.6 = 1.25, cut to 1, a half turn.
    t = t > 1 ? 1 : (t < -1 ? -1 : t);
    const double angle = 2 * std::asin(t);
    // Dividing by the axis length here makes the quaternion unit length without a separate step
    // for the axis.
    const double s = std::sin(angle / 2) / length;
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2)};
}

// The order of the arguments matters, as the cross terms change sign when they are swapped. The
// result is built in r, so the caller may assign it to either argument, as Drag does.
QD_Quaternion CQD_TrackBall::Compose(const QD_Quaternion& a, const QD_Quaternion& b)
{
    QD_Quaternion r;
    r.x = a.x * b.w + b.x * a.w + (b.y * a.z - b.z * a.y);
    r.y = a.y * b.w + b.y * a.w + (b.z * a.x - b.x * a.z);
    r.z = a.z * b.w + b.z * a.w + (b.x * a.y - b.y * a.x);
    r.w = a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z);
    // Rounding lets the length drift a little with each product, and ToMatrix assumes unit length,
    // so an uncorrected drift would end up as scaling in the matrix. A zero quaternion is left as
    // it is.
    if (++compositions >= renormaliseEvery) {
        compositions = 0;
        // Divided by the length: dividing by the squared length would not bring it back to 1.
        const double length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
        if (length > 0) {
            r.x /= length;
            r.y /= length;
            r.z /= length;
            r.w /= length;
        }
    }
    return r;
}

void CQD_TrackBall::ResetCompositionCount() { compositions = 0; }

// Elements 0 to 2 are the first row of the usual matrix for column vectors. A quarter turn about z
// gives m[1] = -1 and m[4] = 1; reading the array in column order would give the inverse rotation.
void CQD_TrackBall::ToMatrix(const QD_Quaternion& q, double m[16])
{
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y - w * z);
    m[2] = 2 * (x * z + w * y);
    m[3] = 0;
    m[4] = 2 * (x * y + w * z);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z - w * x);
    m[7] = 0;
    m[8] = 2 * (x * z - w * y);
    m[9] = 2 * (w * x + y * z);
    m[10] = 1 - 2 * (x * x + y * y);
    m[11] = 0;
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
}

// Replaces the current rotation instead of adding to it, and leaves the spin and the moving flag
// alone.
void CQD_TrackBall::SetFromPoints(double p1x, double p1y, double p2x, double p2y)
{
    m_current = Rotation(p1x, p1y, p2x, p2y);
}

// SetWindowSize and SetLastPoint must come before the first step: without a positive size nothing
// turns, and without a last point the drag starts from pixel (0, 0).
void CQD_TrackBall::Drag(int x, int y, double target[16], bool fine)
{
    if (x == m_lastX && y == m_lastY) {
        m_moving = 0;
    } else if (m_width > 0 && m_height > 0) {
        const double s = fine ? 0.1 : 2.0;
        const double w = m_width, h = m_height;
        // Maps pixels to a square centred on 0 with y pointing up. In a window 200 wide, x 0, 100
        // and 200 become -1, 0 and 1, or -0.05, 0 and 0.05 with the fine flag.
        const double p1x = s / 2 - (w - m_lastX) * s / w, p1y = s / 2 - m_lastY * s / h;
        const double p2x = s / 2 - (w - x) * s / w, p2y = s / 2 - y * s / h;
        m_spin = Rotation(p1x, p1y, p2x, p2y);
        m_current = Compose(m_spin, m_current);
        m_moving = 1;
    }
    // The point is stored even when no rotation was made, so the next step is measured from here.
    m_lastX = x;
    m_lastY = y;
    ToMatrix(m_current, target);
}

bool CQD_TrackBall::IsRigidRotation(const double m[16])
{
    if (std::isnan(m[12]) || std::isnan(m[13]) || std::isnan(m[14]))
        return false;
    if (m[15] != 1 || m[3] != 0 || m[7] != 0 || m[11] != 0)
        return false;
    // Index triples into the flat array, so one dot product serves both directions.
    const int columns[3][3] = {{0, 1, 2}, {4, 5, 6}, {8, 9, 10}};
    const int rows[3][3] = {{0, 4, 8}, {1, 5, 9}, {2, 6, 10}};
    auto dot = [m](const int* a, const int* b) { return m[a[0]] * m[b[0]] + m[a[1]] * m[b[1]] + m[a[2]] * m[b[2]]; };
    for (const auto* set : {columns, rows}) {
        for (int i = 0; i < 3; ++i) {
            // Written as a negated "<=" so that a NaN element fails the test. The squared length
            // is compared: a scale of 1.00004 gives 1.00008 and passes, 1.0001 gives 1.0002 and
            // fails.
            if (!(std::fabs(dot(set[i], set[i]) - 1) <= 1e-4))
                return false;
            for (int j = i + 1; j < 3; ++j)
                if (!(std::fabs(dot(set[i], set[j])) <= 1e-4))
                    return false;
        }
    }
    return true;
}
