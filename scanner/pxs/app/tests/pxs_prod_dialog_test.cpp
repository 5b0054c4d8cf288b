// The first-generation Pellix production test against the simulated unit: the suspect rule, the
// examined window, the files of a test, the list sent on Yes, the buttons and the firmware check.
#include "scanner/pxs/app/pxs_prod_dialog.h"
#include "scanner/pxs/app/tests/pxs_app_fixture.h"

#include "framework/config/hardware_path.h"
#include "platform/paths.h"
#include "scanner/pxs/ecu.h"
#include "testing/plugin_language.h"
#include "testing/widget_fit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <sstream>

namespace {

using namespace pxs_test;
namespace fs = std::filesystem;

// The rule works on the distance from the mean, so darker and brighter pixels are held to the same
// limit: a fixed 20 plus 0.0392 of the mean. For a mean of 200 that is 27.84, which 227 and 228
// bracket. For a mean of 0 the fixed part alone decides.
TEST(PxsSuspectPixels, ToleranceGrowsWithTheBlockMean)
{
    const struct {
        unsigned value, mean;
        bool suspect;
    } cases[] = {
        {60, 30, true},   // 30 > 0.0392 x 30 + 20 = 21.176
        {50, 30, false},  // 20
        {0, 200, true},   // 200 > 27.84
        {227, 200, false}, // 27 < 27.84
        {228, 200, true},  // 28
        {0, 0, false},
        {21, 0, true},    // 21 > 20
    };
    for (const auto& c : cases)
        EXPECT_EQ(pxs::IsSuspectPixel(c.value, c.mean), c.suspect) << c.value << " in a block of " << c.mean;
}

// Returns the bytes as they are, without newline translation. A file that cannot be opened gives
// an empty string, so a missing file shows up as a failed comparison and not as an error here.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a begun sensor, a created dialog and a flat image with six outlying pixels, of
// which two lie inside the examined window.
class PxsProdDialog : public PxsAppFixture {
protected:
    // The base set-up comes first because it provides the app and the simulated unit. The
    // calibration hook and the image are in place before the sensor begins, so the threshold 40 is
    // in the calibration the dialog works with and later appears as LUT40 in the image names.
    void SetUp() override
    {
        PxsAppFixture::SetUp();
        app->adjust = [](CQD_Calibration& c) { c.m_VideoDefaults.DefaultLUTThreshold = 40; };
        sim.update([](PxsUnitSim::State& s) {
            s.image.assign(640 * 480, 100);
            // The image is stored row by row, 640 bytes to a row, so the pixel x=100, y=50 is byte
            // 50 x 640 + 100 = 32100.
            const auto at = [&s](int x, int y) -> uint8_t& { return s.image[size_t(y) * 640 + size_t(x)]; };
            // Against the surrounding 100 the limit is 0.0392 x 100 + 20 = 23.92. The bright
            // pixels differ by 155 and the dark one by 100, so all six would be suspect if their
            // position were not considered.
            at(100, 50) = 255; // hot
            at(200, 300) = 0; // dark
            at(8, 60) = 255, at(638, 60) = 255; // columns never examined
            at(300, 1) = 255, at(300, 478) = 255; // rows never examined
        });
        // A failure here ends the set-up before the dialog exists, and the test body is then
        // skipped.
        ASSERT_EQ(app->BeginSensor(), 1);
        dialog = std::make_unique<CQD_PxsProdDialog>(*app, &host);
        dialog->SetPauses(0, 0);
        // The opener keeps the path it is given, so a run launches no viewer and the test can
        // compare the path. It captures the fixture, which outlives the dialog.
        dialog->SetReportOpener([this](const std::u16string& path) { opened = path; });
        dialog->Create();
    }
    // The dialog was built on the app and the host, so it is destroyed before the base class takes
    // those down.
    void TearDown() override
    {
        dialog.reset();
        PxsAppFixture::TearDown();
    }
    // The cast is unchecked, here and in Serial(): the id has to name a control of exactly that
    // kind.
    QComboBox* Model() { return static_cast<QComboBox*>(dialog->Control(CQD_PxsProdDialog::idModel)); }
    QLineEdit* Serial() { return static_cast<QLineEdit*>(dialog->Control(CQD_PxsProdDialog::idSerial)); }
    QWidget* Detect() { return dialog->Control(CQD_PxsProdDialog::idDetect); }
    // Counts the recorded frames whose second byte is the command code and, unless subCode is
    // negative, whose third byte is subCode. A frame needs at least three bytes to count, even
    // when no subCode is asked for.
    size_t Count(uint8_t code, int subCode = -1)
    {
        size_t n = 0;
        for (const auto& f : sim.frames())
            n += f.size() > 2 && f[1] == code && (subCode < 0 || f[2] == subCode);
        return n;
    }

