// The transforms behind the Torvik chain: the user's reference frame, the rotary table and the tracker matrix.
//
// Matrices are 4 x 4 doubles in row order. The state is process-wide and used from the thread
// that reads the arm. The reference frame persists in section "Terna" of the application's
// settings store (`ArmStatus::settingsStore`); the rotary table in "torvik.ini", section
// "TavolaRotante", in the user's configuration folder (where the original kept it in the system
// folder).
#pragma once

#include <array>
#include <string>

namespace torvik {

// RuotaTerna results.
inline constexpr int kFrameOk = 0;
inline constexpr int kFrameLinkClosed = -1;
inline constexpr int kFramePointsFailed = -2;
inline constexpr int kFrameBadMode = -3;
// RuotaTerna modes; also the three-point dialog's modes.
inline constexpr int kFrameRemove = 0;
inline constexpr int kFrameDefine = 1;
inline constexpr int kDialogReferenceFrame = 0;
inline constexpr int kDialogRotaryTable = 1;

struct ArmTransforms {
    double frameMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<double, 3> referencePoint{};
    int tableEnabled = 0;
    double tableOffset = 0; // radians
    double tableMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double trackerMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
ArmTransforms& GetArmTransforms();

void ResetReferenceFrame(double frame[16], std::array<double, 3>& reference);
// Rows X (p1 towards p2), Y (Z x X), Z (normal to the three points); translation 0.
void FrameFrom3Points(double matrix[16], const double p1[3], const double p2[3], const double p3[3]);
int RuotaTerna(int mode);
// Reads the stored frame (identity when none) and makes it active; 0.
int LeggeTerna();
// The rotary table's state from "torvik.ini"; 0.
int ReadRotaryTableSettings();
// The three-point table calibration; cancelled, the table is enabled again only when
// `previousEnabled` is 1. Points on one line are refused and leave the previous state.
void CalibrateRotaryTable(int previousEnabled);
// Where the rotary table's settings live.
std::u16string rotaryTableIniPath();

} // namespace torvik
