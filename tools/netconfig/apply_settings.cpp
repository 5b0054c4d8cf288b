// The apply step: driver properties, then the TCP/IP settings and conflicts, then the re-analysis.
#include "tools/netconfig/apply_settings.h"

#include "platform/atomic_file.h"
#include "platform/ui_text.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/adapter_commands.h"
#include "tools/netconfig/reg_backup.h"
#include "tools/netconfig/settings_tree.h"
#include "tools/netconfig/tool_profile.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace netconfig {
namespace {

std::string conflictMessage(const std::string& entryText, const std::string& address)
{
    const std::string translated = platform::trTextUtf8(
        "NetConfig",
        "Warning! Another network interface (\"%s\") was configured with a similar IP address (%s).\n"
        "The other interface will be reset to default to avoid conflicts.");
    const char* form = translated.c_str();
    const int size = std::snprintf(nullptr, 0, form, entryText.c_str(), address.c_str());
    std::string out(size_t(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), form, entryText.c_str(), address.c_str());
    out.resize(size_t(size));
    return out;
}

// Removes other adapters' addresses on the device subnet, each when the user agrees; false when one
// was kept, so the chosen adapter must not take an address there.
bool clearConflicts(SettingsTree& tree, AdapterCommands& commands, ConflictPrompter& prompter, const ApplyRequest& request)
{
    bool allCleared = true;
    for (size_t i = 0; i < request.adapters.size(); ++i) {
        if (i == request.selected)
            continue;
        const AdapterEntry& other = request.adapters[i];
        if (!tree.open(adapterClassKeyPath(other.number), KeyAccess::Full) || other.netCfgInstanceId.empty())
            continue;
        auto tcpip = tree.open(tcpipKeyPath(other.netCfgInstanceId), KeyAccess::Full);
        if (!tcpip)
            continue;
        for (const auto& address : tcpip->readMultiString("IPAddress").value_or(std::vector<std::string>{})) {
            if (!isOnDeviceSubnet(address, request.profile))
                continue;
            if (prompter.confirmConflict(conflictMessage(other.text, address))) {
                commands.deleteAddress(other.connectionName, address);
            } else {
                allCleared = false;
            }
        }
    }
    return allCleared;
}

// The chosen adapter's TCP/IP settings as they were before the apply step.
struct TcpipBefore {
    std::unique_ptr<SettingsKey> key; // null: the TCP/IP settings are left as they are
    uint32_t dhcp = 0;
    std::vector<std::string> addresses;
    std::vector<std::string> masks;
};

TcpipBefore readTcpip(SettingsTree& tree, SettingsKey& adapter, bool backingUp)
{
    TcpipBefore before;
    const std::string id = adapter.readString("NetCfgInstanceId").value_or("");
    if (id.empty())
        return before;
    // An identifier the backup could not name is not changed: its old values could not be restored.
    if (backingUp && !isWritableKeyPath(tcpipKeyPath(id)))
        return before;
    before.key = tree.open(tcpipKeyPath(id), KeyAccess::Full);
    if (!before.key)
        return before;
    before.dhcp = before.key->readDword("EnableDHCP").value_or(0);
    before.addresses = before.key->readMultiString("IPAddress").value_or(std::vector<std::string>{});
    before.masks = before.key->readMultiString("SubnetMask").value_or(std::vector<std::string>{});
    return before;
}

void applyTcpip(SettingsTree& tree, AdapterCommands& commands, ConflictPrompter& prompter, const ApplyRequest& request,
                TcpipBefore& before)
{
    if (!before.key)
        return;
    before.key->setDword("EnableDHCP", 0);
    before.key->commit();
    if (!clearConflicts(tree, commands, prompter, request))
        return;
    if (before.dhcp != 0 || !isHostOnDeviceSubnet(joinedOrUndefined(before.addresses), request.profile) ||
        joinedOrUndefined(before.masks) != kSubnetMask) {
        const std::string name = request.adapters[request.selected].connectionName;
        commands.setStaticAddress(name, request.profile.pcAddress);
    }
}

} // namespace

ApplyOutcome applyRecommended(SettingsTree& tree, AdapterCommands& commands, ConflictPrompter& prompter,
                              const ApplyRequest& request)
{
    ApplyOutcome out;
    if (request.selected >= request.adapters.size())
        return out;
    const AdapterEntry& chosen = request.adapters[request.selected];
    const std::string classPath = adapterClassKeyPath(chosen.number);
    auto adapter = tree.open(classPath, KeyAccess::Full);
    if (!adapter) {
        out.messages.push_back(platform::trTextUtf8("NetConfig", kKeyNotOpenedText));
        return out;
    }

    // Every old value is read and the backup written before the first change: several keywords may
    // stand for one setting of the adapter, and a crash part-way must still leave the backup behind.
    const bool backingUp = !request.backupPath.empty();
    std::vector<std::optional<std::string>> oldValues;
    for (const DriverProperty& property : request.profile.properties)
        oldValues.push_back(adapter->readString(property.name));
    TcpipBefore tcpip = readTcpip(tree, *adapter, backingUp);
    if (backingUp) {
        RegBackup backup;
        backup.beginFile(classPath);
        for (size_t i = 0; i < oldValues.size(); ++i)
            backup.stringValue(request.profile.properties[i].name, oldValues[i].value_or(""));
        if (tcpip.key) {
            backup.beginKey(tcpipKeyPath(adapter->readString("NetCfgInstanceId").value_or("")));
            backup.dwordValue("EnableDHCP", tcpip.dhcp);
            backup.multiStringValue("IPAddress", tcpip.addresses);
            backup.multiStringValue("SubnetMask", tcpip.masks);
        }
        out.backupText = backup.text();
        out.backupWritten = platform::replaceFile(request.backupPath, out.backupText);
    }

    for (const DriverProperty& property : request.profile.properties)
        adapter->setString(property.name, property.expected);
    applyTcpip(tree, commands, prompter, request, tcpip);
    tcpip.key.reset();

    if (backingUp && !out.backupWritten)
        out.messages.push_back(platform::trTextUtf8("NetConfig", kBackupNotWrittenText));
    adapter.reset();

    out.analysis = analyseAdapter(tree, request.profile, chosen.text, request.programFolder, &commands);
    if (out.analysis.correct) {
        out.status = ApplyStatus::Applied;
        // The interface language's texts where a window shows them; the command line's stay English.
        std::string text = platform::trTextUtf8("NetConfig", kAppliedText) +
            platform::trTextUtf8("NetConfig", kRestartText) +
            platform::trTextUtf8("NetConfig", request.profile.troubleshooting);
        if (out.backupWritten)
            text += platform::trTextUtf8("NetConfig", kRestoreText);
        out.messages.push_back(text);
    } else {
        out.status = ApplyStatus::Failed;
        out.messages.push_back(platform::trTextUtf8("NetConfig", kFailedText));
    }
    return out;
}

} // namespace netconfig
