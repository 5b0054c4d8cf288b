// The PellixII video set-up under Xvfb: the high-contrast modes, what the two trackbars edit in each, the plain exposure index.
#include "scanner/pxii/tests/app/pxii_app_rig.h"

#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/pxii/pxii_video_setup.h"
#include "testing/window_shots.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>

namespace {

using namespace pxii::test;

// The dialog's callbacks do nothing here; the tests read each effect from the video record and the
// simulated unit.
void OnKey(int32_t) { }
void OnClose() { }
void OnMoved(const void*) { }

// Each test gets the dialog already open on a started sensor. TearDown goes the opposite way: the
// dialog is closed first, while the application and the acquisition behind it still exist.
class PellixVideoSetup : public PellixApp {
protected:
    void SetUp() override
    {
        PellixApp::SetUp();
        ASSERT_EQ(app.BeginSensor(), 1);
        void* window = nullptr;
        ASSERT_TRUE(app.VideoSetup(1, 0, &window, OnKey, OnClose, OnMoved));
        // The window comes back as void*, from which dynamic_cast cannot start, so it is first
        // taken as the QWidget* it was handed out as.
        dialog = dynamic_cast<CPellixVideoSetupDialog*>(static_cast<QWidget*>(window));
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        app.CloseVideoSetup();
        // Lets whatever the close left in the message queue run before the acquisition ends and
        // the base fixture is torn down.
        platform::pumpMessagesFor(20);
        app.EndAcquisition(nullptr);
        PellixApp::TearDown();
    }
    template <class W>
    W* Get(int id)
    {
        return qobject_cast<W*>(dialog->Control(id));
    }
    void Slide(int id, int position)
    {
        // setSliderPosition bounds the position to the slider's range, and SliderMove reports it
        // as a user's drag would. Plain setValue would not emit actionTriggered.
        QSlider* s = Get<QSlider>(id);
        s->setSliderPosition(position);
        s->triggerAction(QAbstractSlider::SliderMove);
    }
    const VideoParameters& Record() const { return app.CurrentVideoParameters(); }

    CPellixVideoSetupDialog* dialog = nullptr;
};

} // namespace

