// The translator hook of the interface texts of Qt-free code.
#include "platform/ui_text.h"

#include "platform/text.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<UiTextTranslator> g_translator{nullptr};

} // namespace

std::u16string trText(const char* context, const char* text)
{
    if (const UiTextTranslator translator = g_translator.load())
        return translator(context, text);
    return fromUtf8(text);
}

std::u16string withArgument(std::u16string text, std::u16string_view argument)
{
    for (size_t at = text.find(u"%1"); at != std::u16string::npos; at = text.find(u"%1", at + argument.size()))
        text.replace(at, 2, argument);
    return text;
}

std::string trTextUtf8(const char* context, const char* text) { return toUtf8(trText(context, text)); }

void setUiTextTranslator(UiTextTranslator translator) { g_translator.store(translator); }

} // namespace platform
