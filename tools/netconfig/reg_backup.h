// The registry backup file the user imports to restore the old settings: its text, escaped so that
// no value can add a line, a key or a value of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace netconfig {

class RegBackup {
public:
    // The file header with the first key. False (and nothing written) for a path a key line cannot
    // hold (a control character, '[' or ']').
    bool beginFile(const std::string& keyPath);
    bool beginKey(const std::string& keyPath);
    // An absent or empty value is written as one to delete on import.
    void stringValue(const std::string& name, const std::string& oldValue);
    void absentValue(const std::string& name);
    void dwordValue(const std::string& name, uint32_t value);
    // Every string of the list; an empty list is written as absent.
    void multiStringValue(const std::string& name, const std::vector<std::string>& strings);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Whether a key path can stand in a key line of the file.
bool isWritableKeyPath(const std::string& keyPath);

// A backup file read back: the keys in file order, each with its old values.
struct BackupValue {
    enum class Kind {
        String,
        Dword,
        MultiString,
        Absent // to delete
    } kind = Kind::String;
    std::string name;
    std::string text;
    uint32_t dword = 0;
    std::vector<std::string> strings;
};
struct BackupKey {
    std::string path; // below HKEY_LOCAL_MACHINE
    std::vector<BackupValue> values;
};

// Reads the lines `RegBackup` writes (either line end). False, with the 1-based number of the first
// line it cannot read, for anything else: another hive, another value type, a value before any key.
bool readRegBackup(const std::string& text, std::vector<BackupKey>& keys, size_t& badLine);

} // namespace netconfig
