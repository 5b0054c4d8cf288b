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

namespace {
// Every copy of this module, in the toolkit, a plug-in or a program, answers its Qt-free texts from
// the catalogue in force.
const bool translatorInstalled = (installQtUiTextTranslator(), true);
} // namespace

} // namespace platform

// Named by the link option of quenda_platform_qt, so that every deliverable linking it keeps this
// file (and the translator above) even when nothing else of it is called.
extern "C" const bool quenda_qt_ui_text_translator = platform::translatorInstalled;
