// Typed reads and writes of one setting in the current instance's versioned key.
#include "framework/config/setting_access.h"

#include "framework/config/config_settings.h"
#include "framework/config/registry_store.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <limits>

namespace qd_config {

namespace {

// Characters outside ASCII never form part of a number.
std::string asciiOf(const CQD_String& text)
{
    // Each UTF-16 unit becomes exactly one byte. A unit from 0x80 up becomes 0x7F, which ends a
    // number, whereas plain narrowing could turn it into a digit: U+0131 would become 0x31, '1'.
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '\x7f';
    return out;
}

CQD_String wide(const std::string& text)
{
    return CQD_String(platform::fromUtf8(text));
}

} // namespace

double textToDouble(const CQD_String& text)
{
    // Stays 0 when no number begins the text, so "fast" gives 0.0, while "0.5mm" gives 0.5 from
    // its leading part.
    size_t consumed = 0;
    double value = platform::parseDouble(asciiOf(text), &consumed);
    return consumed ? value : 0.0;
}

float toFloat(double value)
{
    // Casting a double beyond the float range is undefined in C++, so both ends are tested first.
    // Not-a-number fails both comparisons and passes through the cast.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax)
        return std::numeric_limits<float>::infinity();
    if (value < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

void logWriteFailure(const CQD_String& section, const char16_t* name)
{
    platform::log("Configuration: the setting %s\\%s could not be stored\n", platform::toUtf8(section).c_str(),
                  platform::toUtf8(name).c_str());
}

IntType getInt(const CQD_String& section, const char16_t* name, IntType defaultValue)
{
    uint32_t value = 0;
    // The result can be ignored because the read leaves the default in `value` when nothing fits.
    // The casts keep the 32 bits: 0xFFFFFFFD comes back as -3.
    ReadSettingDword(section, name, static_cast<uint32_t>(defaultValue), value);
    return static_cast<IntType>(value);
}

DwordType getDword(const CQD_String& section, const char16_t* name, DwordType defaultValue)
{
    uint32_t value = 0;
    ReadSettingDword(section, name, defaultValue, value);
    return value;
}

BoolType getBool(const CQD_String& section, const char16_t* name, BoolType defaultValue)
{
    uint8_t value = 0;
    ReadSettingBool(section, name, defaultValue ? 1 : 0, value);
    return value != 0;
}

TextType getText(const CQD_String& section, const char16_t* name, const char16_t* defaultValue)
{
    CQD_String value;
    ReadSettingString(section, name, CQD_String(defaultValue), value);
    return value;
}

FloatTextType getFloatText(const CQD_String& section, const char16_t* name, const char16_t* defaultValue)
{
    // The default is parsed like a stored text. It replaces an absent value, not an unreadable
    // one: a stored "abc" gives 0.
    return toFloat(textToDouble(getText(section, name, defaultValue)));
}

DoubleTextType getDoubleText(const CQD_String& section, const char16_t* name, const char16_t* defaultValue)
{
    return textToDouble(getText(section, name, defaultValue));
}

namespace {

bool checked(bool stored, const CQD_String& section, const char16_t* name)
{
    if (!stored)
        logWriteFailure(section, name);
    return stored;
}

} // namespace

bool setInt(const CQD_String& section, const char16_t* name, IntType value)
{
    // Goes through setDword, which also logs a failure, so it is logged once.
    return setDword(section, name, static_cast<uint32_t>(value));
}

bool setDword(const CQD_String& section, const char16_t* name, DwordType value)
{
    // The version key is asked for at each write, so the write follows the instance chosen last.
    return checked(WriteRegistryDword(GetRegistryVersionKey(), section, name, value, true), section, name);
}

bool setBool(const CQD_String& section, const char16_t* name, BoolType value)
{
    return checked(WriteRegistryBool(GetRegistryVersionKey(), section, name, value ? 1 : 0, true), section, name);
}

bool setText(const CQD_String& section, const char16_t* name, const TextType& value)
{
    return checked(WriteRegistryString(GetRegistryVersionKey(), section, name, value, true), section, name);
}

bool setFloatText(const CQD_String& section, const char16_t* name, FloatTextType value)
{
    return setText(section, name, wide(platform::formatC("%f", static_cast<double>(value))));
}

bool setDoubleText(const CQD_String& section, const char16_t* name, DoubleTextType value)
{
    // Six decimals of a large value make a long text: 1e300 takes 301 digits plus 7 characters,
    // over the 259 that a stored text may hold, so the write is refused.
    return setText(section, name, wide(platform::formatC("%.6f", value)));
}

CQD_String sectionConfig() { return CQD_String(u"Config"); }
// With `Sensor` "BXS" this is "ConfigBXS", with an empty one "Config" itself. Changing `Sensor`
// therefore moves every setting of this section to another key.
CQD_String sectionSensor() { return CQD_String(u"Config") + QD_GetConfigSensor(); }
CQD_String sectionArms() { return CQD_String(u"Arms"); }
CQD_String sectionCimcore() { return CQD_String(u"Arms\\Cimcore"); }
CQD_String sectionFaro() { return CQD_String(u"Arms\\Faro"); }
CQD_String sectionQuendaArm() { return CQD_String(u"Arms\\QuendaArm"); }
CQD_String sectionMicroScribe() { return CQD_String(u"Arms\\MicroScribe"); }
CQD_String sectionNDI() { return CQD_String(u"Arms\\NDI"); }

TextType limitNotEmpty(TextType value, const char16_t* defaultValue)
{
    // Tests for no characters at all: a single space is kept.
    return value.empty() ? TextType(defaultValue) : value;
}

TextType limitFrequency(TextType value, const char16_t* defaultValue)
{
    // A negative or not-a-number limit would bound nothing: it reads as the default.
    const double number = textToDouble(value);
    // "500.01" and "inf" become "500"; "500" itself passes on as stored.
    if (number > 500.0)
        return TextType(u"500");
    // Not-a-number fails this comparison too and gives the default. "fast" and the empty text
    // convert to 0, so they come back unchanged.
    return number >= 0.0 ? value : TextType(defaultValue);
}

} // namespace qd_config
