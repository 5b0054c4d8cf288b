// Tests of the interface catalogues: codes to catalogues, the one translator of the process, and every
// translation source of the tree complete and keeping the arguments, numbers and accelerators of its text.
#include "platform/qt/ui_translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <map>
#include <set>
#include <vector>

namespace {

TEST(UiTranslation, CodesNameTheirCatalogues)
{
    const std::pair<const char*, const char*> rows[] = {
        {"FR", "fr"}, {"fr", "fr"}, {"DE", "de"}, {"IT", "it"}, {"JP", "ja"}, {"jpn", "ja"},
        {"RU", "ru"}, {"CN", "zh"}, {"US", ""},   {"GB", ""},   {"", ""},     {"ZZ", ""},
    };
    for (const auto& [code, catalogue] : rows)
        EXPECT_EQ(platform::uiCatalogueForCode(code), catalogue) << code;
}

TEST(UiTranslation, EachCatalogueReplacesThePreviousOne)
{
    const std::pair<const char*, const char*> rows[] = {
        {"FR", "Positionnement"},   {"DE", "Positionierung"}, {"IT", "Posizionamento"}, {"JP", "位置決め"},
        {"RU", "Позиционирование"}, {"CN", "定位"},           {"US", "Positioning"},
    };
    for (const auto& [code, caption] : rows) {
        ASSERT_TRUE(platform::selectUiLanguage(code)) << code;
        EXPECT_EQ(platform::currentUiCatalogue(), platform::uiCatalogueForCode(code));
        EXPECT_EQ(QCoreApplication::translate("CQD_DialogPositioning", "Positioning").toStdString(), caption) << code;
        EXPECT_LE(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly).size(), 1) << "one translator";
    }
    EXPECT_TRUE(platform::selectUiLanguage("RU"));
    EXPECT_TRUE(platform::selectUiLanguage("RU")) << "the same language again changes nothing";
    EXPECT_TRUE(platform::selectUiLanguage("GB"));
    EXPECT_EQ(platform::currentUiCatalogue(), "");
}

// What a translation must keep of its source: Qt's %1 arguments, printf conversions, numbers and the
// accelerator mark.
std::multiset<QString> keptParts(const QString& text)
{
    std::multiset<QString> parts;
    static const QRegularExpression argument(QStringLiteral("%(\\d+|[-+ #0]*\\d*(?:\\.\\d+)?l*[sdfuxXc])"));
    QString rest = text;
    // Qt's numbered arguments may move; printf conversions keep their order.
    int conversion = 0;
    for (const QRegularExpressionMatch& m : argument.globalMatch(text))
        parts.insert(m.captured(1).front().isDigit() ? m.captured(0)
                                                     : m.captured(0) + QLatin1Char('@') + QString::number(conversion++));
    rest.replace(argument, QStringLiteral(" "));
    static const QRegularExpression number(QStringLiteral("\\d+"));
    for (const QRegularExpressionMatch& m : number.globalMatch(rest))
        parts.insert(QStringLiteral("#") + m.captured(0));
    parts.insert(QStringLiteral("&x") + QString::number(text.count(QLatin1Char('&'))));
    return parts;
}

// One message of a translation source.
struct Message {
    QString context, source, translation;
    bool unfinished = false;
};

// A translation source: the language it is written for and its messages.
struct TranslationSource {
    QString language;
    std::vector<Message> messages;
    QString error; // why the file could not be read whole
};

TranslationSource readTranslationSource(const QString& path)
{
    TranslationSource ts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ts.error = QStringLiteral("cannot be opened");
        return ts;
    }
    QXmlStreamReader xml(&file);
    Message message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("TS"))
            ts.language = xml.attributes().value(QLatin1String("language")).toString();
        else if (xml.name() == QLatin1String("name"))
            message.context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            message.source = xml.readElementText(QXmlStreamReader::IncludeChildElements); // a carriage return is a <byte>
        else if (xml.name() == QLatin1String("translation")) {
            message.unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            ts.messages.push_back(message);
        }
    }
    if (xml.hasError())
        ts.error = xml.errorString();
    return ts;
}

