// The options, drawing-parameters, new-index, calibration and machine selection dialogs: their field rules and what they store.
#include "core/dialog_add_index.h"
#include "core/dialog_drawing_parameters.h"
#include "core/dialog_options.h"
#include "core/dialog_select_calibration.h"
#include "core/dialog_select_machine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "core/axis_machine.h"
#include "core/counter_preset.h"
#include "core/machine_description.h"
#include "core/tests/machine_test_support.h"
#include "core/toolkit_app.h"
#include "framework/ui/cmd_setup.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/tests/grid_calibration.h"
#include "framework/config/config_settings.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "testing/window_shots.h"

namespace {

template <typename T>
T* control(QWidget* dialog, int id)
{
    // The dialogs name their controls by the decimal number, so the id is looked up as text. The
    // result is null when no child has that name or when it is of another type than T.
    return dialog->findChild<T*>(QString::number(id));
}

// Answers the next modal dialog with `answer`, polled from the modal loop; true once it was answered.
class ModalAnswer {
public:
    // Has to be created before the call that opens the dialog, because that call blocks until the
    // dialog closes. The timer is a member, so the connection that captures this object ends with
    // it.
    explicit ModalAnswer(std::function<void(QDialog*)> answer)
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this, answer] {
            // Null until the dialog has come up; the timer simply tries again 10 ms later.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || m_Answered)
                return;
            // Set before the answer runs: the answer may itself process events, and a further tick
            // would then answer the same dialog a second time. Later dialogs are left alone.
            m_Answered = true;
            answer(dialog);
        });
        m_Timer.start(10);
    }
    bool answered() const { return m_Answered; }

private:
    QTimer m_Timer;
    bool m_Answered = false;
};

// Message boxes recorded and answered with OK.
class RecordedBoxes {
public:
    RecordedBoxes()
    {
        // The handler writes into this object, so the object must live as long as boxes can
        // appear. The destructor puts the previous handler back, which lets such objects nest.
        m_Previous = platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            texts.push_back(platform::toUtf8(request.text));
            return platform::IDOK;
        });
    }
    ~RecordedBoxes() { platform::setMessageBoxHandler(std::move(m_Previous)); }
    std::vector<std::string> texts;

private:
    platform::MessageBoxHandler m_Previous;
};

TEST(DrawingParameters, BoundsAppliedOnOk)
{
    // The points and stripes are held between 1 and 100: 0 becomes 1, 250 becomes 100 and 101
    // becomes 100. An empty field counts as 0 and so ends at the lower bound. A maximum of
    // 4294967296, one more than 32 bits hold, becomes 4294967295 instead of wrapping to 0.
    struct Case {
        const char *maxPoints, *points, *stripes;
        uint32_t wantMax;
        int32_t wantPoints, wantStripes;
    };
    // The maximum is kept as typed from 1000 up (the display settings read less as their default).
    const Case cases[] = {
        {"5000", "0", "250", 5000, 1, 100}, {"1000", "100", "1", 1000, 100, 1}, {"999", "7", "12", 1000, 7, 12},
        {"", "", "", 1000, 1, 1},           {"4294967296", "101", "99", 4294967295u, 100, 99},
    };
    for (const Case& c : cases) {
        const DrawingParameters p = BoundedDrawingParameters(c.maxPoints, c.points, c.stripes, 0x123456);
        EXPECT_EQ(p.maxPoints, c.wantMax) << c.maxPoints;
        EXPECT_EQ(p.onePointIn, c.wantPoints) << c.points;
        EXPECT_EQ(p.oneStripeIn, c.wantStripes) << c.stripes;
        EXPECT_EQ(p.background, 0x123456u);
    }
}

TEST(DrawingParameters, CancelKeepsTheValuesOkTakesTheEdits)
{
    DrawingParameters given;
    given.maxPoints = 100000;
    given.onePointIn = 3;
    given.oneStripeIn = 4;
    given.background = 0x0000ff;
    // Stands in for the colour dialog, which would otherwise block the click. The chooser is
    // shared by all these dialogs, so it is reset at the end of the test.
    CDialogDrawingParameters::SetColourChooser([](uint32_t& colour) {
        colour = 0x00ff00;
        return true;
    });
    {
        CDialogDrawingParameters dialog(nullptr, given);
        EXPECT_EQ(control<QLineEdit>(&dialog, 1061)->text(), QString("100000"));
        EXPECT_EQ(control<QLineEdit>(&dialog, 1063)->text(), QString("3"));
        // The new colour and the 50 are only edits so far. After the reject, Values still gives
        // the 3 and the colour passed in.
        control<QPushButton>(&dialog, 1071)->click();
        control<QLineEdit>(&dialog, 1063)->setText("50");
        dialog.reject();
        EXPECT_EQ(dialog.Values().onePointIn, 3);
        EXPECT_EQ(dialog.Values().background, 0x0000ffu);
    }
    CDialogDrawingParameters dialog(nullptr, given);
    control<QPushButton>(&dialog, 1071)->click();
    window_shots::save(&dialog, QStringLiteral("drawing-parameters"));
    control<QLineEdit>(&dialog, 1061)->setText("20000");
    // Only now do the edits reach Values. The stripes were not touched and keep their 4.
    dialog.accept();
    EXPECT_EQ(dialog.Values().maxPoints, 20000u);
    EXPECT_EQ(dialog.Values().oneStripeIn, 4);
    EXPECT_EQ(dialog.Values().background, 0x00ff00u);
    CDialogDrawingParameters::SetColourChooser(nullptr);
}

