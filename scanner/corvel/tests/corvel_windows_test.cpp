// QDCorvel's windows on the simulated head, as the operator drives them: properties, production test, video set-up, camera view.
#include "scanner/corvel/corvel_app.h"
#include "scanner/corvel/corvel_video_setup.h"
#include "scanner/corvel/corvel_windows.h"

#include "framework/calibration/calibration.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/setting_access.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/qt/message_window.h"
#include "platform/text.h"
#include "platform/udp_socket.h"
#include "devices/corvel/include/api_corvel.h"
#include "framework/geometry/qd_box.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/tests/camera_view_probe.h"
#include "testing/corvel_sim/corvel_sim.h"
#include "testing/plugin_language.h"
#include "testing/simulated_setup/simulated_setup_suite.h"
#include "testing/udp_device_sim/free_udp_port.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "Cbc.cal" is a Corvel Blue CBC70 (type 13) with a default LUT threshold of 30.
class WindowsCorvelApp : public CQDCorvelApp {
protected:
    // Replaces the reading of a calibration by name: the one known name gets a calibration built
    // in memory, every other name gets false with the caller's object untouched. SetUp therefore
    // has to make this name the current sensor before it installs the app.
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override
    {
        if (name != u"Cbc.cal")
            return false;
        auto made = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {0, 760, 0, 479},
                                                     u"Corvel Blue CBC70");
        // The fields below are set on the caller's object after the copy, so whatever the
        // generated calibration carries cannot replace them.
        calibration.Copy(*made);
        // 13 is the type that CorvelModelCode turns into "CBC70", the prefix of the folders,
        // images and .dpx files the production tests look for.
        calibration.m_ModelNumber = 13;
        calibration.m_SerialNumber = u"CB-77";
        calibration.m_VideoDefaults.AutomaticVideoSetupExposure = 120;
        calibration.m_VideoDefaults.DefaultLaserPower = 2;
        // The production test has to grab at this threshold. It shows up as "LUT30" in the image
        // names and differs from the 44 that the test gives the head beforehand.
        calibration.m_VideoDefaults.DefaultLUTThreshold = 30;
        calibration.m_VideoDefaults.StripeWidth = 0.4;
        // A wide exposure tolerance: every point of the simulated line passes.
        calibration.m_VideoDefaults.DefaultMINExposureTolerance = 12;
        calibration.m_VideoDefaults.DefaultMAXExposureTolerance = 12;
        return true;
    }
};

// Binary mode keeps every byte, so line ends can be compared and counted exactly. A file that
// cannot be opened gives an empty string, and the failure then appears where the content is
// compared.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the plug-in's app against a simulated head over local UDP. SetUp takes it as far as a
// working sensor and TearDown undoes that in reverse, so a test starts with the head connected and
// no window open.
class CorvelWindows : public simulated::SimulatedSetupSuite {
protected:
    void SetUp() override
    {
        // The process number keeps test processes that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("corvel-windows-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8((folder / "data").string()))));
        // The same two ports go to the simulated head and, through the environment, to the app.
        // Both sides must agree on them before the sensor is begun.
        const uint16_t strip = devicesim::freeUdpPort(), frame = devicesim::freeUdpPort();
        head.setDataPorts(strip, frame);
        setenv("QUENDA_CORVEL_ADDRESS", "127.0.0.1", 1);
        setenv("QUENDA_CORVEL_DEVICE_PORT", std::to_string(head.commandPort()).c_str(), 1);
        setenv("QUENDA_CORVEL_STRIP_PORT", std::to_string(strip).c_str(), 1);
        setenv("QUENDA_CORVEL_FRAME_PORT", std::to_string(frame).c_str(), 1);
        setenv("QUENDA_CORVEL_LOCAL_PORT", "0", 1);
        ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Cbc.cal")));
        // Tests start outside production mode. One that needs it switches the setting on itself
        // and puts it back, because the setting is read when a window is made.
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", false));
        ASSERT_TRUE(app.Install(&host));
        ASSERT_EQ(app.BeginSensor(), 1);
        app.SetSensorState(true);
    }
    // Windows go first, while the sensor they use still exists; the pumped messages let the close
    // finish before acquisition, sensor and plug-in end. EndSensor can be a second call here,
    // since the temperature test has already ended the sensor itself. GoogleTest also runs this
    // after a SetUp that stopped at a failed ASSERT.
    void TearDown() override
    {
        app.CloseVideoSetup();
        platform::pumpMessagesFor(20);
        app.EndAcquisition(nullptr);
        app.EndSensor();
        app.Uninstall(true);
        fs::remove_all(folder);
    }
    // Opens the video set-up through the app's own entry point and returns it as its real class,
    // or null with a recorded failure, so callers assert on the result. The app closes the window
    // through CloseVideoSetup; callers must not delete it.
    CCorvelVideoSetupDialog* OpenVideoSetup()
    {
        void* window = nullptr;
        EXPECT_TRUE(app.VideoSetup(1, 1, &window, nullptr, nullptr, nullptr));
        // A dynamic_cast cannot start from void*, so the pointer first becomes the QWidget* it is
        // handed over as and is then checked for the dialog's class.
        auto* dialog = dynamic_cast<CCorvelVideoSetupDialog*>(static_cast<QWidget*>(window));
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // The integration times the head was sent (command 0x62).
    size_t IntegrationCommands() const
    {
        size_t n = 0;
        // Each comparison adds 0 or 1: a command counts when it is six bytes long and its second
        // byte is the integration code. The count runs from the last clearCommands.
        for (const auto& c : head.commands())
            n += c.size() == 6 && c[1] == 0x62;
        return n;
    }
    // Level 1 holds the Calibration folder with the .dpx lists, level 2 the folder of each
    // production test.
    fs::path Level(int level) const { return platform::nativePath(QD_GetHardwarePath(level)); }

    // The production test on its dialog, as the operator runs it with this serial number.
    void RunTest(QD_ProdDialog& dialog, const QString& serial)
    {
        // Without the pause between grabs the ten images of a run take no extra waiting time.
        dialog.SetGrabPause(0);
        // The report is not opened on the screen: its path lands in `opened`, where the test
        // compares it with the file it expects.
        dialog.SetReportOpener([this](const std::u16string& path) { opened = path; });
        dialog.Create();
        static_cast<QLineEdit*>(dialog.Control(QD_ProdDialog::idSerial))->setText(serial);
        auto* detect = static_cast<QPushButton*>(dialog.Control(QD_ProdDialog::idDetect));
        // The serial number is typed in before this check. A failed ASSERT leaves only this
        // helper, so the calling test still goes on to its own checks.
        ASSERT_TRUE(detect->isEnabled());
        // click() calls the handler directly, so the whole run, its questions included, happens
        // inside this call. Message box answers must be in place before RunTest, and the files can
        // be read as soon as it returns.
        detect->click();
    }
    // The dead pixels the head's flash holds, as (column, row).
    std::vector<std::pair<int, int>> FlashDeadPixels() const
    {
        // An entry packs the column in the low 16 bits and the row in the high 16: 0x00320064 is
        // column 100, row 50.
        std::vector<std::pair<int, int>> pixels;
        for (uint32_t e : head.flashDeadPixels())
            pixels.emplace_back(int(e & 0xFFFF), int(e >> 16));
        return pixels;
    }

    fs::path folder;
    // Declared before the app, so it is destroyed after it: the head is there for as long as the
    // app may talk to it. The host widget, parent of the app's windows, outlives the app in the
    // same way.
    corvelsim::CorvelSim head;
    QWidget host;
    WindowsCorvelApp app;
    std::u16string opened;
};

} // namespace

