// The tip calibration's rounds: tip centres, the sphere they lie on, and the Levenberg-Marquardt step of the offset.
#include "torvik/link/tip_calibration.h"

#include "framework/levmar/levmar.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/fitting.h"

#include <cmath>
#include <vector>

namespace torvik {
namespace {

constexpr int kRounds = 100;
constexpr int kIterations = 1000;

// The poses' rotations and positions, the current tip centres and the sphere's centre: what one
// round's fit reads.
struct Touches {
    int n = 0;
    std::vector<double> rotations; // 9 a pose, row-major
    std::vector<double> positions; // 3 a pose
    std::vector<double> centres; // 3 a pose: R_i d + T_i
    double sphere[3] = {};
    double d2 = 0; // D^2
};

void rotate(const double* r, const double* v, double* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = r[3 * k] * v[0] + r[3 * k + 1] * v[1] + r[3 * k + 2] * v[2];
}

void tipCentres(Touches& t, const double delta[3])
{
    for (int i = 0; i < t.n; ++i) {
        double rd[3];
        rotate(&t.rotations[size_t(9 * i)], delta, rd);
        for (int k = 0; k < 3; ++k)
            t.centres[size_t(3 * i + k)] = rd[k] + t.positions[size_t(3 * i + k)];
    }
}

void meanCentre(const Touches& t, double c[3])
{
    c[0] = c[1] = c[2] = 0;
    for (int i = 0; i < t.n; ++i)
        for (int k = 0; k < 3; ++k)
            c[k] += t.centres[size_t(3 * i + k)] / t.n;
}

// q_i = R_i p + c_i - C.
void offsetFromCentre(const Touches& t, const double* p, int i, double q[3])
{
    rotate(&t.rotations[size_t(9 * i)], p, q);
    for (int k = 0; k < 3; ++k)
        q[k] += t.centres[size_t(3 * i + k)] - t.sphere[k];
}

// The model value of touch i: (|q|^2 - D^2)^2.
void model(double* p, double* hx, int, int n, void* data)
{
    const Touches& t = *static_cast<Touches*>(data);
    for (int i = 0; i < n; ++i) {
        double q[3];
        offsetFromCentre(t, p, i, q);
        const double g = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] - t.d2;
        hx[i] = g * g;
    }
}

// Row i: 2 (|q|^2 - D^2) x 2 (q . column j of R_i).
void jacobian(double* p, double* jac, int, int n, void* data)
{
    const Touches& t = *static_cast<Touches*>(data);
    for (int i = 0; i < n; ++i) {
        double q[3];
        offsetFromCentre(t, p, i, q);
        const double g = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] - t.d2;
        const double* r = &t.rotations[size_t(9 * i)];
        for (int j = 0; j < 3; ++j)
            jac[3 * i + j] = 2 * g * 2 * (q[0] * r[j] + q[1] * r[3 + j] + q[2] * r[6 + j]);
    }
}

// The sphere fit on packed points; the fit measure divided by n, or its negative code.
double fitSphereOnPoints(const double* points, int n, double radius, bool fixedRadius, double sphere[4])
{
    sphere[3] = radius;
    const double measure = FitSphere(points, n, sphere, fixedRadius);
    return measure < 0 ? measure : measure / n;
}

// The index of the probe translation's first value in the six-parameter layout, or -1.
int probeTranslationIndex(const ArmRecord& r)
{
    const int n = r.axisCount;
    const int first = r.rotatingTable || r.option8 ? 6 * n - 3 : 6 * n + 3;
    return first >= 0 && first + 2 < kMaxKinematicValues ? first : -1;
}

} // namespace

double FitSphereOnPoses(const double* poses, int count, double radius, bool fixedRadius, double sphere[4])
{
    std::vector<double> points(size_t(3 * std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            points[size_t(3 * i + k)] = poses[16 * i + 4 * k + 3];
    return fitSphereOnPoints(points.data(), count, radius, fixedRadius, sphere);
}

double CalibrateProbeOnSphere(ArmRecord& record, double* poses, int count, double stylusRadius, double sphereRadius,
                              double result[4])
{
    const int first = probeTranslationIndex(record);
    if (count < 1 || !poses || first < 0)
        return kTipCalibrationRefused;
    Touches t;
    t.n = count;
    t.rotations.resize(size_t(9 * count));
    t.positions.resize(size_t(3 * count));
    t.centres.resize(size_t(3 * count));
    for (int i = 0; i < count; ++i)
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                t.rotations[size_t(9 * i + 3 * r + c)] = poses[16 * i + 4 * r + c];
            t.positions[size_t(3 * i + r)] = poses[16 * i + 4 * r + 3];
        }
    const double D = sphereRadius == 0 ? 0 : stylusRadius + sphereRadius;
    t.d2 = D * D;
    double delta[3] = {0, 0, 0};
    double opts[LM_OPTS_SZ] = {1e-3, 1e-15, 1e-15, 1e-20, 1e-6};
    double info[LM_INFO_SZ];
    for (int round = 0; round < kRounds; ++round) {
        tipCentres(t, delta);
        if (D == 0) {
            meanCentre(t, t.sphere);
        } else {
            double sphere[4] = {t.sphere[0], t.sphere[1], t.sphere[2], D};
            // A refused fit keeps its last estimate: the calibration goes on with the centre it has.
            fitSphereOnPoints(t.centres.data(), count, D, true, sphere);
            t.sphere[0] = sphere[0], t.sphere[1] = sphere[1], t.sphere[2] = sphere[2];
        }
        double p[3] = {0, 0, 0};
        dlevmar_der(model, jacobian, p, nullptr, 3, count, kIterations, opts, info, nullptr, nullptr, &t);
        for (int k = 0; k < 3; ++k)
            delta[k] += p[k];
    }
    for (int k = 0; k < 3; ++k) {
        record.kinematics[size_t(first + k)] = float(record.kinematics[size_t(first + k)] + delta[k]);
        result[k] = delta[k];
    }
    tipCentres(t, delta);
    double centre[3];
    if (D != 0) {
        double sphere[4] = {0, 0, 0, D};
        fitSphereOnPoints(t.centres.data(), count, D, false, sphere);
        centre[0] = sphere[0], centre[1] = sphere[1], centre[2] = sphere[2];
        result[3] = 2 * (sphere[3] - stylusRadius);
    } else {
        meanCentre(t, centre);
        result[3] = 0;
    }
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double* c = &t.centres[size_t(3 * i)];
        const double e = std::hypot(c[0] - centre[0], c[1] - centre[1], c[2] - centre[2]) - D;
        poses[16 * i + 15] = e;
        sum += e * e;
    }
    return std::sqrt(sum / count);
}

} // namespace torvik
