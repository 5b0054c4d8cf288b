// The simulator's windows: the properties dialog, the camera view's style, the window device.
#include "scanner/fictor/fictor_windows.h"

#include "framework/config/config_settings.h"
#include "framework/icons/icon_set.h"
#include "scanner/fictor/ecu.h"
#include "scanner/framework/include/video_parameters_record.h"

#include <QLabel>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

// Builds the simulator's properties dialog, adapts the framework's video set-up to the simulated
// sensor and describes its camera image. The properties dialog gets its controls and their ids at
// construction, but its texts arrive through SetTexts and reach the edits only in OnInitDialog, so
// they must be given before the dialog is shown. The factory ties the video set-up dialog to one
// application object and the camera style.
CFictorPropertiesDialog::CFictorPropertiesDialog(QWidget* parent) : CQD_Dialog(11013, parent, nullptr)
{
    setWindowTitle(tr("Scanner properties"));
    setWindowIcon(QD_Icon(QD_IconName::simulator));
    auto* group = new QGroupBox(tr(" Properties "), this);
    group->setGeometry(8, 6, 284, 78);
    auto* modelLabel = new QLabel(tr("Model:"), group);
    modelLabel->setGeometry(10, 20, 112, 22);
    auto* serialLabel = new QLabel(tr("Serial Number:"), group);
    serialLabel->setGeometry(10, 48, 112, 22);
    auto* model = new QLineEdit(group);
    SetControlId(model, idModel);
    model->setGeometry(124, 20, 150, 22);
    model->setReadOnly(true);
    auto* serial = new QLineEdit(group);
    SetControlId(serial, idSerial);
    serial->setGeometry(124, 48, 150, 22);
    serial->setReadOnly(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, idOK);
    ok->setGeometry(202, 92, 90, 26);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    resize(300, 126);
}

void CFictorPropertiesDialog::SetTexts(const QString& model, const QString& serial)
{
    m_Model = model;
    m_Serial = serial;
}

bool CFictorPropertiesDialog::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    // The cast is unchecked: it relies on the constructor having given this id to a QLineEdit.
    static_cast<QLineEdit*>(Control(idModel))->setText(m_Model);
    static_cast<QLineEdit*>(Control(idSerial))->setText(m_Serial);
    return true;
}

CFictorVideoSetupDialog::CFictorVideoSetupDialog(CQD_ScannerBase& application, CQD_CmdVideoSetup& command,
                                                 QWidget* parent, const CameraViewStyle& style)
    : CQD_DialogVideoSetup(application, command, parent, style)
{
    for (int id : kAqcEdit)
        static_cast<QLineEdit*>(Control(id))->setReadOnly(false);
}

void CFictorVideoSetupDialog::UpdateAqcState()
{
    // The framework's update runs first, because it may enable the contrast control again;
    // disabling it afterwards makes the simulator's choice the last word.
    CQD_DialogVideoSetup::UpdateAqcState();
    Control(idContrasted)->setEnabled(false);
    const VideoParameters& record = Record();
    // With automatic exposure on, the index is left alone here; with it off, the record's index is
    // sent again, provided there is a device.
    if (!record.AutoSettings)
        if (ScannerDevice* device = Dev())
            device->SetIntegrationTimeIndex(record.IntegrationTime);
}

CQD_CmdVideoSetup::DialogFactory MakeFictorVideoSetupDialogFactory(CQD_ScannerBase& application)
{
    // The application is captured by reference, so it must outlive the returned factory.
    return [&application](CQD_CmdVideoSetup& command, QWidget* parent) -> CQD_VideoSetupDialogBase* {
        return new CFictorVideoSetupDialog(application, command, parent, FictorCameraStyle());
    };
}

CameraViewStyle FictorCameraStyle()
{
    CameraViewStyle style;
    style.lines = 480;
    // Same width as fictor::kColumns, since the stripe's column words run from 1 to 752.
    style.columns = 752;
    style.windowDivisor = 2.5;
    style.calibrationFactor = 0.5;
    style.pointSize = 1.0f;
    style.redPoints = true;
    return style;
}