class SettingsFolder : public core_test::MachineFolderTest {};

// What the dialog accepts is what the store gives back: 5000 stays 5000.
TEST_F(SettingsFolder, DrawingParametersWindowStoresWhatTheUserTyped)
{
    // A reference to the settings in use, so the checks below see what the dialog changed in them.
    DisplaySettings& settings = CQDToolkitApp::instance().SetupCommand().Settings();
    ModalAnswer answer([](QDialog* dialog) {
        control<QLineEdit>(dialog, 1061)->setText("5000");
        // A 0 is typed on purpose: the bounds are applied before storing, so both the settings in
        // use and the stored ones must say 1.
        control<QLineEdit>(dialog, 1065)->setText("0");
        dialog->accept();
    });
    EXPECT_TRUE(RunDrawingParametersDialog(nullptr));
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(settings.MovingMaxPoints, 5000u);
    EXPECT_EQ(settings.MovingNbStripes, 1u);
    DisplaySettings stored{};
    // Loaded into a fresh structure, so that the values can only come from the store and not from
    // the settings in memory.
    QD_LoadAllDisplaySettings(stored);
    EXPECT_EQ(stored.MovingMaxPoints, 5000u);
    EXPECT_EQ(stored.MovingNbStripes, 1u);
}

TEST(AddIndex, OkOnlyForAUsableNameAndAngles)
{
    struct Case {
        const char *name, *a, *b;
        bool ok;
    };
    // A name needs 1 to 20 characters, and both angles must be filled in and hold only the
    // characters of a plain number. So "1e3" is refused although it could be read as 1000, and
    // "9O" because it ends in a letter.
    const Case cases[] = {
        {"Index 1", "0", "90", true},
        {"12345678901234567890", "-12.5", "0.5", true},
        {"123456789012345678901", "0", "0", false}, // 21 characters
        {"", "0", "0", false},
        {"I", "", "0", false},
        {"I", "0", "", false},
        {"I", "1e3", "0", false}, // an exponent letter
        {"I", "0", "9O", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQD_DialogAddIndex::Acceptable(c.name, c.a, c.b), c.ok) << c.name << " " << c.a << " " << c.b;

    CQD_DialogAddIndex dialog(nullptr);
    QWidget* ok = control<QPushButton>(&dialog, 1);
    window_shots::save(&dialog, QStringLiteral("add-index"));
    EXPECT_FALSE(ok->isEnabled());
    control<QLineEdit>(&dialog, 2032)->setText("Tilted");
    control<QLineEdit>(&dialog, 2034)->setText("-7.5");
    // The second angle is still empty. The button is judged again after each edit and comes on
    // only when the last needed field is filled.
    EXPECT_FALSE(ok->isEnabled());
    control<QLineEdit>(&dialog, 2037)->setText("90");
    EXPECT_TRUE(ok->isEnabled());
    // The third angle cannot be typed into here, and OK does not wait for it.
    EXPECT_FALSE(control<QLineEdit>(&dialog, 2040)->isEnabled());
}

TEST(AddIndex, OkReadsTheAnglesOrNamesTheOneThatIsNoNumber)
{
    RecordedBoxes boxes;
    CQD_DialogAddIndex dialog(nullptr);
    control<QLineEdit>(&dialog, 2032)->setText("Tilted");
    control<QLineEdit>(&dialog, 2034)->setText("-7.5");
    control<QLineEdit>(&dialog, 2037)->setText("90");
    // Setting the text from code works on a disabled field too. The button's check takes only the
    // name and the first two angles, so this x is first noticed when the dialog is accepted.
    control<QLineEdit>(&dialog, 2040)->setText("x");
    QTimer::singleShot(0, &dialog, [&] {
        dialog.accept();
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "x is not a valid number");
        EXPECT_TRUE(dialog.isVisible()) << "stays open";
        // Unlike the x, an empty third angle is accepted and reads as 0.
        control<QLineEdit>(&dialog, 2040)->setText("");
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dialog.name, QString("Tilted"));
    EXPECT_EQ(dialog.a, -7.5f);
    EXPECT_EQ(dialog.b, 90.0f);
    EXPECT_EQ(dialog.c, 0.0f);
}

class SelectionFolders : public core_test::MachineFolderTest {
protected:
    void SetUp() override
    {
        MachineFolderTest::SetUp();
        // The folder is derived from the hardware path, so it is made after the base class has set
        // up the machine folder.
        std::filesystem::create_directories(calibrationFolder());
    }
    std::filesystem::path calibrationFolder() const
    {
        return std::filesystem::path(platform::toUtf8(QD_GetHardwarePath(1))) / "Calibration";
    }
    static void writeCalibration(const char16_t* name, bool twoCameras, const char16_t* model = u"Corvel CV120")
    {
        // A small grid of 64 by 64 keeps the writing and reading quick; the tests look at the list
        // and the camera shift, not at the accuracy.
        calibration_test::GridShape shape;
        shape.lines = shape.columns = 64;
        shape.grid = 2;
        std::unique_ptr<CQD_Calibration> c;
        if (twoCameras) {
            // The two-camera model: its files carry the camera shift.
            c = calibration_test::MakeTwoImagerGrid(shape);
            c->m_TypeCapteur = u"Brisel BR60";
        } else {
            c = calibration_test::MakeGridCalibration(1, shape, model);
        }
        ASSERT_TRUE(WriteCalibrationFile(*c, CQD_String(name), false));
    }
    // Keeps the order of the list, so a comparison with the result also checks the sorting.
    static QStringList names(QListWidget* list)
    {
        QStringList out;
        for (int k = 0; k < list->count(); ++k)
            out << list->item(k)->text();
        return out;
    }
};

TEST_F(SelectionFolders, CalibrationListSelectsTheCurrentAndResetsOnlyAShift)
{
    // Written in the reverse of the order expected in the list. The two spellings of the extension
    // show that its case does not matter, while the text file must be left out.
    writeCalibration(u"two.cal", true);
    writeCalibration(u"one.CAL", false);
    std::ofstream(calibrationFolder() / "notes.txt") << "x";
    CQD_Calibration written;
    // The family is read back from the written file, so the test does not have to know its name.
    ASSERT_TRUE(ReadCalibrationFile(written, u"one.CAL", false));
    const CQD_String family = written.m_Family;
    QD_SetConfigCurrentSensor(u"two.cal");
    QD_SetConfigSensor(family);
    {
        CQD_DialogSelectCalibration dialog(nullptr);
        QListWidget* list = control<QListWidget>(&dialog, 1376);
        EXPECT_EQ(names(list), (QStringList{"one.CAL", "two.cal"}));
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->selectedItems().front()->text(), QString("two.cal"));
        QPushButton* reset = control<QPushButton>(&dialog, 1350);
        EXPECT_TRUE(reset->isEnabled()) << "a two-camera calibration carries a shift";
        reset->click();
        CQD_Calibration read;
        // Read from the disk again: the reset has already changed the file when the click returns,
        // without waiting for OK. The shift becomes the identity and its date falls back to day 1
        // of 1970.
        ASSERT_TRUE(ReadCalibrationFile(read, u"two.cal", false));
        EXPECT_EQ(read.m_ABYear, 1970);
        EXPECT_EQ(read.m_ABDay, 1);
        EXPECT_TRUE(read.m_MatrixAB.IsIdentity());
        list->setCurrentRow(0);
        EXPECT_FALSE(reset->isEnabled()) << "one camera: nothing to reset";
        dialog.accept();
        EXPECT_EQ(QD_GetConfigCurrentSensor(), u"one.CAL");
    }
    // The current one again, but the configured family is another: it is made current again.
    QD_SetConfigSensor(u"PXS");
    CQD_DialogSelectCalibration dialog(nullptr);
    EXPECT_EQ(control<QListWidget>(&dialog, 1376)->selectedItems().front()->text(), QString("one.CAL"));
    // The selection was not changed, yet accepting still writes the family of the selected
    // calibration over the other one.
    dialog.accept();
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"one.CAL");
    EXPECT_EQ(QD_GetConfigSensor(), family);
}

