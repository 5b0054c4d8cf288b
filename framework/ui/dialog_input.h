// Dialog input functions: which typed texts count as numbers, and how a refused one is replaced.
#pragma once

#include "framework/geometry/qd_string.h"

class QLineEdit;
class QWidget;

// The text after the edit-field rules: accepted or replaced by the default, and its value.
struct NumberTextResult {
    CQD_String text;
    double value = 0;
    bool accepted = false;
};
NumberTextResult CheckNumberText(const CQD_String& typed, double defaultValue);

bool UsesOnlyCharacters(const CQD_String& text, const char16_t* set);
int CountCharacter(const CQD_String& text, char16_t c);
// 0 for an empty text or one that does not begin with a number ("%lf").
double ParseDouble(const CQD_String& text);
bool FileExists(CQD_String path);
// The module's three-number version; empty when it carries none (ours carry the build's version).
CQD_String GetModuleVersionString(const char16_t* modulePath = nullptr);

// Edit-control forms of the above.
bool TextUsesOnly(const QLineEdit* edit, const char16_t* set);
bool IsUnsignedNumberText(const QLineEdit* edit);
// Shows "%s is not a valid number" and answers false for a text with other characters.
bool IsSignedNumberText(const QLineEdit* edit);
bool IsEditEmpty(const QLineEdit* edit);
bool GetDoubleFromEdit(QLineEdit* edit, double& value, double defaultValue);

// Field readers: the control's text becomes the member's; a changed text that is no number is
// refused with the standard message, both put back, and `ok` cleared.
double GetDoubleField(QWidget* dialog, QLineEdit* edit, CQD_String& member, bool* ok);
bool CheckDoubleField(QWidget* dialog, QLineEdit* edit, CQD_String& member);
int GetIntField(QWidget* dialog, QLineEdit* edit, CQD_String& member);
int GetIntFieldChecked(QWidget* dialog, QLineEdit* edit, CQD_String& member, bool* ok);
