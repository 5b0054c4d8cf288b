// The framework's windows under the test display: the production dead-pixel test on a simulated sensor, the small dialogs.
#include "framework/ui/gl_view.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_box.h"
#include "framework/config/hardware_path.h"
#include "framework/config/setting_access.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/qt/ui_translation.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/windows/dead_pixel_analysis.h"
#include "scanner/framework/windows/dialog_view_camera.h"
#include "scanner/framework/windows/prod_dialog.h"
#include "scanner/framework/windows/scanner_device.h"
#include "scanner/framework/windows/small_dialogs.h"
#include "scanner/framework/tests/camera_view_probe.h"
#include "testing/test_scanner_plugin/test_scanner.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QContextMenuEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using deadpixels::kHeight;
using deadpixels::kWidth;

// A sensor whose grabs show chosen lit pixels: some at every integration, some only at the longer ones;
// a pixel of its own dead-pixel list is corrected (dark) in its images.
class SimulatedImager : public ScannerDevice {
public:
    void SetLaserPower(uint8_t index) override { laser = index; }
    void SetThresholds(uint8_t value) override { threshold = value; }
    void SetIntegrationTimeIndex(uint8_t index) override { integration = index; }
    uint8_t GetIntegrationTimeIndex() const override { return integration; }
    void SetHardwareFilter(int32_t) override { }
    void SetSoftwareFilter(double) override { }
    void SetTuning(const VideoParameters&, int32_t) override { }
    uint8_t GetLaserPowerIndex() const override { return laser; }
    uint8_t GetThreshold() const override { return threshold; }
    void EnableHardwareFilter(bool on) override { filterOn = on; }
    // An empty list also puts the current one aside for RestoreDeadPixels; a list with entries
    // leaves the saved one as it is. Starting from (10, 20), emptying and then restoring brings
    // (10, 20) back. Two emptyings in a row would save an empty list.
    void SetDeadPixels(int count, const int32_t* columns, const int32_t* rows) override
    {
        ++deadPixelCalls;
        if (count == 0)
            replacedColumns = deadColumns, replacedRows = deadRows;
        // With a count of 0 both ranges are empty and the pointers are not read.
        deadColumns.assign(columns, columns + count);
        deadRows.assign(rows, rows + count);
    }
    void RestoreDeadPixels() override
    {
        ++restores;
        deadColumns = replacedColumns, deadRows = replacedRows;
    }
    // Columns and rows are parallel lists: entry i of both together names one pixel, so a column
    // and a row from different entries don't make a match.
    bool Corrected(int x, int y) const
    {
        for (size_t i = 0; i < deadColumns.size(); ++i)
            if (deadColumns[i] == x && deadRows[i] == y)
                return true;
        return false;
    }
    // Writes a real file in the layout the analysis reads, so the dialog's whole path from grab to
    // report runs on it. The settings are judged at the moment of the grab, since the dialog puts
    // them back afterwards.
    bool GrabImageToBitmap(const std::u16string& path) override
    {
        // The grabs happen with full laser power, threshold 100, the filter off and the sensor's list empty.
        grabsAtFullPower += laser == 6 && threshold == 100 && !filterOn && deadColumns.empty();
        std::vector<uint8_t> bytes(deadpixels::kPixelOffset + size_t(kWidth) * kHeight, 0);
        // A pixel on the sensor's own list stays dark, so a defect already known is only seen if
        // the dialog empties the list before grabbing.
        const auto light = [&](int x, int y) {
            if (!Corrected(x, y))
                bytes[deadpixels::kPixelOffset + size_t(kHeight - 1 - y) * kWidth + x] = 77;
        };
        light(10, 20);
        light(2047, 600); // the border: ignored
        // Lit only at the longer integration times. The report is expected to count this pixel 3
        // times out of 5, against 5 times for (10, 20), which shows that each image was taken at
        // its own setting.
        if (integration >= 6)
            light(1500, 1000);
        std::ofstream(platform::nativePath(path), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ++grabs;
        return true;
    }
    // The first value has two decimals so that rounding to one shows: 21.54 is displayed as 21.5.
    void GetTemperatures(double& a, double& b) const override { a = 21.54, b = 22.0; }

    // Laser power, threshold and filter start at values other than those the grabs need, so the
    // test can tell whether the dialog changed them and then put them back.
    uint8_t laser = 3, threshold = 40, integration = 8;
    bool filterOn = true;
    int grabs = 0, grabsAtFullPower = 0, deadPixelCalls = 0, restores = 0;
    // The sensor already corrects the lit pixel (10, 20).
    std::vector<int32_t> deadColumns{10}, deadRows{20};
    std::vector<int32_t> replacedColumns, replacedRows;
};

class WindowsScanner : public TestScanner {
public:
    // Follows the `connected` flag at each call, so a test can take the sensor away while a dialog
    // is open.
    ScannerDevice* Device() override { return connected ? &imager : nullptr; }
    void SetBlueLED(uint8_t on) override { led = on; }
    // Counted instead of opening a window, so the button can be clicked without a dialog to
    // answer.
    void RunProductionDialog(QWidget*) override { ++productionRuns; }
    SimulatedImager imager;
    uint8_t led = 0;
    int productionRuns = 0;
};

// Gives each test its own registry and hardware folders below one temporary folder, so that
// settings, reports and dead-pixel files never reach the user's own, and a scanner whose type is
// the first part of the names the dialog builds.
class FrameworkWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test programs running at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("framework-windows-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // Redirected before any setting is touched, so that what the tests store stays in the
        // temporary folder.
        platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
        ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8((folder / "data").string()))));
        app.Calibration().m_TypeCapteur = u"Fictor SIM";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Level 2 is where the dead-pixel test puts its folder of images and report; level 1 holds the
    // Calibration folder with the .dpx files.
    fs::path Level(int level) const { return platform::nativePath(QD_GetHardwarePath(level)); }

    fs::path folder;
    WindowsScanner app;
};

