// The wizard's UTF-16 texts in and out of Qt strings, and language texts as Qt strings.
#pragma once

#include "torvik/link/language_strings.h"

#include <QString>

#include <string>
#include <string_view>

namespace torvik::wizard {

inline QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}
inline std::u16string fromQString(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}
// LoadLangString(id) as a Qt string.
inline QString langText(int id)
{
    return toQString(LoadLangString(id));
}

} // namespace torvik::wizard
