// The Torvik chain: thermal correction, the Denavit-Hartenberg and the quaternion chain, approach direction, read-outs.
#include "torvik/link/kinematics.h"
#include "platform/ui_text.h"

#include "platform/message_box.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/fitting.h"
#include "torvik/link/reference_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace torvik {
namespace {

constexpr int kRing = 10;
constexpr double kStoreDistance = 0.3;
constexpr double kDirectionDistance = 1.0;

struct ApproachHistory {
    std::array<double, 3> current{}; // the last position read
    std::array<double, 3> last{}, middle{}, direction{0, 0, 1};
    std::array<std::array<double, 3>, kRing> ring{};
    std::array<double, kRing> ringDistance{};
    int index = 0;
    int stored = 0;
};

ApproachHistory& history()
{
    static ApproachHistory h;
    return h;
}

void scale(float& v, double c) { v = float(double(v) * (1 + c)); }

void identity(double m[16])
{
    std::fill(m, m + 16, 0.0);
    m[0] = m[5] = m[10] = m[15] = 1;
}

constexpr int kMaxFrames = kMaxAxes + 1;

// The cosines and sines of the Denavit-Hartenberg frames' twists: they depend on the record's values
// alone, so they are kept from one pose to the next (per thread) and made again when those values change.
struct FixedTwists {
    int frames = -1;
    float alpha[kMaxFrames] = {};
    double ca[kMaxFrames] = {}, sa[kMaxFrames] = {};
};

const FixedTwists& fixedTwists(const float* k, int frames)
{
    thread_local FixedTwists t;
    bool same = t.frames == frames;
    for (int i = 0; same && i < frames; ++i)
        same = std::memcmp(&t.alpha[i], &k[4 * i + 2], sizeof(float)) == 0;
    if (same)
        return t;
    t.frames = frames;
    for (int i = 0; i < frames; ++i) {
        t.alpha[i] = k[4 * i + 2];
        const double alpha = k[4 * i + 2] / kDegreesPerRadian;
        t.ca[i] = std::cos(alpha);
        t.sa[i] = std::sin(alpha);
    }
    return t;
}

// Two doubles side by side: each row of the chain as two halves, each half summed in MatrixMultiply4's order.
using Pair = double __attribute__((vector_size(16)));

// pose = frame 0 x frame 1 x ..., each product summed as MatrixMultiply4 sums it. The last row of the pose
// and of every frame is (0, 0, 0, 1), and so is their product's, exactly: it is never summed.
void denavitHartenberg(const float* k, int frames, const double* angles, double pose[16])
{
    const FixedTwists& fixed = fixedTwists(k, frames);
    // The first three rows of the pose, left and right halves.
    Pair left[3] = {{1, 0}, {0, 1}, {0, 0}}, right[3] = {{0, 0}, {0, 0}, {1, 0}};
    for (int i = 0; i < frames; ++i) {
        const double d = k[4 * i], a = k[4 * i + 1];
        const double theta = (k[4 * i + 3] + angles[i]) / kDegreesPerRadian;
        const double ct = std::cos(theta), st = std::sin(theta), ca = fixed.ca[i], sa = fixed.sa[i];
        // The frame's rows: (ct, -ca st, sa st, a ct), (st, ca ct, -sa ct, a st), (0, sa, ca, d), (0, 0, 0, 1).
        const Pair t0l = {ct, -ca * st}, t0r = {sa * st, a * ct};
        const Pair t1l = {st, ca * ct}, t1r = {-sa * ct, a * st};
        const Pair t2l = {0, sa}, t2r = {ca, d};
        const Pair t3l = {0, 0}, t3r = {0, 1};
        for (int r = 0; r < 3; ++r) {
            const Pair p0 = {left[r][0], left[r][0]}, p1 = {left[r][1], left[r][1]};
            const Pair p2 = {right[r][0], right[r][0]}, p3 = {right[r][1], right[r][1]};
            left[r] = p0 * t0l + p1 * t1l + p2 * t2l + p3 * t3l;
            right[r] = p0 * t0r + p1 * t1r + p2 * t2r + p3 * t3r;
        }
    }
    for (int r = 0; r < 3; ++r) {
        pose[4 * r] = left[r][0], pose[4 * r + 1] = left[r][1];
        pose[4 * r + 2] = right[r][0], pose[4 * r + 3] = right[r][1];
    }
    pose[12] = pose[13] = pose[14] = 0;
    pose[15] = 1;
}

// pose = m x pose.
void multiplyFrom(const double m[16], double pose[16])
{
    double out[16];
    MatrixMultiply4(m, pose, out);
    std::memcpy(pose, out, sizeof out);
}

// pose = Rz(last axis angle) x TableMatrix x pose.
void applyRotaryTable(const ArmTransforms& t, double lastAngleDegrees, double pose[16])
{
    const double phi = lastAngleDegrees / kDegreesPerRadian;
    const double c = std::cos(phi), s = std::sin(phi);
    const double rz[16] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    multiplyFrom(t.tableMatrix, pose);
    multiplyFrom(rz, pose);
}

// The parts of the six-parameter frames that the joints do not move: Rx(a2) Ry(a1) of each frame
// (what its quaternion qx (x) qy turns by) and the cosine and sine of its first angle's offset.
// They depend on the record's angle values alone, so they are kept from one pose to the next
// (per thread) and made again when those values change.
struct FixedTurns {
    int frames = -1;
    bool table = false;
    float angles[kMaxFrames][3] = {};
    double turn[kMaxFrames][9] = {};
    double offsetCos[kMaxFrames] = {}, offsetSin[kMaxFrames] = {};
};

const FixedTurns& fixedTurns(const ArmRecord& r, const float* k, int frames)
{
    thread_local FixedTurns t;
    const bool table = r.rotatingTable != 0;
    bool same = t.frames == frames && t.table == table;
    for (int f = 1; same && f < frames; ++f)
        same = std::memcmp(t.angles[f], &k[6 * (f - 1)], sizeof t.angles[f]) == 0;
    if (same)
        return t;
    t.frames = frames;
    t.table = table;
    const double none[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(t.turn[0], none, sizeof none);
    t.offsetCos[0] = 1, t.offsetSin[0] = 0;
    for (int f = 1; f < frames; ++f) {
        std::memcpy(t.angles[f], &k[6 * (f - 1)], sizeof t.angles[f]);
        const double a0 = k[6 * (f - 1)] / kDegreesPerRadian, a1 = k[6 * (f - 1) + 1] / kDegreesPerRadian,
                     a2 = k[6 * (f - 1) + 2] / kDegreesPerRadian;
        const double cy = std::cos(a1), sy = std::sin(a1), cx = std::cos(a2), sx = std::sin(a2);
        // Rx(a2) Ry(a1)
        const double m[9] = {cy, 0, sy, sx * sy, cx, -sx * cy, -cx * sy, sx, cx * cy};
        std::memcpy(t.turn[f], m, sizeof m);
        t.offsetCos[f] = std::cos(a0);
        t.offsetSin[f] = std::sin(a0);
    }
    return t;
}

// Frame k turns by R(Q_k) = Rx(a2) Ry(a1) Rz(a0), its quaternion's matrix (the quaternions are
// unit ones, so their norms, the pose's last element, are 1 to rounding). Rotating frame k's
// translation by Q_k, then Q_k-1, ... Q_0 is rotating it by the product of their matrices, which
// the orientation accumulates anyway: one pass instead of k rotations.
void sixParameterChain(const ArmRecord& r, const float* k, int frames, const double* angles, double pose[16])
{
    const FixedTurns& fixed = fixedTurns(r, k, frames);
    double acc[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double weight = 1;
    double p[3] = {0, 0, 0};
    for (int f = 0; f < frames; ++f) {
        // Rz of the offset plus the joint angle (the rotary table's frame takes no joint).
        const double joint = r.rotatingTable && f == frames - 1 && f > 0 ? 0.0 : angles[f] / kDegreesPerRadian;
        const double cj = std::cos(joint), sj = std::sin(joint);
        const double c = fixed.offsetCos[f] * cj - fixed.offsetSin[f] * sj;
        const double s = fixed.offsetSin[f] * cj + fixed.offsetCos[f] * sj;
        weight *= c * c + s * s;
        const double* m = fixed.turn[f];
        // R = M Rz: the first two columns mix, the third stays.
        const double rf[9] = {c * m[0] + s * m[1], -s * m[0] + c * m[1], m[2],
                              c * m[3] + s * m[4], -s * m[3] + c * m[4], m[5],
                              c * m[6] + s * m[7], -s * m[6] + c * m[7], m[8]};
        double next[9];
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                next[3 * row + col] =
                    acc[3 * row] * rf[col] + acc[3 * row + 1] * rf[3 + col] + acc[3 * row + 2] * rf[6 + col];
        std::memcpy(acc, next, sizeof next);
        const double x = k[6 * f + 3], y = k[6 * f + 4], z = k[6 * f + 5];
        for (int row = 0; row < 3; ++row)
            p[row] += acc[3 * row] * x + acc[3 * row + 1] * y + acc[3 * row + 2] * z;
    }
    identity(pose);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            pose[4 * row + col] = acc[3 * row + col];
    pose[15] = weight;
    pose[3] = p[0], pose[7] = p[1], pose[11] = p[2];
}

void trackApproach(double pose[16])
{
    ApproachHistory& h = history();
    const std::array<double, 3> p{pose[3], pose[7], pose[11]};
    h.current = p;
    if (!GetArmLink().portChosen) {
        h.last = p;
        h.direction = {pose[2], pose[6], pose[10]};
        return;
    }
    const double d = std::hypot(p[0] - h.last[0], p[1] - h.last[1], p[2] - h.last[2]);
    if (d > kStoreDistance) {
        ++h.stored;
        h.ring[size_t(h.index)] = p;
        h.ringDistance[size_t(h.index)] = d;
        h.index = (h.index + 1) % kRing;
        h.last = p;
    }
    if (d > kDirectionDistance) {
        // A unit direction: the probe radius is added along it.
        const double span = std::hypot(p[0] - h.middle[0], p[1] - h.middle[1], p[2] - h.middle[2]);
        for (size_t c = 0; c < 3; ++c) {
            if (span > 0)
                h.direction[c] = (p[c] - h.middle[c]) / span;
            h.middle[c] = (p[c] + h.middle[c]) * 0.5;
        }
    }
}

} // namespace

void QuaternionMultiply(const double p[4], const double q[4], double out[4])
{
    const double w = p[0] * q[0] - p[1] * q[1] - p[2] * q[2] - p[3] * q[3];
    const double x = p[0] * q[1] + p[1] * q[0] + p[2] * q[3] - p[3] * q[2];
    const double y = p[0] * q[2] - p[1] * q[3] + p[2] * q[0] + p[3] * q[1];
    const double z = p[0] * q[3] + p[1] * q[2] - p[2] * q[1] + p[3] * q[0];
    out[0] = w, out[1] = x, out[2] = y, out[3] = z;
}

void MatrixMultiply4(const double a[16], const double b[16], double out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] =
                a[4 * r] * b[c] + a[4 * r + 1] * b[4 + c] + a[4 * r + 2] * b[8 + c] + a[4 * r + 3] * b[12 + c];
}

void ApplyThermalCorrection(const ArmRecord& r, const std::array<double, 3>& t, float k[60])
{
    const auto& e = r.expansionCoefficient;
    const auto& ref = r.referenceTemperature;
    const double c1 = e[1] * (t[1] - ref[1]);
    const double c2 = e[2] * (t[2] - ref[2]);
    const double c0 = e[0] * (t[2] - ref[2]);
    const int n = std::clamp(r.axisCount, 0, kMaxAxes);
    if (r.modelType != 0) {
        if (n == 5) {
            scale(k[9], c1), scale(k[23], c2), scale(k[35], c0);
        } else {
            scale(k[17], c1), scale(k[29], c2), scale(k[6 * n + 5], c0), scale(k[6 * n + 2], c0);
        }
    } else if (n == 5) {
        scale(k[5], c1), scale(k[12], c2), scale(k[20], c0);
    } else {
        scale(k[8], c1), scale(k[16], c2), scale(k[24], c0);
    }
}

void ArmForwardKinematics(const ArmRecord& r, float k[60], const double joints[kJointValues],
                          const std::array<double, 3>& temperatures, double pose[16])
{
    const int n = std::clamp(r.axisCount, 0, kMaxAxes);
    const ArmReading& reading = GetArmReading();
    double angles[kJointValues] = {};
    for (int i = 0; i < n; ++i) {
        double c = joints[i];
        if (i == 1 && r.axis2Correction) {
            const double a = r.axis2Coefficient, l = r.encoderLines[1];
            c = c + a / l * (l + c);
        }
        angles[i] = c / reading.countsPerDegree[size_t(i)];
    }
    const ArmTransforms& transforms = GetArmTransforms();
    if (transforms.tableEnabled && n > 0)
        angles[n - 1] -= transforms.tableOffset * kDegreesPerRadian;
    const int frames = r.rotatingTable ? n : n + 1;
    if (r.temperatureCompensation)
        ApplyThermalCorrection(r, temperatures, k);
    if (r.modelType == 0)
        denavitHartenberg(k, frames, angles, pose);
    else
        sixParameterChain(r, k, frames, angles, pose);
    if (transforms.tableEnabled && n > 0)
        applyRotaryTable(transforms, angles[n - 1], pose);
    const ArmStatus& status = *GetArmStatus();
    // The tracker transform (six-parameter chain only) comes before the reference frame: the
    // frame's points are touched while the frame is off, in the coordinates the arm then
    // delivers, which are the tracker's when its transform is on. The reference point is
    // subtracted once.
    if (r.modelType != 0 && status.trackerTransformEnabled)
        multiplyFrom(transforms.trackerMatrix, pose);
    if (status.referenceFrameActive) {
        multiplyFrom(transforms.frameMatrix, pose);
        pose[3] -= transforms.referencePoint[0];
        pose[7] -= transforms.referencePoint[1];
        pose[11] -= transforms.referencePoint[2];
    }
    if (r.modelType != 0 && r.approachDirection)
        trackApproach(pose);
}

int ComputePosition(int count, const int counts[], double pose[16])
{
    if (!GetTabState().loaded) {
        platform::messageBox(nullptr, platform::trText("TorvikLink", "_TAB file not loaded"), u"QuendaArm DLL",
                             platform::MB_OK | platform::MB_ICONERROR);
        return kPoseNoTab;
    }
    if (count < 0 || count > kJointValues)
        return kPoseTooManyCounts;
    ArmReading& reading = GetArmReading();
    for (int i = 0; i < kJointValues; ++i)
        reading.joints[size_t(i)] = i < count ? double(counts[i]) : 0.0;
    const ArmRecord& r = GetActiveArmRecord();
    const std::array<double, 3> t = r.useArmTemperatures
        ? r.armTemperatures
        : std::array<double, 3>{double(r.ambientTemperature), double(r.ambientTemperature),
                                double(r.ambientTemperature)};
    std::array<float, kMaxKinematicValues> k = r.kinematics;
    ArmForwardKinematics(r, k.data(), reading.joints.data(), t, pose);
    return kPoseOk;
}

int GetJointAnglesRad(double angles[8])
{
    if (!IsArmLinkOpen())
        return -1;
    const ArmReading& reading = GetArmReading();
    const int n = std::clamp(GetActiveArmRecord().axisCount, 0, kMaxAxes);
    for (int i = 0; i < n; ++i)
        angles[i] = reading.joints[size_t(i)] / reading.countsPerDegree[size_t(i)] / kDegreesPerRadian;
    return 0;
}

int IsArmModelFlipped()
{
    switch (GetActiveArmRecord().armModel) {
    case 2:
    case 3:
    case 5:
    case 7:
    case 9: return 1;
    default: return 0;
    }
}

std::array<double, 4> ModelLengths(const ArmRecord& r)
{
    const auto& k = r.kinematics;
    const int n = std::clamp(r.axisCount, 0, kMaxAxes);
    if (r.modelType != 0)
        return n == 5 ? std::array<double, 4>{k[5], k[9], k[23], k[35]}
                      : std::array<double, 4>{k[5], k[17], k[29], k[size_t(6 * n + 5)]};
    return n == 5 ? std::array<double, 4>{k[0], k[5], k[12], k[20]} : std::array<double, 4>{k[0], k[8], k[16], k[24]};
}

int VedeCinematica(int unitFlags, double result[10])
{
    if (!IsArmLinkOpen())
        return -1;
    const ArmRecord& r = GetActiveArmRecord();
    const ArmReading& reading = GetArmReading();
    const int n = std::clamp(r.axisCount, 0, 6);
    std::fill(result, result + 6, 0.0);
    for (int i = 0; i < n; ++i) {
        result[i] = reading.joints[size_t(i)] / reading.countsPerDegree[size_t(i)];
        if (!(unitFlags & 1))
            result[i] /= kDegreesPerRadian;
    }
    result[0] = -result[0];
    if (n == 5) {
        result[5] = result[4], result[4] = result[3], result[3] = result[2];
        result[2] = 0;
    }
    const std::array<double, 4> lengths = ModelLengths(r);
    std::copy(lengths.begin(), lengths.end(), result + 6);
    return 0;
}

int VedeCinematica2(int unitFlag, int* jointCount, double* angles, double* lengths, int* flags)
{
    if (!IsArmLinkOpen())
        return -1;
    if (!GetTabState().loaded)
        return -2;
    const ArmRecord& r = GetActiveArmRecord();
    const ArmReading& reading = GetArmReading();
    const int j = std::clamp(r.axisCount - (r.extraScannerAxis && !r.extraScannerAxisEnabled ? 1 : 0), 0, kMaxAxes);
    if (jointCount)
        *jointCount = j;
    if (angles) {
        for (int i = 0; i < j; ++i)
            angles[i] = reading.joints[size_t(i)] / reading.countsPerDegree[size_t(i)] /
                (unitFlag == 1 ? 1 : kDegreesPerRadian);
        if (j > 0)
            angles[0] = -angles[0];
    }
    if (lengths) {
        const std::array<double, 4> l = ModelLengths(r);
        std::copy(l.begin(), l.end(), lengths);
    }
    if (flags)
        *flags = (r.triggeredProbe ? 1 : 0) | (r.scannerTriggerEcu || r.scannerTriggerProbe ? 2 : 0) |
            (r.extraScannerAxisEnabled ? 4 : 0);
    return 0;
}

std::array<double, 3> ApproachDirection() { return history().direction; }

void CompensateProbeRadius(double pose[16], double radius)
{
    ApproachHistory& h = history();
    const int n = std::min(h.stored, kRing);
    std::array<double, 3> d = h.direction;
    if (n >= 2) {
        double points[3 * kRing], line[6];
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                points[3 * i + c] = h.ring[size_t(i)][size_t(c)];
        FitLineToPoints(points, n, line);
        d = {line[3], line[4], line[5]};
        // The axis where the direction is largest decides its sign: towards the current position.
        const size_t k = std::abs(d[0]) > std::abs(d[1]) && std::abs(d[0]) > std::abs(d[2]) ? 0
            : std::abs(d[1]) > std::abs(d[2])                                               ? 1
                                                                                            : 2;
        const double towards = h.current[k] - line[k];
        if (!((d[k] > 0 && towards > 0) || (d[k] < 0 && towards < 0)))
            d = {-d[0], -d[1], -d[2]};
        h.direction = d;
    }
    pose[3] += radius * d[0];
    pose[7] += radius * d[1];
    pose[11] += radius * d[2];
    h.stored = 0;
    h.index = 0;
}

void ResetApproachHistory() { history() = ApproachHistory{}; }

} // namespace torvik