// Reads in binary so that the bytes can be compared exactly. A missing file gives an empty string,
// which then fails the caller's comparison.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(FrameworkWindows, DeadPixelTestReportsWritesTheFileAndChangesTheSensorOnlyAfterYes)
{
    // Answers the message boxes in the operator's place; a real one would wait for a click and
    // block the test.
    platform::ScopedMessageBoxAnswer answer(platform::IDYES);
    QD_ProdDialog dialog(app, nullptr);
    dialog.SetGrabPause(0);
    std::u16string opened;
    // Takes the report's path instead of starting a program to show it.
    dialog.SetReportOpener([&](const std::u16string& path) { opened = path; });
    dialog.Create();
    window_shots::save(&dialog, QStringLiteral("dead-pixel-test"));
    auto* detect = static_cast<QPushButton*>(dialog.Control(QD_ProdDialog::idDetect));
    auto* serial = static_cast<QLineEdit*>(dialog.Control(QD_ProdDialog::idSerial));
    EXPECT_FALSE(detect->isEnabled()) << "an empty serial keeps the button off";
    serial->setText(QStringLiteral("0042"));
    ASSERT_TRUE(detect->isEnabled());
    // The whole test runs inside the click, so everything below can be checked at once without
    // pumping events.
    detect->click();

    // Ten grabs, but only five images are kept and analysed: (10, 20), lit in every grab, is
    // counted 5 times and not 10.
    EXPECT_EQ(app.imager.grabs, 10);
    EXPECT_EQ(app.imager.grabsAtFullPower, 10);
    EXPECT_EQ(app.imager.laser, 3) << "laser power, integration and threshold come back";
    EXPECT_EQ(app.imager.integration, 8);
    EXPECT_EQ(app.imager.threshold, 40);
    EXPECT_TRUE(app.imager.filterOn);
    const fs::path test = Level(2) / "Fictor SIM-0042";
    for (const char* label : {"125", "250", "500", "1000", "2000"})
        EXPECT_TRUE(fs::exists(test / (std::string("Fictor SIM-0042 PLmax LUT100 TI") + label + ".bmp"))) << label;
    EXPECT_FALSE(fs::exists(test / "VIDEO.BMP"));
    const std::string report = ReadText(test / "Rapport.txt");
    EXPECT_EQ(platform::nativePath(opened), (test / "Rapport.txt").string());
    EXPECT_NE(report.find("Pixel suspect d\u00e9tect\u00e9 en x=10 y=20 : valeur = 77, moyenne du bloc = 0\n"),
              std::string::npos);
    EXPECT_EQ(report.find("x=2047"), std::string::npos);
    // Dead pixels are listed by row, so (10, 20) comes before (1500, 1000). The border pixel
    // (2047, 600) is lit in every grab but is not listed.
    const std::string conclusions = "\n--- Conclusions ---\nLe point 10 20 est mort (suspect 5 fois)\n"
                                    "Le point 1500 1000 est mort (suspect 3 fois)\n";
    // Guards the subtraction below: the sizes are unsigned, so a shorter report would wrap to a
    // huge start position and substr would throw.
    ASSERT_GE(report.size(), conclusions.size());
    EXPECT_EQ(report.substr(report.size() - conclusions.size()), conclusions);
    // The first line is the number of pixels, followed by one column and row pair for each.
    EXPECT_EQ(ReadText(Level(1) / "Calibration" / "Fictor SIM-0042.dpx"), "2\n10 20\n1500 1000\n");
    EXPECT_EQ(platform::toUtf8(answer.lastText()), "Do you agree with the conclusions (2 dead pixels)?");
    // The pixel the sensor corrected was seen (its list emptied for the grabs) and is in the new list.
    EXPECT_EQ(app.imager.deadColumns, (std::vector<int32_t>{10, 1500}));
    EXPECT_EQ(app.imager.deadRows, (std::vector<int32_t>{20, 1000}));
    // After "Yes" the new list replaces the old one, so nothing is restored.
    EXPECT_EQ(app.imager.restores, 0);
    EXPECT_TRUE(detect->isEnabled());

    // Again: the folder exists and is replaced; "No" to the conclusions gives the sensor its list back.
    answer.setAnswer(platform::IDNO);
    // A list the first run could not have left behind: finding it again at the end proves that it
    // was restored.
    app.imager.deadColumns = {7};
    app.imager.deadRows = {8};
    const int calls = app.imager.deadPixelCalls;
    // A leftover that the second run does not write itself; its absence afterwards shows that the
    // folder was emptied and not just written over.
    std::ofstream(test / "old.txt") << "old";
    {
        platform::ScopedMessageBoxAnswer yesToDelete(platform::IDYES);
        int asked = 0;
        // The two questions of this run need different answers, so the handler chooses by the
        // text: yes to replacing the existing folder, no to the conclusions. The previous handler
        // is put back before the enclosing scope ends, which undoes the handlers in reverse order.
        platform::MessageBoxHandler previous =
            platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
                ++asked;
                return r.text.find(u"already exists") != std::u16string::npos ? platform::IDYES : platform::IDNO;
            });
        detect->click();
        platform::setMessageBoxHandler(previous);
        EXPECT_EQ(asked, 2);
    }
    EXPECT_FALSE(fs::exists(test / "old.txt"));
    // Emptying the list is one call. After "No" the new list is not sent, and the old one comes
    // back through RestoreDeadPixels, which is counted separately.
    EXPECT_EQ(app.imager.deadPixelCalls, calls + 1) << "only the emptying";
    EXPECT_EQ(app.imager.restores, 1);
    // The counter runs on from the first click: 10 grabs then and 10 now, again with the list
    // empty although (7, 8) was on it.
    EXPECT_EQ(app.imager.grabsAtFullPower, 20);
    EXPECT_EQ(app.imager.deadColumns, (std::vector<int32_t>{7}));
    EXPECT_EQ(app.imager.deadRows, (std::vector<int32_t>{8}));
    dialog.close();
}