TEST_F(CorvelWindows, ProductionTestFindsTheLitPixelsOfTheImagerAndStoresThemAfterYes)
{
    // The head's integration code at the third image (index 6): pixel (300, 200) lights from there on.
    ASSERT_EQ(app.Ecu()->SetIntegrationTimeIndex(6), 0);
    // Kept as the limit for the pixel function below, which sees the head's code and not the
    // index.
    const uint16_t tiAtSix = head.state().ti;
    ASSERT_EQ(app.Ecu()->SetIntegrationTimeIndex(4), 0);
    // Index 4 exposes longer than index 6. With the larger code for the longer time, "index 6 or
    // later" becomes "code not above tiAtSix" in the pixel function.
    ASSERT_GT(head.state().ti, tiAtSix) << "longer integration times have larger codes";
    app.Ecu()->SetLaserPower(6);
    const uint8_t fullPower = head.state().laserPower;
    // Power 3, index 4 and threshold 44 are the operator's settings that must be back at the end.
    // Power and threshold differ from what the production test grabs with, so a missing change or
    // a missing restore is noticed.
    app.Ecu()->SetLaserPower(3);
    ASSERT_NE(head.state().laserPower, fullPower);
    app.Ecu()->SetThresholds(44);
    // An old entry at (5, 6) is put in the flash, so the final comparison also proves that the new
    // list replaces the old one. The temporary vectors live until the end of this statement, long
    // enough for the call to read them.
    app.Ecu()->WriteDeadPixels(1, std::vector<int32_t>{5}.data(), std::vector<int32_t>{6}.data());
    ASSERT_EQ(FlashDeadPixels().size(), 1u);

    std::atomic<int> grabs{0}, otherSettings{0};
    head.setRawPixels([&](uint32_t row, uint32_t column, const corvelsim::HeadState& s) -> uint8_t {
        // Taken at full laser power and the calibration's threshold.
        grabs += row == 0 && column == 0;
        // The threshold the head grabs with is the low byte. This runs for each pixel, so one
        // image with wrong settings adds many counts; only zero is acceptable.
        otherSettings += s.laserPower != fullPower || (s.thresholds & 0xFF) != 30;
        if (row == 50 && column == 100)
            return 90;
        // Dark in the first two images and lit in the last three, which gives the "suspect 3 fois"
        // of the conclusions, against 5 for the pixel that is lit in each of them.
        if (row == 200 && column == 300)
            return s.ti <= tiAtSix ? 40 : 0;
        // The border is never looked at: columns 0..8, 750, 751 and rows 0, 1, 478, 479.
        if (column == 8 || column == 750 || column == 751 || row == 1 || row == 478 || row == 0 || row == 479)
            return 255;
        return 0;
    });

    // Must exist before the run, because the question about the conclusions is asked while the
    // button click is still being handled.
    platform::ScopedMessageBoxAnswer answer(platform::IDYES);
    QD_ProdDialog dialog(app, nullptr, CorvelProductionTest(app.Calibration()));
    RunTest(dialog, QStringLiteral("1234"));

    EXPECT_EQ(grabs.load(), 10) << "two grabs at each of the five integration times";
    EXPECT_EQ(otherSettings.load(), 0);
    const fs::path test = Level(2) / "CBC70-1234";
    // The labels are the denominators of the exposure times, 1/125 s to 1/2000 s, in the order of
    // the five images.
    for (const char* label : {"125", "250", "500", "1000", "2000"})
        EXPECT_TRUE(fs::exists(test / (std::string("CBC70-1234 PLmax LUT30 TI") + label + ".bmp"))) << label;
    // An 8-bit BMP: 14 bytes of file header, 40 of image header and 256 palette entries of 4 bytes
    // make 1078. Rows of 752 bytes are already a multiple of 4, so they need no padding.
    EXPECT_EQ(fs::file_size(test / "CBC70-1234 PLmax LUT30 TI125.bmp"), 1078u + 752u * 480u);
    const std::string report = ReadText(test / "Rapport.txt");
    EXPECT_EQ(platform::nativePath(opened), (test / "Rapport.txt").string());
    EXPECT_NE(report.find("Pixel suspect d\u00e9tect\u00e9 en x=100 y=50 : valeur = 90, moyenne du bloc = 0\n"),
              std::string::npos);
    // The trailing space ends the short numbers: without it "y=1 " would also match y=10 or y=100.
    // The three-digit ones need none, as no longer coordinate exists on this imager.
    for (const char* border : {"x=8 ", "x=750", "x=751", "y=0 ", "y=1 ", "y=478", "y=479"})
        EXPECT_EQ(report.find(border), std::string::npos) << border;
    // The count is per integration time, not per grab: ten images were taken, yet a pixel that is
    // lit throughout is suspect five times.
    const std::string conclusions = "\n--- Conclusions ---\nLe point 100 50 est mort (suspect 5 fois)\n"
                                    "Le point 300 200 est mort (suspect 3 fois)\n";
    // Needed before the subtraction: with a shorter report the unsigned difference would wrap and
    // substr would throw instead of failing the check.
    ASSERT_GE(report.size(), conclusions.size());
    EXPECT_EQ(report.substr(report.size() - conclusions.size()), conclusions);
    // The list file starts with the number of pixels, followed by one "column row" line for each.
    EXPECT_EQ(ReadText(Level(1) / "Calibration" / "CBC70-1234.dpx"), "2\n100 50\n300 200\n");
    EXPECT_EQ(platform::toUtf8(answer.lastText()), "Do you agree with the conclusions (2 dead pixels)?");
    EXPECT_EQ(FlashDeadPixels(), (std::vector<std::pair<int, int>>{{100, 50}, {300, 200}}));

    // The head's settings come back.
    EXPECT_EQ(app.Ecu()->GetLaserPowerIndex(), 3);
    EXPECT_EQ(app.Ecu()->GetIntegrationTimeIndex(), 4);
    // The device layer's value and the head's own register are compared separately, so a restore
    // that reached only one of them fails.
    EXPECT_EQ(app.Ecu()->GetThreshold(), 44);
    EXPECT_EQ(head.state().thresholds & 0xFF, 44);
    dialog.close();
}

