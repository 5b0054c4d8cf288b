// The adapter and TCP/IP settings the configurators read and change: a tree of keys below the machine hive.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace netconfig {

enum class KeyAccess {
    Read,
    Full
};

// One open key. Values are 8-bit texts as the configurators read them; an absent value is nullopt.
class SettingsKey {
public:
    virtual ~SettingsKey() = default;
    virtual std::optional<std::string> readString(const std::string& name) const = 0;
    virtual std::optional<uint32_t> readDword(const std::string& name) const = 0;
    virtual std::optional<std::vector<std::string>> readMultiString(const std::string& name) const = 0;
    // False when the key was opened for reading only or the store refuses the write.
    virtual bool setString(const std::string& name, const std::string& value) = 0;
    virtual bool setDword(const std::string& name, uint32_t value) = 0;
    virtual bool setMultiString(const std::string& name, const std::vector<std::string>& value) = 0;
    // Removes the value; true when it is gone, also when it was never there.
    virtual bool deleteValue(const std::string& name) = 0;
    // Makes the changes that take effect together (an address list with its masks) take effect;
    // false when the store refused them. A key that takes each change at once has nothing to do.
    virtual bool commit() { return true; }
};

// The store: `path` is below HKEY_LOCAL_MACHINE, with '\' separators. Null when the key does not open
// with that access (missing, or no right to write).
class SettingsTree {
public:
    virtual ~SettingsTree() = default;
    virtual std::unique_ptr<SettingsKey> open(const std::string& path, KeyAccess access) = 0;
};

// A tree held in memory: what tests fill and what the tools run over on a platform without the
// adapters' registry. Keys are matched case-insensitively, as the registry does.
class RecordedSettingsTree : public SettingsTree {
public:
    struct Value {
        enum class Type {
            String,
            Dword,
            MultiString
        } type = Type::String;
        std::string text;
        uint32_t dword = 0;
        std::vector<std::string> strings;
    };
    struct Key {
        std::map<std::string, Value> values;
        bool writable = true; // false: opening with full access fails, as without administrator rights
    };

    Key& key(const std::string& path); // created when missing
    const Key* find(const std::string& path) const;
    void setString(const std::string& path, const std::string& name, const std::string& value);
    void setDword(const std::string& path, const std::string& name, uint32_t value);
    void setMultiString(const std::string& path, const std::string& name, std::vector<std::string> value);

    std::unique_ptr<SettingsKey> open(const std::string& path, KeyAccess access) override;

private:
    std::map<std::string, Key> keys_; // by lower-cased path
};

} // namespace netconfig