TEST_F(FrameworkWindows, DeadPixelTestRefusesNamesThatLeaveTheFolderAndStopsOnNo)
{
    platform::ScopedMessageBoxAnswer answer(platform::IDNO);
    QD_ProdDialog dialog(app, nullptr);
    dialog.SetGrabPause(0);
    dialog.SetReportOpener(nullptr);
    dialog.Create();
    // The parent folder exists, so a refused name is refused for what it contains and not because
    // its path can't be reached.
    fs::create_directories(Level(2));
    auto* serial = static_cast<QLineEdit*>(dialog.Control(QD_ProdDialog::idSerial));
    for (const char* bad : {"../../victim", "a/b", "x\ty", ".."}) {
        serial->setText(QString::fromUtf8(bad));
        // Called directly and not through the button, so the check on the name is tested whatever
        // state the button is in.
        dialog.OnDetectDeadPixels();
        EXPECT_EQ(app.imager.grabs, 0) << bad;
    }
    // One message for each of the four refused names, and no further question.
    EXPECT_EQ(answer.count(), 4u);
    // An existing folder kept by "No": nothing changes on the sensor.
    serial->setText(QStringLiteral("7"));
    fs::create_directories(Level(2) / "Fictor SIM-7");
    dialog.OnDetectDeadPixels();
    EXPECT_EQ(app.imager.grabs, 0);
    // The question about the folder comes before the sensor is touched: after "No" its list has
    // not even been emptied.
    EXPECT_EQ(app.imager.deadPixelCalls, 0);
    EXPECT_TRUE(fs::exists(Level(2) / "Fictor SIM-7"));
    // No sensor: the button does nothing.
    app.connectable = false;
    // Device() now answers null.
    app.connected = false;
    // Removed so that its absence after the call shows that no test was started: a run would have
    // created it again.
    fs::remove_all(Level(2) / "Fictor SIM-7");
    dialog.OnDetectDeadPixels();
    EXPECT_FALSE(fs::exists(Level(2) / "Fictor SIM-7"));
    dialog.close();
}

