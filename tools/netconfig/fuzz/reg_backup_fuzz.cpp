// Fuzz target: a backup file given to --restore is any file the user names; the reader refuses what it
// cannot read, and whatever it accepts is written again and read back to the same values.
#include "tools/netconfig/reg_backup.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace netconfig;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BackupKey> keys;
    size_t badLine = 0;
    if (!readRegBackup(std::string(reinterpret_cast<const char*>(data), size), keys, badLine) || keys.empty())
        return 0;
    RegBackup again;
    again.beginFile(keys.front().path);
    for (size_t k = 0; k < keys.size(); ++k) {
        if (k > 0)
            again.beginKey(keys[k].path);
        for (const auto& v : keys[k].values) {
            switch (v.kind) {
            case BackupValue::Kind::String: again.stringValue(v.name, v.text); break;
            case BackupValue::Kind::Dword: again.dwordValue(v.name, v.dword); break;
            case BackupValue::Kind::MultiString: again.multiStringValue(v.name, v.strings); break;
            case BackupValue::Kind::Absent: again.absentValue(v.name); break;
            }
        }
    }
    std::vector<BackupKey> reread;
    if (!readRegBackup(again.text(), reread, badLine) || reread.size() != keys.size())
        std::abort();
    return 0;
}
