// The arm-to-tracker transform: matching the two reflector sets, the frame fit, and the transform file.
#include "arm/base/arm_to_tracker_transform.h"

#include "framework/config/hardware_path.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/ui_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <vector>

namespace {

using Point = ArmToTrackerTransform::Point;

// Compared with the untrimmed line, which may still end in '\r'. One character more is let
// through, so 1023 characters plus that '\r' pass and anything longer ends the reading.
constexpr size_t kMaxLine = 1023;
// The limit applies to squares, so the length error it allows shrinks with distance: about 1 mm
// near 100 mm (101^2 - 100^2 = 201 is refused), about 0.1 mm near 1000 mm.
constexpr double kDistanceMismatch = 200; // mm^2 between corresponding pair distances
constexpr double kDistanceSpacing = 25; // mm^2 between consecutive ranks
constexpr double kMaxAngleDifference = 1.0; // degrees

Point minus(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(const Point& a) { return std::sqrt(dot(a, a)); }
Point cross(const Point& a, const Point& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The vector must have a length: zero is not caught here and would give NaN components.
Point unit(const Point& a)
{
    const double n = norm(a);
    return {a.x / n, a.y / n, a.z / n};
}
double squared(const Point& a, const Point& b) { return dot(minus(a, b), minus(a, b)); }

// The acute angle between two directions, in degrees.
double acuteAngle(const Point& a, const Point& b)
{
    // The absolute value folds obtuse angles, so 120 degrees comes out as 60. The clamp keeps a
    // cosine that rounding pushed just above 1 from turning acos into NaN.
    const double c = std::clamp(std::abs(dot(a, b)) / (norm(a) * norm(b)), 0.0, 1.0);
    return std::acos(c) * 180 / std::numbers::pi;
}

// Two indices into one point list, j < k, with their squared distance. Its position in the sorted
// list is the pair's rank.
struct Pair {
    int j, k;
    double d2;
};

// Three points give 3 pairs, four give 6. A rigid motion keeps distances, so equal ranks in the
// two sorted lists stand for the same two reflectors; matchPoints rests on this.
std::vector<Pair> sortedPairs(const std::vector<Point>& p)
{
    std::vector<Pair> pairs;
    for (int j = 0; j < int(p.size()); ++j)
        for (int k = j + 1; k < int(p.size()); ++k)
            pairs.push_back({j, k, squared(p[size_t(j)], p[size_t(k)])});
    // Stable, so pairs of equal distance keep their index order and the result is repeatable.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.d2 < b.d2; });
    return pairs;
}

// The arm points reordered to match the tracker points, or the refusal's code.
int matchPoints(const std::vector<Point>& tracker, std::vector<Point>& arm)
{
    const int n = int(tracker.size()), m = int(arm.size());
    // Equal counts also make both pair lists equally long, which the indexing of both by one rank
    // below needs.
    if (n != m)
        return ArmToTrackerTransform::kCountsDiffer;
    // Two points would leave the rotation about their connecting line open.
    if (n < ArmToTrackerTransform::kMinPoints)
        return ArmToTrackerTransform::kTooFewTrackerPoints;
    if (n > ArmToTrackerTransform::kMaxPoints)
        return ArmToTrackerTransform::kTooManyTrackerPoints;
    if (m < ArmToTrackerTransform::kMinPoints)
        return ArmToTrackerTransform::kTooFewArmPoints;
    if (m > ArmToTrackerTransform::kMaxPoints)
        return ArmToTrackerTransform::kTooManyArmPoints;
    const std::vector<Pair> t = sortedPairs(tracker), a = sortedPairs(arm);
    // Starting one spacing below zero lets the first rank pass for a distance above 0, while two
    // coincident tracker points (0 + 25 <= 25) are refused.
    double previous = -kDistanceSpacing;
    for (size_t r = 0; r < t.size(); ++r) {
        if (std::abs(t[r].d2 - a[r].d2) > kDistanceMismatch)
            return ArmToTrackerTransform::kPointsDoNotMatch;
        // Ranks identify pairs only while the distances are clearly apart. Squares of 10000 and
        // 10020 are too close, because a small measuring error could swap their ranks and with
        // them the reflectors.
        if (t[r].d2 - previous <= kDistanceSpacing)
            return ArmToTrackerTransform::kSimilarDistances;
        previous = t[r].d2;
    }
    // Tracker point i lies on two pairs; the arm point common to the pairs of the same ranks is its match.
    std::vector<Point> matched(static_cast<size_t>(n));
    // Example: tracker point 0 lies on the pairs of ranks 0 and 2, and the arm pairs of those
    // ranks are {1,3} and {2,3}. Index 1 is not in the second pair, so 3 is the common point and
    // arm point 3 goes to slot 0.
    for (int i = 0; i < n; ++i) {
        std::vector<size_t> ranks;
        // Two ranks are always found: with at least three points, each point belongs to two or
        // more pairs.
        for (size_t r = 0; r < t.size() && ranks.size() < 2; ++r)
            if (t[r].j == i || t[r].k == i)
                ranks.push_back(r);
        const Pair &p = a[ranks[0]], &q = a[ranks[1]];
        const int common = p.j == q.j || p.j == q.k ? p.j : p.k;
        matched[size_t(i)] = arm[size_t(common)];
    }
    // Replaced only after a full match; the refusals above return with the caller's list
    // unchanged.
    arm = matched;
    return ArmToTrackerTransform::kComputed;
}

// The frame of a triple as a column-major 4 x 4: x to b, y normal to the triple, z = x cross y, origin a.
void frameOf(const Point& a, const Point& b, const Point& c, double m[16])
{
    // x and y are perpendicular unit vectors, so z needs no normalising and the frame is
    // right-handed. The three points must not lie on one line, or their normal has no direction.
    const Point x = unit(minus(b, a)), y = unit(cross(minus(b, a), minus(c, a))), z = cross(x, y);
    const double f[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, a.x, a.y, a.z, 1};
    std::memcpy(m, f, sizeof f);
}

// out = a x b, column-major. The inputs are still read while elements are being written, so `out`
// must be neither `a` nor `b`.
void multiply(const double a[16], const double b[16], double out[16])
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = s;
        }
}

// Valid only for a rotation plus translation: the inverse is then the transposed rotation R' and
// the translation -R't, with no general elimination. `out` must not be `m`.
void rigidInverse(const double m[16], double out[16])
{
    std::fill(out, out + 16, 0.0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[4 * c + r] = m[4 * r + c];
    // Uses the transposed rotation just stored in `out`, so it has to follow that loop. With no
    // rotation, a translation of (10, 20, 30) becomes (-10, -20, -30).
    for (int r = 0; r < 3; ++r)
        out[12 + r] = -(out[r] * m[12] + out[4 + r] * m[13] + out[8 + r] * m[14]);
    out[15] = 1;
}

// The frame fit: T, the winning triple and its average deviation; false when the angles disagree.
bool fitFrames(const std::vector<Point>& q, const std::vector<Point>& p, double t[16], std::array<int, 3>& best,
               double& deviation)
{
    // q holds the tracker points and p the arm points. Index i must mean the same reflector in
    // both, so matchPoints has to run first.
    const int n = int(q.size());
    // Compares the angle at each vertex i between the directions to each two other points: 3
    // angles for three points, 12 for four. A single one that differs too much rejects the whole
    // fit.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                if (j == i || k == i)
                    continue;
                const double aq = acuteAngle(minus(q[size_t(j)], q[size_t(i)]), minus(q[size_t(k)], q[size_t(i)]));
                const double ap = acuteAngle(minus(p[size_t(j)], p[size_t(i)]), minus(p[size_t(k)], p[size_t(i)]));
                if (std::abs(aq - ap) > kMaxAngleDifference)
                    return false;
            }
    // How far the two instruments disagree on the length of one side, in mm.
    auto dev = [&](int a, int b) {
        return std::abs(std::sqrt(squared(q[size_t(a)], q[size_t(b)])) -
                        std::sqrt(squared(p[size_t(a)], p[size_t(b)])));
    };
    std::vector<std::array<int, 3>> triples = {{0, 1, 2}};
    // Four points offer four triples; three points have just the one already listed.
    if (n == 4)
        triples.insert(triples.end(), {{0, 1, 3}, {0, 2, 3}, {1, 2, 3}});
    deviation = 1000;
    for (const auto& tr : triples) {
        const double score = (dev(tr[0], tr[1]) + dev(tr[0], tr[2]) + dev(tr[1], tr[2])) / 3;
        // The score is the mean of the three side differences: 0.1, 0.2 and 0.3 mm give 0.2. With
        // the strict comparison, the earlier triple wins a tie.
        if (score < deviation) {
            deviation = score;
            best = tr;
        }
    }
    double tf[16], af[16], inverse[16];
    frameOf(q[size_t(best[0])], q[size_t(best[1])], q[size_t(best[2])], tf);
    frameOf(p[size_t(best[0])], p[size_t(best[1])], p[size_t(best[2])], af);
    // T = tracker frame x inverse arm frame: an arm point is expressed in the triple's own frame,
    // then placed from there in tracker coordinates. Only the best triple shapes T. Its first
    // point maps onto its partner up to rounding, and a fourth point has no influence.
    rigidInverse(af, inverse);
    multiply(tf, inverse, t);
    return true;
}

// Closes the gaps between valid slots and keeps their order, so an index into the result need not
// be the slot number.
std::vector<Point> validPoints(const std::array<uint8_t, 4>& valid, const std::array<Point, 4>& points)
{
    std::vector<Point> out;
    for (size_t i = 0; i < valid.size(); ++i)
        if (valid[i])
            out.push_back(points[i]);
    return out;
}

// A result text in the interface language, its printf conversions filled in.
std::u16string formatted(const char* format, auto... args)
{
    char text[512];
    // The looked-up text serves as the printf format, so a translation must keep the conversions
    // in the same order and of the same types. Text beyond 511 bytes is cut off.
    std::snprintf(text, sizeof text, platform::trTextUtf8("ArmToTrackerTransform", format).c_str(), args...);
    return platform::fromUtf8(text);
}

// The significant lines of the file, one at a time.
class DataLines {
public:
    // Keeps a reference only, so the stream must outlive this object. Successive calls share the
    // stream's position, so values have to be asked for in file order.
    explicit DataLines(std::istream& in) : in_(in) { }
    std::optional<std::string> next()
    {
        std::string line;
        while (std::getline(in_, line)) {
            // An overlong line gives the same result as the end of the file, so the callers treat
            // it as a missing value.
            if (line.size() > kMaxLine + 1)
                return std::nullopt;
            const size_t b = line.find_first_not_of(" \t\r\n\v\f");
            if (b == std::string::npos)
                continue;
            // Trimming also drops the '\r' of CRLF lines, so files with either line ending read
            // alike.
            line = line.substr(b, line.find_last_not_of(" \t\r\n\v\f") - b + 1);
            if (line[0] == '#' || line[0] == ';')
                continue;
            return line;
        }
        return std::nullopt;
    }
    // Exactly `count` numbers on the next line.
    bool numbers(double* out, int count)
    {
        const std::optional<std::string> line = next();
        if (!line)
            return false;
        std::istringstream s(*line);
        // Fixes the decimal point as '.', whatever global locale the program has set.
        s.imbue(std::locale::classic());
        for (int i = 0; i < count; ++i)
            if (!(s >> out[i]))
                return false;
        // Anything left over is an error: four numbers where three are expected make the line
        // malformed.
        std::string rest;
        return !(s >> rest);
    }
    bool integer(int32_t& out)
    {
        const std::optional<std::string> line = next();
        if (!line)
            return false;
        std::istringstream s(*line);
        std::string rest;
        // "1.5" is refused: 1 is read and ".5" remains. A number too large for 32 bits fails in
        // the stream itself.
        return bool(s >> out) && !(s >> rest);
    }

private:
    std::istream& in_;
};

bool readPoints(DataLines& lines, int32_t& count, std::array<uint8_t, 4>& valid, std::array<Point, 4>& points)
{
    // The range check comes before the loop because `count` becomes the bound for indexing the
    // four slots. A failure further down leaves slots partly filled, and ReadTrackerInfo clears
    // them.
    if (!lines.integer(count) || count < 0 || count > ArmToTrackerTransform::kMaxPoints)
        return false;
    for (int i = 0; i < count; ++i) {
        double v[3];
        if (!lines.numbers(v, 3))
            return false;
        points[size_t(i)] = {v[0], v[1], v[2]};
        valid[size_t(i)] = 1;
    }
    return true;
}

} // namespace

