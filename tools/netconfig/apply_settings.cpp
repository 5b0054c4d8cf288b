// The apply step: driver properties, then the TCP/IP settings and conflicts, then the re-analysis.
#include "tools/netconfig/apply_settings.h"

#include "platform/atomic_file.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/command_runner.h"
#include "tools/netconfig/netsh_commands.h"
#include "tools/netconfig/reg_backup.h"
#include "tools/netconfig/settings_tree.h"
#include "tools/netconfig/tool_profile.h"

#include <cstdio>

namespace netconfig {
namespace {

std::string conflictMessage(const std::string& entryText, const std::string& address)
{
    const char* form = "Warning! Another network interface (\"%s\") was configured with a similar IP address (%s).\n"
                       "The other interface will be reset to default to avoid conflicts.";
    const int size = std::snprintf(nullptr, 0, form, entryText.c_str(), address.c_str());
    std::string out(size_t(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), form, entryText.c_str(), address.c_str());
    out.resize(size_t(size));
    return out;
}

// Removes other adapters' addresses on the device subnet, each when the user agrees; false when one
// was kept, so the chosen adapter must not take an address there.
bool clearConflicts(SettingsTree& tree, CommandRunner& runner, ConflictPrompter& prompter, const ApplyRequest& request)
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
                if (auto command = deleteAddressCommand(other.connectionName, address))
                    runner.run(*command);
            } else {
                allCleared = false;
            }
        }
    }
    return allCleared;
}

void applyTcpip(SettingsTree& tree, CommandRunner& runner, ConflictPrompter& prompter, const ApplyRequest& request,
                SettingsKey& adapter, RegBackup* backup)
{
    const std::string id = adapter.readString("NetCfgInstanceId").value_or("");
    if (id.empty())
        return;
    // An identifier the backup could not name is not changed: its old values could not be restored.
    if (backup && !isWritableKeyPath(tcpipKeyPath(id)))
        return;
    auto tcpip = tree.open(tcpipKeyPath(id), KeyAccess::Full);
    if (!tcpip)
        return;
    const uint32_t dhcp = tcpip->readDword("EnableDHCP").value_or(0);
    const auto addresses = tcpip->readMultiString("IPAddress").value_or(std::vector<std::string>{});
    const auto masks = tcpip->readMultiString("SubnetMask").value_or(std::vector<std::string>{});
    if (backup) {
        backup->beginKey(tcpipKeyPath(id));
        backup->dwordValue("EnableDHCP", dhcp);
    }
    tcpip->setDword("EnableDHCP", 0);
    if (backup) {
        backup->multiStringValue("IPAddress", addresses);
        backup->multiStringValue("SubnetMask", masks);
    }
    if (!clearConflicts(tree, runner, prompter, request))
        return;
    if (dhcp != 0 || !isHostOnDeviceSubnet(joinedOrUndefined(addresses), request.profile) ||
        joinedOrUndefined(masks) != kSubnetMask) {
        const std::string name = request.adapters[request.selected].connectionName;
        if (auto command = setStaticAddressCommand(name, request.profile.pcAddress))
            runner.run(*command);
    }
}

} // namespace

ApplyOutcome applyRecommended(SettingsTree& tree, CommandRunner& runner, ConflictPrompter& prompter,
                              const ApplyRequest& request)
{
    ApplyOutcome out;
    if (request.selected >= request.adapters.size())
        return out;
    const AdapterEntry& chosen = request.adapters[request.selected];
    const std::string classPath = adapterClassKeyPath(chosen.number);
    auto adapter = tree.open(classPath, KeyAccess::Full);
    if (!adapter) {
        out.messages.push_back(kKeyNotOpenedText);
        return out;
    }

    RegBackup backup;
    const bool backingUp = !request.backupPath.empty();
    if (backingUp)
        backup.beginFile(classPath);
    for (const DriverProperty& property : request.profile.properties) {
        if (backingUp)
            backup.stringValue(property.name, adapter->readString(property.name).value_or(""));
        adapter->setString(property.name, property.expected);
    }
    applyTcpip(tree, runner, prompter, request, *adapter, backingUp ? &backup : nullptr);

    if (backingUp) {
        out.backupText = backup.text();
        out.backupWritten = platform::replaceFile(request.backupPath, out.backupText);
        if (!out.backupWritten)
            out.messages.push_back(kBackupNotWrittenText);
    }
    adapter.reset();

    out.analysis = analyseAdapter(tree, request.profile, chosen.text, request.programFolder, &runner);
    if (out.analysis.correct) {
        out.status = ApplyStatus::Applied;
        std::string text = std::string(kAppliedText) + kRestartText + request.profile.troubleshooting;
        if (out.backupWritten)
            text += kRestoreText;
        out.messages.push_back(text);
    } else {
        out.status = ApplyStatus::Failed;
        out.messages.push_back(kFailedText);
    }
    return out;
}

} // namespace netconfig
