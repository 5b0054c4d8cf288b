// The Brisel video set-up: the integration rule as a table, the quality line, and the dialog under Xvfb on the simulated unit.
#include "scanner/bxs/bxs_video_setup.h"

#include "scanner/bxs/brisel_ecu.h"
#include "scanner/bxs/bxs_camera_view.h"
#include "scanner/bxs/tests/bxs_app_rig.h"
#include "scanner/framework/include/video_parameters_record.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <set>

#include <gtest/gtest.h>

#include "testing/plugin_language.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <QApplication>

namespace {

using namespace bxs::test;

TEST(BriselIntegrationRule, LinkAndLongestShortestTable)
{
    struct Case {
        BriselIntegrations now;
        int camera;
        uint8_t position;
        bool linked;
        BriselIntegrations expected;
    };
    const Case cases[] = {
        {{3, 3}, 2, 9, true, {9, 9}}, // linked: B moved, A follows
        {{4, 7}, 1, 0, true, {0, 0}}, // linked wins over the spread rule
        {{5, 0}, 1, 12, false, {12, 1}}, // A among the three shortest, B at the longest: B to 1
        {{5, 0}, 1, 14, false, {14, 1}}, {{5, 0}, 1, 11, false, {11, 0}}, // 11 is not among the three shortest
        {{13, 4}, 2, 0, false, {11, 0}}, // B to the longest, A short: A to 11
        {{13, 1}, 2, 2, false, {13, 2}}, // nothing to correct: A left alone
        {{0, 11}, 1, 0, false, {0, 11}}, {{0, 6}, 2, 12, false, {1, 12}}, // the rule is the same for B
        {{12, 3}, 1, 0, false, {0, 3}}, // the other one is not at 12 or more: untouched
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveBriselIntegration(c.now, c.camera, c.position, c.linked), c.expected)
            << "from " << int(c.now.a) << "/" << int(c.now.b) << " camera " << c.camera << " to " << int(c.position)
            << (c.linked ? " linked" : "");
}

TEST(BriselQualityLine, BothCamerasAroundTheRateOncePerSecond)
{
    BriselQualityLine line;
    const std::string format = BriselQualityLine::CameraFormat(false, 1, 0);
    EXPECT_EQ(format, "Laser width: %.1f / %u");
    std::string text;
    // Camera A: intensities 2 and 4, 3 + 2 rejected; camera B: 10 and 20, 1 rejected in all.
    line.Add(true, {2, 3, 50, 100}, {10, 1, 60, 200});
    line.Add(false, {}, {}); // no stripe: counted for the rate only
    EXPECT_FALSE(line.Take(format, false, 5000, text)) << "the first call starts the clock";
    line.Add(true, {4, 2, 70, 300}, {20, 0, 80, 400});
    EXPECT_FALSE(line.Take(format, false, 6000, text)) << "1000 ms are not more than 1000";
    ASSERT_TRUE(line.Take(format, false, 6001, text));
    // Three calls in 1001 ms; means over the two stripes; B's 1 rejected of 2 lines rounds to 1.
    EXPECT_EQ(text, "Laser width: 3.0 / 3 --- 3.0 Hz --- Laser width: 15.0 / 1");
    // The sums restarted: a second without a stripe shows zeros.
    line.Add(false, {}, {});
    line.Add(false, {}, {});
    ASSERT_TRUE(line.Take(format, false, 8001, text));
    EXPECT_EQ(text, "Laser width: 0.0 / 0 --- 1.0 Hz --- Laser width: 0.0 / 0");

    const std::string production = BriselQualityLine::CameraFormat(true, 2, 3);
    EXPECT_EQ(production, "F:Med2; W:%.2f; Bad:%2u; S:%.2f; AvgC:%.2f");
    BriselQualityLine p;
    p.Add(true, {1.5, 4, 60.25, 512}, {2.5, 0, 70.5, 600});
    EXPECT_FALSE(p.Take(production, true, 0, text));
    ASSERT_TRUE(p.Take(production, true, 2000, text));
    EXPECT_EQ(text,
              "F:Med2; W:1.50; Bad: 4; S:60.25; AvgC:512.00 - 0.5 Hz - "
              "F:Med2; W:2.50; Bad: 0; S:70.50; AvgC:600.00");
    EXPECT_EQ(BriselQualityLine::CameraFormat(false, 3, 0), "Laser width: %.3f / %u");
}

class BxsVideoSetup : public BxsApp {
protected:
    void SetUp() override
    {
        BxsApp::SetUp();
        ASSERT_EQ(app.BeginSensor(), 1);
        void* window = nullptr;
        ASSERT_TRUE(app.VideoSetup(1, 0, &window, nullptr, nullptr, nullptr));
        dialog = dynamic_cast<CBriselVideoSetupDialog*>(static_cast<QWidget*>(window));
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        app.CloseVideoSetup();
        platform::pumpMessagesFor(20);
        app.EndAcquisition(nullptr);
        BxsApp::TearDown();
    }
    template <class W>
    W* Get(int id)
    {
        W* w = qobject_cast<W*>(dialog->Control(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    void Slide(int id, int position)
    {
        QSlider* s = Get<QSlider>(id);
        s->setSliderPosition(position);
        s->triggerAction(QAbstractSlider::SliderMove);
    }
    int Position(int id) { return Get<QSlider>(id)->value(); }
    // What the unit holds now, read back through the device layer.
    BriselIntegrations UnitIntegrations()
    {
        app.Ecu()->ReadBackVideoSettings();
        return {app.Ecu()->GetIntegrationTime(1), app.Ecu()->GetIntegrationTime(2)};
    }
    const VideoParameters& Record() const { return app.CurrentVideoParameters(); }

    static constexpr int kBarA = CQD_DialogVideoSetup::idIntegrationBar;
    static constexpr int kBarB = CBriselVideoSetupDialog::idSecondIntegrationBar;
    CBriselVideoSetupDialog* dialog = nullptr;
};

TEST_F(BxsVideoSetup, InTheScanningApplicationItStandsAtTheHostsRightEdge)
{
    app.CloseVideoSetup();
    platform::pumpMessagesFor(20);
    host.setGeometry(200, 120, 1400, 900);
    CQD_ScannerBase::SetHostIsScanningApplication(true);
    void* window = nullptr;
    const bool opened = app.VideoSetup(1, 0, &window, nullptr, nullptr, nullptr);
    CQD_ScannerBase::SetHostIsScanningApplication(false);
    ASSERT_TRUE(opened);
    dialog = dynamic_cast<CBriselVideoSetupDialog*>(static_cast<QWidget*>(window));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->frameGeometry().right(), host.frameGeometry().right());
    EXPECT_EQ(dialog->frameGeometry().top(), host.frameGeometry().top() + 30);
}

// The two-camera window as a technician sees it: every text fits, no control leaves its parent or group.
TEST_F(BxsVideoSetup, TextsFitTheirControls)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    const std::string faults = widget_fit::report(dialog);
    EXPECT_TRUE(faults.empty()) << faults;
}

// The two-camera window opened again after a language change: the plug-in's own controls in the new
// language, and every text still fits.
TEST_F(BxsVideoSetup, ItsOwnControlsFollowTheLanguageSetting)
{
    testing_language::EnglishAtExit english;
    const struct {
        const char16_t* code;
        const char* thresholdA;
        const char* link;
        const char* cameras;
    } cases[] = {
        {u"DE", "Schwelle A:", "Koppeln", "Kameras"}, {u"JP", "しきい値 A:", "連動", "カメラ"},
        {u"RU", "Порог A:", "Связать", "Камеры"},     {u"FR", "Seuil A :", "Lier", "Caméras"},
        {u"US", "Threshold A:", "Link", "Cameras"},
    };
    for (const auto& c : cases) {
        app.CloseVideoSetup();
        platform::pumpMessagesFor(20);
        testing_language::SwitchPluginLanguage(app, c.code);
        void* window = nullptr;
        ASSERT_TRUE(app.VideoSetup(1, 0, &window, nullptr, nullptr, nullptr));
        dialog = dynamic_cast<CBriselVideoSetupDialog*>(static_cast<QWidget*>(window));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Get<QLabel>(CQD_DialogVideoSetup::idThresholdLabel)->text().toStdString(), c.thresholdA);
        EXPECT_EQ(Get<QPushButton>(CBriselVideoSetupDialog::idLink)->toolTip().toStdString(), c.link) << "an icon button";
        EXPECT_EQ(Get<QGroupBox>(CQD_DialogVideoSetup::idCameraGroup)->title().toStdString(), c.cameras);
        // The plug-in's own controls fit (the framework's are the framework's tests' business).
        for (const std::string& fault : widget_fit::faults(dialog))
            for (const char* own : {c.thresholdA, c.cameras})
                EXPECT_EQ(fault.find(own), std::string::npos) << platform::toUtf8(c.code) << ": " << fault;
    }
}

// The quality line of both cameras at its longest (production texts, five decimals, wide values) is shown
// whole in the status line.
TEST_F(BxsVideoSetup, LongestQualityLineFitsTheStatusLine)
{
    BriselQualityLine line;
    line.Add(true, {12.5, 99, 1023.5, 4095.5}, {12.5, 99, 1023.5, 4095.5});
    std::string text;
    ASSERT_FALSE(line.Take(BriselQualityLine::CameraFormat(true, 5, 3), true, 0, text));
    ASSERT_TRUE(line.Take(BriselQualityLine::CameraFormat(true, 5, 3), true, 1001, text));
    dialog->ShowQualityLine(text);
    const std::string faults = widget_fit::report(dialog);
    EXPECT_TRUE(faults.empty()) << text << "\n" << faults;
    QString shown = static_cast<QLabel*>(dialog->Control(CQD_DialogVideoSetup::idStatus))->text();
    EXPECT_EQ(shown.replace(QLatin1Char('\n'), QLatin1String(" - ")).toStdString(), text) << "nothing left out";
}

// The window's pictures: its icon, the presets' save and delete, the cameras' link and the three high-contrast
// modes, each mode its own picture.
TEST_F(BxsVideoSetup, PresetsLinkAndHighContrastModesShowTheirPictures)
{
    EXPECT_FALSE(dialog->windowIcon().isNull());
    EXPECT_EQ(host.windowIcon().cacheKey(), dialog->windowIcon().cacheKey())
        << "the host's main window carries it too, the host not being the scanning application";
    for (int id : {int(CQD_DialogVideoSetup::idSavePreset), int(CQD_DialogVideoSetup::idDeletePreset),
                   int(CBriselVideoSetupDialog::idLink)}) {
        auto* button = Get<QPushButton>(id);
        EXPECT_FALSE(button->icon().isNull()) << id;
        EXPECT_FALSE(button->toolTip().isEmpty()) << id;
    }
    window_shots::save(dialog, QStringLiteral("brisel-video-setup"));
    Get<QCheckBox>(CQD_DialogVideoSetup::idAutomatic)->click();
    Get<QCheckBox>(CQD_DialogVideoSetup::idContrasted)->click();
    ASSERT_TRUE(Record().HighContrast);
    auto* mode = Get<QPushButton>(CBriselVideoSetupDialog::idHighContrastMode);
    std::set<qint64> pictures;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(mode->icon().isNull()) << "mode " << Record().HCBlackOrWhite;
        EXPECT_TRUE(mode->text().isEmpty()) << "the mode's name is its tool tip";
        const QImage image = mode->icon().pixmap(20, 20).toImage();
        pictures.insert(qint64(qHashBits(image.constBits(), size_t(image.sizeInBytes()))));
        if (i == 0)
            window_shots::save(dialog, QStringLiteral("brisel-video-setup-high-contrast"));
        mode->click();
    }
    EXPECT_EQ(pictures.size(), 3u) << "each mode its own picture";
}

