// Where a configurator reads and changes the adapter settings: this machine's network links, or a
// recording of a machine's registry in the `.reg` text form (for tests and replays).
#pragma once

#include "tools/netconfig/linux_settings_tree.h"

#include <memory>
#include <string>
#include <vector>

namespace netconfig {

class AdapterCommands;
class SettingsTree;

class ConfigBackend {
public:
    virtual ~ConfigBackend() = default;
    virtual SettingsTree& tree() = 0;
    virtual AdapterCommands& commands() = 0;
    // Reads the list of adapters again (the dialog's "Refresh").
    virtual void refresh() { }
    // What the steps since the last call could not do, or did only on paper, one line each.
    virtual std::vector<std::string> takeNotes() = 0;
    // Makes the changes last: a recording is written back. False with the reason in `error`.
    virtual bool save(std::string& error) = 0;
    // False when no change can be made at all, with what the user must do in `why`.
    virtual bool mayChange(std::string& why) const = 0;
};

std::unique_ptr<ConfigBackend> openLinuxBackend(const LinuxTreeOptions& options);
// Null when the file cannot be read or holds a line that is not of the `.reg` form (writing it back
// would lose that line); `error` says which.
std::unique_ptr<ConfigBackend> openRecordingBackend(const std::string& path, std::string& error);

} // namespace netconfig
