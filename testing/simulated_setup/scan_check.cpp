// Checking a simulated scan's XYZ lines against independently evaluated stripes and poses.
#include "testing/simulated_setup/scan_check.h"

#include "testing/simulated_setup/harlen_devices.h"
#include "testing/simulated_setup/simulated_scan.h"
#include "testing/simulated_setup/simulated_setup.h"
#include "testing/simulated_setup/stripe_reference.h"
#include "testing/brisel_unit_sim/brisel_stripe.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace simulated {

namespace {

using Point = std::array<double, 3>;

// Rotation then translation (column-major, translation in elements 12 to 14).
Point transformed(const Pose& m, const Point& p)
{
    Point q;
    // Row i takes elements i, 4 + i and 8 + i. With no rotation and a translation of (10, 0, 0),
    // the point (1, 2, 3) becomes (11, 2, 3).
    for (int i = 0; i < 3; ++i)
        q[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i];
    return q;
}

// The arm simulator's triggered pose at its time t (ms), which the pose's Z gives: Z = 0.05 t.
bool onTheArmsCurve(const Pose& pose, double& t)
{
    // Z = 25 gives t = 500, so X must be 25 and Y 10 sin(1), about 8.415. As t comes from Z, the Z
    // element agrees with itself and the other elements carry the check.
    t = pose[14] / 0.05;
    const Pose expected{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.05 * t, 10 * std::sin(t / 500), pose[14], 1};
    // The comparison is negated so that a NaN element fails too.
    for (size_t i = 0; i < expected.size(); ++i)
        if (!(std::fabs(pose[i] - expected[i]) <= 1e-9))
            return false;
    return true;
}

} // namespace

bool ScanCheck::passed() const
{
    // A scan without lines does not pass, although all its error counts are zero.
    return lines > 0 && misnumbered == 0 && withoutGivenPose == 0 && wrongPose == 0 && unanswered == 0 &&
           offTheArmsCurve == 0 && wrongPointCount == 0 && largestDeviation <= 1e-9;
}

ScanCheck checkScan(const ScanResult& scan, const ScanOptions& options)
{
    // Line n (from 1) is the simulator's n-th stripe.
    int lastNumber = 0;
    for (const ScannedLine& line : scan.lines)
        lastNumber = std::max(lastNumber, line.lineNumber);
    // The stripes are generated once, up to the highest line number seen; the clamp keeps a
    // negative number from becoming a huge size.
    const auto stripes = ExpectedLines(size_t(std::max(lastNumber, 0)));
    return checkScan(scan, options, [&stripes](int number) {
        std::vector<Point> points;
        // A number outside the generated stripes yields no points instead of an index out of
        // bounds.
        if (number < 1 || size_t(number) > stripes.size())
            return points;
        for (const ImagePoint& p : stripes[size_t(number - 1)]) {
            Point sensor;
            simulatorMap().Evaluate(p.line, p.column, sensor[0], sensor[1], sensor[2]);
            points.push_back(sensor);
        }
        return points;
    });
}

LineReference harlenLines()
{
    return [](int number) {
        std::vector<Point> points;
        if (number < 2)
            return points;
        for (const HarlenImagePoint& p : harlenStripe(uint32_t(number))) {
            Point sensor;
            harlenMap().Evaluate(p.line, p.column, sensor[0], sensor[1], sensor[2]);
            points.push_back(sensor);
        }
        return points;
    };
}

LineReference briselLines()
{
    return [](int number) {
        std::vector<Point> points;
        if (number < 1)
            return points;
        for (const briselsim::StripePoint& p : briselsim::stripe(uint32_t(number))) {
            Point sensor;
            // Positions are in 32nds: 80 becomes 2.5.
            briselMap().Evaluate(p.line, p.position32 / 32.0, sensor[0], sensor[1], sensor[2]);
            points.push_back(sensor);
        }
        return points;
    };
}

ScanCheck checkScan(const ScanResult& scan, const ScanOptions& options, const LineReference& reference)
{
    ScanCheck check;
    check.lines = scan.lines.size();
    const bool arm = options.machineType >= 10;
    // On the high-level path the host hands over no poses, so posesGiven cannot be held against
    // the lines.
    const bool hostGavePoses = arm && !options.highLevel;
    const size_t answered = scan.lines.size() + scan.withoutPosition.size();
    // The comparison guards an unsigned subtraction. With 10 requests, 7 lines and 2 answered
    // without a position, 1 is unanswered.
    if (hostGavePoses && scan.positionRequests > answered)
        check.unanswered = scan.positionRequests - answered;
    // The lines answered without a position are left out.
    int expectedNumber = 0;
    // Starting below every time lets the first line pass the order test whatever its t.
    double previousT = -HUGE_VAL;
    for (const ScannedLine& line : scan.lines) {
        check.points += line.xyz.size() / 3;
        do
            ++expectedNumber;
        while (scan.withoutPosition.count(expectedNumber));
        if (line.lineNumber != expectedNumber)
            ++check.misnumbered;
        double t = 0;
        // Each trigger latches a pose of its own: time runs on from line to line.
        if (arm && options.armIsSimulator && !(onTheArmsCurve(line.pose, t) && t > previousT))
            ++check.offTheArmsCurve;
        previousT = t;
        if (hostGavePoses) {
            const auto given = scan.posesGiven.find(line.lineNumber);
            // The poses are compared exactly, with no tolerance: the toolkit must return the same
            // 16 values it was given.
            if (given == scan.posesGiven.end())
                ++check.withoutGivenPose;
            else if (given->second != line.pose)
                ++check.wrongPose;
        }
        const std::vector<Point> expected = reference(line.lineNumber);
        // Points are paired by index, so a line with another count is counted once and left out of
        // the deviation.
        if (line.lineNumber < 1 || line.xyz.size() != 3 * expected.size()) {
            ++check.wrongPointCount;
            continue;
        }
        for (size_t k = 0; k < expected.size(); ++k) {
            const Point& sensor = expected[k];
            // The order matters: positioning first, then the line's pose, and the sphere centre
            // added last. With both matrices identity and a centre of (0, 0, 5), the sensor point
            // (1, 2, 3) must come out as (1, 2, 8).
            const Point q = transformed(line.pose, transformed(options.positioning, sensor));
            for (int i = 0; i < 3; ++i) {
                const double d = std::fabs(line.xyz[3 * k + i] - (q[i] + options.sphereCentre[i]));
                // A point that is not a number is as wrong as a point can be.
                if (!(d <= check.largestDeviation))
                    check.largestDeviation = std::isnan(d) ? HUGE_VAL : d;
            }
        }
    }
    return check;
}

} // namespace simulated