TEST_F(SelectionFolders, ACalibrationNoLongerThereIsNotSelectedAndABadOneStaysOpen)
{
    RecordedBoxes boxes;
    // The list takes the file by its extension; that its content is no calibration shows only
    // later.
    std::ofstream(calibrationFolder() / "broken.cal") << "not a calibration";
    QD_SetConfigCurrentSensor(u"gone.cal");
    CQD_DialogSelectCalibration dialog(nullptr);
    QListWidget* list = control<QListWidget>(&dialog, 1376);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(control<QPushButton>(&dialog, 1350)->isEnabled());
    // Shown without a modal loop, so that isVisible can tell afterwards whether the refused accept
    // left the dialog open.
    dialog.show();
    list->setCurrentRow(0);
    dialog.accept();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Invalid file broken.cal.");
    EXPECT_TRUE(dialog.isVisible());
    // The setting keeps its old name even though that file does not exist: a refused choice stores
    // nothing.
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"gone.cal");
}

class MachineFiles : public SelectionFolders {
protected:
    void SetUp() override
    {
        SelectionFolders::SetUp();
        CQD_AxisMachine cnc;
        cnc.kind = MachineAxes;
        // Only X and Z are given letters, in the first two places. MapAxes assigns them by letter,
        // so the preset later finds places 0 and 2 used and place 1, the Y axis, unused.
        cnc.axes[0].letter = 'X';
        cnc.axes[1].letter = 'Z';
        cnc.MapAxes();
        ASSERT_TRUE(cnc.SaveMachineFile(u"cnc.par"));
        core_test::Bytes arm;
        const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // The arm's file is put together field by field, so the order and the width of the calls
        // are the file's layout.
        arm.u16(13).i32(2).str(u"Bras").i32(1).bareMatrix(identity).i32(3).i32(99);
        writeFile("arm.PAR", arm.data);
        writeFile("notes.txt", {1, 2, 3});
        QD_SetConfigCurrentMachine(u"arm.PAR");
    }
    void TearDown() override
    {
        // The axis correction does not belong to a single machine object, so it is closed here,
        // before the base class tears down its folder.
        CQD_AxisMachine::CloseAxisCorrection();
        SelectionFolders::TearDown();
    }
};

