// The translator hook of the interface texts of Qt-free code.
#include "platform/ui_text.h"

#include "platform/text.h"

#include <atomic>

namespace platform {
namespace {

// Translates interface texts through one atomically held function pointer, falling back to the
// UTF-8 source, and fills numbered markers.
std::atomic<UiTextTranslator> g_translator{nullptr};

} // namespace

std::u16string trText(const char* context, const char* text)
{
    // Loaded once, so a concurrent removal cannot null the pointer between test and call.
    if (const UiTextTranslator translator = g_translator.load())
        return translator(context, text);
    return fromUtf8(text);
}

std::u16string withArguments(std::u16string_view text, std::initializer_list<std::u16string_view> arguments)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // With two arguments, "%2" gives n = 1; "%0" wraps to a huge value and stays literal, like
        // a final "%".
        const size_t n = i + 1 < text.size() ? size_t(text[i + 1] - u'1') : arguments.size();
        if (text[i] == u'%' && n < arguments.size()) {
            out += arguments.begin()[n];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string trTextUtf8(const char* context, const char* text) { return toUtf8(trText(context, text)); }

void setUiTextTranslator(UiTextTranslator translator) { g_translator.store(translator); }

} // namespace platform
