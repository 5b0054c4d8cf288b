// Putting the old values of a backup file back into the settings tree (what importing it did).
#pragma once

#include <string>
#include <vector>

namespace netconfig {

class SettingsTree;
struct BackupKey;

struct RestoreOutcome {
    bool restored = false; // every key opened and took every value
    std::vector<std::string> failures; // one line per key or value refused
};

// Key by key in file order: opens the key for writing, sets or deletes each value, then commits it.
// A key that does not open stops nothing: the others are restored all the same.
RestoreOutcome restoreBackup(SettingsTree& tree, const std::vector<BackupKey>& keys);

inline constexpr char kRestoredText[] = "The previous settings have been restored.";
inline constexpr char kNotRestoredText[] = "ERROR: The previous settings could not all be restored:";

} // namespace netconfig
