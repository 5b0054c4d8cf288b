// The three changes the configurators make beside the adapter's settings: a static neighbour entry,
// an address removed from another adapter, the chosen adapter's static address.
#pragma once

#include <string>

namespace netconfig {

class CommandRunner;

// Each change names the adapter by its connection name. A failure is not reported by itself: the
// analysis that follows shows what is still wrong.
class AdapterCommands {
public:
    virtual ~AdapterCommands() = default;
    virtual void addNeighbourEntry(const std::string& connectionName, const std::string& deviceAddress) = 0;
    virtual void deleteAddress(const std::string& connectionName, const std::string& address) = 0;
    // Replaces the adapter's IPv4 addresses by `address` with the mask 255.255.255.0.
    virtual void setStaticAddress(const std::string& connectionName, const std::string& address) = 0;
};

// The changes as the original platform's netsh commands, each started through `runner` from an
// argument vector; a connection name or an address the commands could not carry safely is refused.
class NetshCommands : public AdapterCommands {
public:
    // The caller shall guarantee that the runner remains valid as long as the commands exist.
    explicit NetshCommands(CommandRunner& runner) : runner_(runner) { }
    void addNeighbourEntry(const std::string& connectionName, const std::string& deviceAddress) override;
    void deleteAddress(const std::string& connectionName, const std::string& address) override;
    void setStaticAddress(const std::string& connectionName, const std::string& address) override;

private:
    CommandRunner& runner_;
};

} // namespace netconfig
