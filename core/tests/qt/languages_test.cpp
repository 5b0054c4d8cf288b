// The toolkit started in each interface language: an error text, the positioning window's caption and
// button, its message box, the preset dialog, a calibration-file message and a window of the scanner
// framework (as a plug-in shows it), a matrix file's error box and a message of the sphere identification
// read back in that language.
#include "core/include/quenda_core.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "core/cmd_positioning.h"
#include "core/dialog_add_index.h"
#include "core/dialog_positioning.h"
#include "core/dialog_preset.h"
#include "core/tests/qt/window_test_support.h"
#include "core/ui_language.h"
#include "framework/calibration/calfile_messages.h"
#include "framework/calibration/ident_messages.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/cmatrix.h"
#include "platform/message_box.h"
#include "platform/qt/ui_translation.h"
#include "platform/text.h"
#include "scanner/framework/windows/small_dialogs.h"
#include "testing/test_scanner_plugin/test_scanner.h"

namespace {

using namespace window_test;

struct Language {
    const char* code;
    const char* notInitialised; // error 24
    const char* narrowNotInitialised; // the same through the 8-bit export, Latin-1 bytes
    const char* caption;
    const char* compute;
    const char* deleteSphere;
    const char* presetTitle;
    const char* invalidFile;
    const char* pluginCaption; // the scanner framework's properties window, as a plug-in shows it
    const char* pluginLed;
    const char* matrixDenied; // a matrix file that cannot be read
    const char* linesKept; // the identification's filtering, 3 of 4 lines kept
};

// "GB" stands for English: "US" leaves the language of an earlier start in force.
const Language kLanguages[] = {
    {"GB", "QUENDA Toolkit not initialized", "QUENDA Toolkit not initialized", "Positioning", "C&ompute",
     "Are you sure you want to delete the scanned sphere?", "Preset of CSYN", "Invalid file /x.cal.",
     "Scanner properties", "Switch the LED on", "Access denied", "Filtering: 3/4 laser lines kept"},
    {"FR", "Toolkit QUENDA non initialisé", "Toolkit QUENDA non initialis\xe9", "Positionnement", "&Calculer",
     "Voulez-vous vraiment supprimer la sphère scannée ?", "Synchronisation des positions", "Fichier /x.cal invalide.",
     "Propriétés du scanner", "Allumer la LED", "Accès refusé", "Filtrage : 3/4 lignes laser conservées"},
    {"DE", "QUENDA Toolkit nicht initialisiert", "QUENDA Toolkit nicht initialisiert", "Positionierung", "&Berechnen",
     "Möchten Sie die gescannte Kugel wirklich löschen?", "Positionsvorgabe CSYN", "Ungültige Datei /x.cal.",
     "Scannereigenschaften", "LED einschalten", "Zugriff verweigert", "Filterung: 3/4 Laserlinien behalten"},
    {"IT", "QUENDA Toolkit non inizializzato", "QUENDA Toolkit non inizializzato", "Posizionamento", "&Calcola",
     "Eliminare davvero la sfera scansionata?", "Preset di CSYN", "File /x.cal non valido.", "Proprietà dello scanner",
     "Accendi il LED", "Accesso negato", "Filtraggio: 3/4 linee laser mantenute"},
    // Japanese, Russian and Chinese have no 8-bit form under the C locale: the narrow text is empty.
    {"JP", "QUENDA Toolkit が初期化されていません", "", "位置決め", "計算(&O)", "スキャンした球を削除しますか?",
     "CSYN のプリセット", "ファイル /x.cal は無効です。", "スキャナーのプロパティ", "LED を点灯",
     "アクセスが拒否されました", "フィルタリング: 3/4 本のレーザーラインを保持"},
    {"RU", "QUENDA Toolkit не инициализирован", "", "Позиционирование", "&Вычислить", "Удалить отсканированную сферу?",
     "Предустановка CSYN", "Недопустимый файл /x.cal.", "Свойства сканера", "Включить светодиод", "Доступ запрещён",
     "Фильтрация: сохранено 3/4 лазерных линий"},
    {"CN", "QUENDA Toolkit 未初始化", "", "定位", "计算(&O)", "确定要删除已扫描的球吗？", "CSYN 预置",
     "文件 /x.cal 无效。", "扫描仪属性", "打开 LED", "拒绝访问", "过滤：保留 3/4 条激光线"},
};

std::string utf8(const uint16_t* text)
{
    std::u16string wide;
    for (; text && *text; ++text)
        wide.push_back(char16_t(*text));
    return platform::toUtf8(wide);
}

class Languages : public WindowTest {
protected:
    // The positioning window on one index, through its export; null when it did not open.
    CQD_DialogPositioning* openPositioning()
    {
        std::vector<QD_PublicIndex> records = indices(1);
        void* window = nullptr;
        unsigned char play = 0;
        if (!QD_OpenPositioningWindow(testWindow(), 0, records.data(), 1, 0, &window, &play, 100, 25.0, 0, 0, 0, 255))
            return nullptr;
        return CQD_CmdPositioning::Current()->Window();
    }
    void clearPluginLog()
    {
        if (auto clear = reinterpret_cast<void (*)()>(recorder.plugin.symbol("TestPlugin_ClearLog")))
            clear();
    }
    void TearDown() override
    {
        // Later tests of this process start with "US", which keeps the language in force.
        core::SelectUILanguage(core::kLangEnglish, 1);
        platform::selectUiLanguage("US");
        QD_SetConfigLanguage(CQD_String(u"US"));
        WindowTest::TearDown();
    }
};

TEST_F(Languages, EachLanguageReadsBackItsTexts)
{
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.code);
        char version[20];
        ASSERT_TRUE(app().InitQUENDA(testWindow(), 10, "rec.cal", version, clientCallback, 3, l.code, 0));
        EXPECT_EQ(QD_GetConfigLanguage(), CQD_String(platform::fromUtf8(l.code)));

