// What the main dialog's Connect does beside the link: the reset's failure texts and the old TAB's conversion.
#pragma once

#include <string>

namespace torvik {
struct ArmRecord;
}

namespace torvik::wizard {

// The TAB layout the wizard writes, and the versions before it that Connect offers to convert.
inline constexpr int kCurrentTabVersion = 44;

// How a failed reset is reported: an error box, a log line, or neither.
struct ResetFailureReport {
    std::u16string box;
    std::u16string logLine;
};
// -1, -2: "ERROR n° r:\nThe arm has not been found." (-11, -12 add "\n[USB]", -21 .. -25
// "\n[USB / wireless]"); -3: "...:\nCommunication error."; -4: the log line "Reset with reference
// mark cancelled"; any other code: nothing.
ResetFailureReport resetFailureReport(int result);

// "<first four characters of the arm name>_44.tab".
std::u16string convertedTabName(const ArmRecord& active);

// The tray icon's tip while connected: "QuendaArm WIZARD\n<arm name>: <state>", at most 127 characters.
inline constexpr size_t kTrayTipChars = 127;
std::u16string trayTipText(const std::u16string& armName, const std::u16string& state);

// Results of convertLoadedTab.
inline constexpr int kConversionDone = 0;
inline constexpr int kConversionCannotCreate = -1; // "_error in TAB file saving"; nothing changed
// Writes the loaded calibration (the active record and its profiles) under tag "t44" to `path`,
// then loads that file (LeggeParametri2, whose result is answered when negative).
int convertLoadedTab(const std::u16string& path);

} // namespace torvik::wizard
