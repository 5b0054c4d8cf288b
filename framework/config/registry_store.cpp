// Typed reads with the user-then-machine fallback, typed and direct writes, key maintenance.
#include "framework/config/registry_store.h"

#include "platform/registry.h"
#include "platform/registry_hive.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads and writes settings in two registry hives, the user's and the machine's. The versioned
// reads accept a value only in its exact type, try the user's hive first, then the machine's, and
// copy what they find there to the user's. The ReadSetting functions do the same for the current
// instance's key, spelling the path in a fixed buffer instead of allocating it. The direct
// functions take a hive and a whole path, have no fallback and accept data of whatever type. The
// instance number is shared by all threads and selects the version key that the current-instance
// paths are built from.
constexpr char16_t kVersion[] = u"v" QUENDA_VERSION_TEXT;
constexpr uint32_t kTextReadBuffer = 520; // 259 characters and the terminating zero
constexpr size_t kMaxText = 259;
constexpr uint32_t kDirectBuffer = 1000;
// 1000 units: 999 characters and the terminating zero.
constexpr uint32_t kDirectTextBuffer = 2000;
// The Windows code for a missing file or key, returned by ReadRegistryDefaultValue.
constexpr int32_t kErrorFileNotFound = 2;

std::atomic<uint8_t> g_instance{0};

platform::RegistryFile& hiveOf(bool userHive)
{
    return platform::registryHive(userHive ? platform::RegistryRoot::CurrentUser : platform::RegistryRoot::LocalMachine);
}

// The value when it has exactly the form's type and fits the form's read buffer.
bool queryTyped(bool userHive, std::u16string_view key, std::u16string_view name, uint32_t wantedType, void* buffer,
                uint32_t& size)
{
    // The size goes in as the buffer's capacity and comes out as the data's length. The type is
    // judged after the query, so on false buffer and size mean nothing.
    uint32_t type = 0;
    return hiveOf(userHive).queryValue(key, name, &type, buffer, &size) == platform::RegistryStatus::Ok &&
           type == wantedType;
}

bool writeTyped(bool userHive, const CQD_String& key, const CQD_String& name, uint32_t type, const void* data,
                uint32_t size)
{
    return hiveOf(userHive).setValue(key, name, type, data, size) == platform::RegistryStatus::Ok;
}

