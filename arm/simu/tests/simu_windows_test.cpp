// The button window and the properties dialog: clicks to button bytes, mode text, the end-of-arm handshake.
#include "arm/simu/dialog_simul_arm.h"
#include "testing/widget_fit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>

#include "arm/simu/dialog_properties.h"
#include "arm/simu/simu_app.h"
#include "arm/simu/simu_settings.h"
#include "platform/qt/ui_translation.h"
#include "platform/text.h"
#include "testing/window_shots.h"

namespace {

// Sends a left-button event straight to the widget, handled before this returns. Only x varies, as
// it selects the button. A release carries NoButton as its state because Qt reports the buttons
// still held after the event.
void mouse(QWidget* w, QEvent::Type type, int x)
{
    const QPointF at(x, 20);
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Each test gets its own simulator and its own empty settings folder, so it starts from the
// defaults with no arm begun.
class SimuWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("qdsimu_win_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        app_ = std::make_unique<CQDSimuApp>(platform::fromUtf8(folder_.string()));
        // A byte of 0 switches the simulator's Verbose option off; the value is passed by address.
        uint8_t quiet = 0;
        app_->SetParameter("Verbose", &quiet);
    }
    void TearDown() override
    {
        // The simulator goes before its folder, so it never outlives the place of its settings
        // file.
        app_.reset();
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    std::unique_ptr<CQDSimuApp> app_;
};

} // namespace

// The simulator's dialog in the interface language the host chose: caption, a row and Cancel.
TEST(SimuPropertiesDialog, InTheInterfaceLanguage)
{
    // The US row stands last on purpose or not, but it matters: it leaves English selected, and a
    // later test compares the dialog's title with the English text.
    const struct {
        const char* code;
        const char* caption;
        const char* cancel;
    } cases[] = {
        {"DE", "Parameter des Simulationsarms", "Abbrechen"},
        {"JP", "シミュレーション アームのパラメーター", "キャンセル"},
        {"US", "Simulation arm parameters", "Cancel"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::selectUiLanguage(c.code));
        // Built anew in each round, after the language is selected, so its texts are made in that
        // language.
        CQD_DialogProperties dialog(10, 20);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text().toStdString(),
                  c.cancel);
    }
}