TEST_F(CorvelWindows, ProductionTestWithManySuspectsKeepsTheFirstOnesAndNoLeavesTheHeadWithoutAList)
{
    // 600 lit pixels: rows 10..15, columns 20..119.
    head.setRawPixels([](uint32_t row, uint32_t column, const corvelsim::HeadState&) -> uint8_t {
        // Six rows of 100 columns, lit at any setting of the head, so that the list overflows both
        // the file's limit of 512 and the head's table.
        return row >= 10 && row < 16 && column >= 20 && column < 120 ? 200 : 0;
    });
    app.Ecu()->WriteDeadPixels(1, std::vector<int32_t>{5}.data(), std::vector<int32_t>{6}.data());
    {
        // The braces end the automatic Yes and the first dialog before the second run installs its
        // own answers.
        platform::ScopedMessageBoxAnswer answer(platform::IDYES);
        QD_ProdDialog dialog(app, nullptr, CorvelProductionTest(app.Calibration()));
        RunTest(dialog, QStringLiteral("9"));
        const std::string report = ReadText(Level(2) / "CBC70-9" / "Rapport.txt");
        size_t dead = 0;
        for (size_t at = report.find("est mort"); at != std::string::npos; at = report.find("est mort", at + 1))
            ++dead;
        EXPECT_EQ(dead, 600u) << "the report names every one";
        const std::string dpx = ReadText(Level(1) / "Calibration" / "CBC70-9.dpx");
        EXPECT_EQ(dpx.substr(0, 4), "512\n");
        // 512 pixel lines plus the line with the count.
        EXPECT_EQ(std::count(dpx.begin(), dpx.end(), '\n'), 513);
        // Rows 10 to 14 give the first 500 pixels, so the 512th is the twelfth of row 15: column
        // 20 + 11 = 31. Column 32 is the first one left out.
        EXPECT_NE(dpx.find("\n119 14\n"), std::string::npos) << "row order: the 512th is (31, 15)";
        EXPECT_NE(dpx.find("\n31 15\n"), std::string::npos);
        EXPECT_EQ(dpx.find("\n32 15\n"), std::string::npos);
        EXPECT_EQ(platform::toUtf8(answer.lastText()), "Do you agree with the conclusions (512 dead pixels)?");
        // The head's table holds 511 pixels and its end entry.
        const auto stored = FlashDeadPixels();
        // One pixel fewer than in the file, because the end entry takes a place in the table: the
        // last one stored is the 511th, (30, 15).
        ASSERT_EQ(stored.size(), 511u);
        EXPECT_EQ(stored.front(), std::make_pair(20, 10));
        EXPECT_EQ(stored.back(), std::make_pair(30, 15));
    }

    // Again with the folder in place (deleted through the file system after Yes), then No to the conclusions.
    std::ofstream(Level(2) / "CBC70-9" / "old.txt") << "old";
    int asked = 0;
    // The two questions need different answers, so the handler decides by the text: Yes to
    // replacing the existing folder, No to anything else.
    platform::MessageBoxHandler previous = platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        ++asked;
        return r.text.find(u"already exists") != std::u16string::npos ? platform::IDYES : platform::IDNO;
    });
    QD_ProdDialog dialog(app, nullptr, CorvelProductionTest(app.Calibration()));
    RunTest(dialog, QStringLiteral("9"));
    // Put back at once, since the handler refers to the local counter. A failed ASSERT inside
    // RunTest returns only from there, so this line is still reached.
    platform::setMessageBoxHandler(previous);
    // One question about the folder and one about the conclusions.
    EXPECT_EQ(asked, 2);
    // The extra file vanishes only if the folder was really removed; writing over the earlier
    // results would have left it there.
    EXPECT_FALSE(fs::exists(Level(2) / "CBC70-9" / "old.txt"));
    EXPECT_TRUE(fs::exists(Level(2) / "CBC70-9" / "Rapport.txt"));
    // The first run wrote this list outside the deleted folder, so it is there whatever the second
    // run does; No does not take it away.
    EXPECT_TRUE(fs::exists(Level(1) / "Calibration" / "CBC70-9.dpx"));
    // The first run left 511 pixels in the flash, so an empty list means that this run cleared it
    // and wrote nothing back after the No.
    EXPECT_TRUE(FlashDeadPixels().empty()) << "emptied for the grabs and left so";
    dialog.close();
}

