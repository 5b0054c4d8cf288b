// Applying the recommended settings to the chosen adapter, after writing the old values to a backup.
#pragma once

#include "platform/ui_text.h"

#include "tools/netconfig/adapter_analysis.h"

#include <string>
#include <vector>

namespace netconfig {

class AdapterCommands;
class SettingsTree;
struct AdapterEntry;
struct ToolProfile;

// Answers the warning about another adapter holding an address on the device subnet: true (OK)
// removes that address, false (Cancel) leaves it and keeps the chosen adapter's address as it is.
class ConflictPrompter {
public:
    virtual ~ConflictPrompter() = default;
    virtual bool confirmConflict(const std::string& message) = 0;
};

struct ApplyRequest {
    const ToolProfile& profile;
    const std::vector<AdapterEntry>& adapters; // the list as shown
    size_t selected; // index into `adapters`
    std::string backupPath; // empty: no backup
    std::string programFolder; // for the analysis that follows
};

enum class ApplyStatus {
    KeyNotOpened, // the class key did not open for writing: nothing was changed
    Applied, // the adapter is now configured correctly
    Failed, // still wrong after the changes
};

struct ApplyOutcome {
    ApplyStatus status = ApplyStatus::KeyNotOpened;
    std::string backupText; // the bytes meant for the backup file
    bool backupWritten = false;
    std::vector<std::string> messages; // to show in this order
    AdapterAnalysis analysis; // the report after the changes
};

// Changes the driver properties, the static address and other adapters' conflicting addresses; the
// firewall is never touched. The backup file replaces `backupPath` whole.
ApplyOutcome applyRecommended(SettingsTree& tree, AdapterCommands& commands, ConflictPrompter& prompter,
                              const ApplyRequest& request);

inline constexpr char kProceedQuestion[] = QD_UI_TEXT_NOOP(
    "NetConfig", "The program is going to modify your network adapter settings.\nDo you want to proceed?");
inline constexpr char kKeyNotOpenedText[] =
    QD_UI_TEXT_NOOP("NetConfig", "ERROR: Could not open Registry Key!\nPlease run the program as Administrator.");
inline constexpr char kBackupNotWrittenText[] =
    QD_UI_TEXT_NOOP("NetConfig", "ERROR: Could not write the backup REG file!");
inline constexpr char kAppliedText[] = QD_UI_TEXT_NOOP("NetConfig", "SETTINGS APPLIED SUCCESSFULLY.");
inline constexpr char kRestartText[] = QD_UI_TEXT_NOOP(
    "NetConfig", "\n\nPlease restart your computer to ensure that all parameters are taken into account.");
inline constexpr char kRestoreText[] = QD_UI_TEXT_NOOP(
    "NetConfig",
    "\n\nIf you need to restore the previous settings, double-click\non the backup file that has just been written "
    "then reboot.");
inline constexpr char kFailedText[] = QD_UI_TEXT_NOOP(
    "NetConfig",
    "ERROR: Automatic setup FAILED!\nPlease run the program as Administrator and retry\nor apply the modifications "
    "manually.");

} // namespace netconfig