std::vector<uint8_t> textBytes(const std::u16string& text)
{
    // Low byte first, with the terminating zero counted as data: "A" becomes 41 00 00 00.
    std::vector<uint8_t> bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// UTF-16 data up to its first zero unit, at most `maxUnits` long.
CQD_String textOf(const uint8_t* data, uint32_t size, size_t maxUnits)
{
    CQD_String text;
    // Testing i + 1 against size ignores an odd last byte and gives an empty text for size 0: the
    // five bytes 41 00 42 00 43 give "AB". Text without a terminating zero ends with the data.
    for (uint32_t i = 0; i + 1 < size && text.size() < maxUnits; i += 2) {
        char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

// The three typed reads differ only in how one hive is queried.
template <typename Value, typename Query, typename CopyToUser>
bool readWithFallback(bool userHive, Value& value, const Value& defaultValue, Query query, CopyToUser copyToUser)
{
    if (query(userHive, value))
        return true;
    // Only a user read falls back; a machine read does not look in the user's hive. Once the copy
    // is stored, later reads find the value in the user's hive, so a change to the machine's value
    // no longer reaches this user.
    if (userHive && query(false, value)) {
        copyToUser(value); // its result does not change what was read
        return true;
    }
    value = defaultValue;
    return false;
}

} // namespace

void SetRegistryInstance(uint8_t instance)
{
    g_instance.store(instance, std::memory_order_relaxed);
}

uint64_t SettingsStamp()
{
    // Stamps come from one rising sequence, so the larger of the two moves when either hive's does.
    const uint64_t hives = std::max(platform::registryHive(platform::RegistryRoot::CurrentUser).contentStamp(),
                                    platform::registryHive(platform::RegistryRoot::LocalMachine).contentStamp());
    // The instance fills the low byte, so switching it changes the stamp even when neither hive
    // moved: stamp 5 with instance 2 gives 1282. A switch from 3 to 2 lowers the number, so
    // compare stamps for equality, not for order.
    return hives << 8 | g_instance.load(std::memory_order_relaxed);
}

CQD_String GetRegistryVersionKey()
{
    const unsigned instance = g_instance.load(std::memory_order_relaxed);
    CQD_String version(kVersion);
    // Instance 1 shares the plain version key with 0; instance 2 gets the suffix "_Instance2".
    if (instance >= 2) {
        version += u"_Instance";
        for (char c : std::to_string(instance))
            version += static_cast<char16_t>(c);
    }
    return version;
}

CQD_String QD_CompanyKeyPath(bool userHive)
{
    return CQD_String(userHive ? u"Software\\Quenda Technologies" : u"SOFTWARE\\Quenda Technologies");
}

// An empty version or section is left out together with its separator, so with both empty the
// result is the company key itself, where HardwarePath is kept.
CQD_String QD_SettingsKeyPath(bool userHive, const CQD_String& version, const CQD_String& section)
{
    CQD_String path;
    path.reserve(28 + 2 + version.size() + section.size());
    path = userHive ? u"Software\\Quenda Technologies" : u"SOFTWARE\\Quenda Technologies";
    for (const CQD_String* part : {&version, &section}) {
        if (!part->empty()) {
            path += u'\\';
            path += *part;
        }
    }
    return path;
}

namespace {

// A one-byte binary value.
bool queryBool(bool userHive, std::u16string_view key, std::u16string_view name, uint8_t& out)
{
    uint8_t buffer = 0;
    uint32_t size = 1;
    // An empty binary value has the right type too, so the length is tested as well. The byte is
    // passed on as stored, not reduced to 0 or 1.
    if (!queryTyped(userHive, key, name, platform::kRegBinary, &buffer, size) || size != 1)
        return false;
    out = buffer;
    return true;
}

// A four-byte double word.
bool queryDword(bool userHive, std::u16string_view key, std::u16string_view name, uint32_t& out)
{
    uint8_t buffer[4];
    uint32_t size = sizeof buffer;
    if (!queryTyped(userHive, key, name, platform::kRegDword, buffer, size) || size != 4)
        return false;
    std::memcpy(&out, buffer, 4);
    return true;
}

// A text of at most 259 characters.
bool queryText(bool userHive, std::u16string_view key, std::u16string_view name, CQD_String& out)
{
    uint8_t buffer[kTextReadBuffer];
    uint32_t size = sizeof buffer;
    // The buffer is not cleared first; textOf reads no further than the returned size.
    if (!queryTyped(userHive, key, name, platform::kRegSz, buffer, size))
        return false;
    out = textOf(buffer, size, kTextReadBuffer / 2);
    return true;
}

// "Software\Quenda Technologies\<version>" of the current instance, spelled once per thread and again
// when the instance changes.
struct VersionPrefix {
    // No uint8_t instance can equal this, so the first call on each thread builds the path.
    unsigned instance = ~0u;
    // The company key's 28 characters, a separator and at most 12 of "_Instance255" leave 23 for
    // the version name, its v included; versionPrefix cuts what goes beyond 64.
    char16_t text[64];
    size_t size = 0;
};

const VersionPrefix& versionPrefix()
{
    // One copy per thread needs no lock. The returned reference stays valid for the thread's life,
    // but its contents change when a later call finds another instance.
    thread_local VersionPrefix prefix;
    const unsigned instance = g_instance.load(std::memory_order_relaxed);
    if (prefix.instance == instance)
        return prefix;
    const std::u16string path = QD_SettingsKeyPath(true, GetRegistryVersionKey(), CQD_String());
    prefix.size = std::min(path.size(), std::size(prefix.text));
    std::memcpy(prefix.text, path.data(), prefix.size * sizeof(char16_t));
    prefix.instance = instance;
    return prefix;
}

// QD_SettingsKeyPath of the current instance's version, spelled into a buffer of its own: settings read for
// every laser line must not allocate. `fits` is false for a section too long for the buffer. The two hives
// spell the company key's first part differently; spellFor sets it.
struct InPlaceSettingsKey {
    char16_t text[128];
    size_t size = 0;
    bool fits = true;

    // Must spell the same path as QD_SettingsKeyPath, down to leaving out the separator for an
    // empty section, since readSetting uses either of the two.
    explicit InPlaceSettingsKey(std::u16string_view section)
    {
        const VersionPrefix& prefix = versionPrefix();
        append({prefix.text, prefix.size});
        if (!section.empty()) {
            append(u"\\");
            append(section);
        }
    }
    // Both spellings have eight characters, so the hive's form can be written over the other in
    // place and the rest of the key stays put.
    void spellFor(bool userHive)
    {
        static constexpr std::u16string_view kUser = u"Software", kMachine = u"SOFTWARE";
        if (fits && size >= kUser.size())
            std::memcpy(text, (userHive ? kUser : kMachine).data(), kUser.size() * sizeof(char16_t));
    }
    void append(std::u16string_view part)
    {
        // Once false, fits stays false and later parts are dropped too; the text is then
        // incomplete, so view() may be used only while fits holds.
        fits = fits && size + part.size() <= std::size(text);
        if (fits) {
            std::memcpy(text + size, part.data(), part.size() * sizeof(char16_t));
            size += part.size();
        }
    }
    std::u16string_view view() const { return {text, size}; }
};

// A read in the current instance's versioned key through `query` (one of the above), the key spelled in
// place; only a value copied from the machine's hive into the user's allocates.
template <typename Value, typename Query, typename CopyToUser>
bool readSetting(std::u16string_view section, std::u16string_view name, const Value& defaultValue, Value& value,
                 Query query, CopyToUser copyToUser)
{
    // One key serves both queries; spellFor runs before each, because the fallback to the
    // machine's hive needs the other spelling.
    InPlaceSettingsKey key(section);
    return readWithFallback(
        true, value, defaultValue,
        [&](bool user, Value& out) {
            key.spellFor(user);
            if (key.fits)
                return query(user, key.view(), name, out);
            // A section too long for the buffer costs an allocation but asks for the same value.
            return query(user, QD_SettingsKeyPath(user, GetRegistryVersionKey(), CQD_String(section)), name, out);
        },
        copyToUser);
}

} // namespace

bool ReadRegistryDword(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                       uint32_t defaultValue, uint32_t& value, bool userHive)
{
    return readWithFallback(
        userHive, value, defaultValue,
        [&](bool user, uint32_t& out) { return queryDword(user, QD_SettingsKeyPath(user, version, section), name, out); },
        [&](uint32_t found) { WriteRegistryDword(version, section, name, found, true); });
}

bool ReadRegistryBool(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                      uint8_t defaultValue, uint8_t& value, bool userHive)
{
    return readWithFallback(
        userHive, value, defaultValue,
        [&](bool user, uint8_t& out) { return queryBool(user, QD_SettingsKeyPath(user, version, section), name, out); },
        [&](uint8_t found) { WriteRegistryBool(version, section, name, found, true); });
}

// The strings for the copy are built inside the lambda, so a read answered by the user's hive does
// not pay for them.
bool ReadSettingBool(std::u16string_view section, std::u16string_view name, uint8_t defaultValue, uint8_t& value)
{
    return readSetting(section, name, defaultValue, value, queryBool, [&](uint8_t found) {
        WriteRegistryBool(GetRegistryVersionKey(), CQD_String(section), CQD_String(name), found, true);
    });
}

bool ReadSettingDword(std::u16string_view section, std::u16string_view name, uint32_t defaultValue, uint32_t& value)
{
    return readSetting(section, name, defaultValue, value, queryDword, [&](uint32_t found) {
        WriteRegistryDword(GetRegistryVersionKey(), CQD_String(section), CQD_String(name), found, true);
    });
}

bool ReadSettingString(std::u16string_view section, std::u16string_view name, const CQD_String& defaultValue,
                       CQD_String& value)
{
    return readSetting(section, name, defaultValue, value, queryText, [&](const CQD_String& found) {
        WriteRegistryString(GetRegistryVersionKey(), CQD_String(section), CQD_String(name), found, true);
    });
}

bool ReadRegistryString(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                        const CQD_String& defaultValue, CQD_String& value, bool userHive)
{
    return readWithFallback(
        userHive, value, defaultValue,
        [&](bool user, CQD_String& out) { return queryText(user, QD_SettingsKeyPath(user, version, section), name, out); },
        [&](const CQD_String& found) { WriteRegistryString(version, section, name, found, true); });
}

bool WriteRegistryDword(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                        uint32_t value, bool userHive)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    return writeTyped(userHive, QD_SettingsKeyPath(userHive, version, section), name, platform::kRegDword, bytes, 4);
}

// Binary of one byte is the form queryBool insists on; any other type or length would read as
// absent.
bool WriteRegistryBool(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                       uint8_t value, bool userHive)
{
    return writeTyped(userHive, QD_SettingsKeyPath(userHive, version, section), name, platform::kRegBinary, &value, 1);
}

bool WriteRegistryString(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                         const CQD_String& value, bool userHive)
{
    // Refuses instead of cutting: 260 characters would take 522 bytes with the terminating zero,
    // more than queryText's 520-byte buffer.
    if (value.size() > kMaxText)
        return false;
    const std::vector<uint8_t> bytes = textBytes(value);
    return writeTyped(userHive, QD_SettingsKeyPath(userHive, version, section), name, platform::kRegSz, bytes.data(),
                      static_cast<uint32_t>(bytes.size()));
}

namespace {

// Direct reads open or create the key first, as the registry's create-or-open does.
bool queryDirect(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, uint8_t* buffer,
                 uint32_t& size)
{
    // Creating the key first means that a read of a missing value can leave an empty key behind.
    // No type is asked for, so the callers interpret the bytes whatever type they were stored as.
    platform::RegistryFile& file = platform::registryHive(hive);
    if (file.createKey(keyPath) != platform::RegistryStatus::Ok)
        return false;
    return file.queryValue(keyPath, name, nullptr, buffer, &size) == platform::RegistryStatus::Ok;
}

bool writeDirect(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, uint32_t type,
                 const void* data, uint32_t size)
{
    return platform::registryHive(hive).setValue(keyPath, name, type, data, size) == platform::RegistryStatus::Ok;
}

} // namespace

bool ReadUserRegistryDword(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, int32_t& value)
{
    uint8_t buffer[kDirectBuffer] = {};
    uint32_t size = kDirectBuffer;
    // The output is left alone on failure, so a caller can preset its default.
    if (!queryDirect(hive, keyPath, name, buffer, size))
        return false;
    // Shorter data is completed with zero bytes.
    std::memcpy(&value, buffer, 4);
    return true;
}

bool ReadUserRegistryBool(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, bool& value)
{
    uint8_t buffer[kDirectBuffer] = {};
    uint32_t size = kDirectBuffer;
    if (!queryDirect(hive, keyPath, name, buffer, size))
        return false;
    // Only the first byte counts: 01 00 00 00 is true, but 00 01 00 00 is false, and so is empty
    // data.
    value = size > 0 && buffer[0] != 0;
    return true;
}

bool ReadUserRegistryString(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, CQD_String& value)
{
    uint8_t buffer[kDirectTextBuffer] = {};
    uint32_t size = kDirectTextBuffer;
    if (!queryDirect(hive, keyPath, name, buffer, size))
        return false;
    value = textOf(buffer, size, kDirectTextBuffer / 2 - 1);
    return true;
}

bool WriteUserRegistryDword(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, uint32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    return writeDirect(hive, keyPath, name, platform::kRegDword, bytes, 4);
}

bool WriteUserRegistryString(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name,
                             const char16_t* value)
{
    // A null pointer is stored as empty text.
    const std::u16string text = value ? std::u16string(value) : std::u16string();
    // The direct text read takes at most 999 characters: a longer text could never be read back.
    if (text.size() > kDirectTextBuffer / 2 - 1)
        return false;
    const std::vector<uint8_t> bytes = textBytes(text);
    return writeDirect(hive, keyPath, name, platform::kRegSz, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool WriteUserRegistryBool(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, uint8_t value)
{
    return writeDirect(hive, keyPath, name, platform::kRegBinary, &value, 1);
}

bool DeleteRegistryKey(QD_RegistryHive hive, const CQD_String& keyPath)
{
    return platform::registryHive(hive).deleteKey(keyPath) == platform::RegistryStatus::Ok;
}

// Works below the company key in the user's hive only. The machine's values stay, and a later read
// that falls back can copy them into the user's hive again.
bool DeleteCompanyRegistryKey(const CQD_String& subKey)
{
    CQD_String path = QD_CompanyKeyPath(true);
    path += u'\\';
    path += subKey;
    return DeleteRegistryKey(platform::RegistryRoot::CurrentUser, path);
}

int32_t ReadRegistryDefaultValue(QD_RegistryHive hive, const CQD_String& keyPath, CQD_String& value)
{
    platform::RegistryFile& file = platform::registryHive(hive);
    // Tested first because, unlike the direct reads, this one does not create the key.
    if (!file.keyExists(keyPath))
        return kErrorFileNotFound;
    uint8_t buffer[kTextReadBuffer];
    uint32_t size = sizeof buffer;
    uint32_t type = 0;
    // A missing or non-text value still answers 0, with the output cleared; 0 says that the key
    // exists, not that it held a text.
    if (file.queryValue(keyPath, u"", &type, buffer, &size) == platform::RegistryStatus::Ok && type == platform::kRegSz)
        value = textOf(buffer, size, kTextReadBuffer / 2 - 1);
    else
        value.clear();
    return 0;
}