TEST_F(MachineFiles, ListsAllOrArmsAndPresetsTheSelectedMachine)
{
    {
        CDialogSelectMachine arms(nullptr, false);
        EXPECT_EQ(names(control<QListWidget>(&arms, 1005)), (QStringList{"arm.PAR"}));
        // The dialog is never shown, so isVisible would be false in any case; isHidden tells that
        // the button was hidden on purpose.
        EXPECT_TRUE(control<QPushButton>(&arms, 1006)->isHidden());
    }
    CDialogSelectMachine dialog(nullptr, true);
    QListWidget* list = control<QListWidget>(&dialog, 1005);
    window_shots::save(&dialog, QStringLiteral("machine-selection"));
    EXPECT_EQ(names(list), (QStringList{"arm.PAR", "cnc.par"}));
    EXPECT_EQ(list->selectedItems().front()->text(), QString("arm.PAR"));
    QPushButton* preset = control<QPushButton>(&dialog, 1006);
    EXPECT_FALSE(preset->isEnabled()) << "an arm has no axes to preset";
    list->setCurrentRow(1);
    EXPECT_TRUE(preset->isEnabled());
    // The preset shows the selected machine's axes, not the configured arm's.
    RecordedBoxes boxes; // the toolkit is not started: reading the axes fails and says so
    core::PresetRequest shown;
    // Takes the place of the preset dialog and keeps a copy of the request, because the reference
    // is not used after the runner returns.
    auto previous = core::setPresetDialogRunner([&](void*, core::PresetRequest& request) {
        shown = request;
        return false;
    });
    preset->click();
    core::setPresetDialogRunner(std::move(previous));
    EXPECT_TRUE(shown.used[0]);
    EXPECT_FALSE(shown.used[1]);
    EXPECT_TRUE(shown.used[2]);
    ASSERT_EQ(boxes.texts.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this compares the
    // beginning of the text and leaves the error code after it open.
    EXPECT_EQ(boxes.texts[0].rfind("Error : unable to run get the axes values.\nError code : ", 0), 0u);
    dialog.accept();
    EXPECT_EQ(QD_GetConfigCurrentMachine(), u"cnc.par");
}

TEST_F(SettingsFolder, OptionsLeadToTheSelectionDialogs)
{
    CDialogOptions options(nullptr);
    for (int id : {1000, 1001, 1002, 1})
        EXPECT_NE(control<QPushButton>(&options, id), nullptr) << id;
    window_shots::save(&options, QStringLiteral("options"));
    bool sawMachines = false;
    ModalAnswer answer([&](QDialog* dialog) {
        sawMachines = dialog->windowTitle() == "Select machine";
        dialog->reject();
    });
    // The click returns only when the selection dialog has closed, so the answer has to be waiting
    // before it. Both flags can be checked right after.
    control<QPushButton>(&options, 1000)->click();
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(sawMachines);
}

} // namespace
