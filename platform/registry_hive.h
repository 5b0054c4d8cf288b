// One registry hive in memory: keys, typed values and the `.reg` text form they are stored in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Registry value types, with the numbers the `.reg` form uses in "hex(N):".
enum RegistryType : uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegMultiSz = 7,
    kRegQword = 11,
};

struct RegistryValue {
    std::u16string name; // empty: the key's unnamed value ("@" in the text form)
    uint32_t type = kRegNone;
    std::vector<uint8_t> data;
};

struct RegistryKey {
    std::u16string path; // below the hive root, components joined by '\', as first created
    std::vector<RegistryValue> values;
};

// Key and value names compare case-insensitively, as in the registry (ASCII and Latin-1 letters).
struct RegistryNameLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const;
};
bool registryNamesEqual(std::u16string_view a, std::u16string_view b);

class RegistryHive {
public:
    explicit RegistryHive(std::u16string rootName);

    const std::u16string& rootName() const { return rootName_; }

    // Paths are relative to the hive root; "" is the root key itself.
    const RegistryKey* findKey(std::u16string_view path) const;
    const RegistryValue* findValue(std::u16string_view path, std::u16string_view name) const;
    bool hasSubkeys(std::u16string_view path) const;

    // Creates the key and every missing parent; false for an invalid path.
    bool createKey(std::u16string_view path);
    // Creates the key when needed; false for an invalid path or name.
    bool setValue(std::u16string_view path, std::u16string_view name, uint32_t type, std::vector<uint8_t> data);
    bool deleteValue(std::u16string_view path, std::u16string_view name);
    // Refuses the root and keys with subkeys.
    bool deleteKey(std::u16string_view path);

    size_t keyCount() const { return keys_.size(); }
    const std::map<std::u16string, RegistryKey, RegistryNameLess>& keys() const { return keys_; }

    // The `.reg` text form (UTF-8). `parse` also reads the export tool's UTF-16LE form (after its
    // byte-order mark); it keeps what it understands and counts the lines it does not; a hive with
    // bad lines must not be written back, or they would be lost.
    std::string format() const;
    struct ParseResult {
        size_t badLines = 0;
        size_t firstBadLine = 0; // 1-based, 0 when none
    };
    ParseResult parse(std::string_view text);

    static bool validKeyPath(std::u16string_view path);
    static bool validValueName(std::u16string_view name);

    bool operator==(const RegistryHive& other) const;

private:
    std::u16string rootName_;
    std::map<std::u16string, RegistryKey, RegistryNameLess> keys_;
};

} // namespace platform