TEST_F(FrameworkWindows, ScannerPropertiesTextsTemperatureLedAndProductionButton)
{
    app.connected = true;
    CQD_DialogScannerProperties dialog(app, nullptr);
    // The last text is the temperature field's first content, shown as "?" until the first timer
    // tick replaces it.
    dialog.SetProperties(QStringLiteral("Model X"), QStringLiteral("123"), QStringLiteral("01/02/2025"),
                         QStringLiteral("fw 2"), QStringLiteral("sw 3"), QStringLiteral("api 4"),
                         QStringLiteral("board 5"), true, false, QStringLiteral("?"));
    dialog.Create();
    dialog.show();
    window_shots::save(&dialog, QStringLiteral("scanner-properties"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scanner properties"));
    const std::pair<int, const char*> texts[] = {{11021, "Model X"}, {11022, "123"},  {11023, "01/02/2025"},
                                                 {11024, "fw 2"},    {11027, "sw 3"}, {11029, "api 4"},
                                                 {11030, "board 5"}, {11031, "?"}};
    for (auto [id, text] : texts)
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(id))->text(), QString::fromUtf8(text)) << id;
    EXPECT_FALSE(dialog.Control(1331)->isVisible()) << "created hidden";
    QWidget* production = dialog.Control(11019);
    EXPECT_FALSE(production->isVisible()) << "outside production mode";
    // Called directly instead of waiting for the timer, so the reading is up to date when the next
    // line checks it.
    dialog.OnTimer();
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(11031))->text(), QStringLiteral("21.5\u00b0C / 22.0\u00b0C"));
    // The sensor goes away while the window is open: the next tick has to replace the old
    // temperatures instead of leaving them on display.
    app.connected = false;
    dialog.OnTimer();
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(11031))->text(), QStringLiteral("Not available"));
    static_cast<QCheckBox*>(dialog.Control(11041))->click();
    EXPECT_EQ(app.led, 1) << "the LED follows at once";
    // Sent to the check box and not to the dialog, because the key has to work while a control
    // inside the window has the focus.
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(dialog.Control(11041), &f12);
    EXPECT_TRUE(production->isVisible()) << "F12 shows it";
    static_cast<QPushButton*>(production)->click();
    EXPECT_EQ(app.productionRuns, 1);
    // The choices are read after the window was ended with this button; the LED choice is the one
    // made by the click above, not the value passed in.
    static_cast<QPushButton*>(dialog.Control(1))->click();
    EXPECT_TRUE(dialog.AllowContinuous());
    EXPECT_TRUE(dialog.Led());
}

TEST_F(FrameworkWindows, ScannerPropertiesShowProductionInProductionMode)
{
    ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", true));
    // Makes sure the setting reads back before the window is built, so a failed store isn't
    // mistaken for a fault of the window.
    ASSERT_TRUE(QD_GetConfigProduction());
    CQD_DialogScannerProperties dialog(app, nullptr);
    dialog.Create();
    dialog.show();
    EXPECT_TRUE(dialog.Control(11019)->isVisible());
    dialog.close();
}