// Needs neither head nor app: the names and settings are worked out from the calibration's numbers
// alone, so this is a plain TEST without the fixture.
TEST(CorvelWindowNames, ModelCodesAndProductionSettingsFollowTheCalibration)
{
    const struct {
        int32_t type;
        const char16_t* code;
        const char16_t* name;
    } cases[] = {{9, u"CVL120", u"Corvel Lite CVL120"},
                 {12, u"CB120", u"Corvel Blue CB120"},
                 {13, u"CBC70", u"Corvel Blue CBC70"},
                 {6, u"CV120", u"Corvel CV120"},
                 {0, u"CV120", u"Corvel CV120"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CorvelModelCode(c.type), c.code) << c.type;
        EXPECT_EQ(CorvelModelName(c.type), c.name) << c.type;
    }
    CQD_Calibration calibration;
    calibration.m_ModelNumber = 12;
    calibration.m_VideoDefaults.DefaultLUTThreshold = 30;
    const ProductionTestSettings s = CorvelProductionTest(calibration);
    EXPECT_EQ(s.model, u"CB120");
    EXPECT_TRUE(s.clearSensorList);
    EXPECT_EQ(s.imager.width, 752);
    EXPECT_EQ(s.imager.height, 480);
    // Inspection starts at column 9, which is why the lit column 8 stays out of the report in the
    // production test.
    EXPECT_EQ(s.imager.firstColumn, 9);
    EXPECT_EQ(s.threshold, 30);
}

TEST_F(CorvelWindows, PropertiesShowTheHeadAndKeepTheFlagsOnlyAfterOK)
{
    // Both flags start from a known state, so that the first click on the LED box means "on".
    ASSERT_TRUE(QD_SetSensorConfigBlueLed(false));
    ASSERT_TRUE(QD_SetSensorConfigContinuousModeAvailable(false));
    QString texts[7];
    uint8_t ledWhileOpen = 0;
    const int ids[7] = {CCorvelPropertiesDialog::idModel,    CCorvelPropertiesDialog::idSerial,
                        CCorvelPropertiesDialog::idDate,     CCorvelPropertiesDialog::idFpga,
                        CCorvelPropertiesDialog::idFirmware, CCorvelPropertiesDialog::idApi,
                        CCorvelPropertiesDialog::idTemperature};
    // Starts as true so that the check for a hidden button fails if the timer function never gets
    // to read it.
    bool productionShown = true;
    // The modal dialog answers itself: reads its texts, ticks the LED box (the head follows at once), then OK.
    QTimer::singleShot(50, [&] {
        auto* dialog = dynamic_cast<CCorvelPropertiesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < 7; ++i)
            texts[i] = static_cast<QLineEdit*>(dialog->Control(ids[i]))->text();
        productionShown = dialog->Control(CQD_DialogScannerProperties::idProduction)->isVisible();
        static_cast<QCheckBox*>(dialog->Control(CQD_DialogScannerProperties::idLed))->click();
        // Read before OK is pressed: at this moment the head has already changed while the stored
        // flag has not yet been written.
        ledWhileOpen = head.state().led;
        static_cast<QPushButton*>(dialog->Control(CQD_DialogScannerProperties::idOK))->click();
    });
    // Blocks until the dialog closes, so the timer has to be armed before it. The timer function
    // then runs in the dialog's own event loop.
    app.PropertiesWindow(&host);
    EXPECT_EQ(texts[0], QStringLiteral("Corvel Blue CBC70"));
    EXPECT_EQ(texts[1], QStringLiteral("CB-77"));
    EXPECT_EQ(texts[2], QStringLiteral("01/02/2020"));
    // The head's version bytes 0x0A (FPGA) and 0x13 (firmware), five bits major and three minor; the
    // device library's own 1.3.
    EXPECT_EQ(texts[3], QStringLiteral("1.2"));
    // 0x13 is 00010 011 in binary, hence 2.3; in the same way 0x0A is 00001 010, hence 1.2.
    EXPECT_EQ(texts[4], QStringLiteral("2.3"));
    EXPECT_EQ(texts[5], QStringLiteral("1.3"));
    EXPECT_EQ(texts[6], QStringLiteral("30.0\u00b0C"));
    EXPECT_FALSE(productionShown) << "outside production mode";
    EXPECT_EQ(ledWhileOpen, 1);
    EXPECT_TRUE(QD_GetSensorConfigBlueLed()) << "stored after OK";
    EXPECT_EQ(head.state().led, 1);

    // Closed without OK: the stored flag stays and the LED returns to it.
    QTimer::singleShot(50, [&] {
        auto* dialog = dynamic_cast<CCorvelPropertiesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The dialog opens with the box ticked from the stored flag, so this click switches the
        // LED off; leaving by reject() must then switch it on again.
        static_cast<QCheckBox*>(dialog->Control(CQD_DialogScannerProperties::idLed))->click();
        ledWhileOpen = head.state().led;
        dialog->reject();
    });
    app.PropertiesWindow(&host);
    EXPECT_EQ(ledWhileOpen, 0);
    EXPECT_TRUE(QD_GetSensorConfigBlueLed());
    EXPECT_EQ(head.state().led, 1);
}

