// Language codes to translation catalogues, and the one translator of the process.
#include "platform/qt/ui_translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QVariant>

namespace platform {
namespace {

// Every copy of this module finds the process's translator by this name on the application object.
constexpr const char* kTranslatorName = "quenda-ui-translator";
constexpr const char* kCatalogueProperty = "quendaCatalogue";

// Looks only at the application's direct children carrying the shared name, so translators that
// other code installed are never taken for this one. Null without an application object, or while
// no catalogue is installed.
QTranslator* installedTranslator()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<QTranslator*>(QString::fromLatin1(kTranslatorName), Qt::FindDirectChildrenOnly)
               : nullptr;
}

} // namespace

// Only ASCII letters are raised and the whole code must match: "jpn" becomes "JPN" and gives "ja",
// while "fr-CA" gives an empty name.
std::string uiCatalogueForCode(std::string_view code)
{
    std::string upper(code);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (upper == "FR")
        return "fr";
    if (upper == "DE")
        return "de";
    if (upper == "IT")
        return "it";
    if (upper == "JP" || upper == "JPN")
        return "ja";
    if (upper == "RU")
        return "ru";
    if (upper == "CN")
        return "zh";
    return {};
}

bool selectUiLanguage(std::string_view code)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    const std::string catalogue = uiCatalogueForCode(code);
    if (catalogue == currentUiCatalogue())
        return true;
    // Fetched before the new translator gets the name, because from then until the old one is
    // deleted two children carry it.
    QTranslator* previous = installedTranslator();
    QTranslator* next = nullptr;
    if (!catalogue.empty()) {
        // Loaded before the old translator is touched, so a failed load leaves the language as it
        // was.
        next = new QTranslator(app);
        if (!next->load(QString::fromStdString(":/quenda/i18n/quenda_" + catalogue + ".qm"))) {
            delete next;
            return false;
        }
        next->setObjectName(QString::fromLatin1(kTranslatorName));
        next->setProperty(kCatalogueProperty, QString::fromStdString(catalogue));
    }
    if (previous) {
        QCoreApplication::removeTranslator(previous);
        delete previous;
    }
    if (next)
        QCoreApplication::installTranslator(next);
    return true;
}

std::string currentUiCatalogue()
{
    QTranslator* translator = installedTranslator();
    // The name is kept on the translator itself, not in a static, so every copy of the module
    // reads the same answer.
    return translator ? translator->property(kCatalogueProperty).toString().toStdString() : std::string();
}

} // namespace platform
