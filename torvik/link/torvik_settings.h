// Torvik settings: four accessors over the user registry or a private INI file, chosen by the store name.
//
// A store name containing ".ini" (case-sensitive, anywhere) is an INI file path; any other name is a
// key of the user hive: "software\Quenda Technologies\<store>\<section>", value named by the key.
// Integers are REG_DWORD values, texts REG_SZ. Reads fall back to the default, writes answer false;
// nothing is reported beyond that.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvik {

// Stores and settings the Torvik code shares.
inline constexpr std::u16string_view kArmStore = u"QuendaArm";
inline constexpr std::u16string_view kWizardSettingsStore = u"QuendaArm WIZARD";

bool isIniStore(std::u16string_view store);

int ProfileReadInt(std::u16string_view section, std::u16string_view key, int defaultValue, std::u16string_view store);
// At most 4095 characters are read from an INI file (the original buffer).
std::u16string ProfileReadString(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultValue, std::u16string_view store);
bool ProfileWriteInt(std::u16string_view section, std::u16string_view key, int value, std::u16string_view store);
// An absent value deletes the key; an absent key deletes the whole section.
bool ProfileWriteString(std::u16string_view section, std::optional<std::u16string_view> key,
                        std::optional<std::u16string_view> value, std::u16string_view store);

// 1 when the file's status was read or the file does not exist; 0 when its status cannot be
// represented (time stamps out of range). The file is never changed.
int QueryFileStatus(std::u16string_view path);

} // namespace torvik
