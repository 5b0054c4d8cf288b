// Building blocks of the setting accessors: one typed read and write per form, sections, limits.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstdint>

namespace qd_config {

// C++ types of the forms a setting is stored in.
using IntType = int32_t;       // DWORD with a signed meaning
using DwordType = uint32_t;    // DWORD
using BoolType = bool;         // one-byte binary
using TextType = CQD_String;   // text
using FloatTextType = float;   // number stored as text, written with "%f"
using DoubleTextType = double; // number stored as text, written with "%.6f"

// Reads in the versioned key of the current instance, user hive first; the default when absent.
IntType getInt(const CQD_String& section, const char16_t* name, IntType defaultValue);
DwordType getDword(const CQD_String& section, const char16_t* name, DwordType defaultValue);
BoolType getBool(const CQD_String& section, const char16_t* name, BoolType defaultValue);
TextType getText(const CQD_String& section, const char16_t* name, const char16_t* defaultValue);
FloatTextType getFloatText(const CQD_String& section, const char16_t* name, const char16_t* defaultValue);
DoubleTextType getDoubleText(const CQD_String& section, const char16_t* name, const char16_t* defaultValue);

// Writes into the user's hive; a failure is logged and answered false.
bool setInt(const CQD_String& section, const char16_t* name, IntType value);
bool setDword(const CQD_String& section, const char16_t* name, DwordType value);
bool setBool(const CQD_String& section, const char16_t* name, BoolType value);
bool setText(const CQD_String& section, const char16_t* name, const TextType& value);
bool setFloatText(const CQD_String& section, const char16_t* name, FloatTextType value);
bool setDoubleText(const CQD_String& section, const char16_t* name, DoubleTextType value);

// The run time's text-to-double conversion: "." decimal point, 0 when no number begins the text.
double textToDouble(const CQD_String& text);
// Narrowed to float; values beyond the float range become infinities, not undefined values.
float toFloat(double value);

void logWriteFailure(const CQD_String& section, const char16_t* name);

// Sections.
CQD_String sectionConfig();
CQD_String sectionSensor(); // "Config" followed by the current `Sensor` value, read anew
CQD_String sectionArms();
CQD_String sectionCimcore();
CQD_String sectionFaro();
CQD_String sectionQuendaArm();
CQD_String sectionMicroScribe();
CQD_String sectionNDI();

// Rules some getters apply to what they read.
template <typename T, typename D>
T limitNone(T value, D)
{
    return value;
}
// A value below 1, compared signed, reads as 1.
inline IntType limitAtLeastOne(IntType value, IntType) { return value < 1 ? 1 : value; }
// Only 0 and 1 come out: anything above 1, compared unsigned, reads as 0.
inline IntType limitZeroOrOne(IntType value, IntType) { return static_cast<uint32_t>(value) > 1 ? 0 : value; }
// 0 reads as 1, anything above 5 (compared unsigned) as 5.
inline IntType limitOneToFive(IntType value, IntType)
{
    if (value == 0)
        return 1;
    return static_cast<uint32_t>(value) > 5 ? 5 : value;
}
// A button index above 5 gives the setting's default.
inline DwordType limitButton(DwordType value, DwordType defaultValue) { return value > 5 ? defaultValue : value; }
// An empty stored text reads as the default.
TextType limitNotEmpty(TextType value, const char16_t* defaultValue);
// A frequency above 500 reads as "500", a negative or not-a-number one as the default; the stored
// text is not changed.
TextType limitFrequency(TextType value, const char16_t* defaultValue);

} // namespace qd_config