    std::unique_ptr<CQD_PxsProdDialog> dialog;
    // Stays empty until a run hands its report to the opener.
    std::u16string opened;
};

// Takes each missing input in turn: first a serial number without a model, then a model whose
// serial number has been cleared again. An index of -1 means that no model is chosen yet.
TEST_F(PxsProdDialog, DetectionNeedsAModelAndASerialNumber)
{
    EXPECT_EQ(Model()->count(), 3);
    EXPECT_EQ(Model()->currentIndex(), -1);
    EXPECT_FALSE(Detect()->isEnabled());
    Serial()->setText(QStringLiteral("77"));
    EXPECT_FALSE(Detect()->isEnabled()) << "no model yet";
    Model()->setCurrentIndex(1);
    EXPECT_TRUE(Detect()->isEnabled());
    Serial()->clear();
    EXPECT_FALSE(Detect()->isEnabled());
}

// An open dialog follows the plug-in's language change: caption, its own buttons and labels, and those it
// shares with the framework's production dialog (whose French is the original's word for word).
TEST_F(PxsProdDialog, AnOpenDialogFollowsTheLanguageChange)
{
    struct Texts {
        const char16_t* code;
        const char* caption;
        const char* video;
        const char* model;
        const char* serial;
        const char* close;
    };
    const Texts cases[] = {
        {u"FR", "Fonctions production", "Mode video continu", "Modèle :", "Numéro de série :", "Fermer"},
        {u"DE", "Produktionsfunktionen", "Kontinuierlicher Videomodus", "Modell:", "Seriennummer:", "Schließen"},
        {u"US", "Production functions", "Continuous video mode", "Model:", "Serial number:", "Close"},
    };
    testing_language::EnglishAtExit english;
    for (const Texts& c : cases) {
        testing_language::SwitchPluginLanguage(*app, c.code);
        // Qt posts the language change to the top-level windows. No event loop runs in this test,
        // so the event is delivered by hand; otherwise the old texts would be read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(dialog->windowTitle().toStdString(), c.caption);
        const auto text = [this](int id) { return static_cast<QPushButton*>(dialog->Control(id))->text().toStdString(); };
        EXPECT_EQ(text(CQD_PxsProdDialog::idContinuousVideo), c.video);
        EXPECT_EQ(text(CQD_PxsProdDialog::idClose), c.close);
        std::vector<std::string> labels;
        // Comparing the whole list also requires that the dialog has exactly these two labels, the
        // model's before the serial number's.
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            labels.push_back(label->text().toStdString());
        EXPECT_EQ(labels, (std::vector<std::string>{c.model, c.serial}));
    }
}

// The dialog as the operator sees it in every language, with a model and serial number typed, and again
// after a run: every text fits and no control leaves its place.
TEST_F(PxsProdDialog, WindowFitsInEveryLanguageBeforeAndAfterARun)
{
    // Text widths depend on the font resolution, so measurements at a resolution other than the
    // one asked for would prove nothing. The assertion stops the test before any are taken.
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    {
        testing_language::EnglishAtExit english;
        EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
            // An empty code has no setting of its own, so US is selected for it.
            const std::u16string setting = code.empty() ? u"US" : platform::fromUtf8(code);
            testing_language::SwitchPluginLanguage(*app, setting.c_str());
            // A second dialog is built after the switch, so the layout checked is that of a window
            // created in this language, not of the fixture's dialog with its texts replaced.
            CQD_PxsProdDialog fresh(*app, &host);
            fresh.Create();
            static_cast<QComboBox*>(fresh.Control(CQD_PxsProdDialog::idModel))->setCurrentIndex(2);
            static_cast<QLineEdit*>(fresh.Control(CQD_PxsProdDialog::idSerial))->setText(QStringLiteral("0012345678"));
            const std::string faults = widget_fit::report(&fresh);
            EXPECT_TRUE(faults.empty()) << "[" << code << "]:\n" << faults;
        }));
    }
    // The run puts up message boxes; the answer has to be in place before it starts and stay until
    // it is over.
    platform::ScopedMessageBoxAnswer boxes(platform::IDYES);
    Model()->setCurrentIndex(1);
    Serial()->setText(QStringLiteral("77"));
    dialog->OnDetectDpx();
    const std::string faults = widget_fit::report(dialog.get());
    EXPECT_TRUE(faults.empty()) << "after the run:\n" << faults;
}