// The production windows were written in French: French shows those texts word for word, English
// and the other languages their own, and open windows follow a language change.
TEST_F(FrameworkWindows, ProductionWindowsSpeakEachLanguage)
{
    struct Texts {
        const char* code;
        const char* caption;
        const char* serial;
        const char* detect;
        const char* close;
        const char* fileCaption;
        const char* none;
        const char* cancel;
        const char* question; // three dead pixels
    };
    const Texts cases[] = {
        {"FR", "Fonctions production", "Numéro de série :", "Détection DPX...", "Fermer", "Sélection du fichier DPX",
         "Aucun", "Annuler", "Etes vous d'accord avec les conclusions (3 points morts) ?"},
        {"GB", "Production functions", "Serial number:", "DPX detection...", "Close", "DPX file selection", "None",
         "Cancel", "Do you agree with the conclusions (3 dead pixels)?"},
        {"DE", "Produktionsfunktionen", "Seriennummer:", "DPX-Erkennung...", "Schließen", "Auswahl der DPX-Datei",
         "Keine", "Abbrechen", "Sind Sie mit den Ergebnissen einverstanden (3 tote Pixel)?"},
        {"JP", "生産機能", "シリアル番号:", "DPX 検出...", "閉じる", "DPX ファイルの選択", "なし", "キャンセル",
         "この結果に同意しますか (欠陥画素 3 個)?"},
    };
    // Its destructor brings English back even when an ASSERT leaves the test early; otherwise
    // later tests, which compare English texts, would run in the last language chosen here.
    struct English {
        ~English() { platform::selectUiLanguage("US"); }
    } english;
    platform::ScopedMessageBoxAnswer answer(platform::IDNO);
    // Both windows are created once, before the loop, so that each new text can only come from
    // their reaction to the language change.
    QD_ProdDialog production(app, nullptr);
    production.Create();
    CQD_DialogSelectDeadPixelsFile files;
    files.Create();
    for (const Texts& c : cases) {
        ASSERT_TRUE(platform::selectUiLanguage(c.code)) << c.code;
        // Delivers the posted language events now, since no event loop is running that would do it
        // before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(production.windowTitle().toStdString(), c.caption) << c.code;
        const std::vector<std::string> shown = {
            production.findChild<QLabel*>()->text().toStdString(),
            static_cast<QPushButton*>(production.Control(QD_ProdDialog::idDetect))->text().toStdString(),
            static_cast<QPushButton*>(production.Control(QD_ProdDialog::idClose))->text().toStdString()};
        EXPECT_EQ(shown, (std::vector<std::string>{c.serial, c.detect, c.close})) << c.code;
        EXPECT_EQ(files.windowTitle().toStdString(), c.fileCaption) << c.code;
        EXPECT_EQ(files.List()->item(0)->text().toStdString(), c.none) << c.code;
        EXPECT_EQ(static_cast<QPushButton*>(files.Control(2))->text().toStdString(), c.cancel) << c.code;
        // The box is answered with "No", so the function must return false; the question it asked
        // is kept in `answer` for the next line. The 3 has to appear inside the translated
        // sentence.
        EXPECT_FALSE(deadpixels::OperatorAgrees(&production, 3));
        EXPECT_EQ(platform::toUtf8(answer.lastText()), c.question) << c.code;
    }
    production.hide();
    files.hide();
}