// After the host changes the `Language` setting, the plug-in's thread language follows it and the properties
// dialog opens in it: its own title (French word for word), the labels it adds, the framework's button.
TEST_F(CorvelWindows, PropertiesFollowTheLanguageSettingAfterTheLanguageChange)
{
    testing_language::EnglishAtExit english;
    // The shift binds tighter than the or, so each language value is the primary language with
    // sublanguage 1 above its ten bits, as in a Windows language identifier. A null LED text means
    // that it is not compared for that language.
    const struct {
        const char16_t* code;
        uint16_t language;
        const char* title;
        const char* fpga;
        const char* led;
    } cases[] = {
        {u"DE", kLanguageGerman | 1 << 10, "Scannereigenschaften", "FPGA-Version:", "LED einschalten"},
        {u"JP", kLanguageJapanese | 1 << 10, "スキャナーのプロパティ", "FPGA バージョン:", nullptr},
        {u"FR", kLanguageFrench | 1 << 10, "Propriétés du Corvel", "Version FPGA :", nullptr},
        {u"US", kLanguageEnglish | 1 << 10, "Scanner properties", "FPGA Version:", "Switch the LED on"},
    };
    for (const auto& c : cases) {
        testing_language::SwitchPluginLanguage(app, c.code);
        EXPECT_EQ(app.Language(), c.language);
        // A new dialog for each language, made after the switch, because the texts are already
        // checked right after construction.
        CCorvelPropertiesDialog dialog(app, nullptr);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.title);
        // The caption is looked for by its text among all labels of the dialog, so the check does
        // not depend on its position or on an id.
        const auto labels = dialog.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) {
            return l->text().toStdString() == c.fpga;
        })) << platform::toUtf8(c.code);
        if (c.led) {
            EXPECT_EQ(static_cast<QCheckBox*>(dialog.Control(CQD_DialogScannerProperties::idLed))->text().toStdString(),
                      c.led);
        }
    }
}

TEST_F(CorvelWindows, PropertiesTemperatureTurnsNotAvailableAndF12ShowsProduction)
{
    CCorvelPropertiesDialog dialog(app, nullptr);
    // Starts the temperature as "?", so a reading can only have come from OnTimer. The test calls
    // OnTimer itself instead of waiting for the timer to fire.
    dialog.SetProperties("m", "s", "d", "f", "g", "a", false, false, "?");
    dialog.Create();
    auto* temperature = static_cast<QLineEdit*>(dialog.Control(CCorvelPropertiesDialog::idTemperature));
    head.setTemperatureCode(110);
    dialog.OnTimer();
    const QString first = temperature->text();
    EXPECT_TRUE(first.endsWith(QStringLiteral("\u00b0C"))) << first.toStdString();
    EXPECT_NE(first, QStringLiteral("30.0\u00b0C")) << "read again at each tick";

    head.setReplyFault(corvelsim::ReplyFault::Silent, 0, -1);
    dialog.OnTimer();
    EXPECT_EQ(temperature->text(), QStringLiteral("Not available")) << "the head stopped answering";
    // The head answers again before the sensor is ended, so that the next reading depends on the
    // absent device layer and not on a silent head.
    head.setReplyFault(corvelsim::ReplyFault::None, 0, 0);
    app.EndSensor();
    dialog.OnTimer();
    EXPECT_EQ(temperature->text(), QStringLiteral("Not available")) << "no device layer";

    QWidget* production = dialog.Control(CQD_DialogScannerProperties::idProduction);
    // isHidden() looks at the button's own state; isVisible() would also be false merely because a
    // parent window is not on the screen.
    EXPECT_TRUE(production->isHidden());
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    // The key goes to a control inside the dialog, as it does when the operator has the focus
    // there, so the dialog must react to keys its children receive.
    QApplication::sendEvent(dialog.Control(CQD_DialogScannerProperties::idLed), &f12);
    EXPECT_FALSE(production->isHidden()) << "for this dialog only";
    CCorvelPropertiesDialog next(app, nullptr);
    next.Create();
    EXPECT_TRUE(next.Control(CQD_DialogScannerProperties::idProduction)->isHidden());
    next.close();
    dialog.close();
}

// For the scanning application the window is placed against the host's: right edges together, 30 pixels
// below its top; for another host it stays where it was made.
// The video set-up (plain and production) and the properties window in every language: every text fits.
TEST_F(CorvelWindows, WindowsFitInEveryLanguage)
{
    // Text widths depend on the font resolution, so a fit measured at another one than asked for
    // would say nothing.
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        for (bool production : {false, true}) {
            ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", production));
            void* window = nullptr;
            ASSERT_TRUE(app.VideoSetup(1, 0, &window, nullptr, nullptr, nullptr)); // the full layout
            auto* dialog = dynamic_cast<CCorvelVideoSetupDialog*>(static_cast<QWidget*>(window));
            ASSERT_NE(dialog, nullptr);
            const std::string faults = widget_fit::report(dialog);
            EXPECT_TRUE(faults.empty()) << "video set-up [" << code << "] production " << production << ":\n" << faults;
            app.CloseVideoSetup();
            // Lets the closing window finish before the next one opens.
            platform::pumpMessagesFor(20);
        }
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", false));
        // Made before the call because PropertiesWindow blocks until the dialog closes. `seen` is
        // checked as well, since an empty fault text would also result if no dialog had appeared.
        widget_fit::NextModal properties;
        app.PropertiesWindow(&host);
        EXPECT_TRUE(properties.seen);
        EXPECT_TRUE(properties.faults.empty()) << "properties [" << code << "]:\n" << properties.faults;
    }));
}

