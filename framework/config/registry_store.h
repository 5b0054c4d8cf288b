// The configuration store: the versioned settings key and its typed and direct registry operations.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstdint>
#include <string_view>

namespace platform {
enum class RegistryRoot;
}

// The hive a direct operation works on.
using QD_RegistryHive = platform::RegistryRoot;

// Version component of the key: "v20.2.0" for instances 0 and 1, "v20.2.0_Instance<n>" from 2 on.
void SetRegistryInstance(uint8_t instance);
CQD_String GetRegistryVersionKey();

// Typed operations under "Software\Quenda Technologies\<version>\<section>". A read looks in the
// user's hive, then in the machine's (copying a value found there into the user's hive), and
// leaves the default in `value` when neither holds a value of the form's type and size.
bool ReadRegistryDword(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                       uint32_t defaultValue, uint32_t& value, bool userHive);
bool ReadRegistryBool(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                      uint8_t defaultValue, uint8_t& value, bool userHive);
// ReadRegistryBool, ReadRegistryDword and ReadRegistryString in the current instance's versioned key,
// without allocating a key (for settings read once per laser line), except when a value found in the
// machine's hive is copied into the user's.
bool ReadSettingBool(std::u16string_view section, std::u16string_view name, uint8_t defaultValue, uint8_t& value);
bool ReadSettingDword(std::u16string_view section, std::u16string_view name, uint32_t defaultValue, uint32_t& value);
bool ReadSettingString(std::u16string_view section, std::u16string_view name, const CQD_String& defaultValue,
                       CQD_String& value);
bool ReadRegistryString(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                        const CQD_String& defaultValue, CQD_String& value, bool userHive);
// A number that moves whenever a ReadSetting... call may answer otherwise than before: either hive read
// afresh or written, or another instance chosen. A setting read for every laser line keeps its value with
// the number it was read under and reads again only when the number moved. Never 0.
uint64_t SettingsStamp();
bool WriteRegistryDword(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                        uint32_t value, bool userHive);
bool WriteRegistryBool(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                       uint8_t value, bool userHive);
// Texts hold at most 259 characters; a longer one is refused rather than cut.
bool WriteRegistryString(const CQD_String& version, const CQD_String& section, const CQD_String& name,
                         const CQD_String& value, bool userHive);

// Direct operations on a full key path of the given hive: no version, no fallback, no type check.
// Reads open or create the key; a failed read leaves the output untouched.
bool ReadUserRegistryDword(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, int32_t& value);
bool ReadUserRegistryBool(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, bool& value);
bool ReadUserRegistryString(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, CQD_String& value);
bool WriteUserRegistryDword(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, uint32_t value);
// Refuses texts of more than 999 characters, which the direct read could not take.
bool WriteUserRegistryString(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name,
                             const char16_t* value);
bool WriteUserRegistryBool(QD_RegistryHive hive, const CQD_String& keyPath, const CQD_String& name, uint8_t value);

// Refuses a key with subkeys.
bool DeleteRegistryKey(QD_RegistryHive hive, const CQD_String& keyPath);
bool DeleteCompanyRegistryKey(const CQD_String& subKey);
// 0, or the platform's error code of opening the key (2: not found); `value` receives the key's
// unnamed text (empty when it has none).
int32_t ReadRegistryDefaultValue(QD_RegistryHive hive, const CQD_String& keyPath, CQD_String& value);

// "Software\Quenda Technologies" (the company key), or the machine hive's "SOFTWARE\...".
CQD_String QD_CompanyKeyPath(bool userHive);
// The company key, then the version component and the section where they are not empty.
CQD_String QD_SettingsKeyPath(bool userHive, const CQD_String& version, const CQD_String& section);