TEST_F(PellixVideoSetup, ContrastedShowsTheSecondTrackbarAndTheModesCycle)
{
    QSlider* second = Get<QSlider>(CPellixVideoSetupDialog::idSecondIntegrationBar);
    ASSERT_NE(second, nullptr);
    window_shots::save(dialog, QStringLiteral("pellixii-video-setup"));
    // isVisibleTo leaves aside whether the dialog itself is on screen, so only the trackbar's own
    // hiding counts.
    EXPECT_FALSE(second->isVisibleTo(dialog));
    Get<QCheckBox>(CQD_DialogVideoSetup::idAutomatic)->click();
    ASSERT_TRUE(Record().AutoSettings);
    Get<QCheckBox>(CQD_DialogVideoSetup::idContrasted)->click();
    ASSERT_TRUE(Record().HighContrast);
    EXPECT_EQ(Record().HCBlackOrWhite, 2);
    EXPECT_TRUE(second->isVisibleTo(dialog));
    EXPECT_EQ(dialog->ModeIcon(), 11020);

    // Mode 2: the two trackbars are the black and white integration indexes.
    Slide(CQD_DialogVideoSetup::idIntegrationBar, 4);
    Slide(CPellixVideoSetupDialog::idSecondIntegrationBar, 9);
    EXPECT_EQ(Record().HCIntegrationTimeBlack, 4);
    EXPECT_EQ(Record().HCIntegrationTimeWhite, 9);

    QPushButton* mode = Get<QPushButton>(CPellixVideoSetupDialog::idHighContrastMode);
    // Starting from mode 2, each click goes one mode on and wraps: 0, 1, 2. The icon is 11020 +
    // (mode + 1) % 3, so mode 2 has the lowest number.
    const std::pair<int, int> cycle[] = {{0, 11021}, {1, 11022}, {2, 11020}};
    for (const auto& [m, icon] : cycle) {
        mode->click();
        EXPECT_EQ(Record().HCBlackOrWhite, m);
        EXPECT_EQ(dialog->ModeIcon(), icon);
    }
    mode->click(); // mode 0: the laser-area ceiling and threshold
    EXPECT_EQ(Get<QSlider>(CQD_DialogVideoSetup::idIntegrationBar)->maximum(), 20);
    EXPECT_EQ(second->maximum(), 50);
    // In this mode a position is not the stored value: 20 gives 4,000 (200 a step) and 50 gives
    // 500 (10 a step).
    Slide(CQD_DialogVideoSetup::idIntegrationBar, 20);
    Slide(CPellixVideoSetupDialog::idSecondIntegrationBar, 50);
    EXPECT_EQ(Record().HCLaserAreaCeiling, 4000);
    EXPECT_EQ(Record().HCLaserAreaThreshold, 500);

    // Contrasted off: the mode stays, the trackbar is the exposure index again and the second one goes.
    Get<QCheckBox>(CQD_DialogVideoSetup::idContrasted)->click();
    EXPECT_FALSE(Record().HighContrast);
    EXPECT_EQ(Record().HCBlackOrWhite, 0);
    EXPECT_FALSE(second->isVisibleTo(dialog));
    // The range shrinks from 20 back to 14 and the value is the record's own index, so the
    // position 20 left by the ceiling does not become an exposure.
    EXPECT_EQ(Get<QSlider>(CQD_DialogVideoSetup::idIntegrationBar)->maximum(), 14);
    EXPECT_EQ(Get<QSlider>(CQD_DialogVideoSetup::idIntegrationBar)->value(), Record().IntegrationTime);
}

TEST_F(PellixVideoSetup, WithoutAutomaticTheTrackbarIsTheExposureIndexSentToTheDevice)
{
    Slide(CQD_DialogVideoSetup::idIntegrationBar, 10);
    EXPECT_EQ(Record().IntegrationTime, 10);
    EXPECT_EQ(app.Ecu()->GetIntegrationTimeIndex(), 10);
    // The exposure in microseconds is split over two head registers, high byte in 98 and low byte
    // in 96: 500 is 1 * 256 + 244.
    EXPECT_EQ(unit.head[1][98] << 8 | unit.head[1][96], 500) << "1/2000 s";
    // Position 16 is past the maximum of 14, so it ends at 14 in the slider and in the record.
    Slide(CQD_DialogVideoSetup::idIntegrationBar, 16);
    EXPECT_EQ(Record().IntegrationTime, 14) << "the table's last index";
}

namespace {

// The using-declarations make these members of the view callable from the test.
struct CameraProbe : CPellixCameraView {
    using CPellixCameraView::CPellixCameraView;
    using CPellixCameraView::DepthBandReach;
    using CPellixCameraView::PointColour;
};

} // namespace

TEST_F(PellixVideoSetup, TheCameraViewDrawsEachModelsDepthLineAndColour)
{
    EXPECT_NE(dynamic_cast<CPellixCameraView*>(dialog->CameraView()), nullptr);
    const VideoParameters video{};
    for (const auto& [p2_80, reach, red, blue] :
         {std::tuple{true, 75.0, 0.0, 1.0}, std::tuple{false, 20.0, 1.0, 0.0}}) {
        // Built without a parent, so the view belongs to this pass of the loop and goes at its
        // end. The two models differ in reach and have red and blue exchanged.
        CameraProbe view(video, p2_80, nullptr);
        EXPECT_EQ(view.DepthBandReach(), reach);
        double rgb[3] = {};
        view.PointColour(rgb);
        EXPECT_EQ(rgb[0], red);
        EXPECT_EQ(rgb[2], blue);
    }
}