TEST_F(BxsVideoSetup, EachThresholdReachesItsOwnImager)
{
    app.Ecu()->ReadBackVideoSettings();
    const uint8_t b = app.Ecu()->GetThreshold(2);
    Get<QLineEdit>(CQD_DialogVideoSetup::idThresholdEdit)->setText(QStringLiteral("77"));
    app.Ecu()->ReadBackVideoSettings();
    EXPECT_EQ(app.Ecu()->GetThreshold(1), 77);
    EXPECT_EQ(app.Ecu()->GetThreshold(2), b);
    EXPECT_EQ(Record().LUTThreshold, 77);

    Get<QLineEdit>(CBriselVideoSetupDialog::idThresholdBEdit)->setText(QStringLiteral("90"));
    Slide(CBriselVideoSetupDialog::idThresholdBBar, 91);
    Get<QLineEdit>(CBriselVideoSetupDialog::idThresholdBEdit)->setText(QStringLiteral("300")); // ignored
    app.Ecu()->ReadBackVideoSettings();
    EXPECT_EQ(app.Ecu()->GetThreshold(1), 77);
    EXPECT_EQ(app.Ecu()->GetThreshold(2), 91);
    EXPECT_EQ(Record().LUTThresholdB, 91);
    EXPECT_EQ(Get<QLineEdit>(CBriselVideoSetupDialog::idThresholdBEdit)->text(), QStringLiteral("300"));
    EXPECT_EQ(Position(CBriselVideoSetupDialog::idThresholdBBar), 91);
    EXPECT_EQ(dialog->PresetText(), QStringLiteral("<Custom>"));
}

