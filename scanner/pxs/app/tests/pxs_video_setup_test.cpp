// The first-generation Pellix video set-up against the simulated unit: the integration trackbar and
// the record, the unit's automatic settings frame, the integration the unit reports, "<Custom>".
#include "scanner/pxs/app/pxs_video_setup.h"
#include "scanner/pxs/app/tests/pxs_app_fixture.h"

#include "framework/config/config_settings.h"
#include "platform/qt/message_window.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/pxs/app/dialog_unit_progress.h"
#include "scanner/pxs/ecu.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using namespace pxs_test;
using Dialog = CQD_PxsVideoSetupDialog;

// Copied byte by byte because a value inside a frame need not be aligned: one of them starts at
// offset 3. The offset is not checked, so the caller makes sure that eight bytes follow it.
double DoubleAt(const testing_sim::Frame& f, size_t offset)
{
    double v = 0;
    std::memcpy(&v, &f[offset], sizeof v);
    return v;
}

// Gives the model video defaults that differ from one another, so that a value in the wrong place
// of a frame or record is noticed.
class PxsVideoSetup : public PxsAppFixture {
protected:
    // Only the hook is set here and the sensor is not begun; each test prepares the unit first and
    // then begins the sensor or opens the window. The integration time is in record units, twice
    // the unit's own, so 6 reaches the unit as 3.
    void SetUp() override
    {
        PxsAppFixture::SetUp();
        app->adjust = [](CQD_Calibration& c) {
            ModelVideoDefaults& v = c.m_VideoDefaults;
            v.AutomaticVideoSetupAvailable = true;
            v.AutomaticVideoSetupExposure = 3.5;
            v.AutomaticVideoSetupDelta = 0.5;
            v.DefaultLaserPower = 5;
            v.DefaultIntegrationTime = 6;
            v.DefaultLUTThreshold = 30;
        };
    }
    // The window is closed and its remaining events are handled before the base class removes the
    // app they may refer to.
    void TearDown() override
    {
        app->CloseVideoSetup();
        platform::pumpMessagesFor(20);
        PxsAppFixture::TearDown();
    }
    // The checks do not stop the function, because a fatal assertion is not allowed where a value
    // is returned. The result can therefore be null, and the callers assert on it.
    Dialog* Open()
    {
        void* window = nullptr;
        EXPECT_TRUE(app->VideoSetup(1, 0, &window, nullptr, nullptr, nullptr));
        auto* dialog = dynamic_cast<Dialog*>(static_cast<QWidget*>(window));
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    QSlider* Integration(Dialog* d) { return static_cast<QSlider*>(d->Control(Dialog::idIntegrationBar)); }
    // The last frame of a command code.
    testing_sim::Frame Last(uint8_t code)
    {
        // Stays empty when no frame carries the code, so callers check the size before they index
        // the result.
        testing_sim::Frame last;
        for (const auto& f : sim.frames())
            if (f.size() > 1 && f[1] == code)
                last = f;
        return last;
    }
};

// The video set-up (plain and production) and the properties window in every language: every text fits.
TEST_F(PxsVideoSetup, WindowsFitInEveryLanguage)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    EXPECT_TRUE(widget_fit::inEveryLanguage([&](std::string_view code) {
        // The window is opened with and without the production setting, and closed in between so
        // that the second one is built under the new value.
        for (bool production : {false, true}) {
            ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", production));
            Dialog* dialog = Open();
            ASSERT_NE(dialog, nullptr);
            const std::string faults = widget_fit::report(dialog);
            EXPECT_TRUE(faults.empty()) << "video set-up [" << code << "] production " << production << ":\n" << faults;
            app->CloseVideoSetup();
            platform::pumpMessagesFor(20);
        }
        // Switched off again before the properties window opens, which would otherwise show its
        // production controls.
        ASSERT_TRUE(qd_config::setBool(u"Config", u"Production", false));
        // Has to exist before the call below, which blocks until the properties window is closed.
        // Its seen flag guards against a window that never appeared.
        widget_fit::NextModal properties;
        app->PropertiesWindow(&host);
        EXPECT_TRUE(properties.seen);
        EXPECT_TRUE(properties.faults.empty()) << "properties [" << code << "]:\n" << properties.faults;
    }));
}

