// The options dialog and the two toolkit functions that run it and the drawing-parameters dialog.
#include "core/dialog_options.h"

#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "framework/ui/cmd_setup.h"
#include "framework/ui/dialog.h"
#include "core/dialog_drawing_parameters.h"
#include "core/dialog_select_calibration.h"
#include "core/dialog_select_machine.h"
#include "framework/ui/translated_text.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/qt/message_box_qt.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace {

// Shows a small menu of dialogs and runs the drawing-parameters dialog on the toolkit's display
// settings. Both Run functions first ask whether a window may be shown and otherwise fail through
// noWindow, before any widget is built. The sensor and machine buttons run their dialogs modally
// inside the click handler, so the options dialog stays open underneath, while the drawing button
// goes through the toolkit app. RunDrawingParametersDialog copies the settings into a
// DrawingParameters and copies them back only on OK.
constexpr const char* kContext = "CDialogOptions";

constexpr int kSelectSensor = 1001;
constexpr int kSelectMachine = 1000;
constexpr int kDrawingParameters = 1002;

// The caller marks the text with QT_TR_NOOP, which only registers it for translation; the lookup
// happens here under kContext.
QPushButton* button(QWidget* parent, QVBoxLayout* layout, const char* text, int id)
{
    auto* b = QD_Translated(new QPushButton(parent), kContext, text);
    CQD_Dialog::SetControlId(b, id);
    layout->addWidget(b);
    return b;
}

// The answer is false in every case, so a caller can log, set the error and fail in one return
// statement.
bool noWindow(const char* what)
{
    platform::log("%s : aucune fenetre possible\n", what);
    core::setLastError(QD_ERR_INTERNAL_ERROR);
    return false;
}

} // namespace

CDialogOptions::CDialogOptions(QWidget* parent) : QDialog(parent)
{
    QD_SetTranslatedText(this, kContext, QT_TR_NOOP("Options"));
    auto* layout = new QVBoxLayout(this);
    QPushButton* sensor = button(this, layout, QT_TR_NOOP("Select sensor..."), kSelectSensor);
    QPushButton* machine = button(this, layout, QT_TR_NOOP("Select machine..."), kSelectMachine);
    QPushButton* drawing = button(this, layout, QT_TR_NOOP("Drawing parameters..."), kDrawingParameters);
    QPushButton* close = button(this, layout, QT_TR_NOOP("Close"), 1);
    close->setDefault(true);
    connect(sensor, &QPushButton::clicked, this, [this] {
        CQD_DialogSelectCalibration dialog(parentWidget());
        dialog.exec();
    });
    connect(machine, &QPushButton::clicked, this, [] {
        CDialogSelectMachine dialog(nullptr, true);
        dialog.exec();
    });
    connect(drawing, &QPushButton::clicked, this, [this] {
        if (!CQDToolkitApp::instance().OpenDrawingParametersWindow()) {
            // The string view passed to the box only points at this text, so it is a named local
            // that lasts through the call.
            const std::u16string text = tr("Error : unable to open the drawing parameters window.\nError code : %1")
                                            .arg(core::takeLastError())
                                            .toStdU16String();
            platform::messageBox(this, std::u16string_view(text), std::u16string_view(u""), platform::MB_OK);
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(sizeHint());
}

void CDialogOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // In front of the host's windows, as the original brought it to the top.
    raise();
    // raise() changes only the stacking order; this call asks for the keyboard focus as well.
    activateWindow();
}

bool RunOptionsDialog()
{
    if (!platform::windowsAllowed())
        return noWindow("QDHL_Options");
    CDialogOptions dialog(nullptr);
    dialog.exec();
    return true;
}

bool RunDrawingParametersDialog(QWidget* parent)
{
    if (!platform::windowsAllowed())
        return noWindow("QD_OpenDrawingParametersWindow");
    CQD_CmdSetup& setup = CQDToolkitApp::instance().SetupCommand();
    DisplaySettings& settings = setup.Settings();
    DrawingParameters values;
    values.maxPoints = settings.MovingMaxPoints;
    values.onePointIn = int32_t(settings.MovingNbPoints);
    values.oneStripeIn = int32_t(settings.MovingNbStripes);
    values.background = settings.glBackGround;
    CDialogDrawingParameters dialog(parent, values);
    // The dialog edited a copy, so any result other than Accepted leaves the settings as they
    // were.
    if (dialog.exec() == QDialog::Accepted) {
        const DrawingParameters& edited = dialog.Values();
        settings.MovingMaxPoints = edited.maxPoints;
        settings.MovingNbPoints = uint32_t(edited.onePointIn);
        settings.MovingNbStripes = uint32_t(edited.oneStripeIn);
        settings.glBackGround = edited.background;
    }
    // Outside the OK branch, so it runs after Cancel too, then with unchanged settings.
    setup.DisplayConfiguration(0);
    return true;
}