TEST_F(BxsVideoSetup, TheLinkAndTheSpreadRuleMoveTheTrackbarsAndTheUnit)
{
    auto* link = Get<QPushButton>(CBriselVideoSetupDialog::idLink);
    ASSERT_TRUE(link->isChecked()) << "linked at the start";
    Slide(kBarB, 9);
    EXPECT_EQ(Position(kBarA), 9);
    EXPECT_EQ(UnitIntegrations(), (BriselIntegrations{9, 9}));

    link->click(); // unlinked
    Slide(kBarB, 0);
    EXPECT_EQ(UnitIntegrations(), (BriselIntegrations{9, 0}));
    Slide(kBarA, 12);
    EXPECT_EQ(Position(kBarB), 1);
    EXPECT_EQ(UnitIntegrations(), (BriselIntegrations{12, 1}));
    EXPECT_EQ(Record().IntegrationTime, 12);
    EXPECT_EQ(Record().IntegrationTimeB, 1);
    Slide(kBarA, 13);
    Slide(kBarB, 2);
    EXPECT_EQ(Position(kBarA), 13);
    EXPECT_EQ(UnitIntegrations(), (BriselIntegrations{13, 2}));

    link->click(); // linked again: B takes A's index
    EXPECT_EQ(Position(kBarB), 13);
    EXPECT_EQ(UnitIntegrations(), (BriselIntegrations{13, 13}));

    // "<Default>" links them again.
    link->click();
    ASSERT_FALSE(link->isChecked());
    auto* preset = Get<QComboBox>(CQD_DialogVideoSetup::idPreset);
    preset->setCurrentIndex(preset->findText(QStringLiteral("<Default>")));
    dialog->OnPresetSelected();
    EXPECT_TRUE(link->isChecked());
}

