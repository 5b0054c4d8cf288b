// The point and ball-bar acquisition: zones filled by the arm's buttons, their ranges, charts and statistics.
//
// A point acquisition is one zone of type kZonePoint; a ball-bar acquisition adds a second zone of
// type kZoneBar whose points are compared, by their distance from the first zone's centre, with
// the nominal bar length. The zones are allocated once; taking a point allocates nothing.
// Single-threaded: the acquisition dialog drives it from its timer.
#pragma once

#include "torvik/wizard/model/rep_file.h"

#include <array>
#include <memory>
#include <string>

namespace torvik {
struct ArmRecord;
}

namespace torvik::wizard {

// Acquisition kinds; only the proposed file name depends on them.
inline constexpr int kKindPoints = 0;
inline constexpr int kKindBallBar = 1;
inline constexpr int kKindSeventhAxis = 2;

// Range start values: any measured coordinate lies inside them.
inline constexpr double kRangeStartMinimum = 100000;
inline constexpr double kRangeStartMaximum = -100000;

// The maximum, mean and sample sigma (n - 1) of the distances of points from a centre; `valid`
// only with two points or more.
struct DistanceStatistics {
    bool valid = false;
    double maximum = 0;
    double mean = 0;
    double sigma = 0;
};
DistanceStatistics distanceStatistics(const double (*points)[3], int count, const double centre[3]);
// The mean of `count` (> 0) points.
void centroidOf(const double (*points)[3], int count, double centre[3]);

// One chart's scale: a polyline of `values` around `centre` with `pixelsPerMm`; a span under
// 1 mm asks for the white background and the 0.1 mm grid. `drawn` is false with fewer than two
// values; a zero span draws the flat line through the centre at scale 0.
struct ChartScale {
    bool drawn = false;
    double centre = 0;
    double topValue = 0;    // label at the top (maximum - centre, or dmax - L)
    double bottomValue = 0; // label at the bottom
    double pixelsPerMm = 0;
    bool fineGrid = false;
};
ChartScale coordinateChart(double minimum, double maximum, int count, double frameHeight);
// The bar chart of distances: values around the nominal length L.
ChartScale barChart(double minimumDistance, double maximumDistance, double nominal, int count, double frameHeight);

// Rising edges of the arm's buttons; the acquisition dialogs keep one for the program's run, so a
// button held while a dialog opens counts once.
class ButtonEdges {
public:
    // True on the press (released before, pressed now) of button `bit`.
    bool pressed(int buttons, int bit);

private:
    int last_ = 0;
};
ButtonEdges& acquisitionButtonEdges();

// The three temperatures the thermal correction used for a point: the ambient temperature three
// times when the record does not use the arm's, else the arm's measured ones.
void pointTemperatures(const ArmRecord& active, double temperatures[3]);

// One read of the acquisition dialogs: ReadArmPose, the joint-limit mask refreshed from this very
// read (a warning clears as soon as the joint is back inside its limits), the eight joint readings.
struct AcquisitionRead {
    int result = 0; // ReadArmPose's; negative: the arm could not be read
    double pose[16] = {};
    int buttons = 0; // bit 0 first button, bit 1 second, bit 2 third
    bool limitsBlocked = false; // a joint of the active record's axes is beyond its limits
    double axes[kAxisReadings] = {};
};
AcquisitionRead readArmForAcquisition();

class Acquisition {
public:
    static Acquisition points();
    static Acquisition ballBar();

    int kind() const { return kind_; }
    int zoneCount() const { return zoneCount_; }
    int currentZone() const { return current_; }
    int pointCount() const { return (*zones_)[size_t(current_)].count; }
    const AcquisitionZone& zone(int index) const { return (*zones_)[size_t(index)]; }
    double barLength = 0;

    enum class Take { Taken, ZoneFull, ZoneFullSilent };
    // Stores a point in the current zone. A full zone answers ZoneFull once, then ZoneFullSilent
    // until a point has been removed and taken again.
    Take takePoint(const double position[3], const double temperatures[3], const double axes[kAxisReadings]);
    // Drops the current zone's last point; false when it holds none.
    bool removeLastPoint();

    // Per coordinate of the current zone (a bar zone: element 0 holds the distance range from the
    // first zone's centre).
    const std::array<double, 3>& rangeMinimum() const { return min_; }
    const std::array<double, 3>& rangeMaximum() const { return max_; }
    // The first zone's centre: the midpoints of its x, y and z ranges.
    const std::array<double, 3>& zone0Centre() const { return centre0_; }
    // Distance of a point of the bar zone from the first zone's centre.
    double distanceFromZone0Centre(const double position[3]) const;
    // Of the current zone's points, from its own centroid (the first zone) or from the centroid of
    // the first zone's points (the bar zone).
    DistanceStatistics statistics() const;
    // "%i:  %.3f, %.3f, %.3f" in the first zone, "%i:  %.2f, %.2f, %.2f (%.3f)" in the bar zone.
    std::string listLine(int index) const;
    // "Acquire zone 1/2 (POINT type)".
    std::u16string title() const;

    enum class Next { NoPoints, NextZone, Save };
    // Closes the current zone: NoPoints refuses an empty one; Save after the last zone.
    Next next();
    // The save was cancelled or failed: the last zone is current again, points kept.
    void backToLastZone();
    // "Torvik-<serial>_<date>[point]" (or "VANTOR-", "[bar%.4fmm]", "[7th axis]"); a serial text
    // that is no plain file name (separators, "..", control characters) is left out.
    std::string proposedFileName(const std::u16string& serial, const std::string& isoDate, bool vantor) const;
    // Writes the REP file (the nominal bar length goes into the parameters).
    int save(const std::string& utf8Path, ReportParameters parameters) const;

private:
    Acquisition(int kind, int zoneCount);
    void recomputeRanges();

    int kind_;
    int zoneCount_;
    int current_ = 0;
    bool fullShown_ = false;
    std::unique_ptr<std::array<AcquisitionZone, kMaxReportZones>> zones_;
    std::array<double, 3> min_{}, max_{}, centre0_{};
};

} // namespace torvik::wizard