// Leaves `loaded` and `trackerModel` alone. ReadTrackerInfo depends on this: its second Reset
// after a bad file must not clear the loaded flag.
void ArmToTrackerTransform::Reset()
{
    enabled = false;
    std::fill(transform, transform + 16, 0.0);
    transform[0] = transform[5] = transform[10] = transform[15] = 1;
    armCount = trackerCount = 0;
    armValid.fill(0);
    trackerValid.fill(0);
    armPoints.fill({});
    trackerPoints.fill({});
}

void ArmToTrackerTransform::SetEnabled(bool on)
{
    // Reading must come before the assignment, since it overwrites the enable flag. A failed read
    // also counts as loaded, so a missing file is not tried again on each call.
    if (!loaded)
        ReadTrackerInfo(*this);
    enabled = on;
}

int ArmToTrackerTransform::Compute(std::u16string& message)
{
    // Matching and fitting work on packed copies, so a refusal leaves the point slots and valid
    // flags as they were. The two counts are updated in either case.
    std::vector<Point> tracker = validPoints(trackerValid, trackerPoints), arm = validPoints(armValid, armPoints);
    trackerCount = int32_t(tracker.size());
    armCount = int32_t(arm.size());
    // A refused computation leaves the identity, never the transform of earlier points.
    std::fill(transform, transform + 16, 0.0);
    transform[0] = transform[5] = transform[10] = transform[15] = 1;
    const int match = matchPoints(tracker, arm);
    switch (match) {
    case kCountsDiffer:
        message = formatted(QD_UI_TEXT_NOOP("ArmToTrackerTransform",
                                            "The numbers of tracker points (%d) and arm points (%d) do not match."),
                            trackerCount, armCount);
        return match;
    case kTooFewTrackerPoints:
        message =
            formatted(QD_UI_TEXT_NOOP("ArmToTrackerTransform",
                                      "Not enough tracker points. Only %d were found while at least %d are needed."),
                      trackerCount, kMinPoints);
        return match;
    case kTooManyTrackerPoints:
        message = formatted(QD_UI_TEXT_NOOP("ArmToTrackerTransform",
                                            "Too many tracker points. %d were found while no more than %d are needed."),
                            trackerCount, kMaxPoints);
        return match;
    case kTooFewArmPoints:
        message = formatted(QD_UI_TEXT_NOOP("ArmToTrackerTransform",
                                            "Not enough arm points. Only %d were found while at least %d are needed."),
                            armCount, kMinPoints);
        return match;
    case kTooManyArmPoints:
        message = formatted(QD_UI_TEXT_NOOP("ArmToTrackerTransform",
                                            "Too many arm points. %d were found while no more than %d are needed."),
                            armCount, kMaxPoints);
        return match;
    case kPointsDoNotMatch:
        message = platform::trText("ArmToTrackerTransform", "The probed points do not match with the tracked points.");
        return match;
    case kSimilarDistances:
        message = platform::trText("ArmToTrackerTransform",
                                   "At least two couples of SMRs have approximately the same distance.");
        return match;
    // kComputed: the points are matched and the fit can go ahead.
    default: break;
    }
    // Fitted into a local array and copied over only on success, so that a failed fit leaves the
    // identity in place.
    double t[16];
    std::array<int, 3> best{};
    double deviation = 0;
    if (!fitFrames(tracker, arm, t, best, deviation)) {
        message = platform::trText("ArmToTrackerTransform",
                                   "Computation failed. Some points may not have been measured correctly.");
        return kFitFailed;
    }
    std::memcpy(transform, t, sizeof t);
    // The matched pairs fill slots 0 to n-1, and only those are valid: a slot left over would repeat a reflector.
    for (size_t i = 0; i < size_t(kMaxPoints); ++i) {
        const bool used = i < tracker.size();
        trackerPoints[i] = used ? tracker[i] : Point{};
        armPoints[i] = used ? arm[i] : Point{};
        trackerValid[i] = armValid[i] = used ? 1 : 0;
    }
    // The indices refer to the rewritten slots and are shown from 1: the triple {0,2,3} appears as
    // {1,3,4}.
    message =
        formatted(QD_UI_TEXT_NOOP("ArmToTrackerTransform",
                                  "Computation succeeded. Best SMRs are {%d,%d,%d} with average deviation of %.3f mm."),
                  best[0] + 1, best[1] + 1, best[2] + 1, deviation);
    return kComputed;
}

