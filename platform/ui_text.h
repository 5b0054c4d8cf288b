// The interface texts of code that does not include Qt: a text in its interface language, through a translator the program installs.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a UTF-8 text of `context` for the translations' sources where it is stored, to be translated
// where it is shown.
#define QD_UI_TEXT_NOOP(context, text) text

namespace platform {

// A text of `context` (UTF-8 English source) in the interface language in force: the installed
// translator's answer, or the source itself when none is installed or it has no translation. The
// translations' sources list these calls as they list Qt's own (tools/update-translations).
std::u16string trText(const char* context, const char* text);
// `text` with each "%1" .. "%9" replaced by its argument in one pass (an argument's own "%2" stays as it
// is; a translated text keeps its source's markers, in any order).
std::u16string withArguments(std::u16string_view text, std::initializer_list<std::u16string_view> arguments);
inline std::u16string withArgument(std::u16string_view text, std::u16string_view argument)
{
    return withArguments(text, {argument});
}
// The same in UTF-8, for a printf format whose conversions the translations keep in their order.
std::string trTextUtf8(const char* context, const char* text);

// The translation of the UTF-8 `text` of `context` in the interface language (the source when it has none).
using UiTextTranslator = std::u16string (*)(const char* context, const char* text);
// Installs this module copy's translator (null removes it); every deliverable linking the Qt
// stand-ins has Qt's (platform/qt/ui_text_qt.h) installed when it is loaded.
void setUiTextTranslator(UiTextTranslator translator);

} // namespace platform