TEST_F(FrameworkWindows, DeadPixelFileChoiceListsNoneThenFilesOldestFirst)
{
    const fs::path calibration = Level(1) / "Calibration";
    // A folder whose name ends in .dpx, which must not be offered as a file.
    fs::create_directories(calibration / "dir.dpx");
    // Written first although its name sorts after a.dpx, so an alphabetical list would fail the
    // check on the order.
    std::ofstream(calibration / "b.dpx") << "0\n";
    // Keeps the two write times apart; with equal times the order by age would be undecided.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(calibration / "a.dpx") << "0\n";
    std::ofstream(calibration / "other.txt") << "x";
    CQD_DialogSelectDeadPixelsFile dialog;
    dialog.Create();
    QListWidget* list = dialog.List();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("None"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("b.dpx"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("a.dpx"));
    QWidget* ok = dialog.Control(1);
    // Nothing is selected at first, so there is no choice to confirm yet. "None" is a choice too
    // and has to be selected like a file.
    EXPECT_FALSE(ok->isEnabled());
    list->setCurrentRow(2);
    EXPECT_TRUE(ok->isEnabled());
    static_cast<QPushButton*>(ok)->click();
    EXPECT_EQ(dialog.ChosenFile(), QStringLiteral("a.dpx"));

    CQD_DialogSelectDeadPixelsFile none;
    none.Create();
    none.List()->setCurrentRow(0);
    static_cast<QPushButton*>(none.Control(1))->click();
    EXPECT_TRUE(none.ChosenFile().isEmpty()) << "\"None\" gives no file";
}

TEST_F(FrameworkWindows, MessageDetailCollapsesToAFractionAndToggles)
{
    CQD_DialogMsgDetail dialog(nullptr, true);
    // Longer than the field takes: of the 300 characters, 256 are expected to remain.
    dialog.SetMessage(QString(300, QLatin1Char('m')));
    dialog.SetDetail(QStringLiteral("the details"));
    dialog.SetOKEnabled(false);
    dialog.Create();
    dialog.show();
    const QRect full = dialog.FullRect();
    // The collapsed height is cut to a whole number: a full height of 301 gives 120, from 120.4.
    // The same expression is used after the toggling, so the window must come back to exactly this
    // size.
    EXPECT_EQ(dialog.height(), int(full.height() / 2.5));
    auto* ok = static_cast<QPushButton*>(dialog.Control(1));
    EXPECT_EQ(ok->text(), QStringLiteral("&Save"));
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(1066))->text().size(), 256);
    EXPECT_EQ(static_cast<QTextEdit*>(dialog.Control(1074))->toPlainText(), QStringLiteral("the details"));
    EXPECT_FALSE(static_cast<QLabel*>(dialog.Control(CQD_DialogMsgDetail::idIcon))->pixmap().isNull());
    window_shots::save(&dialog, QStringLiteral("message-detail"));
    auto* details = static_cast<QPushButton*>(dialog.Control(1384));
    EXPECT_EQ(details->text(), QStringLiteral("Details >>>"));
    const QPoint corner = dialog.pos();
    details->click();
    EXPECT_EQ(dialog.height(), full.height());
    EXPECT_EQ(details->text(), QStringLiteral("Details <<<"));
    // Three more clicks from the expanded state: collapsed, expanded, collapsed. An error that
    // adds up with each toggle would show in the final height or position.
    details->click();
    details->click();
    details->click();
    EXPECT_FALSE(dialog.Expanded());
    EXPECT_EQ(details->text(), QStringLiteral("Details >>>"));
    EXPECT_EQ(dialog.height(), int(full.height() / 2.5));
    EXPECT_EQ(dialog.pos(), corner);
    dialog.close();
}

TEST_F(FrameworkWindows, CalibrationOutOfDateAnswers)
{
    const QString valid = CQD_DialogCalibrationOutOfDate::Message(false, QStringLiteral("12/05/2027"));
    // The flag chooses between the two sentences about the date; the opening paragraph is the same
    // for both.
    const QString expired = CQD_DialogCalibrationOutOfDate::Message(true, QStringLiteral("12/05/2025"));
    const QString opening = QStringLiteral(
        "Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the "
        "scanner must undergo calibration yearly.");
    EXPECT_TRUE(valid.startsWith(opening));
    EXPECT_TRUE(expired.startsWith(opening));
    EXPECT_TRUE(valid.contains(QStringLiteral("The current calibration of your scanner is valid until 12/05/2027.")));
    EXPECT_TRUE(
        expired.contains(QStringLiteral("Your scanner's calibration has ceased being valid since 12/05/2025.")));
    for (int button : {1, 2}) {
        CQD_DialogCalibrationOutOfDate dialog;
        dialog.SetMessage(valid);
        int result = -1;
        QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; });
        // DoModal does not return until the dialog ends, so the click is queued beforehand and
        // runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(static_cast<QLabel*>(dialog.Control(11025))->text(), valid);
            static_cast<QPushButton*>(dialog.Control(button))->click();
        });
        // Button 1 accepts and button 2 rejects.
        EXPECT_EQ(dialog.DoModal(), button == 1 ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Warning"));
        (void)result;
    }
}

