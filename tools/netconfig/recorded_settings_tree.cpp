// The in-memory settings tree: keys by case-insensitive path, read and write access as the registry gives.
#include "tools/netconfig/settings_tree.h"

#include <algorithm>
#include <cctype>

namespace netconfig {
namespace {

// Gives the form of a path under which `keys_` stores it, so each lookup in the tree has to pass
// through here. The cast to unsigned char matters because `std::tolower` is undefined for negative
// values.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A handle that refers to the tree's own key instead of a copy. A write is therefore seen at once
// by other handles and by the tree's `find`, and the inherited `commit` has nothing left to do.
class RecordedKey : public SettingsKey {
public:
    // The caller shall guarantee that the key remains valid as long as this handle exists.
    RecordedKey(RecordedSettingsTree::Key& key, bool writable) : key_(key), writable_(writable) { }

    std::optional<std::string> readString(const std::string& name) const override
    {
        // A value stored under this name with another type reads as absent; nothing is converted.
        const auto* v = find(name, RecordedSettingsTree::Value::Type::String);
        return v ? std::optional<std::string>(v->text) : std::nullopt;
    }
    std::optional<uint32_t> readDword(const std::string& name) const override
    {
        const auto* v = find(name, RecordedSettingsTree::Value::Type::Dword);
        return v ? std::optional<uint32_t>(v->dword) : std::nullopt;
    }
    std::optional<std::vector<std::string>> readMultiString(const std::string& name) const override
    {
        const auto* v = find(name, RecordedSettingsTree::Value::Type::MultiString);
        return v ? std::optional<std::vector<std::string>>(v->strings) : std::nullopt;
    }
    bool setString(const std::string& name, const std::string& value) override
    {
        if (!writable_)
            return false;
        auto& v = key_.values[name];
        // Clearing the whole value drops the type and content of an earlier write under the same
        // name. The default type is String, so it need not be set here as the other two setters
        // do.
        v = {};
        v.text = value;
        return true;
    }
    bool setDword(const std::string& name, uint32_t value) override
    {
        if (!writable_)
            return false;
        auto& v = key_.values[name];
        v = {};
        v.type = RecordedSettingsTree::Value::Type::Dword;
        v.dword = value;
        return true;
    }

    bool setMultiString(const std::string& name, const std::vector<std::string>& value) override
    {
        if (!writable_)
            return false;
        auto& v = key_.values[name];
        v = {};
        v.type = RecordedSettingsTree::Value::Type::MultiString;
        v.strings = value;
        return true;
    }
    bool deleteValue(const std::string& name) override
    {
        if (!writable_)
            return false;
        // The number of erased entries is ignored, since a name that was never there also counts
        // as removed.
        key_.values.erase(name);
        return true;
    }

private:
    // Names are compared exactly as given, unlike paths, which are lower-cased first.
    const RecordedSettingsTree::Value* find(const std::string& name, RecordedSettingsTree::Value::Type type) const
    {
        auto it = key_.values.find(name);
        return it != key_.values.end() && it->second.type == type ? &it->second : nullptr;
    }

    RecordedSettingsTree::Key& key_;
    // Fixed when the key is opened; changing `Key::writable` later does not affect a handle
    // already open.
    bool writable_;
};

} // namespace

// The returned reference stays valid while other keys are added, because a `std::map` does not
// move its elements.
RecordedSettingsTree::Key& RecordedSettingsTree::key(const std::string& path) { return keys_[lowered(path)]; }

const RecordedSettingsTree::Key* RecordedSettingsTree::find(const std::string& path) const
{
    // Looks up without `[]`, which would create the key, so asking for a missing path leaves the
    // tree as it was.
    auto it = keys_.find(lowered(path));
    return it == keys_.end() ? nullptr : &it->second;
}

void RecordedSettingsTree::setString(const std::string& path, const std::string& name, const std::string& value)
{
    // The tree's own setters create a missing key and do not look at `writable`, so a key that
    // refuses full access can still be filled.
    Value v;
    v.text = value;
    key(path).values[name] = v;
}

void RecordedSettingsTree::setDword(const std::string& path, const std::string& name, uint32_t value)
{
    Value v;
    v.type = Value::Type::Dword;
    v.dword = value;
    key(path).values[name] = v;
}

void RecordedSettingsTree::setMultiString(const std::string& path, const std::string& name,
                                          std::vector<std::string> value)
{
    Value v;
    v.type = Value::Type::MultiString;
    v.strings = std::move(value);
    key(path).values[name] = v;
}

std::unique_ptr<SettingsKey> RecordedSettingsTree::open(const std::string& path, KeyAccess access)
{
    auto it = keys_.find(lowered(path));
    // A key that is not writable still opens for reading; only full access to it gives null. A
    // missing path gives null for both and is not created.
    if (it == keys_.end() || (access == KeyAccess::Full && !it->second.writable))
        return nullptr;
    return std::make_unique<RecordedKey>(it->second, access == KeyAccess::Full);
}

} // namespace netconfig