TEST_F(BxsVideoSetup, TheHighContrastEditorChangesOnlyTheRecord)
{
    // The regulation writes the unit's integrations from the line thread whenever a pair of frames comes in under
    // automatic exposure; from here on camera B stays silent, so only the editor could write them.
    int triggersBefore = 0;
    {
        std::lock_guard lock(unit.lock());
        triggersBefore = triggers;
        unit.onTrigger = [this](briselsim::BriselUnit& u, uint8_t, uint8_t, uint8_t) {
            ++triggers;
            bxs::test::Frame a(0);
            a.point(10, 0, 3200).encoders({1000, 0, -500, 0, 0, 0});
            briselsim::Bytes bytes(bxs::kFrameWords * 4);
            std::memcpy(bytes.data(), a.data(), bytes.size());
            u.fifos[0].push_back(bytes);
            ++u.pendingEvents;
        };
        unit.fifos[1].clear();
    }
    // A trigger answered the new way: every pair of frames sent before has been taken in.
    ASSERT_TRUE(platform::pumpMessagesUntil(
        [&] {
            std::lock_guard lock(unit.lock());
            return triggers > triggersBefore;
        },
        20000));
    Slide(kBarA, 6);
    const BriselIntegrations before = UnitIntegrations();
    auto* link = Get<QPushButton>(CBriselVideoSetupDialog::idLink);
    Get<QCheckBox>(CQD_DialogVideoSetup::idAutomatic)->click();
    ASSERT_TRUE(Record().AutoSettings);
    EXPECT_FALSE(link->isVisibleTo(dialog)) << "no link under automatic exposure";
    EXPECT_FALSE(link->isChecked());
    EXPECT_FALSE(Get<QSlider>(kBarA)->isEnabled()) << "automatic without the editor";
    Get<QCheckBox>(CQD_DialogVideoSetup::idContrasted)->click();
    ASSERT_TRUE(Record().HighContrast);
    EXPECT_EQ(Record().HCBlackOrWhite, 2);
    EXPECT_FALSE(Get<QLabel>(CBriselVideoSetupDialog::idLabelA)->isVisibleTo(dialog));

    auto* mode = Get<QPushButton>(CBriselVideoSetupDialog::idHighContrastMode);
    for (int i = 0; i < 3; ++i)
        mode->click();
    EXPECT_EQ(Record().HCBlackOrWhite, 2) << "three presses come back";
    EXPECT_EQ(dialog->ModeIcon(), 11020);

    mode->click(); // mode 0: the left trackbar is the laser-area ceiling, the right one idle
    ASSERT_EQ(Record().HCBlackOrWhite, 0);
    EXPECT_TRUE(Get<QSlider>(kBarA)->isEnabled());
    EXPECT_FALSE(Get<QSlider>(kBarB)->isEnabled());
    EXPECT_FALSE(Get<QLabel>(CBriselVideoSetupDialog::kIntegrationLabels[0])->isVisibleTo(dialog));
    Slide(kBarA, 7);
    EXPECT_EQ(Record().HCLaserAreaCeiling, 1400);
    mode->click(); // mode 1: the right one is the area threshold
    EXPECT_FALSE(Get<QSlider>(kBarA)->isEnabled());
    EXPECT_TRUE(Get<QSlider>(kBarB)->isEnabled());
    Slide(kBarB, 5);
    EXPECT_EQ(Record().HCLaserAreaThreshold, 50);
    EXPECT_EQ(UnitIntegrations(), before) << "nothing sent for the editor";

    // Automatic off: the link is back, the trackbars are the cameras' indexes again.
    Get<QCheckBox>(CQD_DialogVideoSetup::idAutomatic)->click();
    EXPECT_TRUE(link->isVisibleTo(dialog));
    EXPECT_FALSE(Record().HighContrast);
    EXPECT_EQ(Get<QSlider>(kBarA)->maximum(), 14);
    EXPECT_EQ(Position(kBarA), Record().IntegrationTime);
    EXPECT_EQ(Position(kBarB), Record().IntegrationTimeB);
    EXPECT_TRUE(Get<QLabel>(CBriselVideoSetupDialog::kIntegrationLabels[7])->isVisibleTo(dialog));
}