// Follows one complete run: the command returns only when the images are grabbed, the report and
// list are written and the question is answered, so files, frames and unit state can be checked
// straight after it.
TEST_F(PxsProdDialog, ATestFindsTheOutstandingPixelsWritesItsFilesAndSendsTheListOnYes)
{
    platform::ScopedMessageBoxAnswer boxes(platform::IDYES);
    Model()->setCurrentIndex(1);
    Serial()->setText(QStringLiteral("77"));
    // The settings the unit holds before the test.
    sim.update([](PxsUnitSim::State& s) {
        // Values that the run has to put back; they are compared with the unit's state at the end.
        s.laserPower = 3;
        s.halfIntegration = 4;
    });
    // Drops the frames sent while the sensor began, so the counts below cover the run alone.
    sim.clearFrames();
    dialog->OnDetectDpx();

    const fs::path folder = platform::nativePath(QD_GetHardwarePath(2));
    const fs::path testFolder = folder / "PL60-77";
    EXPECT_EQ(fs::path(platform::nativePath(dialog->TestFolder())), testFolder);
    for (const char* label : {"125", "250", "500", "1000", "2000"})
        EXPECT_TRUE(fs::exists(testFolder / (std::string("PL60-77 PLmax LUT40 TI") + label + ".bmp"))) << label;
    EXPECT_FALSE(fs::exists(folder / "VIDEO.BMP")) << "each grab renamed";
    EXPECT_EQ(sim.state().bitmapsSent, 10) << "two images per integration time";

    const std::string report = ReadAll(testFolder / "Rapport.txt");
    EXPECT_NE(report.find("Pixel suspect d\u00e9tect\u00e9 en x=100 y=50 : valeur = 255, moyenne du bloc = 100\n"),
              std::string::npos);
    // The point is counted once per integration time: ten images were sent for five times, and the
    // count is 5, not 10.
    EXPECT_NE(report.find("Le point 100 50 est mort (suspect 5 fois)\n"), std::string::npos);
    EXPECT_NE(report.find("Le point 200 300 est mort (suspect 5 fois)\n"), std::string::npos);
    // The space after the number keeps a longer one such as x=80 from matching. These pixels are
    // bright enough to be suspect, so their absence shows that the window left them out.
    EXPECT_EQ(report.find("x=8 "), std::string::npos);
    EXPECT_EQ(report.find("x=638 "), std::string::npos);
    EXPECT_EQ(report.find("y=1 "), std::string::npos);
    EXPECT_EQ(report.find("y=478 "), std::string::npos);
    // The list starts with the number of points, followed by one line with x and y for each.
    EXPECT_EQ(ReadAll(platform::nativePath(QD_GetHardwarePath(1)) + "/Calibration/PL60-77.dpx"),
              "2\n100 50\n200 300\n");
    EXPECT_EQ(fs::path(platform::nativePath(opened)), testFolder / "Rapport.txt");
    EXPECT_EQ(boxes.lastText(), u"Do you agree with the conclusions (2 dead pixels)?");

    using Pairs = std::vector<std::pair<uint16_t, uint16_t>>;
    EXPECT_EQ(sim.state().deadPixels, (Pairs{{100, 50}, {200, 300}}));
    // The laser at full power and the calibration's threshold for the grabs, the settings back after.
    EXPECT_EQ(sim.state().laserPower, 3);
    EXPECT_EQ(sim.state().halfIntegration, 4);
    EXPECT_EQ(Count(40), 2u);
    EXPECT_GE(Count(8), 2u) << "the hardware filter off, then on";
    EXPECT_TRUE(Detect()->isEnabled()) << "controls enabled again";
}