TEST(UiTranslation, EverySourceOfTheTreeIsTranslatedWithItsArguments)
{
    // The catalogues' sources, the toolkit's in i18n/ and any set of another part in a folder below it.
    const QDir tree(QStringLiteral(QUENDA_TEST_SOURCE_DIR "/i18n"));
    std::map<QString, std::set<QString>> languagesOf;                      // folder -> languages
    std::map<QString, std::map<QString, std::set<QString>>> sourcesOf;     // folder -> file -> texts
    QDirIterator it(tree.path(), {QStringLiteral("*.ts")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = tree.relativeFilePath(it.next());
        const QString folder = QFileInfo(name).path();
        const TranslationSource ts = readTranslationSource(tree.filePath(name));
        EXPECT_TRUE(ts.error.isEmpty()) << name.toStdString() << ": " << ts.error.toStdString();
        languagesOf[folder].insert(ts.language);
        std::set<QString>& sources = sourcesOf[folder][name];
        for (const Message& m : ts.messages) {
            const std::string where = (name + ": " + m.context + ": " + m.source).toStdString();
            EXPECT_FALSE(m.unfinished) << where;
            EXPECT_FALSE(m.translation.isEmpty()) << where;
            EXPECT_EQ(keptParts(m.translation), keptParts(m.source)) << where << " -> " << m.translation.toStdString();
            sources.insert(m.context + QLatin1Char('\x1f') + m.source);
        }
    }
    ASSERT_FALSE(sourcesOf.empty());
    const std::set<QString> expected = {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("it"),
                                        QStringLiteral("ja"), QStringLiteral("ru"), QStringLiteral("zh")};
    for (const auto& [folder, languages] : languagesOf)
        EXPECT_EQ(languages, expected) << folder.toStdString() << ": English is the source language";
    for (const auto& [folder, files] : sourcesOf)
        for (const auto& [name, sources] : files)
            EXPECT_EQ(sources, files.begin()->second) << name.toStdString() << " holds the texts of its folder's others";
}

// The sources in the tree are current: the refresh script, run over the tree into a copy of i18n/,
// finds no text the catalogues lack and none they hold that the tree no longer has. A text marked
// for translation and left untranslated fails here; tools/update-translations and a translation mend it.
TEST(UiTranslation, SourcesHoldEveryTextOfTheTree)
{
    const QDir tree(QStringLiteral(QUENDA_TEST_SOURCE_DIR));
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The tree's folders are linked into the copy, so the script reads them where they are and
    // writes only the copy's catalogues.
    for (const QString& entry : tree.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry == QLatin1String("i18n") || entry == QLatin1String("build"))
            continue;
        ASSERT_TRUE(QFile::link(tree.filePath(entry), work.filePath(entry))) << entry.toStdString();
    }
    QStringList catalogues;
    QDirIterator it(tree.filePath(QStringLiteral("i18n")), {QStringLiteral("*.ts")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = tree.relativeFilePath(it.next());
        ASSERT_TRUE(QDir(work.path()).mkpath(QFileInfo(relative).path()));
        ASSERT_TRUE(QFile::copy(tree.filePath(relative), work.filePath(relative))) << relative.toStdString();
        catalogues << relative;
    }
    ASSERT_FALSE(catalogues.isEmpty());

    QProcess script;
    script.setWorkingDirectory(work.path());
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("/bin/sh"), {tree.filePath(QStringLiteral("tools/update-translations"))});
    ASSERT_TRUE(script.waitForFinished(120000));
    ASSERT_EQ(script.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(script.exitCode(), 0) << script.readAll().toStdString();

    for (const QString& relative : catalogues) {
        std::set<QString> kept;
        for (const Message& m : readTranslationSource(work.filePath(relative)).messages) {
            kept.insert(m.context + QStringLiteral(": ") + m.source);
            if (m.unfinished)
                ADD_FAILURE() << relative.toStdString() << ": not translated: " << (m.context + ": " + m.source).toStdString();
        }
        for (const Message& m : readTranslationSource(tree.filePath(relative)).messages)
            if (!kept.count(m.context + QStringLiteral(": ") + m.source))
                ADD_FAILURE() << relative.toStdString() << ": no longer in the tree: "
                              << (m.context + ": " + m.source).toStdString();
    }
}

// The glossary the translations follow: one term a line, a word in each of the seven languages.
TEST(UiTranslation, GlossaryNamesEachTermInEveryLanguage)
{
    QFile file(QStringLiteral(QUENDA_TEST_SOURCE_DIR "/i18n/glossary.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int terms = 0;
    bool header = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = line.split(QLatin1Char('\t'));
        ASSERT_EQ(words.size(), 7) << line.toStdString();
        if (!header) {
            EXPECT_EQ(words.join(QLatin1Char(' ')), QStringLiteral("en fr de it ja ru zh"));
            header = true;
            continue;
        }
        for (const QString& word : words)
            EXPECT_FALSE(word.trimmed().isEmpty()) << line.toStdString();
        ++terms;
    }
    EXPECT_GT(terms, 0);
}

} // namespace
