// The toolkit's error texts in the languages of its resources, and their narrow form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// The text of a code in the thread's language (English for languages without their own text);
// codes 13 and 29 name `scannerModel` in place of "%s".
std::u16string errorText(uint32_t code, std::u16string_view scannerModel);
// The same in a given primary language identifier.
std::u16string errorTextIn(uint16_t primaryLanguage, uint32_t code, std::u16string_view scannerModel);

// The narrow form of the run-time library's default locale: characters up to U+00FF become one
// byte each; a text holding any other character gives an empty text. At most `limit` bytes are kept.
std::string narrowErrorText(std::u16string_view text, size_t limit);

} // namespace core