// The same answer serves two different questions. In the first run the folder does not exist yet,
// so No rejects the conclusions; in the second run No refuses the existing folder.
TEST_F(PxsProdDialog, NoKeepsTheCalibrationsListOnTheUnitAndAnOldFolderIsKeptOnNo)
{
    platform::ScopedMessageBoxAnswer boxes(platform::IDNO);
    Model()->setCurrentIndex(0);
    Serial()->setText(QStringLiteral("5"));
    dialog->OnDetectDpx();
    EXPECT_TRUE(sim.state().deadPixels.empty()) << "the calibration's list (none) is back";
    EXPECT_TRUE(fs::exists(platform::nativePath(dialog->TestFolder()) + "/Rapport.txt"));

    // Remembered so that the second run can be shown to stop before its first grab.
    const int bitmaps = sim.state().bitmapsSent;
    dialog->OnDetectDpx();
    EXPECT_NE(boxes.requests().back().text.find(u"already exists"), std::u16string::npos);
    EXPECT_EQ(sim.state().bitmapsSent, bitmaps) << "No ends the command";
}

TEST_F(PxsProdDialog, AnOldFirmwareStopsTheTest)
{
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    // The version changes after the sensor has begun, so the run has to learn it from the unit at
    // that point.
    sim.update([](PxsUnitSim::State& s) { s.firmware = 1; });
    Model()->setCurrentIndex(2);
    Serial()->setText(QStringLiteral("9"));
    dialog->OnDetectDpx();
    EXPECT_NE(boxes.lastText().find(u"dead pixel correction"), std::u16string::npos);
    // The check comes before the first grab.
    EXPECT_EQ(sim.state().bitmapsSent, 0);
}

TEST_F(PxsProdDialog, TheButtonsDriveTheUnitAndClosingStopsTheVideo)
{
    auto* video = static_cast<QPushButton*>(dialog->Control(CQD_PxsProdDialog::idContinuousVideo));
    sim.clearFrames();
    video->click();
    EXPECT_TRUE(dialog->ContinuousVideo());
    EXPECT_TRUE(video->isChecked());
    video->click();
    EXPECT_FALSE(dialog->ContinuousVideo());
    EXPECT_EQ(Count(130, 3), 1u);
    EXPECT_EQ(Count(131), 1u);
    // Starts the video a third time, so that Close finds it running and has a reason to send the
    // second stop frame.
    video->click();
    static_cast<QPushButton*>(dialog->Control(CQD_PxsProdDialog::idClose))->click();
    EXPECT_EQ(Count(131), 2u) << "Fermer stops the video";

    // Closing does not destroy the dialog, which the fixture owns, so its buttons can still be
    // used. A single grab keeps the name VIDEO.BMP, unlike the grabs of a test run, which are
    // renamed.
    static_cast<QPushButton*>(dialog->Control(CQD_PxsProdDialog::idGetImage))->click();
    EXPECT_EQ(sim.state().bitmapsSent, 1);
    EXPECT_TRUE(fs::exists(platform::nativePath(QD_GetHardwarePath(2)) + "/VIDEO.BMP"));

    // The file has to exist on the simulated unit before the button fetches it.
    sim.update([](PxsUnitSim::State& s) { s.files["Trace.txt"] = {'o', 'k'}; });
    static_cast<QPushButton*>(dialog->Control(CQD_PxsProdDialog::idGetTraceFile))->click();
    EXPECT_EQ(ReadAll(platform::nativePath(QD_GetHardwarePath(2)) + "/Trace.txt"), "ok");
}

} // namespace
