// Reading and writing typed values of a hive key: 8-bit texts in the code page, UTF-16 in the hive.
#include "tools/netconfig/hive_settings_tree.h"

#include "platform/registry_hive.h"
#include "platform/text.h"

namespace netconfig {
namespace {

// Gives typed access to the values of one in-memory registry hive. The tree's open checks that the
// key exists and that the access is allowed, then hands out a key object that looks each value up
// by path and name on every call. Reads check the stored type and decode little-endian bytes;
// writes encode them again and go to the hive at once, with nothing held back for a commit.
std::u16string wide(const std::string& text) { return platform::fromCodePage(text); }

// The UTF-16 code units of a value's data, up to an odd trailing byte.
std::u16string unitsOf(const std::vector<uint8_t>& data)
{
    std::u16string units;
    for (size_t i = 0; i + 1 < data.size(); i += 2)
        units += char16_t(data[i] | (data[i + 1] << 8));
    return units;
}

// The inverse of unitsOf, low byte first. It adds no terminator: the setters append their own,
// since a single string and a list end differently.
std::vector<uint8_t> bytesOf(const std::u16string& units)
{
    std::vector<uint8_t> data;
    for (char16_t u : units) {
        data.push_back(uint8_t(u & 0xff));
        data.push_back(uint8_t(u >> 8));
    }
    return data;
}

class HiveKey : public SettingsKey {
public:
    // The caller shall guarantee that the hive remains valid as long as this key exists.
    HiveKey(platform::RegistryHive& hive, std::u16string path, bool writable)
        : hive_(hive), path_(std::move(path)), writable_(writable)
    {
    }

    std::optional<std::string> readString(const std::string& name) const override
    {
        const auto* v = hive_.findValue(path_, wide(name));
        if (!v || (v->type != platform::kRegSz && v->type != platform::kRegExpandSz))
            return std::nullopt;
        // The text stops at the first NUL, so the stored terminator and anything after it are
        // dropped. Data without a NUL is taken whole, because substr accepts npos as a length.
        std::u16string units = unitsOf(v->data);
        units = units.substr(0, units.find(u'\0'));
        return platform::toCodePage(units);
    }
    std::optional<uint32_t> readDword(const std::string& name) const override
    {
        const auto* v = hive_.findValue(path_, wide(name));
        // Exactly four bytes are required, as the lines below index all four.
        if (!v || v->type != platform::kRegDword || v->data.size() != 4)
            return std::nullopt;
        // Each byte is widened to uint32_t before its shift; as a plain int, a top byte of 0x80 or
        // more would not fit when shifted by 24.
        return uint32_t(v->data[0]) | uint32_t(v->data[1]) << 8 | uint32_t(v->data[2]) << 16 |
            uint32_t(v->data[3]) << 24;
    }
    std::optional<std::vector<std::string>> readMultiString(const std::string& name) const override
    {
        const auto* v = hive_.findValue(path_, wide(name));
        if (!v || v->type != platform::kRegMultiSz)
            return std::nullopt;
        std::vector<std::string> strings;
        const std::u16string units = unitsOf(v->data);
        size_t start = 0;
        // The list ends at its first empty string.
        while (start < units.size()) {
            // For the units a, NUL, b, NUL, NUL the passes take "a" at 0 and "b" at 2, then find a
            // NUL at 4, where start equals end, and stop. A last string without its NUL is still
            // taken, up to the end of the data.
            size_t end = units.find(u'\0', start);
            if (end == std::u16string::npos)
                end = units.size();
            if (end == start)
                break;
            strings.push_back(platform::toCodePage(units.substr(start, end - start)));
            start = end + 1;
        }
        return strings;
    }
    bool setString(const std::string& name, const std::string& value) override
    {
        if (!writable_)
            return false;
        auto data = bytesOf(wide(value));
        // Two zero bytes make one UTF-16 NUL, so an empty value is stored as two bytes and not as
        // none.
        data.push_back(0);
        data.push_back(0);
        return hive_.setValue(path_, wide(name), platform::kRegSz, std::move(data));
    }
    bool setDword(const std::string& name, uint32_t value) override
    {
        if (!writable_)
            return false;
        return hive_.setValue(path_, wide(name), platform::kRegDword,
                              {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
    }

    bool setMultiString(const std::string& name, const std::vector<std::string>& value) override
    {
        if (!writable_)
            return false;
        std::vector<uint8_t> data;
        for (const auto& s : value) {
            auto bytes = bytesOf(wide(s));
            data.insert(data.end(), bytes.begin(), bytes.end());
            data.insert(data.end(), {0, 0});
        }
        // The extra NUL closes the list: {"a", "b"} takes ten bytes, an empty list just these two.
        data.insert(data.end(), {0, 0});
        return hive_.setValue(path_, wide(name), platform::kRegMultiSz, std::move(data));
    }
    bool deleteValue(const std::string& name) override
    {
        if (!writable_)
            return false;
        // Deleting counts as done whether or not the value was there; only a read-only key answers
        // false.
        hive_.deleteValue(path_, wide(name));
        return true;
    }

private:
    platform::RegistryHive& hive_;
    std::u16string path_;
    bool writable_;
};

} // namespace

std::unique_ptr<SettingsKey> HiveSettingsTree::open(const std::string& path, KeyAccess access)
{
    const std::u16string widePath = wide(path);
    // Full access needs a writable tree. A key opened for reading stays read-only even when the
    // tree is writable.
    if (!hive_.findKey(widePath) || (access == KeyAccess::Full && !writable_))
        return nullptr;
    return std::make_unique<HiveKey>(hive_, widePath, access == KeyAccess::Full);
}

} // namespace netconfig