TEST_F(CorvelWindows, VideoSetupIsPlacedBesideTheScanningApplicationsWindow)
{
    host.setGeometry(200, 100, 1200, 800);
    host.show();
    platform::pumpMessagesFor(20);
    for (bool scanning : {true, false}) {
        // A static setting shared by the whole process; it is cleared after the loop so that later
        // tests do not inherit it.
        CQD_ScannerBase::SetHostIsScanningApplication(scanning);
        CCorvelVideoSetupDialog* dialog = OpenVideoSetup();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr, &host);
        // Both rectangles include the window frame and are measured alike, so right edges and tops
        // can be compared directly.
        const QRect frame = dialog->frameGeometry(), hostFrame = host.frameGeometry();
        if (scanning) {
            EXPECT_EQ(frame.right(), hostFrame.right());
            EXPECT_EQ(frame.top(), hostFrame.top() + 30);
        } else {
            EXPECT_NE(frame.top(), hostFrame.top() + 30);
        }
        // The position is chosen when the window opens, so the second pass needs a new window.
        app.CloseVideoSetup();
        platform::pumpMessagesFor(20);
    }
    CQD_ScannerBase::SetHostIsScanningApplication(false);
    host.hide();
}

TEST_F(CorvelWindows, VideoSetupShowsTheLiveLineAndItsTrackbarSendsEveryNotification)
{
    // With no current sensor the camera view is titled with the calibration's model.
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"")));
    head.setLaserLine(true);
    CCorvelVideoSetupDialog* dialog = OpenVideoSetup();
    ASSERT_NE(dialog, nullptr);
    auto* quality = static_cast<QLabel*>(dialog->Control(CQD_DialogVideoSetup::idStatus));
    // Checked before any messages are pumped, so no refresh has yet replaced the starting text.
    EXPECT_EQ(quality->text(), QStringLiteral("No laser trace found. Adjust the video parameters"));
    ASSERT_NE(dialog->CameraView(), nullptr);
    EXPECT_EQ(dialog->CameraView()->Title(), u"Corvel Blue CBC70");
    // The window's own acquisition brings the head's line to the view and, within a refresh, to
    // the quality line (waited for, at most 20 s).
    QElapsedTimer clock;
    clock.start();
    // Points and quality text arrive separately, so both are awaited. Pumping messages lets the
    // window's refresh run; the expectations after the loop report which of the two was missing at
    // the time limit.
    while (!(dialog->CameraView()->HasPoints() && quality->text().contains(QStringLiteral("Hz) Laser width: "))) &&
           clock.elapsed() < 20000)
        platform::pumpMessagesFor(20);
    EXPECT_TRUE(dialog->CameraView()->HasPoints());
    EXPECT_TRUE(quality->text().startsWith(QStringLiteral("("))) << quality->text().toStdString();
    EXPECT_TRUE(quality->text().contains(QStringLiteral("Hz) Laser width: "))) << quality->text().toStdString();
    EXPECT_TRUE(dialog->Control(CQD_DialogVideoSetup::idContrasted)->isHidden());

    auto* bar = qobject_cast<QSlider*>(dialog->Control(CQD_DialogVideoSetup::idIntegrationBar));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), 0);
    // Fifteen positions, with a label at every second one: 0 is 1/60 s, 6 is 1/500 s and 14 is
    // 1/8000 s.
    EXPECT_EQ(bar->maximum(), 14);
    EXPECT_EQ(bar->tickInterval(), 2);
    EXPECT_EQ(dialog->Control(CQD_DialogVideoSetup::idIntegrationSlowest), nullptr) << "no 1/16000";
    const char* labels[8] = {"1/60", "1/125", "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/8000"};
    // Paired with the labels by position in the array. The ids do not run in the order of the
    // times, so they cannot be computed from the index.
    const int ids[8] = {11052, 11060, 11059, 11058, 11057, 11056, 11055, 11053};
    int lastY = -1;
    for (int k = 0; k < 8; ++k) {
        auto* label = qobject_cast<QLabel*>(dialog->Control(ids[k]));
        ASSERT_NE(label, nullptr) << ids[k];
        EXPECT_EQ(label->text(), QString::fromUtf8(labels[k]));
        EXPECT_GT(label->y(), lastY) << labels[k] << ": from the top, index 0 first";
        lastY = label->y();
    }

    // A drag: each move, and the release that repeats the final position, sends the position. (The
    // window's own acquisition is stopped first: while it runs the head takes them with the next frame.)
    app.EndAcquisition(nullptr);
    platform::pumpMessagesFor(20);
    // Opening the window has already sent settings; clearing makes the counts below cover the
    // trackbar alone.
    head.clearCommands();
    for (int position : {3, 9})
        bar->setSliderPosition(position); // a tracking trackbar notifies each move
    // Moving the slider from code does not emit the release that ends a real drag, so the test
    // emits it. Two moves and one release make the three commands.
    emit bar->sliderReleased();
    EXPECT_EQ(IntegrationCommands(), 3u);
    EXPECT_EQ(app.CurrentVideoParameters().IntegrationTime, 9);
    EXPECT_EQ(app.Ecu()->GetIntegrationTimeIndex(), 9);
    EXPECT_EQ(dialog->PresetText(), QStringLiteral("<Custom>"));
    // At the end of the track a step up keeps 14 (1/8000 s) and is sent all the same.
    bar->setSliderPosition(14);
    // triggerAction announces the step even when the value cannot change, whereas a value-changed
    // signal would stay silent. The move to 14 is the fourth command and this step the fifth.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(IntegrationCommands(), 5u);
    EXPECT_EQ(app.CurrentVideoParameters().IntegrationTime, 14);
    EXPECT_EQ(app.Ecu()->GetIntegrationTimeIndex(), 14);
}

