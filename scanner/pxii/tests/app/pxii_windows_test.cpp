// The PellixII windows on the simulated unit: the production test on the 1,280 x 1,024 imager and the properties window.
#include "scanner/pxii/tests/app/pxii_app_rig.h"

#include "framework/config/hardware_path.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/pxii/pxii_windows.h"
#include "framework/config/config_settings.h"
#include "testing/widget_fit.h"
#include "testing/plugin_language.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace pxii::test;

// Binary mode keeps the line ends as they were written. A file that cannot be opened gives an
// empty string, so a check that some text is absent needs another beside it that finds text.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the application with its hardware path in a temporary folder of its own, so the reports,
// images and dead pixel files the windows write can be checked and then removed.
class PellixWindows : public PellixApp {
protected:
    void SetUp() override
    {
        // The process number keeps two test runs at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("pxii-windows-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // Set before the base fixture starts the application, which then finds its paths already
        // in the temporary folder.
        ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8((folder / "data").string()))));
        PellixApp::SetUp();
        ASSERT_EQ(app.BeginSensor(), 1);
    }
    void TearDown() override
    {
        // The application goes first, so its folder is still there while it closes.
        PellixApp::TearDown();
        fs::remove_all(folder);
    }
    fs::path Level(int level) const { return platform::nativePath(QD_GetHardwarePath(level)); }
    // Every raw strip the unit gives: 320 columns of 1,024 rows, lit where `lit` says.
    void RawStrip(const std::vector<std::pair<int, int>>& lit)
    {
        // The strip is stored row by row, one byte a pixel: column 100 of row 50 is byte 50 * 320
        // + 100 = 16,100. An image is four strips wide and each gets these same bytes, so one lit
        // pixel appears four times, 320 columns apart.
        briselsim::Bytes strip(320 * 1024, 0);
        for (const auto& [column, row] : lit)
            strip[size_t(row) * 320 + size_t(column)] = 70;
        unit.raw[0] = strip;
        // Flags the strip as ready without touching the register's other bits.
        unit.ecu[briselsim::kEcuRawReady] |= 2;
    }
    // The sensor's list without its unused tail. It stops at the first 0 (the list's end) or -1
    // (erased memory), since both can follow the last pixel.
    std::vector<int32_t> SensorList()
    {
        std::array<int32_t, 512> list{};
        EXPECT_TRUE(app.Ecu()->ReadDeadPixelList(list));
        std::vector<int32_t> used;
        for (int32_t e : list) {
            if (e == 0 || e == -1)
                break;
            used.push_back(e);
        }
        return used;
    }
    // Runs the whole test from the dialog. The click on the detect button returns when the test is
    // over, so callers can check files and registers straight after it. A message box answer must
    // already be in place, because the question comes up during the click.
    void RunTest(QD_ProdDialog& dialog, const QString& serial)
    {
        // No pause between grabs, and the report's path is only kept instead of being opened in a
        // viewer.
        dialog.SetGrabPause(0);
        dialog.SetReportOpener([this](const std::u16string& path) { opened = path; });
        dialog.Create();
        static_cast<QLineEdit*>(dialog.Control(QD_ProdDialog::idSerial))->setText(serial);
        static_cast<QPushButton*>(dialog.Control(QD_ProdDialog::idDetect))->click();
    }

    fs::path folder;
    std::u16string opened;
};

} // namespace

