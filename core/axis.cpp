// Axis values to motions, the rotary-axis calibration and the axis record.
#include "core/axis.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace {

// Holds one axis as two matrices: `placement`, where the axis sits, and `motion`, what its present
// value does. `SetValue` rewrites only the motion, `CalibrateRotary` derives the placement from
// three measured points, and `Serialize` stores or loads both. Wherever the placement is replaced
// here, its inverse is recomputed at once, because the two must stay a pair.
constexpr double kPi = 3.141592653589793;

bool readFlag(platform::Archive& archive) { return archive.ReadI32() != 0; }

// The circle through three points: its centre and the unit normal (b - a) x (c - a) of its plane.
bool circleThroughThreePoints(const CQD_Point& a, const CQD_Point& b, const CQD_Point& c, CQD_Point& centre,
                              CQD_Vector& normal)
{
    const CQD_Vector u(a, b);
    const CQD_Vector v(a, c);
    const CQD_Vector w = u.VectorProduct(v);
    // The squared sine term; the limit below scales with both lengths, so it tests the angle
    // whatever the size of the circle.
    const double ww = w.ScalarProduct(w);
    // Coincident or colinear points: the sine of their angle vanishes.
    if (!(std::sqrt(ww) > 1e-9 * u.Norm() * v.Norm()) || ww == 0.0)
        return false;
    // Circumcentre relative to a. For a = (0,0,0), b = (2,0,0), c = (0,2,0): w = (0,0,4), ww = 16,
    // toCentre = (-8,8,0), offset = (32,32,0) / 32 = (1,1,0).
    const CQD_Vector toCentre = (v * u.ScalarProduct(u) - u * v.ScalarProduct(v)) ;
    const CQD_Vector offset = CQD_Vector(toCentre).VectorProduct(w) * (1.0 / (2.0 * ww));
    centre = a + offset;
    normal = w * (1.0 / std::sqrt(ww));
    return true;
}

} // namespace

const platform::RuntimeClass CQD_Axis::runtimeClass("CQD_Axis", 1, true, &CQD_Axis::CreateObject,
                                                    &platform::Object::runtimeClass);

std::unique_ptr<platform::Object> CQD_Axis::CreateObject() { return std::make_unique<CQD_Axis>(); }
const platform::RuntimeClass* CQD_Axis::GetRuntimeClass() const { return &runtimeClass; }

// The record carries no version or field tags, so both branches must keep exactly the same order
// and widths.
void CQD_Axis::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteU8(static_cast<uint8_t>(letter));
        motion.Serialize(archive);
        archive.WriteDouble(value);
        placement.Serialize(archive);
        archive.WriteI32(PlugNumber);
        archive.WriteI32(calibrated ? 1 : 0);
        archive.WriteDouble(Resolution);
        archive.WriteI32(Inverted ? 1 : 0);
        archive.WriteDouble(Resolution2);
        archive.WriteI32(Inverted2 ? 1 : 0);
        for (double p : Param)
            archive.WriteDouble(p);
        return;
    }
    letter = static_cast<char>(archive.ReadU8());
    motion.Serialize(archive);
    value = archive.ReadDouble();
    placement.Serialize(archive);
    placementInverse.Inverse(placement);
    PlugNumber = archive.ReadI32();
    calibrated = readFlag(archive);
    Resolution = archive.ReadDouble();
    Inverted = readFlag(archive);
    Resolution2 = archive.ReadDouble();
    Inverted2 = readFlag(archive);
    for (double& p : Param)
        p = archive.ReadDouble();
}

// The letter must be set first: only the elements for that kind of axis are written, the others
// keep what they held.
void CQD_Axis::SetValue(double v)
{
    value = v;
    switch (letter) {
    case 'X':
        motion.m[12] = v;
        return;
    case 'Y':
        motion.m[13] = v;
        return;
    case 'Z':
        motion.m[14] = v;
        return;
    default:
        break;
    }
    // A rotary axis turns about its own X, whatever its letter. At 90 degrees m[6] = 1 and m[9] =
    // -1, which carries Y onto Z.
    const double a = v * kPi / 180.0;
    motion.m[5] = motion.m[10] = std::cos(a);
    motion.m[6] = std::sin(a);
    motion.m[9] = -std::sin(a);
}

bool CQD_Axis::CalibrateRotary(const CQD_Point& a, const CQD_Point& b, const CQD_Point& c)
{
    // Cleared first, so a failed calibration also loses an earlier calibrated state.
    calibrated = false;
    CQD_Point centre;
    CQD_Vector n;
    if (!circleThroughThreePoints(a, b, c, centre, n))
        return false;

    // The rotation of angle t = acos(n . X) about k = unit(n x X), taken as a quaternion.
    const CQD_Vector axisX(1, 0, 0);
    CQD_Vector k = n.VectorProduct(axisX);
    // Rounding can push the product just past 1, where acos would give NaN.
    double t = std::acos(std::clamp(n.ScalarProduct(axisX), -1.0, 1.0));
    if (k.Norm() < 1e-12) {
        // n along X: no turn; n opposite to X: half a turn about Z carries X onto n.
        k = CQD_Vector(0, 0, 1);
        t = n.x > 0 ? 0.0 : kPi;
    } else {
        k = k * (1.0 / k.Norm());
    }
    double w = std::cos(t / 2), x = k.x * std::sin(t / 2), y = k.y * std::sin(t / 2), z = k.z * std::sin(t / 2);
    const double norm = std::sqrt(w * w + x * x + y * y + z * z);
    w /= norm;
    x /= norm;
    y /= norm;
    z /= norm;

    CQD_Matrix r;
    double* m = r.m;
    // The first three elements are the image of X and come out as n. For n = (0,0,1): k = (0,1,0),
    // t = 90 degrees, w = y = 0.7071, so m[0] = 0 and m[2] = 1.
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y - w * z);
    m[2] = 2 * (x * z + w * y);
    m[4] = 2 * (x * y + w * z);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z - w * x);
    m[8] = 2 * (x * z - w * y);
    m[9] = 2 * (y * z + w * x);
    m[10] = 1 - 2 * (x * x + y * y);
    m[3] = m[7] = m[11] = 0;
    // Negated points negate the centre but not the normal, as both factors of its cross product
    // change sign.
    m[12] = -centre.x;
    m[13] = -centre.y;
    m[14] = -centre.z;
    m[15] = 1;

    placement = r;
    placementInverse.Inverse(placement);
    calibrated = true;
    return true;
}

void CQD_Axis::Display() const
{
    platform::log("CQD_Axis::Display\n");
    platform::log("Type : %c\n", letter);
    platform::log("PlugNumber : %d\n", PlugNumber);
    platform::log("Proprietes joystick :\n");
    platform::log("\tResolution : %f\n", Resolution);
    platform::log("\tInversee ? %d\n", Inverted ? 1 : 0);
    platform::log("\n");
}
