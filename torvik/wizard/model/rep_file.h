// The REP calibration report: the TAB records the points were measured with, then the zones as text lines.
//
// A REP file is the active arm record in the TAB byte layout ("tag", record, probe profiles),
// followed by an 8-bit text section in which every line is written as a line feed (0x0A) and its
// text: "Calibra", the format version "5", the zone count, each zone (title "---- Zona %i ----",
// point count, type, then per point a title "---- Punto %i ----", x, y, z and the three
// temperatures as "%.3f", the eight axis readings as "%.0f"), then "---- Parametri aggiuntivi ----",
// six texts, two integers ("%i") and three values ("%f"), the second of which is the nominal bar
// length. Numbers use a point as decimal separator whatever the process locale. No line is longer
// than 99 characters; the section starts with a line feed and ends without one.
#pragma once

#include "torvik/link/arm_record.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvik::wizard {

inline constexpr int kZoneCapacity = 1000; // points of one zone
inline constexpr int kMaxReportZones = 2;
inline constexpr int kAxisReadings = 8;
inline constexpr int kReportTexts = 6;
inline constexpr int kRepFormatVersion = 5;
inline constexpr size_t kMaxRepLine = 99; // characters of one text line

// Zone types; the language text of type t is kTextZoneTypeBase + t (wizard_texts.h).
inline constexpr int kZonePlane = 0;
inline constexpr int kZonePoint = 1;
inline constexpr int kZoneBar = 2;
inline constexpr int kZoneCoord = 3;
inline constexpr int kZoneReni = 4;
inline constexpr int kZoneFork = 5;

// WriteCalibrationReport results.
inline constexpr int kRepWritten = 0;
inline constexpr int kRepCannotCreate = -1; // the file could not be written; nothing was changed
inline constexpr int kRepNotWritable = -2;  // a text or count the format cannot carry (nothing written)

// ReadCalibrationReport results; each refusal has its message (repReadMessage).
inline constexpr int kRepRead = 0;
inline constexpr int kRepCannotOpen = -1;
inline constexpr int kRepTabBlockInvalid = -2; // the TAB block is cut short or refused
inline constexpr int kRepFormatNotCompatible = -3; // no "Calibra" line
inline constexpr int kRepVersionNotCompatible = -4; // version below 5
inline constexpr int kRepSequenceNotCompatible = -5; // zone count outside 0 .. 2, point count outside 0 .. 1000

// One block of measured points, fixed capacity (about 112 KB: allocate it, do not put it on a
// thread's stack).
struct AcquisitionZone {
    int32_t type = kZonePoint;
    int32_t count = 0;
    double positions[kZoneCapacity][3] = {};    // probe tip x, y, z, mm
    double temperatures[kZoneCapacity][3] = {}; // degrees C used by the thermal correction
    double axes[kZoneCapacity][kAxisReadings] = {}; // encoder counts, whole numbers
};

struct ReportParameters {
    std::array<std::string, kReportTexts> texts{"?", "?", "?", "?", "?", "?"}; // 8-bit texts
    int32_t languageCode = 0;
    int32_t reservedInteger = 0;
    double reservedValue1 = 0;
    double barLength = 0; // nominal bar length, mm
    double reservedValue2 = 0;
};

// Writes `zoneCount` zones of `zones` (0 .. 2) with the active arm record (GetActiveArmRecord and
// its probe profiles) in front. `utf8Path` names the file; an existing file is replaced whole
// (a failure leaves it as it was). kRepNotWritable for a zone count outside 0 .. 2, a point count
// outside 0 .. 1000, a text that would make a line longer than 99 characters or holds a line
// break, or an arm record the TAB layout refuses.
int WriteCalibrationReport(std::string_view utf8Path, int zoneCount, const AcquisitionZone* zones,
                           const ReportParameters& parameters);

// What a REP file holds. The TAB block is read into the report's own records: reading a report
// changes none of the loaded arm state (records, profiles, battery thresholds).
struct CalibrationReport {
    ArmRecord record;
    std::array<ArmRecord, kMaxProbeProfiles> profiles;
    int version = 0;
    int zoneCount = 0;
    std::unique_ptr<std::array<AcquisitionZone, kMaxReportZones>> zones =
        std::make_unique<std::array<AcquisitionZone, kMaxReportZones>>();
    ReportParameters parameters;
};

// Reads the file into `report`, which is changed only when the result is kRepRead. Numbers are
// read leniently (text that is no number reads as 0); a text section cut short reads its missing
// lines as empty. The TAB block's refusals show the TAB reader's message boxes.
int ReadCalibrationReport(std::string_view utf8Path, CalibrationReport& report);
// The same on a file's bytes.
int ParseCalibrationReport(const std::vector<uint8_t>& bytes, CalibrationReport& report);

// The message of a reader refusal ("_rep file format not compatible", ...), empty for kRepRead.
std::u16string repReadMessage(int code);

} // namespace torvik::wizard
