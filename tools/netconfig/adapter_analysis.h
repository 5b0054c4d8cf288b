// The report on one adapter: each setting against what the scanner needs, the verdict and the backup name.
#pragma once

#include "platform/ui_text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace netconfig {

class AdapterCommands;
class SettingsTree;
struct ToolProfile;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWrongRed = 0xff0000; // a line that differs
constexpr uint32_t kVerdictRed = 0xc00000; // the "not configured correctly" verdict
constexpr uint32_t kVerdictGreen = 0x00c000;

struct ReportLine {
    std::string text;
    bool bold = false;
    uint32_t colour = kBlack; // 0xRRGGBB
    bool differs = false; // marks the adapter wrong
};

struct AdapterAnalysis {
    std::vector<ReportLine> lines; // the settings, then the verdict
    bool correct = false;
    std::string connectionName;
    std::string backupPath;
};

// Analyses the adapter of a list entry text ("NNNN - ..."). An adapter whose class key does not open is
// not correct: its report says so. With `commands` and a tool that adds the neighbour entry, a correct
// adapter gets its static neighbour entry. `programFolder` ends with a separator.
AdapterAnalysis analyseAdapter(SettingsTree& tree, const ToolProfile& profile, const std::string& entryText,
                               const std::string& programFolder, AdapterCommands* commands);

// The address text (one address or several joined by '+') is on the device subnet and is not the
// device's own address.
bool isHostOnDeviceSubnet(const std::string& address, const ToolProfile& profile);
// The text up to its last '.' is the device subnet.
bool isOnDeviceSubnet(const std::string& address, const ToolProfile& profile);

// The program folder + "Backup " + the entry text made fit for a file name + ".reg".
std::string backupFilePath(const std::string& programFolder, const std::string& entryText);

// The strings of a multi-string joined by '+', or "<Undefined>" when there are none.
std::string joinedOrUndefined(const std::vector<std::string>& strings);

// Report text shown when the class key of the chosen adapter cannot be read.
inline constexpr char kKeyUnreadableText[] = QD_UI_TEXT_NOOP("NetConfig", "ERROR: Could not open Registry Key!\r\n");

} // namespace netconfig