        EXPECT_EQ(utf8(QD_GetLastErrorStringU(24)), l.notInitialised);
        EXPECT_STREQ(QD_GetLastErrorString(24), l.narrowNotInitialised);
        EXPECT_STREQ(QD_GetLastErrorString(27), "Bad parameter.") << "a literal in every language";

        CQD_DialogPositioning* w = openPositioning();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), l.caption);
        auto* compute = w->findChild<QPushButton*>(QString::number(CQD_DialogPositioning::controlCompute));
        ASSERT_NE(compute, nullptr);
        EXPECT_EQ(compute->text().toStdString(), l.compute);

        std::vector<std::string> boxes;
        auto previous = platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
            boxes.push_back(platform::toUtf8(request.text));
            return platform::IDNO;
        });
        w->DeleteScan();
        calfile::ShowInvalidFile(CQD_String(u"x.cal"), CQD_String(u"/x.cal"));
        CMatrix::ReadCsv(std::filesystem::temp_directory_path().string()); // a folder opens but cannot be read
        platform::setMessageBoxHandler(std::move(previous));
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[0], l.deleteSphere);
        EXPECT_EQ(boxes[1], l.invalidFile);
        EXPECT_EQ(boxes[2], l.matrixDenied);

        IdentReporter reporter;
        std::string identified;
        reporter.message = [&](const IdentMessage& m) { identified = platform::toUtf8(m.text); };
        reporter.Report(kIdentLinesKept, 3, 4);
        EXPECT_EQ(identified, l.linesKept);
        EXPECT_TRUE(QD_ClosePositioningWindow());

        CDialogPreset preset(nullptr, true);
        EXPECT_EQ(preset.windowTitle().toStdString(), l.presetTitle);

        TestScanner scanner;
        CQD_DialogScannerProperties properties(scanner, nullptr);
        EXPECT_EQ(properties.windowTitle().toStdString(), l.pluginCaption);
        auto* led = qobject_cast<QCheckBox*>(properties.Control(CQD_DialogScannerProperties::idLed));
        ASSERT_NE(led, nullptr);
        EXPECT_EQ(led->text().toStdString(), l.pluginLed);
        app().EndQUENDA(1);
    }
}