std::u16string trackerInfoFilePath() { return platform::joinPath(QD_GetHardwarePath(1), u"TrackerInfo.txt"); }

bool ReadTrackerInfo(ArmToTrackerTransform& r)
{
    r.Reset();
    // Set before the file is opened, so a missing file counts as loaded too.
    r.loaded = true;
    std::ifstream in(platform::nativePath(trackerInfoFilePath()), std::ios::binary);
    if (!in)
        return false;
    DataLines lines(in);
    int32_t enable = 0;
    double rows[16];
    // The && chain fixes the file's order: enable flag, arm points, tracker model, tracker points,
    // then four matrix rows. The first failure stops the reading.
    bool ok = lines.integer(enable) && readPoints(lines, r.armCount, r.armValid, r.armPoints) &&
        lines.integer(r.trackerModel) && readPoints(lines, r.trackerCount, r.trackerValid, r.trackerPoints);
    for (int row = 0; ok && row < 4; ++row)
        ok = lines.numbers(rows + 4 * row, 4);
    if (!ok) {
        // Values read before the error are already in the record; this drops them so that no mix
        // of file and defaults remains.
        r.Reset();
        return false;
    }
    r.enabled = enable != 0;
    // The file holds rows, the record columns: the last number of the first row, the x
    // translation, goes from rows[3] to transform[12].
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.transform[4 * col + row] = rows[4 * row + col];
    return true;
}

