// The point and ball-bar acquisition's zones, ranges, charts and statistics.
#include "torvik/wizard/model/acquisition.h"

#include "platform/numbers.h"
#include "platform/text.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/wizard/model/name_checks.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <algorithm>
#include <cmath>

namespace torvik::wizard {

namespace {

// Collects arm points into the zones of one acquisition and derives ranges, chart scales,
// statistics and a file name from them. Taking or removing a point and changing zone all end in
// recomputeRanges(), so min_ and max_ describe the current zone. While zone 0 is current, that
// step also sets centre0_, from which the bar zone later measures its distances; zone 0 therefore
// has to be filled first. Temperatures and joint readings come in from the caller and are stored
// beside their point.
double distance(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

} // namespace

void centroidOf(const double (*points)[3], int count, double centre[3])
{
    centre[0] = centre[1] = centre[2] = 0;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            centre[c] += points[i][c];
    for (int c = 0; c < 3; ++c)
        centre[c] /= count;
}

// Needs two passes, since sigma is taken around the finished mean. Distances of 1, 2 and 3 give
// maximum 3, mean 2 and sigma sqrt(2 / 2) = 1.
DistanceStatistics distanceStatistics(const double (*points)[3], int count, const double centre[3])
{
    DistanceStatistics s;
    // With one point the n - 1 divisor below would be zero.
    if (count < 2)
        return s;
    s.valid = true;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double d = distance(points[i], centre);
        s.maximum = std::max(s.maximum, d);
        sum += d;
    }
    s.mean = sum / count;
    double squares = 0;
    for (int i = 0; i < count; ++i) {
        const double e = distance(points[i], centre) - s.mean;
        squares += e * e;
    }
    s.sigma = std::sqrt(squares / (count - 1));
    return s;
}

// The span fills the whole frame height: 10.0 to 10.5 in a frame of 200 gives centre 10.25, labels
// +0.25 and -0.25, 400 pixels per mm and the fine grid.
ChartScale coordinateChart(double minimum, double maximum, int count, double frameHeight)
{
    ChartScale c;
    if (count < 2)
        return c;
    c.drawn = true;
    const double span = maximum - minimum;
    c.centre = (maximum + minimum) / 2;
    c.topValue = maximum - c.centre;
    c.bottomValue = minimum - c.centre;
    c.pixelsPerMm = span > 0 ? frameHeight / span : 0;
    c.fineGrid = span < 1;
    return c;
}

ChartScale barChart(double minimumDistance, double maximumDistance, double nominal, int count, double frameHeight)
{
    ChartScale c;
    if (count < 2)
        return c;
    c.drawn = true;
    c.centre = nominal;
    // Signs are nominal minus distance here, the reverse of the labels below; the scale uses just
    // the magnitude.
    const double low = nominal - minimumDistance, high = nominal - maximumDistance;
    const double deviation = std::abs(low) > std::abs(high) ? low : high;
    c.topValue = maximumDistance - nominal;
    c.bottomValue = minimumDistance - nominal;
    // The nominal stays in the middle, so the larger deviation gets half the height. With nominal
    // 500, distances 499.8 to 500.1 and height 200, the deviation is 0.2 and the scale 200 / 0.2 /
    // 2 = 500 pixels per mm. Equal distances give scale 0.
    c.pixelsPerMm = deviation != 0 && maximumDistance > minimumDistance ? frameHeight / std::abs(deviation) / 2 : 0;
    c.fineGrid = std::abs(deviation) < 1;
    return c;
}

bool ButtonEdges::pressed(int buttons, int bit)
{
    const int mask = 1 << bit;
    const bool press = (buttons & mask) && !(last_ & mask);
    // Updates the asked bit alone, so a press of another button stays pending until its own call.
    // With last_ at 1 and buttons at 3, asking for bit 1 reports a press and leaves last_ at 3.
    last_ = (last_ & ~mask) | (buttons & mask);
    return press;
}

ButtonEdges& acquisitionButtonEdges()
{
    static ButtonEdges edges;
    return edges;
}

void pointTemperatures(const ArmRecord& active, double temperatures[3])
{
    for (int i = 0; i < 3; ++i)
        temperatures[i] = active.useArmTemperatures == 0 ? double(active.ambientTemperature)
                                                          : active.armTemperatures[size_t(i)];
}

AcquisitionRead readArmForAcquisition()
{
    AcquisitionRead r;
    r.result = ReadArmPose(r.pose, &r.buttons);
    // On failure the limit mask is left as it was and limitsBlocked stays false, so callers must
    // look at the result first.
    if (r.result < 0)
        return r;
    ArmStatus& s = *GetArmStatus();
    // When limits are not defined or not armed, the mask keeps its earlier value, and the test
    // below still uses it.
    if (s.limitsDefined && GetArmReading().limitsArmed)
        s.limitsMask = s.limitsOption ? JointLimitsMask() : 0;
    // Clamping keeps the shift below in range for a bad axis count; 6 axes give the mask (1 << 6)
    // - 1 = 63, so bits of joints beyond the sixth are ignored.
    const int axes = std::clamp(GetActiveArmRecord().axisCount, 0, kMaxAxes);
    r.limitsBlocked = (s.limitsMask & ((1 << axes) - 1)) != 0;
    GetJointValues(r.axes);
    return r;
}

Acquisition::Acquisition(int kind, int zoneCount)
    : kind_(kind), zoneCount_(zoneCount), zones_(std::make_unique<std::array<AcquisitionZone, kMaxReportZones>>())
{
    // Puts min_ and max_ at their start values; zones_ must already be allocated, as the current
    // zone is read.
    recomputeRanges();
}

Acquisition Acquisition::points()
{
    Acquisition a(kKindPoints, 1);
    (*a.zones_)[0].type = kZonePoint;
    return a;
}

Acquisition Acquisition::ballBar()
{
    Acquisition a(kKindBallBar, 2);
    (*a.zones_)[0].type = kZonePoint;
    (*a.zones_)[1].type = kZoneBar;
    return a;
}

Acquisition::Take Acquisition::takePoint(const double position[3], const double temperatures[3],
                                         const double axes[kAxisReadings])
{
    AcquisitionZone& z = (*zones_)[size_t(current_)];
    // Tested before the copies, because count is also the index of the next free slot.
    if (z.count >= kZoneCapacity) {
        if (fullShown_)
            return Take::ZoneFullSilent;
        fullShown_ = true;
        return Take::ZoneFull;
    }
    std::copy_n(position, 3, z.positions[z.count]);
    std::copy_n(temperatures, 3, z.temperatures[z.count]);
    std::copy_n(axes, kAxisReadings, z.axes[z.count]);
    ++z.count;
    // A stored point rearms the full message, so the next refusal is reported once more.
    fullShown_ = false;
    recomputeRanges();
    return Take::Taken;
}

bool Acquisition::removeLastPoint()
{
    AcquisitionZone& z = (*zones_)[size_t(current_)];
    if (z.count == 0)
        return false;
    // The slot's data stay in place and are overwritten by the next point taken.
    --z.count;
    recomputeRanges();
    return true;
}

double Acquisition::distanceFromZone0Centre(const double position[3]) const
{
    return distance(position, centre0_.data());
}

// The first zone's centre follows its ranges whenever they change, so a zone whose points share
// one coordinate still has a centre for every coordinate.
void Acquisition::recomputeRanges()
{
    const AcquisitionZone& z = (*zones_)[size_t(current_)];
    // The start values are reversed, so the first value replaces both. An empty zone is left with
    // its minimum above its maximum.
    min_.fill(kRangeStartMinimum);
    max_.fill(kRangeStartMaximum);
    if (z.type == kZoneBar) {
        for (int p = 0; p < z.count; ++p) {
            const double d = distanceFromZone0Centre(z.positions[p]);
            min_[0] = std::min(min_[0], d);
            max_[0] = std::max(max_[0], d);
        }
        // Leaving here keeps centre0_ from zone 0, on which these distances depend; a bar zone
        // uses element 0 alone.
        return;
    }
    for (int p = 0; p < z.count; ++p)
        for (size_t c = 0; c < 3; ++c) {
            min_[c] = std::min(min_[c], z.positions[p][c]);
            max_[c] = std::max(max_[c], z.positions[p][c]);
        }
    // An emptied zone 0 keeps its previous centre, as its ranges hold just start values.
    if (current_ == 0 && z.count > 0)
        for (size_t c = 0; c < 3; ++c)
            centre0_[c] = (max_[c] + min_[c]) / 2;
}

DistanceStatistics Acquisition::statistics() const
{
    const AcquisitionZone& z = (*zones_)[size_t(current_)];
    const AcquisitionZone& first = (*zones_)[0];
    if (z.count < 2 || first.count < 1)
        return {};
    double centre[3];
    // The reference is the mean of the first zone's points, not the range midpoint in centre0_.
    // For x values 0, 0 and 3 the mean is 1 and the midpoint 1.5, so these distances can differ
    // from those in listLine().
    centroidOf(first.positions, first.count, centre);
    return distanceStatistics(z.positions, z.count, centre);
}

// The index counts from 0 and must be below pointCount(), as it is not checked; the printed number
// counts from 1.
std::string Acquisition::listLine(int index) const
{
    const AcquisitionZone& z = (*zones_)[size_t(current_)];
    const double* p = z.positions[index];
    if (current_ == 0)
        return platform::formatC("%i:  %.3f, %.3f, %.3f", index + 1, p[0], p[1], p[2]);
    return platform::formatC("%i:  %.2f, %.2f, %.2f (%.3f)", index + 1, p[0], p[1], p[2], distanceFromZone0Centre(p));
}

std::u16string Acquisition::title() const
{
    const int type = (*zones_)[size_t(current_)].type;
    // The zone type is added to a base text number, so the type texts must be numbered in the
    // order of the type values.
    return LoadLangString(kTextAcquireZone) +
           platform::fromUtf8(platform::formatC(" %d/%d (", current_ + 1, zoneCount_)) +
           LoadLangString(kTextZoneTypeBase + type) + u")";
}

Acquisition::Next Acquisition::next()
{
    if (pointCount() == 0)
        return Next::NoPoints;
    if (current_ + 1 < zoneCount_) {
        // The zone has to change before the ranges are recomputed, since recomputeRanges() works
        // on current_.
        ++current_;
        fullShown_ = false;
        recomputeRanges();
        return Next::NextZone;
    }
    return Next::Save;
}

void Acquisition::backToLastZone()
{
    current_ = zoneCount_ - 1;
    recomputeRanges();
}

std::string Acquisition::proposedFileName(const std::u16string& serial, const std::string& isoDate, bool vantor) const
{
    std::string suffix = "[point]";
    if (kind_ == kKindSeventhAxis)
        suffix = "[7th axis]";
    else if (kind_ == kKindBallBar)
        suffix = platform::formatC("[bar%.4fmm]", barLength);
    // A rejected serial leaves an empty name and the rest of the pattern stands, as in
    // "Torvik-_<date>[point]".
    const std::string name = isPlainNamePart(serial) ? platform::toUtf8(serial) : std::string();
    return (vantor ? "VANTOR-" : "Torvik-") + name + "_" + isoDate + suffix;
}

int Acquisition::save(const std::string& utf8Path, ReportParameters parameters) const
{
    // The parameters are a by-value copy, so the caller's bar length is not altered.
    parameters.barLength = barLength;
    return WriteCalibrationReport(utf8Path, zoneCount_, zones_->data(), parameters);
}

} // namespace torvik::wizard
