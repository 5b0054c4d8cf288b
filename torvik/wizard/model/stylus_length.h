// New TAB files for another stylus: the manual stylus length and the four-step stylus calibration wizard.
//
// Both write a copy of the loaded calibration (the active record, without probe profiles) with the
// probe length changed, into a file other than the loaded TAB file; the calibration in memory keeps
// its probe length. Single-threaded.
#pragma once

#include <array>
#include <string>

namespace torvik {
struct ArmRecord;
}

namespace torvik::wizard {

// Base lengths of the two standard styli, mm.
inline constexpr double kM4StylusBase = 18.0;
inline constexpr double kM8StylusBase = 45.0;
// Plane heights before the user touched the plane.
inline constexpr double kNoPlaneHeight = 10000;

// Results of the writers.
inline constexpr int kStylusWritten = 0;
inline constexpr int kStylusSameFile = -1;    // the path is the loaded TAB file's (message 2318)
inline constexpr int kStylusCannotCreate = -2; // "Errore in Salva TAB"
inline constexpr int kStylusNoProbeLength = -3; // the record's kinematics hold no probe length

// The probe-length value of a record: kinematics[4 N] (four-parameter model) or
// kinematics[6 N + 5] (six-parameter), N = axisCount; null when it lies outside the values.
float* probeLengthOf(ArmRecord& record);

// Writes the active record with its probe length changed by `delta` mm to `path`.
int writeTabWithProbeLengthChange(const std::u16string& path, double delta);

// The manual stylus length: M4 (size 0) or M8 (size 1) stylus of new length L.
inline double manualStylusDelta(int size, double newLength)
{
    return newLength - (size == 1 ? kM8StylusBase : kM4StylusBase);
}

// The stylus wizard's state: a plane touched with the stylus the TAB describes, then with the new
// one; arms reset at the rest position also re-zero their encoders there.
class StylusWizard {
public:
    // Stylus choices.
    static constexpr int kConic = 0;
    static constexpr int kSphere = 1;

    // The rest-position page is shown for arms reset at rest (markReset 0).
    static bool hasRestPage();

    double planeHeight1 = kNoPlaneHeight;
    double planeHeight2 = kNoPlaneHeight;
    int newChoice = -1; // none yet
    double newRadius = 2.0;
    std::array<int, 6> restCounts{};

    // Step 1's Next with the first stylus's choice and radius: a sphere touches the plane with
    // its bottom, its centre is a radius higher.
    void acceptFirstStylus(int choice, double radius);
    // Step 3's Next: empty when accepted, else the message (2317 no choice, 2318 same file).
    std::u16string acceptNewStylus(int choice, double radius, const std::u16string& path);
    // The length change the new file gets.
    double probeLengthChange() const;
    // Finish: writes the new file. Arms reset at rest get their zero offsets moved by the rest
    // counts (axis 1 set to 0), in the new file and, once it was written, in the active record;
    // a failed write changes nothing in memory.
    int finish(const std::u16string& path);
};

} // namespace torvik::wizard
