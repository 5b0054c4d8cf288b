// Torvik settings accessors: store selection, the registry form and the INI form.
#include "torvik/link/torvik_settings.h"

#include "platform/paths.h"
#include "platform/profile_ini.h"
#include "platform/registry.h"
#include "platform/registry_hive.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace torvik {
namespace {

constexpr size_t kIniBufferChars = 4096;

// Builds the key path relative to the current user's hive: store "A" and section "WiFi" end it
// with "A\WiFi". Readers and writers both use it, so they meet at the same key.
std::u16string sectionKey(std::u16string_view store, std::u16string_view section)
{
    std::u16string key = u"software\\Quenda Technologies\\";
    key += store;
    key += u'\\';
    key += section;
    return key;
}

platform::RegistryFile& userHive()
{
    return platform::registryHive(platform::RegistryRoot::CurrentUser);
}

std::string iniPath(std::u16string_view store)
{
    return platform::nativePath(store);
}

// GetPrivateProfileInt's reading: optional blanks and sign, then the leading decimal digits.
int parseLeadingInt(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // One sign at most is taken, and the index moves past it whether it is plus or minus. " -12mm"
    // gives -12, while "--5" stops at the second sign and gives 0.
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // Unsigned arithmetic wraps on too many digits where a signed int would overflow: "4294967295"
    // comes out as -1. Text without leading digits leaves 0.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10u + uint32_t(text[i] - u'0');
    // The negation is done unsigned too, so "-2147483648" reaches the lowest int without signed
    // overflow.
    return int(negative ? 0u - value : value);
}

} // namespace

// Chooses the form for the accessors below: a lower-case ".ini" anywhere in the store name means
// an INI file, and any other name a registry store.
bool isIniStore(std::u16string_view store)
{
    return store.find(u".ini") != std::u16string_view::npos;
}

int ProfileReadInt(std::u16string_view section, std::u16string_view key, int defaultValue, std::u16string_view store)
{
    if (isIniStore(store)) {
        // A marker no INI value can hold tells a missing key from a present one.
        static constexpr std::u16string_view kMissing = u"\n";
        const std::u16string text = platform::getProfileString(section, key, kMissing, kIniBufferChars, iniPath(store));
        // The default stands in for a missing key only; a key that is present but holds no number
        // reads as 0.
        return text == kMissing ? defaultValue : parseLeadingInt(text);
    }
    uint32_t type = 0;
    uint32_t value = 0;
    // Goes in as the buffer's capacity and is compared afterwards, so a value that is not exactly
    // four bytes long gives the default.
    uint32_t size = sizeof value;
    if (userHive().queryValue(sectionKey(store, section), key, &type, &value, &size) != platform::RegistryStatus::Ok ||
        size != sizeof value)
        return defaultValue;
    return int(value);
}

std::u16string ProfileReadString(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultValue, std::u16string_view store)
{
    if (isIniStore(store))
        return platform::getProfileString(section, key, defaultValue, kIniBufferChars, iniPath(store));
    const std::u16string path = sectionKey(store, section);
    uint32_t type = 0;
    uint32_t size = 0;
    // The first query passes no buffer and learns only type and size, so that the text can be
    // sized before the second query reads it. Types other than the two string ones give the
    // default.
    if (userHive().queryValue(path, key, &type, nullptr, &size) != platform::RegistryStatus::Ok ||
        (type != platform::kRegSz && type != platform::kRegExpandSz))
        return std::u16string(defaultValue);
    // One unit more than the data needs. "abc" stored with its terminator is 8 bytes, which makes
    // 5 units and a capacity of 10 bytes.
    std::u16string text(size / 2 + 1, u'\0');
    uint32_t capacity = uint32_t(text.size() * 2);
    if (userHive().queryValue(path, key, &type, text.data(), &capacity) != platform::RegistryStatus::Ok)
        return std::u16string(defaultValue);
    // The capacity now holds the bytes read, and the minimum keeps the resize from growing the
    // text. The cut at the first NUL then drops the stored terminator: 8 bytes become 4 units,
    // then 3.
    text.resize(std::min<size_t>(capacity / 2, text.size()));
    if (const size_t end = text.find(u'\0'); end != std::u16string::npos)
        text.resize(end);
    return text;
}

bool ProfileWriteInt(std::u16string_view section, std::u16string_view key, int value, std::u16string_view store)
{
    if (isIniStore(store)) {
        const std::string digits = std::to_string(value);
        const std::u16string text(digits.begin(), digits.end());
        return platform::writeProfileString(section, key, &text, iniPath(store));
    }
    // A negative value keeps its bits: -5 is stored as 0xFFFFFFFB, and ProfileReadInt's cast turns
    // it back into -5.
    const uint32_t dword = uint32_t(value);
    return userHive().setValue(sectionKey(store, section), key, platform::kRegDword, &dword, sizeof dword) ==
           platform::RegistryStatus::Ok;
}

// The optional arguments choose the action: without a key the whole section goes and the value is
// ignored, with a key but no value that entry is removed, and with both the text is written.
bool ProfileWriteString(std::u16string_view section, std::optional<std::u16string_view> key,
                        std::optional<std::u16string_view> value, std::u16string_view store)
{
    if (isIniStore(store)) {
        if (!key)
            return platform::deleteProfileSection(section, iniPath(store));
        // A local copy, because the call below takes a pointer to a string that must live until it
        // returns; a missing value becomes a null pointer.
        const std::optional<std::u16string> text = value ? std::optional<std::u16string>(*value) : std::nullopt;
        return platform::writeProfileString(section, *key, text ? &*text : nullptr, iniPath(store));
    }
    const std::u16string path = sectionKey(store, section);
    if (!key) {
        const platform::RegistryStatus status = userHive().deleteKey(path);
        // A section that was not there counts as deleted. Removing a single value below is
        // stricter and succeeds only on Ok.
        return status == platform::RegistryStatus::Ok || status == platform::RegistryStatus::NotFound;
    }
    if (!value)
        return userHive().deleteValue(path, *key) == platform::RegistryStatus::Ok;
    std::u16string data(*value);
    // The terminator is part of the stored data and of the byte count: "abc" is written as 8
    // bytes.
    data.push_back(u'\0');
    return userHive().setValue(path, *key, platform::kRegSz, data.data(), uint32_t(data.size() * 2)) ==
           platform::RegistryStatus::Ok;
}

// Answers 0 only when stat fails with EOVERFLOW; every other outcome, a missing file included,
// gives 1. errno is read only after a failed call, when it is meaningful.
int QueryFileStatus(std::u16string_view path)
{
    struct stat st {};
    if (::stat(platform::nativePath(path).c_str(), &st) != 0 && errno == EOVERFLOW)
        return 0;
    return 1;
}

} // namespace torvik