TEST_F(PellixWindows, ProductionTestTakesDarkImagesStoresTheListOnYesAndRestoresTheFilter)
{
    // A list that the answer Yes must replace: one pixel before the test, seven after it.
    const int32_t oldColumn[] = {7}, oldLine[] = {8};
    ASSERT_TRUE(app.Ecu()->StoreDeadPixels(1, oldColumn, oldLine));
    // Filter, laser and threshold get values the test run has to change or could disturb, so that
    // finding 2, 3 and 44 afterwards shows they were put back.
    app.Ecu()->SetHardwareFilter(2);
    app.Ecu()->SetLaserPower(3, true);
    app.Ecu()->SetThresholds(44);
    // Every strip lights its column 100 of row 50 (columns 100, 420, 740 and 1,060 of the image), its
    // column 0 of row 1 (a border row) and its column 2 of row 600 (a border column in the first strip only).
    RawStrip({{100, 50}, {0, 1}, {2, 600}});
    std::vector<uint8_t> lasers;
    int grabsWithCorrection = 0;
    // Looks at the unit at the moment of each launch, since the settings are restored by the time
    // the dialog returns. A loaded list whose first entry is not 0 means that the correction is
    // active.
    unit.onTrigger = [&](briselsim::BriselUnit& u, uint8_t, uint8_t, uint8_t) {
        lasers.push_back(u.head[1][40]);
        grabsWithCorrection += !u.loadedDeadPixels[1].empty() && u.loadedDeadPixels[1][0] != 0;
    };
    platform::ScopedMessageBoxAnswer answer(platform::IDYES);
    QD_ProdDialog dialog(app, nullptr, PellixProductionTest(app.Calibration()));
    RunTest(dialog, QStringLiteral("77"));

    ASSERT_EQ(lasers.size(), 100u) << "25 images of four strips";
    for (uint8_t laser : lasers)
        EXPECT_EQ(laser, 0) << "dark images: laser index 6";
    EXPECT_EQ(grabsWithCorrection, 0) << "the sensor's correction is off for the grabs";
    // The folder and file names are made of the model name and the serial number typed into the
    // dialog.
    const fs::path test = Level(2) / "PellixII P2-120-77";
    EXPECT_TRUE(fs::exists(test / "PellixII P2-120-77 PLmax LUT30 TI125 1.bmp"));
    EXPECT_TRUE(fs::exists(test / "PellixII P2-120-77 PLmax LUT30 TI2000 5.bmp"));
    // An 8-bit BMP: 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes
    // make 1,078, followed by one byte for each of the 1,280 x 1,024 pixels.
    EXPECT_EQ(fs::file_size(test / "PellixII P2-120-77 PLmax LUT30 TI500 3.bmp"), 1078u + 1280u * 1024u);
    const std::string report = ReadText(test / "Rapport.txt");
    // The surrounding characters make the match exact: " y=1 :" does not match y=10, and "en x=2
    // y=" does not match x=322.
    for (const char* border : {" y=1 :", "en x=2 y="})
        EXPECT_EQ(report.find(border), std::string::npos) << border; // row 1 and column 2 are never looked at
    // Column 2 of the second strip is image column 320 + 2 = 322, which is no border, so it is
    // reported.
    EXPECT_NE(report.find("en x=322 y=600 :"), std::string::npos);
    EXPECT_NE(report.find("Le point 100 50 est mort (suspect 25 fois)\n"), std::string::npos);
    EXPECT_NE(report.find("Le point 322 600 est mort (suspect 25 fois)\n"), std::string::npos);
    // The first line is the number of pixels, then one column and line pair each. Row 50 gives
    // four and row 600 three, seven in all. The report counts from 0 and this file from 1, so 100
    // 50 there is 101 51 here.
    EXPECT_EQ(ReadText(Level(1) / "Calibration" / "PellixII P2-120-77.dpx"),
              "7\n101 51\n421 51\n741 51\n1061 51\n323 601\n643 601\n963 601\n")
        << "counted from 1; the first strip's column 2 is on the border";
    // Yes: the new list is in the sensor, loaded.
    EXPECT_EQ(SensorList().size(), 7u);
    EXPECT_EQ(app.Ecu()->GetLaserPowerIndex(), 3);
    EXPECT_EQ(app.Ecu()->GetThreshold(), 44);
    EXPECT_EQ(app.Ecu()->HardwareFilter(), 2) << "the filter of before the test";
    dialog.close();
}

TEST_F(PellixWindows, ProductionTestAnsweredNoPutsTheSensorsListBack)
{
    const int32_t oldColumn[] = {7, 9}, oldLine[] = {8, 10};
    ASSERT_TRUE(app.Ecu()->StoreDeadPixels(2, oldColumn, oldLine));
    // Read back through the device layer, so both sides of the later comparison are in the
    // sensor's own packing.
    const std::vector<int32_t> before = SensorList();
    RawStrip({{100, 50}});
    platform::ScopedMessageBoxAnswer answer(platform::IDNO);
    QD_ProdDialog dialog(app, nullptr, PellixProductionTest(app.Calibration()));
    RunTest(dialog, QStringLiteral("78"));
    // One lit pixel in each of the four strips makes four dead pixels in the question.
    EXPECT_EQ(platform::toUtf8(answer.lastText()), "Do you agree with the conclusions (4 dead pixels)?");
    EXPECT_EQ(SensorList(), before);
    EXPECT_TRUE(fs::exists(Level(1) / "Calibration" / "PellixII P2-120-78.dpx")) << "the file stays written";
    dialog.close();
}

