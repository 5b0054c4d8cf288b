// The simulator's windows: the properties dialog in its languages, the camera view's style, the window device.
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

CFictorPropertiesDialog::CFictorPropertiesDialog(QWidget* parent) : CQD_Dialog(11013, parent, nullptr)
{
    const FictorPropertiesTexts& t = FictorPropertiesTextsFor(QString::fromStdU16String(QD_GetConfigLanguage()));
    setWindowTitle(QString::fromUtf8(t.title));
    setWindowIcon(QD_Icon(QD_IconName::simulator));
    auto* group = new QGroupBox(QString::fromUtf8(t.group), this);
    group->setGeometry(8, 6, 284, 78);
    auto* modelLabel = new QLabel(QString::fromUtf8(t.model), group);
    modelLabel->setGeometry(10, 20, 110, 22);
    auto* serialLabel = new QLabel(QString::fromUtf8(t.serial), group);
    serialLabel->setGeometry(10, 48, 110, 22);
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
    static_cast<QLineEdit*>(Control(idModel))->setText(m_Model);
    static_cast<QLineEdit*>(Control(idSerial))->setText(m_Serial);
    return true;
}

const FictorPropertiesTexts& FictorPropertiesTextsFor(const QString& language)
{
    static const FictorPropertiesTexts english{"Scanner properties", " Properties ", "Model:", "Serial Number:"};
    static const FictorPropertiesTexts french{"Propri\u00e9t\u00e9s du Fictor", " Propri\u00e9t\u00e9s ",
                                              "Mod\u00e8le :", "Num\u00e9ro de s\u00e9rie :"};
    static const FictorPropertiesTexts german{"Scanner Eigenschaften", " Eigenschaften", "Modell:", "Seriennummer:"};
    static const FictorPropertiesTexts italian{"Propriet\u00e0 dello scanner", " Propriet\u00e0 ",
                                               "Modello:", "Numero di serie:"};
    static const FictorPropertiesTexts japanese{
        "\uff7d\uff77\uff6c\uff85 \uff8c\uff9f\uff9b\uff8a\uff9f\uff83\uff68\uff70",
        " \uff8c\uff9f\uff9b\uff8a\uff9f\uff83\uff68\uff70 ",
        "\uff93\uff83\uff9e\uff99:", "\uff7c\uff98\uff71\uff99\u756a\u53f7:"};
    static const FictorPropertiesTexts russian{
        "\u0421\u0432\u043e\u0439\u0441\u0442\u0432\u0430 \u0441\u043a\u0430\u043d\u0435\u0440\u0430",
        "\u0421\u0432\u043e\u0439\u0441\u0442\u0432\u0430", "\u041c\u043e\u0434\u0435\u043b\u044c:",
        "\u0421\u0435\u0440\u0438\u0439\u043d\u044b\u0439 \u043d\u043e\u043c\u0435\u0440:"};
    const QString l = language.toUpper();
    if (l == QStringLiteral("FR"))
        return french;
    if (l == QStringLiteral("DE"))
        return german;
    if (l == QStringLiteral("IT"))
        return italian;
    if (l == QStringLiteral("JP") || l == QStringLiteral("JPN"))
        return japanese;
    if (l == QStringLiteral("RU"))
        return russian;
    return english;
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
    CQD_DialogVideoSetup::UpdateAqcState();
    Control(idContrasted)->setEnabled(false);
    const VideoParameters& record = Record();
    if (!record.AutoSettings)
        if (ScannerDevice* device = Dev())
            device->SetIntegrationTimeIndex(record.IntegrationTime);
}

CQD_CmdVideoSetup::DialogFactory MakeFictorVideoSetupDialogFactory(CQD_ScannerBase& application)
{
    return [&application](CQD_CmdVideoSetup& command, QWidget* parent) -> CQD_VideoSetupDialogBase* {
        return new CFictorVideoSetupDialog(application, command, parent, FictorCameraStyle());
    };
}

CameraViewStyle FictorCameraStyle()
{
    CameraViewStyle style;
    style.lines = 480;
    style.columns = 752;
    style.windowDivisor = 2.5;
    style.calibrationFactor = 0.5;
    style.pointSize = 1.0f;
    style.redPoints = true;
    return style;
}
