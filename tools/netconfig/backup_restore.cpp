// The restore: each backed-up value written back through the tree.
#include "tools/netconfig/backup_restore.h"

#include "tools/netconfig/reg_backup.h"
#include "tools/netconfig/settings_tree.h"

namespace netconfig {
namespace {

// Walks the backed-up keys in order, opens each for full access, writes back or deletes its values
// one by one and then commits the key. restoreValue passes on the tree's own answer for a value,
// and restoreBackup turns each refusal into a failure line and goes on with the rest.
bool restoreValue(SettingsKey& key, const BackupValue& value)
{
    switch (value.kind) {
    case BackupValue::Kind::String: return key.setString(value.name, value.text);
    case BackupValue::Kind::Dword: return key.setDword(value.name, value.dword);
    case BackupValue::Kind::MultiString: return key.setMultiString(value.name, value.strings);
    case BackupValue::Kind::Absent: return key.deleteValue(value.name);
    }
    return false;
}

} // namespace

RestoreOutcome restoreBackup(SettingsTree& tree, const std::vector<BackupKey>& keys)
{
    RestoreOutcome out;
    for (const auto& backup : keys) {
        auto key = tree.open(backup.path, KeyAccess::Full);
        if (!key) {
            out.failures.push_back("cannot open for writing: " + backup.path);
            continue;
        }
        for (const auto& value : backup.values)
            if (!restoreValue(*key, value))
                out.failures.push_back("not restored: " + backup.path + " \"" + value.name + "\"");
        if (!key->commit())
            out.failures.push_back("not restored: the addresses of " + backup.path);
    }
    // Success is simply the lack of failure lines, so an empty list of keys counts as restored.
    out.restored = out.failures.empty();
    return out;
}

} // namespace netconfig