TEST_F(FrameworkWindows, ErrorBoxProgressRunsOverItsDuration)
{
    CQD_DialogError dialog;
    dialog.SetMessage(QStringLiteral("Sensor lost"));
    dialog.SetDuration(500);
    dialog.Create();
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scanner error"));
    EXPECT_EQ(static_cast<QLabel*>(dialog.Control(11017))->text(), QStringLiteral("Sensor lost"));
    // One step for every 10 of the duration: 500 gives 50 steps, and each timer tick moves the bar
    // by one.
    EXPECT_EQ(dialog.Progress()->maximum(), 50);
    EXPECT_EQ(dialog.Progress()->value(), 0);
    // Ten ticks more than the bar has steps: it must stop at 50 and not wrap round or start again.
    for (int i = 0; i < 60; ++i)
        dialog.OnTimer();
    EXPECT_EQ(dialog.Progress()->value(), 50);
    EXPECT_TRUE(dialog.isVisible()) << "the box does not close itself";
    window_shots::save(&dialog, QStringLiteral("scanner-error"));
    dialog.close();
}

// The camera view's frame drawn and read back: each point expected where the display's transform,
// written out here from its definition, and the view's camera put it.
class CameraView : public ::testing::Test, protected CameraViewProbe {
protected:
    void Open(const CameraViewStyle& style) { OpenView(std::make_unique<CQD_DialogViewCamera>(video, style)); }

    VideoParameters video{};
};

TEST_F(CameraView, ImageCoordinatesPutTheLineAtItsPixels)
{
    Open(CameraViewStyle{});
    ASSERT_NE(view->GetGL(), nullptr) << "no GL context for the view";
    // The cast picks the overload for this point type, which a bare null pointer would not settle.
    view->SetPoints(static_cast<const _S_point_lc*>(nullptr), 0, true);
    view->SetSensorWindow(1, 1088, 1, 2048, u"Production", nullptr);
    std::vector<_S_point_lc> line;
    // The points run from (150, 600) to (930, 1575) with different steps in the two directions, so
    // exchanged or mirrored axes would put them at other pixels.
    for (int i = 0; i < 40; ++i)
        line.push_back({float(150 + 20 * i), float(600 + 25 * i)});
    view->SetPoints(line.data(), line.size(), true);
    // Box (line - 15, column - 15) .. (line + 20, column + 20); y mirrored, then turned half a turn
    // about z: a point lands at (centre line - line, column - centre column).
    const CQD_Point c = view->GetViewBox()->GetCentre();
    // The unequal margins of 15 and 20 move the centre by 2.5: the middle of 1 and 1088 is 544.5,
    // and the box centre is 547. In the other direction the centre is 1027.
    EXPECT_DOUBLE_EQ(c.x, (1 - 15 + 1088 + 20) / 2.0);
    EXPECT_DOUBLE_EQ(c.y, (1 - 15 + 2048 + 20) / 2.0);
    std::vector<std::pair<double, double>> expected;
    for (const _S_point_lc& p : line)
        expected.push_back({c.x - p.line, p.column - c.y});
    int checked = 0;
    // Every point that could be checked must be red. EXPECT_EQ takes its arguments by reference,
    // so `checked` is compared with the value CountAt has just written and not with the 0 above.
    EXPECT_EQ(CountAt(expected, 0xFF0000, checked), checked);
    view->SetPoints(static_cast<const _S_point_lc*>(nullptr), 0, true);
    // The counter-check: the same pixels are not red without the points, so the hits above came
    // from the points and not from something else in the picture.
    EXPECT_EQ(CountAt(expected, 0xFF0000, checked), 0) << "no points: only the frame";
}

TEST_F(CameraView, MillimetresPutTheConvertedLineAtItsPixels)
{
    CameraViewStyle style;
    style.redPoints = true; // one colour for every point: the simulator's form
    style.pointSize = 1;
    Open(style);
    ASSERT_NE(view->GetGL(), nullptr) << "no GL context for the view";
    // The identity map keeps the conversion simple, and its single cell covers the same ranges
    // that the view is given as its sensor window.
    auto calibration = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {0, 760, 0, 479});
    calibration->ComputeLaserPlaneCorners(); // as a calibration read from its file has them
    view->SetSensorWindow(0, 760, 0, 479, u"Fictor SIM", calibration.get());
    // Has to follow SetSensorWindow, because the expected places are computed from the centre of
    // the view's box. The axis (180, 0, 1) lies almost along x, so the half turn nearly keeps x
    // and reverses y; then everything is scaled by 1.2.
    const std::vector<std::pair<double, double>> expected = ShowMillimetreLine(*calibration, 1.2);
    int checked = 0;
    EXPECT_EQ(CountAt(expected, 0xFF0000, checked), checked);
}