// A window open while the language changes takes the new catalogue's texts on its next build and
// receives Qt's language-change event.
TEST_F(Languages, SwitchingTellsOpenWindows)
{
    struct Watcher : QWidget {
        int changes = 0;
        void changeEvent(QEvent* event) override
        {
            changes += event->type() == QEvent::LanguageChange;
            QWidget::changeEvent(event);
        }
    } watcher;
    watcher.show();
    ASSERT_TRUE(platform::selectUiLanguage("DE"));
    pump();
    EXPECT_GE(watcher.changes, 1);
    EXPECT_EQ(CDialogPreset(nullptr, false).windowTitle().toStdString(), "Positionsvorgabe CSYN");
    const int seen = watcher.changes;
    ASSERT_TRUE(platform::selectUiLanguage("GB"));
    pump();
    EXPECT_GT(watcher.changes, seen);
    EXPECT_EQ(CDialogPreset(nullptr, false).windowTitle().toStdString(), "Preset of CSYN");
}

// Writing the `Language` setting through its client register switches a window already open, the
// thread's error texts and the scanner plug-in, which hears of it through `OnLanguageChange`.
TEST_F(Languages, WritingTheSettingSwitchesOpenWindows)
{
    char version[20];
    ASSERT_TRUE(app().InitQUENDA(testWindow(), 10, "rec.cal", version, clientCallback, 3, "GB", 0));
    CQD_DialogPositioning* w = openPositioning();
    ASSERT_NE(w, nullptr);
    auto* compute = w->findChild<QPushButton*>(QString::number(CQD_DialogPositioning::controlCompute));
    auto* scan = w->findChild<QPushButton*>(QString::number(CQD_DialogPositioning::controlScan));
    ASSERT_TRUE(compute && scan);
    EXPECT_EQ(w->windowTitle().toStdString(), "Positioning");
    EXPECT_EQ(scan->toolTip().toStdString(), "Scan") << "an icon button names itself in its tool tip";
    // A plain dialog and a toolkit dialog open beside it switch as well.
    CDialogPreset preset(nullptr, true);
    preset.show();
    CQD_DialogAddIndex addIndex(nullptr);
    addIndex.show();
    auto* nameGroup = addIndex.findChild<QGroupBox*>();
    ASSERT_NE(nameGroup, nullptr);

    const struct {
        const char* code;
        const char* caption;
        const char* compute;
        const char* scan;
        const char* notInitialised;
        const char* preset;
        const char* addIndex;
        const char* name;
    } rows[] = {
        {"FR", "Positionnement", "&Calculer", "Scan", "Toolkit QUENDA non initialisé", "Synchronisation des positions",
         "Créer un nouvel index", "Nom"},
        {"de", "Positionierung", "&Berechnen", "Scan", "QUENDA Toolkit nicht initialisiert", "Positionsvorgabe CSYN",
         "Neuen Index anlegen", "Name"},
        {"US", "Positioning", "C&ompute", "Scan", "QUENDA Toolkit not initialized", "Preset of CSYN",
         "Create a new index", "Name"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        clearPluginLog();
        QD_WriteRegister_string(39, row.code, nullptr);
        pump();
        EXPECT_EQ(QD_GetConfigLanguage(), CQD_String(platform::fromUtf8(row.code)));
        EXPECT_EQ(w->windowTitle().toStdString(), row.caption);
        EXPECT_EQ(compute->text().toStdString(), row.compute);
        EXPECT_EQ(scan->toolTip().toStdString(), row.scan);
        EXPECT_TRUE(scan->text().isEmpty());
        EXPECT_EQ(utf8(QD_GetLastErrorStringU(24)), row.notInitialised);
        EXPECT_EQ(preset.windowTitle().toStdString(), row.preset);
        EXPECT_EQ(addIndex.windowTitle().toStdString(), row.addIndex);
        EXPECT_EQ(nameGroup->title().toStdString(), row.name);
        EXPECT_NE(recorder.plugin.callLog("TestPlugin_CallLog").find("OnLanguageChange"), std::string::npos);
    }
    // The same language again changes nothing and tells nobody.
    clearPluginLog();
    QD_WriteRegister_string(39, "US", nullptr);
    EXPECT_EQ(recorder.plugin.callLog("TestPlugin_CallLog").find("OnLanguageChange"), std::string::npos);
    EXPECT_TRUE(QD_ClosePositioningWindow());
    app().EndQUENDA(1);
}

} // namespace
