// The neighbour entry and address changes made on the kernel's links over netlink.
#pragma once

#include "tools/netconfig/adapter_commands.h"

namespace netconfig {

class LinuxSettingsTree;

// Connection names are link names. Failures go to the tree's problem list.
class LinuxAdapterCommands : public AdapterCommands {
public:
    // The caller shall guarantee that the tree remains valid as long as the commands exist.
    explicit LinuxAdapterCommands(LinuxSettingsTree& tree) : tree_(tree) { }
    void addNeighbourEntry(const std::string& connectionName, const std::string& deviceAddress) override;
    void deleteAddress(const std::string& connectionName, const std::string& address) override;
    void setStaticAddress(const std::string& connectionName, const std::string& address) override;

private:
    LinuxSettingsTree& tree_;
};

} // namespace netconfig
