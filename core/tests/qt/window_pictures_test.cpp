// The toolkit's windows show their pictures: the icons of their buttons, the pictures beside their controls and
// the drawings of their help (each window is written to docs/screenshots when tools/screenshots runs this).
#include "core/include/quenda_core.h"
#include "core/include/quenda_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>

#include "core/cmd_arm_touch_probe.h"
#include "core/cmd_positioning.h"
#include "core/cmd_scan.h"
#include "core/dialog_arm_touch_probe_calibration.h"
#include "core/dialog_positioning.h"
#include "core/dialog_scanning.h"
#include "core/dialog_select_calibration.h"
#include "core/tests/qt/window_test_support.h"
#include "testing/window_shots.h"

namespace {

using namespace window_test;

// Opens the toolkit's windows and checks that their icons, pictures and help drawings are really
// loaded, not merely that the controls exist. Each test gets its window from the running command,
// or builds the dialog itself, and passes it to expectPictures or expectHelpPictures, which find
// controls by object name. Shots are saved while the window or help is still open. Windows opened
// on a started toolkit need start() first, and deferred deletes are delivered at the end.
enum class Shows { icon, picture };
// One expected control: its number, which as decimal text is also its Qt object name, and the kind
// of image it must carry.
struct Place {
    int control;
    Shows shows;
};

// Each control of `places` carries its icon (a button) or its picture (a label).
void expectPictures(QWidget* window, std::initializer_list<Place> places)
{
    // The ASSERTs in this helper end only the helper, so at the first missing control the later
    // places go unchecked while the calling test continues.
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->windowIcon().isNull()) << window->windowTitle().toStdString();
    for (const Place& p : places) {
        // The number is turned into the name to search for: 1044 looks for a child named "1044",
        // at any depth below the window.
        QWidget* control = window->findChild<QWidget*>(QString::number(p.control));
        ASSERT_NE(control, nullptr) << p.control;
        // The cast checks the widget's class as well: an icon is expected on a button, which must
        // also have a tooltip, and a picture on a label.
        if (p.shows == Shows::icon) {
            auto* button = qobject_cast<QAbstractButton*>(control);
            ASSERT_NE(button, nullptr) << p.control;
            EXPECT_FALSE(button->icon().isNull()) << p.control;
            EXPECT_FALSE(button->toolTip().isEmpty()) << p.control << ": an icon button says what it does";
        } else {
            auto* label = qobject_cast<QLabel*>(control);
            ASSERT_NE(label, nullptr) << p.control;
            EXPECT_FALSE(label->pixmap().isNull()) << p.control;
        }
    }
}

// The help window the button `help` opens shows `pictures` drawings; it is closed again.
void expectHelpPictures(QWidget* window, int help, int pictures, const QString& shot)
{
    auto* button = window->findChild<QAbstractButton*>(QString::number(help));
    ASSERT_NE(button, nullptr);
    // click() runs the connected slots before it returns, so the help must already be a child of
    // the window at the next line. A help that ran its own modal loop would hold the test here.
    button->click();
    QDialog* dialog = window->findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr) << "the help opens a window";
    // Adds 1 for each label named "picture" that has a pixmap, so an empty label lowers the count.
    // An expected 0 also holds when there are no such labels.
    int shown = 0;
    for (QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("picture")))
        shown += !label->pixmap().isNull();
    EXPECT_EQ(shown, pictures);
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("text"))->text().isEmpty());
    // Saved before close(), while the dialog still exists and shows its content.
    window_shots::save(dialog, shot);
    dialog->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Adds nothing to WindowTest; it gives these tests a suite name of their own.
class WindowPictures : public WindowTest {};

// The parameter is the machine type that goes to start().
class PositioningPictures : public WindowTest, public ::testing::WithParamInterface<int> {};