TEST(SimuButtonWindow, ButtonUnderTheMouse)
{
    // Each button is 77 pixels wide: 76 is still button 0, 77 to 153 is button 1 and 154 starts
    // button 2. Positions past the right edge, such as 300, stay with the last button.
    const int cases[][2] = {{0, 0}, {76, 0}, {77, 1}, {100, 1}, {153, 1}, {154, 2}, {230, 2}, {300, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(CQD_DialogSimulArm::ButtonAt(c[0]), c[1]) << c[0];
}

TEST_F(SimuWindows, BeginArmShowsTheWindowAndClicksPressButtonsUntilReleased)
{
    EXPECT_EQ(app_->ButtonWindow(), nullptr);
    ASSERT_EQ(app_->BeginArm(), 1);
    CQD_DialogSimulArm* window = app_->ButtonWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Simulation Arm Buttons");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->pos(), QPoint(400, 300));
    EXPECT_EQ(window->ModeText(), "Mode: IDLE");
    // -1 stands for the picture with no button pressed; 0 to 2 name the pressed one.
    EXPECT_EQ(window->PictureShown(), -1);

    // Filled with 9, so a byte the simulator did not write cannot pass for a released button.
    uint8_t buttons[3] = {9, 9, 9};
    // x = 100 lies between 77 and 153, so the middle button goes down and only buttons[1] may
    // become 1.
    mouse(window, QEvent::MouseButtonPress, 100);
    EXPECT_EQ(window->PictureShown(), 1);
    ASSERT_EQ(app_->GetButtonState(buttons), 1);
    EXPECT_EQ(buttons[0], 0);
    EXPECT_EQ(buttons[1], 1);
    EXPECT_EQ(buttons[2], 0);
    // The button stays pressed across position requests until the mouse button is released.
    ASSERT_EQ(app_->GetCurrentPosition(nullptr, buttons), 1);
    EXPECT_EQ(buttons[1], 1);
    mouse(window, QEvent::MouseButtonRelease, 100);
    EXPECT_EQ(window->PictureShown(), -1);
    app_->GetButtonState(buttons);
    EXPECT_EQ(buttons[0] + buttons[1] + buttons[2], 0);

    // 300 is beyond the last button's edge and must still press button 2, both in the bytes and in
    // the picture.
    mouse(window, QEvent::MouseButtonPress, 300);
    app_->GetButtonState(buttons);
    EXPECT_EQ(buttons[2], 1);
    EXPECT_EQ(window->PictureShown(), 2);
    mouse(window, QEvent::MouseButtonRelease, 300);

    ASSERT_EQ(app_->EndArm(), 1);
    // EndArm takes the window away, so the pointer fetched above must not be used from here on.
    EXPECT_EQ(app_->ButtonWindow(), nullptr);
}

// Each state of the three buttons is its own picture (bitmaps 5005 to 5008); the window carries the
// simulator's icon.
TEST_F(SimuWindows, EachPressedButtonHasItsPicture)
{
    ASSERT_EQ(app_->BeginArm(), 1);
    CQD_DialogSimulArm* window = app_->ButtonWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->windowIcon().isNull());
    // The label is found by its object name, which is the control number written in decimal.
    auto* picture = window->findChild<QLabel*>(QString::number(CQD_DialogSimulArm::IDC_PICTURE));
    ASSERT_NE(picture, nullptr);
    // Reduces the picture now on display to a hash of its pixels, after checking its size of 231
    // by 55, which is three buttons of 77 pixels side by side.
    const auto shown = [picture] {
        const QImage image = picture->pixmap().toImage();
        EXPECT_EQ(image.size(), QSize(231, 55));
        return qHashBits(image.constBits(), size_t(image.sizeInBytes()));
    };
    std::set<size_t> pictures{shown()};
    window_shots::save(window, QStringLiteral("arm-simulator-buttons"));
    // One position inside each button. Releasing after each press returns to the idle picture, so
    // just one button is down whenever a hash is taken.
    for (int x : {20, 100, 200}) {
        mouse(window, QEvent::MouseButtonPress, x);
        pictures.insert(shown());
        mouse(window, QEvent::MouseButtonRelease, x);
    }
    // The idle picture and three pressed ones make four. Two equal pictures would merge in the set
    // and lower the count.
    EXPECT_EQ(pictures.size(), 4u);
    ASSERT_EQ(app_->EndArm(), 1);
}

TEST_F(SimuWindows, TheWindowShowsTheMode)
{
    ASSERT_EQ(app_->BeginArm(), 1);
    // Indexed by mode number, so the order must follow the contract's modes, with IDLE at 0.
    const char* names[] = {"Mode: IDLE", "Mode: CURRENT_POS", "Mode: TOUCH_PROBE", "Mode: ASYNCHRONOUS",
                           "Mode: SYNCHRONOUS", "Mode: BUTTONS"};
    // Starts at 1 because idle is reached through EndAcquisition. The modes follow each other
    // without ending, so each BeginAcquisition must also replace the text of the previous mode.
    for (int mode = 1; mode <= 5; ++mode) {
        ASSERT_EQ(app_->BeginAcquisition(mode), 1);
        EXPECT_EQ(app_->ButtonWindow()->ModeText(), names[mode]);
    }
    app_->EndAcquisition();
    EXPECT_EQ(app_->ButtonWindow()->ModeText(), names[0]);
    app_->EndArm();
}

// The button window in each mode and the properties dialog as a technician sees them: every text fits.
TEST_F(SimuWindows, WindowsFit)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    ASSERT_EQ(app_->BeginArm(), 1);
    for (int mode = 1; mode <= 5; ++mode) {
        ASSERT_EQ(app_->BeginAcquisition(mode), 1);
        // The report is empty when all texts fit; otherwise it is shown with the mode, as the mode
        // text differs in length.
        const std::string faults = widget_fit::report(app_->ButtonWindow());
        EXPECT_TRUE(faults.empty()) << "mode " << mode << ":\n" << faults;
    }
    app_->EndAcquisition();
    app_->EndArm();
    // Set up before PropertiesWindow, because that call runs a modal dialog and the test cannot
    // act until it has closed.
    widget_fit::NextModal properties;
    app_->PropertiesWindow(nullptr);
    EXPECT_TRUE(properties.seen);
    EXPECT_TRUE(properties.faults.empty()) << properties.faults;
}