TEST_F(BxsVideoSetup, EachViewShowsItsOwnCamerasPoints)
{
    ASSERT_NE(dialog->View(1), nullptr);
    ASSERT_NE(dialog->View(2), nullptr);
    EXPECT_EQ(dialog->View(1)->Imager(), 1);
    EXPECT_EQ(dialog->View(2)->Imager(), 2);
    EXPECT_EQ(dialog->View(2)->Title(), dialog->View(1)->Title());
    // The unit answers each trigger with one point per imager; the dialog asks for line after line.
    ASSERT_TRUE(platform::pumpMessagesUntil(
        [&] { return dialog->View(1)->HasPoints() && dialog->View(2)->HasPoints(); }, 20000));
    const auto* quality = Get<QLabel>(CQD_DialogVideoSetup::idStatus);
    ASSERT_TRUE(platform::pumpMessagesUntil([&] { return quality->text().contains(QStringLiteral(" Hz ")); }, 20000));
    EXPECT_TRUE(quality->text().startsWith(QStringLiteral("Laser width: "))) << quality->text().toStdString();
    EXPECT_EQ(quality->text().count(QStringLiteral("Laser width: ")), 2);

    // No acquisition left: the watchdog empties both views and says so.
    ASSERT_TRUE(app.StopContinuousAcquisition(true, false)); // as the video set-up stops its own
    ASSERT_FALSE(app.AcquisitionRunning());
    dialog->OnWatchdog();
    EXPECT_FALSE(dialog->View(1)->HasPoints());
    EXPECT_FALSE(dialog->View(2)->HasPoints());
    EXPECT_EQ(quality->text(), QStringLiteral("No laser trace found. Adjust the video parameters"));
    EXPECT_FALSE(dialog->WatchdogRunning());
}

} // namespace