TEST_F(CorvelWindows, VideoSetupShowsWhatTheHeadReportsForCustomAndTheWholeImagerInProduction)
{
    ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", true));
    app.Ecu()->SetLaserPower(4);
    app.Ecu()->SetIntegrationTimeIndex(11);
    // Behind the device layer's back: only a read-back finds it.
    ASSERT_EQ(Corvel_SetLutThresholds(app.Ecu()->Handle(), 77, 77), CORVEL_OK);
    // All three stored values (1, 2, 20) differ from those in the head (4, 11, 77), so the window
    // shows whether it used the record or the head.
    VideoParameters stored = app.CurrentVideoParameters();
    stored.LaserPower = 1, stored.IntegrationTime = 2, stored.LUTThreshold = 20;
    ASSERT_TRUE(app.StoreVideoParameter(kVideoParameterWholeRecord, stored));
    // Selects the custom entry as the last set-up. Like the head's values it has to be in place
    // before the window opens.
    ASSERT_TRUE(QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Custom>")));

    CCorvelVideoSetupDialog* dialog = OpenVideoSetup();
    ASSERT_NE(dialog, nullptr);
    window_shots::save(dialog, QStringLiteral("corvel-video-setup"));
    const VideoParameters& shown = app.CurrentVideoParameters();
    EXPECT_EQ(shown.LUTThreshold, 77);
    EXPECT_EQ(shown.LaserPower, 4);
    EXPECT_EQ(shown.IntegrationTime, 11);
    EXPECT_EQ(dialog->PresetText(), QStringLiteral("<Custom>"));
    // The ids of the power buttons are consecutive, so the button for power 4 is the first id plus
    // 4.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(dialog->Control(CQD_DialogVideoSetup::idLaserPower0 + 4))->isChecked());
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->Control(CQD_DialogVideoSetup::idThresholdEdit))->text(),
              QStringLiteral("77"));
    EXPECT_EQ(qobject_cast<QSlider*>(dialog->Control(CQD_DialogVideoSetup::idIntegrationBar))->value(), 11);

    // Production: the view's box is the imager's 752 x 480 pixels with their margins.
    ASSERT_NE(dialog->CameraView(), nullptr);
    EXPECT_EQ(dialog->CameraView()->Title(), u"Production");
    const CQD_Point c = dialog->CameraView()->GetViewBox()->GetCentre();
    // The box runs from 1 - 15 = -14 to 752 + 20 = 772, which puts its centre at 379; down the
    // rows it is -14 to 500 with its centre at 243.
    EXPECT_DOUBLE_EQ(c.x, (1 - 15 + 752 + 20) / 2.0);
    EXPECT_DOUBLE_EQ(c.y, (1 - 15 + 480 + 20) / 2.0);
    ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", false));
}

namespace {

// The Corvel's camera view on the test display; `Production` is read when the view is made.
class CorvelCameraView : public simulated::SimulatedSetupSuite, protected CameraViewProbe {
protected:
    void Open(bool production)
    {
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", production));
        OpenView(std::make_unique<CCorvelCameraView>(video));
        // The view has already read the setting, so it can be switched off at once and does not
        // leak into the next test.
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", false));
        ASSERT_NE(view->GetGL(), nullptr) << "no GL context for the view";
    }
    // A calibration over the whole image of this model type, given to the view with its window.
    std::unique_ptr<CQD_Calibration> ShowCalibration(int32_t type)
    {
        // The view receives only a plain pointer to this calibration, so the caller keeps the
        // returned object for as long as the view may draw with it.
        auto calibration = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {0, 760, 0, 479});
        calibration->m_ModelNumber = type;
        calibration->ComputeLaserPlaneCorners();
        view->SetSensorWindow(1, 752, 1, 480, u"Corvel", calibration.get());
        return calibration;
    }

    // Handed to the view when it is made. The depth test changes it after Open and relies on the
    // view seeing those changes.
    VideoParameters video{};
};

} // namespace

TEST_F(CorvelCameraView, ProductionDrawsTheRawLineWithColumnsAlongX)
{
    Open(true);
    view->SetSensorWindow(1, 752, 1, 480, u"Production", nullptr);
    // Box (-14, -14) .. (772, 500): the view's X is the imager's 752-column axis.
    const CQD_Point c = view->GetViewBox()->GetCentre();
    EXPECT_DOUBLE_EQ(c.x, (-14 + 772) / 2.0);
    EXPECT_DOUBLE_EQ(c.y, (-14 + 500) / 2.0);
    std::vector<_S_point_lc> line;
    // Lines run from 40 to 417 and columns from 60 to 698, so the whole trace lies on the imager.
    // Its slant makes swapped axes show up as missed points.
    for (int i = 0; i < 30; ++i)
        line.push_back({float(40 + 13 * i), float(60 + 22 * i)}); // line, column
    view->SetPoints(line.data(), line.size(), true);
    // y mirrored, then half a turn about z, after the box centre went to the origin.
    std::vector<std::pair<double, double>> expected;
    for (const _S_point_lc& p : line)
        expected.push_back({c.x - p.column, p.line - c.y});
    int checked = 0;
    // The call fills `checked`, and the macro holds that variable by reference, so the number of
    // hits is compared with the count from this very call.
    EXPECT_EQ(CountAt(expected, 0xFF0000, checked), checked);
    view->SetPoints(static_cast<const _S_point_lc*>(nullptr), 0, true);
    EXPECT_EQ(CountAt(expected, 0xFF0000, checked), 0) << "cleared: the frame alone";
}

