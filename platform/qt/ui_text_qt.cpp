// platform::trText answered by Qt's translators.
#include "platform/qt/ui_text_qt.h"

#include "platform/ui_text.h"

#include <QCoreApplication>
#include <QString>

namespace platform {
namespace {

std::u16string translateWithQt(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text).toStdU16String();
}

} // namespace

void installQtUiTextTranslator() { setUiTextTranslator(translateWithQt); }

} // namespace platform
