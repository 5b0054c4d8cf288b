// The Torvik language code as the process's interface language.
#include "torvik/wizard/app/language_catalogue.h"

#include "platform/qt/ui_text_qt.h"
#include "platform/qt/ui_translation.h"
#include "torvik/link/language_strings.h"

namespace torvik::wizard {
namespace {

bool selectCatalogue(int code)
{
    return platform::selectUiLanguage(interfaceLanguageCode(code));
}

} // namespace

void installLanguageCatalogue()
{
    platform::installQtUiTextTranslator();
    setLanguageCatalogueSelector(selectCatalogue);
}

} // namespace torvik::wizard
