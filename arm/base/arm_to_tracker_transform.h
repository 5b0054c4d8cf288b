// ArmToTrackerTransform: the rigid transform from arm to laser-tracker coordinates, its reflector points and file.
//
// The file "TrackerInfo.txt" lies in the base data folder (QD_GetHardwarePath(1)). The arm
// plug-in reads it at every connection and acquisition; the tracker-assisted program computes
// the transform from reflectors measured with both instruments and writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class ArmToTrackerTransform {
public:
    struct Point {
        double x = 0, y = 0, z = 0;
    };
    static constexpr int kMaxPoints = 4;
    static constexpr int kMinPoints = 3;
    // Compute's results.
    static constexpr int kComputed = 0;
    static constexpr int kFitFailed = 1;
    static constexpr int kCountsDiffer = -1;
    static constexpr int kTooFewTrackerPoints = -2;
    static constexpr int kTooManyTrackerPoints = -3;
    static constexpr int kTooFewArmPoints = -4;
    static constexpr int kTooManyArmPoints = -5;
    static constexpr int kPointsDoNotMatch = -6;
    static constexpr int kSimilarDistances = -7;

    ArmToTrackerTransform() { Reset(); }
    void Reset();
    // Reads the file first when it was never read, then sets the enable flag (not written).
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled; }
    // Computes `transform` from the valid points; `message` gets the text of the result. The
    // transform is first reset to the identity, which a refusal leaves. On success the matched
    // pairs are rewritten into slots 0 to n-1 of both sets, and exactly those slots are valid.
    int Compute(std::u16string& message);

    bool loaded = false;
    bool enabled = false;
    double transform[16]; // column-major, translation in elements 12 to 14
    int32_t armCount = 0;
    std::array<uint8_t, kMaxPoints> armValid{};
    std::array<Point, kMaxPoints> armPoints{};
    int32_t trackerModel = 0; // 0 Radian, 1 OmniTrac2
    int32_t trackerCount = 0;
    std::array<uint8_t, kMaxPoints> trackerValid{};
    std::array<Point, kMaxPoints> trackerPoints{};
};

std::u16string trackerInfoFilePath();
// Resets the record and reads the file: false (the record reset) when it is missing or any value
// is missing or malformed. The loaded flag is set in every case.
bool ReadTrackerInfo(ArmToTrackerTransform& record);
// Writes the whole record (the file is replaced whole); true when it was written.
bool WriteTrackerInfo(const ArmToTrackerTransform& record);
// pose = T x pose, column-major.
void ApplyTrackerTransform(const ArmToTrackerTransform& record, double pose[16]);