// The set-up's icon and its presets' pictures; the installations' windows show their first picture, then
// their second.
TEST_F(PxsVideoSetup, TheWindowsShowTheirPictures)
{
    Dialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->windowIcon().isNull());
    for (int id : {int(Dialog::idSavePreset), int(Dialog::idDeletePreset)}) {
        auto* button = qobject_cast<QPushButton*>(d->Control(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->icon().isNull()) << id;
    }
    // A name typed into the presets offers Save.
    qobject_cast<QComboBox*>(d->Control(Dialog::idPreset))->setEditText(QStringLiteral("Bright parts"));
    // Asks whether the button would show if the dialog does, so the answer does not depend on the
    // dialog itself being on screen.
    EXPECT_TRUE(d->Control(Dialog::idSavePreset)->isVisibleTo(d));
    window_shots::save(d, QStringLiteral("pxs-video-setup"));

    const struct {
        int picture;
        const char* shot;
    } installations[] = {{1227, "pxs-machine-driver"}, {1258, "pxs-unit-update"}};
    for (const auto& installation : installations) {
        std::unique_ptr<CQD_DialogUnitProgress> progress;
        if (installation.picture == 1227)
            progress = std::make_unique<CQD_DialogInitMachine>(nullptr, 10);
        else
            progress = std::make_unique<CQD_DialogInitEcu>(nullptr, 10);
        // The picture's label is found by its object name, which is the picture number written as
        // text.
        auto* picture = progress->findChild<QLabel*>(QString::number(installation.picture));
        ASSERT_NE(picture, nullptr) << installation.picture;
        ASSERT_FALSE(picture->pixmap().isNull()) << installation.picture;
        // The cache key changes with the pixmap's contents, so two keys are enough to tell that
        // the second picture is another one, with no pixels compared. The first key has to be
        // taken before the switch.
        const qint64 first = picture->pixmap().cacheKey();
        progress->SetProgress(4);
        window_shots::save(progress.get(), QString::fromLatin1(installation.shot));
        progress->ShowSecondBitmap();
        EXPECT_TRUE(progress->ShowsSecondBitmap());
        EXPECT_FALSE(picture->pixmap().isNull());
        EXPECT_NE(picture->pixmap().cacheKey(), first) << installation.picture;
    }
}

// The trackbar, like the unit, counts from 0 to 7, while the record holds twice that, 0 to 14. The
// test goes both ways: from the bar to the record and the unit, and from a reported record value
// to the bar.
TEST_F(PxsVideoSetup, TheIntegrationTrackbarHoldsHalfTheRecord)
{
    Dialog* d = Open();
    ASSERT_NE(d, nullptr);
    QSlider* bar = Integration(d);
    EXPECT_EQ(bar->maximum(), 7);
    const char* labels[8] = {"1/60", "1/125", "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/8000"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(static_cast<QLabel*>(d->Control(Dialog::kIntegrationLabelIds[i]))->text(),
                  QString::fromLatin1(labels[i]));
    for (int id : {int(Dialog::idContrasted), Dialog::kAqcCheck[4], Dialog::kAqcBar[4]})
        EXPECT_FALSE(d->Control(id)->isVisible()) << id;
    // The AQC level upright, 0 ("Quality") at the top, "Comfort" under it, nothing overlapping below.
    auto* aqc = static_cast<QSlider*>(d->Control(Dialog::idAqcBar));
    EXPECT_EQ(aqc->orientation(), Qt::Vertical);
    EXPECT_EQ(aqc->tickPosition(), QSlider::TicksBothSides);
    EXPECT_EQ(aqc->maximum(), 10);
    EXPECT_TRUE(aqc->invertedAppearance()) << "level 0 at the top";
    // A geometry is relative to the parent control. Comfort lies inside the group, so its bottom
    // is compared with the group's height; the controls outside the group are compared with the
    // group's own bottom edge.
    const QRect quality = d->Control(Dialog::kQualityLabel)->geometry();
    const QRect comfort = d->Control(Dialog::kComfortLabel)->geometry();
    EXPECT_LE(quality.bottom(), aqc->geometry().top());
    EXPECT_GE(comfort.top(), aqc->geometry().bottom());
    const QRect group = d->Control(Dialog::idAqcGroup)->geometry();
    EXPECT_LE(comfort.bottom(), group.height()) << "inside its group";
    EXPECT_GT(d->Control(Dialog::idAdvanced)->y(), group.bottom());
    EXPECT_GT(d->Control(Dialog::idAqcParameters)->y(), d->Control(Dialog::idAdvanced)->geometry().bottom());
    EXPECT_GT(d->height(), d->Control(Dialog::idAdvanced)->geometry().bottom());
    aqc->setSliderPosition(4);
    // The action raises the signal a user's drag raises, which setting the value from code would
    // not.
    aqc->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(app->CurrentVideoParameters().AQC, 4);

    bar->setSliderPosition(7);
    bar->triggerAction(QAbstractSlider::SliderMove);
    // Position 7 is stored doubled, as 14.
    EXPECT_EQ(app->CurrentVideoParameters().IntegrationTime, 14);
    EXPECT_EQ(sim.state().halfIntegration, 7) << "the unit gets the position";
    // A change made by hand no longer matches a named preset, so the last set-up becomes the
    // custom one.
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"<Custom>");

    // The unit reports the integration its automatic mode chose (record units).
    d->SyncIntegrationSlider(0, 0, 6);
    // The reported 6 is halved to 3. The bar is moved by the program here, and this must not be
    // taken for an operator's change, or the record would lose its 14.
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(app->CurrentVideoParameters().IntegrationTime, 14) << "the record is left alone";
}