bool WriteTrackerInfo(const ArmToTrackerTransform& r)
{
    std::string out;
    // Enough for a matrix row of values below 10000 in size: four numbers of up to 22 characters,
    // three spaces and CRLF make 93.
    char buffer[160];
    auto text = [&](const char* t) { out += t; };
    auto line = [&](const char* format, auto... args) {
        std::snprintf(buffer, sizeof buffer, format, args...);
        out += buffer;
    };
    // The count is taken from the valid flags, not from armCount or trackerCount, so it matches
    // the number of lines that follow. Slot numbers are not written: points in slots 1 and 3 come
    // back in slots 0 and 1.
    auto points = [&](const std::array<uint8_t, 4>& valid, const std::array<Point, 4>& p) {
        int n = 0;
        for (uint8_t v : valid)
            n += v ? 1 : 0;
        line("%d\r\n", n);
        for (size_t i = 0; i < valid.size(); ++i)
            if (valid[i])
                line("%.9f %.9f %.9f\r\n", p[i].x, p[i].y, p[i].z);
    };
    // The reader skips the '#' lines, so only the order of the values carries meaning.
    text("# QuendaArm+Tracker Transform enable (0 = No; 1 = Yes):\r\n");
    line("%d\r\n", r.enabled ? 1 : 0);
    text("# Arm points:\r\n");
    points(r.armValid, r.armPoints);
    text("# Tracker model (0 = API Radian; 1 = API OmniTrac2):\r\n");
    line("%d\r\n", r.trackerModel);
    text("# Tracker points:\r\n");
    points(r.trackerValid, r.trackerPoints);
    text("# Transform:\r\n");
    for (int row = 0; row < 4; ++row)
        line("%.16f %.16f %.16f %.16f\r\n", r.transform[row], r.transform[row + 4], r.transform[row + 8],
             r.transform[row + 12]);
    // Replaced whole: the arm plug-in reading it meanwhile, or a crash, never sees half a file. A
    // fresh installation may not have the data folder yet.
    const std::string path = platform::nativePath(trackerInfoFilePath());
    std::error_code ignored;
    // An error here is not reported; the return value comes from replaceFile alone.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return platform::replaceFile(path, out);
}

// Does not look at the enable flag; that decision is the caller's. A record that was only reset
// holds the identity and leaves the pose unchanged.
void ApplyTrackerTransform(const ArmToTrackerTransform& r, double pose[16])
{
    // A separate result is needed because multiply must not write into its own input.
    double out[16];
    multiply(r.transform, pose, out);
    std::memcpy(pose, out, sizeof out);
}