// An arm shows the scanning picture in its help; a machine (type 9) has none.
TEST_P(PositioningPictures, WindowAndItsHelp)
{
    const int machine = GetParam();
    // Type 10 expects 1 drawing and saves "positioning-help"; type 9 expects 0 and saves
    // "positioning-help-machine".
    const bool arm = machine == 10;
    ASSERT_TRUE(start(machine));
    const std::vector<QD_PublicIndex> records = indices(2);
    ASSERT_TRUE(QD_OpenPositioningWindow(testWindow(), 0, records.data(), 2, 1, nullptr, nullptr, 100, 25.0, 1, 1, 0,
                                         255));
    QWidget* window = CQD_CmdPositioning::Current()->Window();
    expectPictures(window, {{CQD_DialogPositioning::controlScan, Shows::icon},
                            {CQD_DialogPositioning::controlPause, Shows::icon},
                            {CQD_DialogPositioning::controlStop, Shows::icon},
                            {CQD_DialogPositioning::controlOrientationPicture, Shows::picture}});
    // Saved for one parameter only, as both runs would otherwise write the same shot name.
    if (arm)
        window_shots::save(window, QStringLiteral("positioning-window"));
    expectHelpPictures(window, CQD_DialogPositioning::controlHelp, arm ? 1 : 0,
                       arm ? QStringLiteral("positioning-help") : QStringLiteral("positioning-help-machine"));
    EXPECT_TRUE(QD_ClosePositioningWindow());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the test body twice, each time with a fixture of its own and so a fresh start of the
// toolkit.
INSTANTIATE_TEST_SUITE_P(WindowPictures, PositioningPictures, ::testing::Values(10, 9));

TEST_F(WindowPictures, ScanWindow)
{
    ASSERT_TRUE(start(10));
    const std::vector<QD_PublicIndex> records = indices(2);
    void* handle = nullptr;
    ASSERT_TRUE(QD_OpenScanWindow(records.data(), 2, 0, &handle));
    QWidget* window = app().ScanCommand()->Window();
    // These buttons are given by bare number; a renumbered control fails in expectPictures at the
    // lookup, with its number in the message.
    expectPictures(window, {{1044, Shows::icon}, {1050, Shows::icon}, {1035, Shows::icon}, {15021, Shows::icon},
                            {15023, Shows::icon}, {15025, Shows::icon}, {15031, Shows::icon}});
    window_shots::save(window, QStringLiteral("scan-window"));
    ASSERT_TRUE(QDHost_SendCommand(handle, CQD_CmdScan::commandStop));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WindowPictures, CalibrationSelection)
{
    // Built directly on the stack, so start() is not needed and the dialog is destroyed when the
    // test ends.
    CQD_DialogSelectCalibration dialog(nullptr);
    dialog.setWindowIcon(QIcon()); // the host's icon is the program's: only the buttons are the dialog's own
    for (int id : {16056, 16051}) {
        auto* button = dialog.findChild<QAbstractButton*>(QString::number(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->icon().isNull()) << id;
    }
    window_shots::save(&dialog, QStringLiteral("calibration-selection"));
}

TEST_F(WindowPictures, TouchProbeCalibrationHelp)
{
    ASSERT_TRUE(start(10));
    QD_ProbeRecord probe{};
    std::strncpy(probe.name, "Ball 4", sizeof probe.name - 1);
    probe.diameter = 4;
    void* handle = nullptr;
    ASSERT_TRUE(QD_ProbeOpenCalibrationWindow(&probe, 1, 1, 25.0, 0, &handle));
    QWidget* window = app().ArmTouchProbeCommand()->Window();
    ASSERT_NE(window, nullptr);
    window_shots::save(window, QStringLiteral("probe-calibration-window"));
    // All three drawings must have loaded: a help with two filled labels and an empty one counts 2
    // and fails.
    expectHelpPictures(window, CQD_DialogArmTouchProbeCalibration::IDC_HELP, 3, QStringLiteral("probe-calibration-help"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