// The video set-up (plain and production) and the properties window in every language.
TEST_F(PellixWindows, WindowsFitInEveryLanguage)
{
    // Text widths depend on the font resolution, so the fit means nothing unless the resolution
    // asked for is in force.
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    // An ASSERT that fails in this lambda leaves only the lambda, not the test.
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        for (bool production : {false, true}) {
            // Set before the window is opened, so that the dialog is built for the mode being
            // measured.
            ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", production));
            void* shown = nullptr;
            ASSERT_TRUE(app.VideoSetup(1, 0, &shown, nullptr, nullptr, nullptr));
            QWidget* dialog = static_cast<QWidget*>(shown);
            ASSERT_NE(dialog, nullptr);
            const std::string faults = widget_fit::report(dialog);
            EXPECT_TRUE(faults.empty()) << "video set-up [" << code << "] production " << production << ":\n" << faults;
            app.CloseVideoSetup();
            platform::pumpMessagesFor(20);
        }
        // Puts the setting back, so neither the properties window nor a later test runs in
        // production mode.
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", false));
        // Must exist before PropertiesWindow, which does not return while its modal dialog is
        // open. Checking seen as well matters because faults would also be empty if no window had
        // come up.
        widget_fit::NextModal properties;
        app.PropertiesWindow(&host);
        EXPECT_TRUE(properties.seen);
        EXPECT_TRUE(properties.faults.empty()) << "properties [" << code << "]:\n" << properties.faults;
    }));
}

TEST_F(PellixWindows, PropertiesShowTheUnitAndKeepTheFlagsOnlyAfterOK)
{
    // Starts from off, so the single click on the check box has to end as on.
    ASSERT_TRUE(QD_SetSensorConfigBlueLed(false));
    const int ids[] = {CPellixPropertiesDialog::idModel, CPellixPropertiesDialog::idEcuFirmware,
                       CPellixPropertiesDialog::idApi, CPellixPropertiesDialog::idBoard,
                       CPellixPropertiesDialog::idTemperature};
    QString texts[5];
    QString title;
    // PropertiesWindow blocks in its modal loop, and this timer fires inside that loop. The lambda
    // can hold the locals by reference because it runs before the call returns.
    QTimer::singleShot(50, [&] {
        auto* dialog = dynamic_cast<CPellixPropertiesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // The texts are copied out before OK is pressed, while the dialog and its controls still
        // exist.
        for (int i = 0; i < 5; ++i)
            texts[i] = static_cast<QLineEdit*>(dialog->Control(ids[i]))->text();
        static_cast<QCheckBox*>(dialog->Control(CQD_DialogScannerProperties::idLed))->click();
        static_cast<QPushButton*>(dialog->Control(CQD_DialogScannerProperties::idOK))->click();
    });
    app.PropertiesWindow(&host);
    EXPECT_EQ(title, QStringLiteral("PellixII properties"));
    EXPECT_EQ(texts[0], QStringLiteral("PellixII P2-120"));
    EXPECT_EQ(texts[1], QStringLiteral("1.4")) << "the control unit's software version read at connection";
    EXPECT_EQ(texts[2], QStringLiteral("0.2"));
    EXPECT_EQ(texts[3], QStringLiteral("3"));
    EXPECT_TRUE(QD_GetSensorConfigBlueLed()) << "stored after OK";
}

// The window's own title and the framework's OK button in the language the setting names.
TEST_F(PellixWindows, PropertiesFollowTheLanguageSetting)
{
    // Brings English back when the test is left, also through a failed assertion, so later tests
    // do not inherit another language.
    testing_language::EnglishAtExit english;
    // The LED text is checked in both languages against the framework's own translation. A null
    // led leaves out the second check against a literal text.
    const struct {
        const char16_t* code;
        const char* title;
        const char* led;
    } cases[] = {{u"DE", "PellixII-Eigenschaften", "LED einschalten"}, {u"JP", "PellixII のプロパティ", nullptr}};
    for (const auto& c : cases) {
        testing_language::SwitchPluginLanguage(app, c.code);
        QString title, led;
        QTimer::singleShot(50, [&] {
            auto* dialog = dynamic_cast<CPellixPropertiesDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            led = static_cast<QCheckBox*>(dialog->Control(CQD_DialogScannerProperties::idLed))->text();
            // Ends the modal loop without OK; this test only reads texts.
            dialog->reject();
        });
        app.PropertiesWindow(&host);
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(led, testing_language::FrameworkText("Switch the LED on"));
        if (c.led) {
            EXPECT_EQ(led.toStdString(), c.led);
        }
    }
}
