// The settings tree over one registry hive held in memory: what the tools run over when they read a
// recording of a machine's adapter settings from a `.reg` file.
#pragma once

#include "tools/netconfig/settings_tree.h"

namespace platform {
class RegistryHive;
}

namespace netconfig {

class HiveSettingsTree : public SettingsTree {
public:
    // The caller shall guarantee that the hive remains valid as long as the tree and its keys exist.
    // `writable` false: every key opens for reading only.
    HiveSettingsTree(platform::RegistryHive& hive, bool writable) : hive_(hive), writable_(writable) { }

    std::unique_ptr<SettingsKey> open(const std::string& path, KeyAccess access) override;

private:
    platform::RegistryHive& hive_;
    bool writable_;
};

} // namespace netconfig