TEST_F(PxsVideoSetup, AutomaticHandsTheRegulationToTheUnit)
{
    sim.update([](PxsUnitSim::State& s) {
        // Points exist in columns 101 to 299 alone; the other columns are 0. The last two numbers
        // are the width sum and its column count.
        s.lineWords = testing_sim::PxsLineWords([](int c) { return uint16_t(c > 100 && c < 300 ? 0x40 * c : 0); }, 450, 100);
    });
    Dialog* d = Open();
    ASSERT_NE(d, nullptr);
    auto* automatic = static_cast<QCheckBox*>(d->Control(Dialog::idAutomatic));
    ASSERT_TRUE(automatic->isVisibleTo(d));
    // A width of -1 means that no profile has come in so far; an empty profile gives 0 instead.
    ASSERT_EQ(d->LastLaserWidth(), -1.0) << "no line yet";
    // With the earlier frames gone, the frame found below must come from the click.
    sim.clearFrames();
    automatic->click();

    testing_sim::Frame f = Last(13);
    // The size is asserted before the bytes are read. The last double starts at offset 14 and
    // takes eight bytes, which ends exactly at 22.
    ASSERT_EQ(f.size(), 22u) << "C_ENABLE_AUTOMATIC_VIDEO_SETTINGS";
    // The on/off flag is followed by the width as a double in bytes 3 to 10, three single bytes
    // for laser power, halved integration and threshold, and the delta as a double.
    EXPECT_EQ(f[2], 1);
    EXPECT_EQ(DoubleAt(f, 3), 3.5) << "the model's target width";
    EXPECT_EQ(f[11], 5) << "the model's laser power";
    EXPECT_EQ(f[12], 3) << "its integration, halved";
    EXPECT_EQ(f[13], 30);
    EXPECT_EQ(DoubleAt(f, 14), 0.5);
    // The record keeps the undivided 6 although the unit was sent 3.
    EXPECT_EQ(app->CurrentVideoParameters().IntegrationTime, 6);
    EXPECT_TRUE(app->CurrentVideoParameters().AutoSettings);
    EXPECT_FALSE(Integration(d)->isEnabled());
    EXPECT_FALSE(d->Control(1016)->isEnabled()) << "manual controls off";
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"<Custom>");

    // The lines arrive through the event loop, so it has to run. The wait gives up after three
    // seconds, and the assertion below then reports the missing line.
    platform::pumpMessagesUntil([&] { return d->LastLaserWidth() > 0; }, 3000);
    ASSERT_GT(d->LastLaserWidth(), 0) << "the video's lines arrive";
    // Kept before the second click, because the frame that switches the mode off carries the width
    // measured up to then.
    const double measured = d->LastLaserWidth();
    sim.clearFrames();
    automatic->click();
    f = Last(13);
    ASSERT_EQ(f.size(), 22u);
    EXPECT_EQ(f[2], 0);
    EXPECT_NEAR(DoubleAt(f, 3), measured, 1e-9) << "switched off with the last measured width";
    EXPECT_TRUE(Integration(d)->isEnabled());
    EXPECT_EQ(Integration(d)->value(), 3);
    EXPECT_FALSE(app->CurrentVideoParameters().AutoSettings);
}

// The stored preset name and the unit's settings are both in place before the window opens. The
// values 4 and 2 differ from the model's defaults of 5 and 3, which shows where the window took
// them from: the halved 2 becomes 4 in the record and 2 on the bar.
TEST_F(PxsVideoSetup, CustomStartsFromTheUnitsSettings)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    ASSERT_TRUE(QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Custom>")));
    sim.update([](PxsUnitSim::State& s) {
        s.laserPower = 4;
        s.halfIntegration = 2;
    });
    Dialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->PresetText(), QStringLiteral("<Custom>"));
    EXPECT_EQ(app->CurrentVideoParameters().LaserPower, 4);
    EXPECT_EQ(app->CurrentVideoParameters().IntegrationTime, 4);
    EXPECT_EQ(Integration(d)->value(), 2);
}

} // namespace