// The camera view's context menu, opened from the keyboard as a technician may, in every language: its
// entry holds its text and shortcut, and the menu stays on the screen.
TEST_F(CameraView, ContextMenuFitsInEveryLanguage)
{
    // The measurements only mean something at the font resolution the run was asked for, so
    // another one stops the test at once.
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    Open(CameraViewStyle{});
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        bool seen = false;
        std::string faults;
        // Opening the menu starts a loop of its own that blocks this function. The timer keeps
        // firing inside that loop, and there it finds the menu, measures it and ends it.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || seen)
                return;
            // Set before measuring, so that a tick arriving during the report doesn't measure the
            // same menu again.
            seen = true;
            faults = widget_fit::menuReport(menu, menu->pos()); // hidden again: the menu's loop ends
        });
        poll.start(10);
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5));
        // Returns only when the menu is gone again, so `seen` and `faults` are final on the next
        // line. If no menu opened, `seen` is still false and the language is reported.
        QApplication::sendEvent(view.get(), &request);
        EXPECT_TRUE(seen) << code;
        EXPECT_TRUE(faults.empty()) << "[" << code << "]:\n" << faults;
    }));
}

// The framework's small windows as a technician sees them, in every language: every text fits, no control
// leaves its parent or stands over another.
TEST_F(FrameworkWindows, SmallWindowsFitInEveryLanguage)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    app.connected = true;
    auto check = [](QWidget* window, std::string_view code) {
        const std::string faults = widget_fit::report(window);
        EXPECT_TRUE(faults.empty()) << window->metaObject()->className() << " [" << code << "]:\n" << faults;
        window->hide(); // a modeless dialog frees itself when closed: these live on the stack
    };
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        // Production mode shows one more button, so the window is measured in both layouts.
        for (bool production : {false, true}) {
            ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", production));
            CQD_DialogScannerProperties properties(app, nullptr);
            properties.SetProperties(QStringLiteral("Fictor SIM 1200"), QStringLiteral("1234567"),
                                     QStringLiteral("31/12/2026"), QStringLiteral("2.10.3"), QStringLiteral("5.4.1"),
                                     QStringLiteral("3.2"), QStringLiteral("B-1234"), true, false,
                                     QStringLiteral("25.5"));
            properties.Create();
            check(&properties, code);
        }
        // Put back, so that the windows below and the next language don't depend on the last round
        // of the loop above.
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", false));
        CQD_DialogSelectDeadPixelsFile deadPixels;
        deadPixels.Create();
        check(&deadPixels, code);
        // The two modes are measured separately, as save mode puts another text on the OK button.
        for (bool saveMode : {true, false}) {
            CQD_DialogMsgDetail detail(nullptr, saveMode);
            detail.SetMessage(QStringLiteral("The scanner did not answer."));
            detail.SetDetail(QStringLiteral("the details"));
            detail.Create();
            check(&detail, code);
            // The details part only comes into view when expanded, so the same window is measured
            // a second time at its full height.
            static_cast<QPushButton*>(detail.Control(1384))->click(); // expanded
            check(&detail, code);
        }
        // The two sentences differ in length in each language, so both have to fit the same label.
        for (bool expired : {false, true}) {
            CQD_DialogCalibrationOutOfDate outOfDate;
            outOfDate.SetMessage(CQD_DialogCalibrationOutOfDate::Message(expired, QStringLiteral("12/05/2027")));
            check(&outOfDate, code);
        }
        CQD_DialogError error;
        error.SetMessage(QStringLiteral("Sensor lost"));
        error.SetDuration(500);
        error.Create();
        check(&error, code);
        QD_ProdDialog production(app, nullptr);
        production.Create();
        check(&production, code);
    }));
}

} // namespace