TEST_F(SimuWindows, EndArmFromAnotherThreadWaitsForTheWindowToGo)
{
    ASSERT_EQ(app_->BeginArm(), 1);
    ASSERT_NE(app_->ButtonWindow(), nullptr);
    // Atomic because the host thread writes it while this thread polls it.
    std::atomic<bool> ended{false};
    std::thread host([&] {
        app_->EndArm();
        ended = true;
    });
    // The window's thread takes the window down while the other thread waits.
    for (int i = 0; i < 5000 && !ended; ++i) {
        // EndArm on the other thread waits for this one to remove the window. Joining at once
        // without handling events would leave both threads waiting for each other.
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    host.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(app_->ButtonWindow(), nullptr);
}

TEST_F(SimuWindows, PropertiesDialogShowsAndStoresTheSettings)
{
    // Written after the simulator was made and with no BeginArm, so the 700 and 25 expected in the
    // dialog show that PropertiesWindow reads the file itself.
    ASSERT_TRUE(simu::writeSimulatorIni(simu::simuIniPath(platform::fromUtf8(folder_.string())), {700, 25}));
    // Answers the modal dialog once it runs.
    QTimer::singleShot(0, [] {
        // The dialog is created inside PropertiesWindow, so the test has no pointer to it and
        // searches the top-level widgets once the modal loop runs.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<CQD_DialogProperties*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            // These checks do not stop the lambda when they fail. An early return would skip
            // accept() and leave the modal dialog open, with the test stuck in PropertiesWindow.
            EXPECT_EQ(dialog->windowTitle(), "Simulation arm parameters");
            window_shots::save(dialog, QStringLiteral("arm-simulator-properties"));
            EXPECT_EQ(dialog->TriggerDurationEdit()->text(), "700");
            EXPECT_EQ(dialog->DelayEdit()->text(), "25");
            // One more than 16 bits can count: 65537 - 65536 = 1, which must then appear both in
            // the running simulator and in the file.
            dialog->TriggerDurationEdit()->setText("65537");
            dialog->DelayEdit()->setText("3");
            dialog->accept();
        }
    });
    app_->PropertiesWindow(nullptr);
    EXPECT_EQ(app_->TriggerDuration(), 1); // kept in 16 bits
    EXPECT_EQ(app_->DelayBetweenLines(), 3);
    // Read back separately from the simulator's own values, to show that accepting the dialog also
    // saved them.
    const simu::SimuSettings stored = simu::readSimulatorIni(simu::simuIniPath(platform::fromUtf8(folder_.string())));
    EXPECT_EQ(stored.triggerDuration, 1);
    EXPECT_EQ(stored.delayBetweenLines, 3);
}

TEST_F(SimuWindows, CancelKeepsTheSettings)
{
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CQD_DialogProperties*>(w); dialog && dialog->isVisible()) {
                // Changes a field before cancelling, so that a dialog which stored its text anyway
                // would give 9 and not 500.
                dialog->TriggerDurationEdit()->setText("9");
                dialog->reject();
            }
    });
    app_->PropertiesWindow(nullptr);
    EXPECT_EQ(app_->TriggerDuration(), 500);
    // The folder started without a settings file, so finding one here would mean that cancelling
    // had written it.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "QDSimu.ini"));
}