namespace {

// The millimetre view's size: the box of the laser plane's corners grown by 2 % each way, its
// diagonal divided by the model's factor; a model of another line keeps the size it had.
TEST(PxsCameraView, ZoomFollowsTheModel)
{
    VideoParameters record{};
    CQD_PxsDialogViewCamera view(record, PxsCameraStyle());
    auto calibration = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {0, 479, 0, 639});
    // The corners are computed first; the next call only reads them.
    calibration->ComputeLaserPlaneCorners();
    CQD_Point corners[4];
    calibration->GetLaserPlaneCorners(corners);
    // The box starts at the first corner and is widened by the others, so the order of the corners
    // does not matter.
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const CQD_Point& c : corners)
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    // Two per cent on both sides makes each edge 1.04 times as long. A box of 300 by 400 would
    // become 312 by 416 with a diagonal of 520, and a divisor of 2.4 would give a view size of
    // about 216.67.
    const double diagonal = std::hypot(1.04 * (x1 - x0), 1.04 * (y1 - y0));
    ASSERT_GT(diagonal, 0);
    const struct {
        int model;
        double divisor;
    } cases[] = {{1, 2.4}, {2, 2.45}, {3, 2.75}};
    for (const auto& c : cases) {
        // The number is changed before the window is set again, since that call is what works out
        // the size.
        calibration->m_ModelNumber = c.model;
        view.SetSensorWindow(1, 640, 1, 480, u"PL", calibration.get());
        // The tolerance is a thousandth of the diagonal, so it scales with the box.
        EXPECT_NEAR(view.ViewSize(), diagonal / c.divisor, 1e-3 * diagonal) << "model " << c.model;
    }
    // This is the size left by model 3, the last of the loop. The comparison below is exact
    // because the value should not be worked out again at all.
    const float before = view.ViewSize();
    calibration->m_ModelNumber = 4;
    view.SetSensorWindow(1, 640, 1, 480, u"PL", calibration.get());
    EXPECT_EQ(view.ViewSize(), before) << "another line's model keeps the zoom";
}

TEST_F(PxsVideoSetup, OnlyTheUnitsProfilesAreShownWithTheirWidthAndBadPoints)
{
    // The unit's lines: a point in every column, the width sum 3000 over 480 columns.
    sim.update([](PxsUnitSim::State& s) {
        s.lineWords = testing_sim::PxsLineWords([](int c) { return uint16_t(0x20 * c); }, 3000, 480);
    });
    ASSERT_EQ(app->BeginSensor(), 1);
    Dialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The profiles arrive through the event loop, which runs until the first one has been shown or
    // ten seconds have passed.
    ASSERT_TRUE(platform::pumpMessagesUntil([&] { return dialog->LastLaserWidth() > 0; }, 10000))
        << "the video set-up's own profiles (code 135) are shown";
    // The width shown is the sum divided by the column count, 3000 / 480 = 6.25.
    EXPECT_DOUBLE_EQ(dialog->LastLaserWidth(), 3000.0 / 480);
    EXPECT_DOUBLE_EQ(dialog->LastStatistics().meanWidth, 3000.0 / 480);
    EXPECT_EQ(dialog->LastStatistics().meanIntensity, 0.0) << "two statistics only";
    EXPECT_EQ(dialog->LastStatistics().meanPosition, 0.0);

    // A record of another code is not this dialog's; one of code 268 without points empties the display.
    LaserLineProfile* record = AllocateLaserLineProfile(8, 0);
    ASSERT_NE(record, nullptr);
    // A width that must never be shown: the first call has to leave 6.25 in place, and the second
    // has to give 0 because the profile has no points.
    record->meanWidth = 9.0;
    // Handed over directly, without running the event loop in between, so no further profile of
    // the unit can change the display before the checks.
    app->CommandManager().OnScannerVideoSetup(record, 136);
    EXPECT_DOUBLE_EQ(dialog->LastLaserWidth(), 3000.0 / 480) << "code 136 is not shown";
    app->CommandManager().OnScannerVideoSetup(record, 268);
    EXPECT_EQ(dialog->LastLaserWidth(), 0.0) << "a profile without points: an empty display";
    EXPECT_EQ(dialog->LastStatistics().meanWidth, 0.0);
    // The record still belongs to the test after both calls and is released here.
    FreeLaserLineProfile(record);
}

} // namespace