TEST_F(CorvelCameraView, MillimetreLineColourAndScaleFollowTheModel)
{
    Open(false);
    const struct {
        int32_t type;
        double scale;
        uint32_t colour;
    } cases[] = {{6, 1.0, 0xFF0000}, {9, 1.0, 0xFF0000}, {12, 1.0, 0x0066FF}, {13, 0.9, 0x0066FF}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        // Held in the loop body so that the calibration exists while its line is drawn and
        // compared.
        auto calibration = ShowCalibration(k.type);
        const std::vector<std::pair<double, double>> expected = ShowMillimetreLine(*calibration, k.scale);
        int checked = 0;
        EXPECT_EQ(CountAt(expected, k.colour, checked), checked);
        view->SetPoints(static_cast<const _S_point_lc*>(nullptr), 0, false);
    }
}

TEST_F(CorvelCameraView, DepthBandReachesTheFieldsEndsOnlyForTheBlueHeads)
{
    Open(false);
    // The band is switched on with a depth of 50. For type 6 the near line is at 50 / 200 = 0.25
    // and the far one at (50 x 20 / 100 + 80) / 200 = 0.45; for type 12 the far one is at (50 + 0)
    // / 200 = 0.25.
    video.DepthOfFieldOn = 1;
    video.DepthOfField = 50;
    // Near line at depth / 200 of the field from its middle, far one at (depth x l / 100 + 100 - l) / 200
    // with l = 100 for the Corvel Blue heads and 20 for the others.
    const struct {
        int32_t type;
        double nearFraction, farFraction;
    } cases[] = {{6, 0.25, 0.45}, {12, 0.25, 0.25}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        auto calibration = ShowCalibration(k.type);
        view->SetPoints(static_cast<const _S_point_lc*>(nullptr), 0, false);
        // The field's corners: the grid's four corner nodes, or the plane's corners without a grid.
        const Imageur& im = calibration->m_Imageur1;
        CQD_Point v[4];
        calibration->GetLaserPlaneCorners(v);
        // The nodes are taken as a square grid stored row by row. With 9 nodes the side is 3 and
        // the corners are nodes 0, 2, 8 and 6, going round the field as the plane's corners do.
        const int n = im.NbNodes, side = int(std::lround(std::sqrt(double(n))));
        if (im.Nodes1 && side > 1) {
            const int at[4] = {0, side - 1, n - 1, n - side};
            for (int i = 0; i < 4; ++i)
                v[i] = CQD_Point(im.Nodes1[at[i]].UVW.x, im.Nodes1[at[i]].UVW.y, 0);
        }
        double m[16];
        view->DisplayTransform(m);
        CQD_GL* gl = view->GetGL();
        ASSERT_TRUE(gl->Capture());
        int samples = 0, hits = 0;
        // Positive fractions move from the middle towards v0 and v1, negative ones towards v3 and
        // v2, so the far and near lines fall on opposite sides.
        for (double fraction : {k.farFraction, -k.nearFraction}) {
            // Across the field between the two side edges (v0-v3 and v1-v2), moved along them.
            const auto edgePoint = [&](const CQD_Point& first, const CQD_Point& second) {
                // A fraction of 0.5 gives the first corner and -0.5 the second, so 0.45 lies a
                // twentieth of the edge short of the first.
                return CQD_Point((first.x + second.x) / 2 + fraction * (first.x - second.x),
                                 (first.y + second.y) / 2 + fraction * (first.y - second.y), 0);
            };
            const CQD_Point a = edgePoint(v[0], v[3]), b = edgePoint(v[1], v[2]);
            // From 0.15 to 0.85 in 15 steps, away from the side edges of the field. The limit of
            // 0.86 keeps the last step in spite of rounding.
            for (double t = 0.15; t < 0.86; t += 0.05) {
                const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
                // The matrix is stored column by column, as in OpenGL: m[12] and m[13] are the
                // shift. z is left out because the points lie in the plane z = 0.
                const double dx = m[0] * x + m[4] * y + m[12], dy = m[1] * x + m[5] * y + m[13];
                int px, py;
                // Points that fall outside the picture are not counted as samples; the minimum of
                // 20 out of a possible 30 makes sure that enough remain.
                if (!Pixel(dx, dy, px, py))
                    continue;
                ++samples;
                // A 1-pixel line: dark red (0.4, 0.1, 0.1) at the pixel or next to it.
                bool found = false;
                for (int ox = -1; ox <= 1 && !found; ++ox)
                    for (int oy = -1; oy <= 1 && !found; ++oy) {
                        const uint32_t c = gl->GetCapture().PixelAt(px + ox, py + oy);
                        // 0.4 x 255 is 102 and 0.1 x 255 is 25.5, taken as 26. The tolerance of 2
                        // allows for rounding in the display.
                        found = std::abs(int(c >> 16 & 0xFF) - 102) <= 2 && std::abs(int(c >> 8 & 0xFF) - 26) <= 2 &&
                                std::abs(int(c & 0xFF) - 26) <= 2;
                    }
                hits += found;
            }
        }
        gl->FreeCapture();
        EXPECT_GE(samples, 20);
        EXPECT_GE(hits, samples - 2) << "the origin's cross may cover a sample or two";
    }
}
