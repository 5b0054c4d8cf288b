// The probe-calibration window: probe choice, the two methods' Start and Stop, the result and its saving.
#include "core/dialog_arm_touch_probe_calibration.h"

#include "core/cmd_arm_touch_probe.h"
#include "core/dialog_create_probe.h"
#include "core/include/quenda_codes.h"
#include "core/touch_probes.h"
#include "framework/calibration/probe_calibration_job.h"
#include "framework/config/config_settings.h"
#include "framework/ui/help_dialog.h"
#include "framework/ui/translated_text.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs a probe calibration from the choice of the probe to the storing of its tip. Starting a
// method locks the probe choice and sets the command recording; stopping it takes the recorded
// positions from the command, computes on them and shows the outcome, which reaches the probe only
// through Save. Opening, adding and deleting go through the same initialisation, so the list, the
// fields and the flags are rebuilt together. Closing first ends a running method, then asks about
// unsaved work, and reports to the client last.
constexpr const char* kContext = "CQD_DialogArmTouchProbeCalibration";

constexpr double kDefaultSphereDiameter = 24.999;

QString qText(const std::u16string& text) { return QString::fromUtf16(text.data(), qsizetype(text.size())); }
std::u16string wide(const QString& text) { return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())); }

QString number3(double value) { return QString::fromStdString(platform::formatC("%.3f", value)); }

// Only digits and one point, and a number: what the sphere diameter field must hold.
bool isUnsignedNumberText(const QString& text)
{
    if (text.isEmpty())
        return false;
    // isDigit also accepts digits of other scripts, so the limit to codes below 128 keeps to 0 to
    // 9. A sign, an exponent or a blank is refused here.
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.')
            return false;
    size_t used = 0;
    const std::string utf8 = text.toStdString();
    platform::parseDouble(utf8, &used);
    // The characters alone would let "1.2.3" through; the parser must also use up the whole text.
    return used == utf8.size();
}

// The whole field as a number, or nothing.
std::optional<double> fieldNumber(const QLineEdit* field)
{
    const std::string text = field->text().trimmed().toStdString();
    size_t used = 0;
    const double value = platform::parseDouble(text, &used);
    // A number followed by anything else, such as "12 mm", counts as no number. The test for 0 is
    // needed for an empty field, where the used length and the size are equal.
    if (used == 0 || used != text.size())
        return std::nullopt;
    return value;
}

} // namespace

CQD_DialogArmTouchProbeCalibration::CQD_DialogArmTouchProbeCalibration(QWidget* parent, CQD_CmdArmTouchProbe* command)
    : CQD_GenericTouchProbeDialog(kTemplateId, parent, command), m_Cmd(command)
{
    QD_SetTranslatedText(this, kContext, QT_TR_NOOP("Touch probe calibration"));
    auto* grid = new QGridLayout(this);
    m_ProbeList = new QComboBox(this);
    SetControlId(m_ProbeList, IDC_PROBE_LIST);
    grid->addWidget(QD_Translated(new QLabel(this), kContext, QT_TR_NOOP("Probe")), 0, 0);
    grid->addWidget(m_ProbeList, 0, 1, 1, 3);
    const int fieldIds[5] = {IDC_X, IDC_Y, IDC_Z, IDC_DIAMETER, IDC_SIGMA};
    const char* const labels[5] = {"X", "Y", "Z", QT_TR_NOOP("Diameter"), "Sigma"};
    for (int k = 0; k < 5; ++k) {
        m_Fields[k] = new QLineEdit(this);
        m_Fields[k]->setReadOnly(true);
        SetControlId(m_Fields[k], fieldIds[k]);
        grid->addWidget(new QLabel(tr(labels[k]), this), 1 + k, 0);
        grid->addWidget(m_Fields[k], 1 + k, 1);
    }
    m_SphereDiameter = new QLineEdit(this);
    SetControlId(m_SphereDiameter, IDC_SPHERE_DIAMETER);
    grid->addWidget(QD_Translated(new QLabel(this), kContext, QT_TR_NOOP("Sphere diameter")), 6, 0);
    grid->addWidget(m_SphereDiameter, 6, 1);
    const auto button = [this](const char* text, int id) {
        auto* b = new QPushButton(tr(text), this);
        b->setAutoDefault(false);
        SetControlId(b, id);
        return b;
    };
    m_SphereStart = button(QT_TR_NOOP("Start"), IDC_SPHERE_START);
    m_SphereStop = button(QT_TR_NOOP("Stop"), IDC_SPHERE_STOP);
    m_HoleStart = button(QT_TR_NOOP("Start"), IDC_HOLE_START);
    m_HoleStop = button(QT_TR_NOOP("Stop"), IDC_HOLE_STOP);
    m_Save = button(QT_TR_NOOP("Save"), IDC_SAVE);
    m_Add = button(QT_TR_NOOP("Add..."), IDC_ADD);
    m_Delete = button(QT_TR_NOOP("Delete"), IDC_DELETE);
    QPushButton* help = button(QT_TR_NOOP("Help"), IDC_HELP);
    QPushButton* close = button(QT_TR_NOOP("Close"), IDC_CLOSE);
    grid->addWidget(QD_Translated(new QLabel(this), kContext, QT_TR_NOOP("By sphere")), 1, 2);
    grid->addWidget(m_SphereStart, 2, 2);
    grid->addWidget(m_SphereStop, 3, 2);
    grid->addWidget(QD_Translated(new QLabel(this), kContext, QT_TR_NOOP("By hole")), 1, 3);
    grid->addWidget(m_HoleStart, 2, 3);
    grid->addWidget(m_HoleStop, 3, 3);
    grid->addWidget(m_Add, 4, 2);
    grid->addWidget(m_Delete, 5, 2);
    grid->addWidget(help, 4, 3);
    grid->addWidget(m_Save, 5, 3);
    grid->addWidget(close, 6, 3);
    // The message box is found by its id as object name; nothing in this constructor makes it, so
    // it has to exist as a child already.
    grid->addWidget(findChild<QWidget*>(QString::number(kMessageBoxId)), 7, 0, 1, 4);
    connect(m_SphereStart, &QPushButton::clicked, this, [this] { BeginBySphere(); });
    connect(m_SphereStop, &QPushButton::clicked, this, [this] { EndBySphere(); });
    connect(m_HoleStart, &QPushButton::clicked, this, [this] { BeginByHole(); });
    connect(m_HoleStop, &QPushButton::clicked, this, [this] { EndByHole(); });
    connect(m_Save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_Add, &QPushButton::clicked, this, [this] { AddProbe(); });
    connect(m_Delete, &QPushButton::clicked, this, [this] { DeleteProbe(); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex;
    // OnInitDialog therefore calls OnProbeSelected itself.
    connect(m_ProbeList, &QComboBox::activated, this, [this] { OnProbeSelected(); });
}

// Runs again after a probe was added or deleted, so it must reset whatever depends on the list.
// The list is filled and its index set before OnProbeSelected, which reads the chosen name from
// it.
bool CQD_DialogArmTouchProbeCalibration::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    m_SphereStop->setEnabled(false);
    m_HoleStop->setEnabled(false);
    m_SphereDiameter->setText(qText(QD_GetConfigSphereDiameterForProbeCalibration()));
    m_ProbeList->clear();
    const CQD_TouchProbes* probes = m_Cmd->Links().probes;
    const int count = probes ? probes->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        m_ProbeList->addItem(qText(probes->GetAt(i)->Name));
    if (count > 0)
        m_ProbeList->setCurrentIndex(probes->GetCurrentProbeIndex());
    EnableStarts(count > 0);
    const bool editing = m_Cmd->Links().probeEditing;
    m_Add->setVisible(editing);
    m_Add->setEnabled(editing);
    m_Delete->setVisible(editing);
    m_Delete->setEnabled(editing && count > 0);
    OnProbeSelected();
    m_PointCount = 0;
    m_ProbesChanged = false;
    m_ErrorCode = 0;
    // A calculation shown before belongs to the probe it was made for, never to one selected later.
    m_Result.reset();
    m_Save->setEnabled(false);
    return true;
}

// Loads the stored calibration of the probe named in the list into the fields and makes it the
// current probe. Without a list or entries the selection becomes null; if the name is not found,
// the fields also keep their former text.
void CQD_DialogArmTouchProbeCalibration::OnProbeSelected()
{
    CQD_TouchProbes* probes = m_Cmd->Links().probes;
    if (!probes || m_ProbeList->count() == 0) {
        m_CurrentProbe = nullptr;
        return;
    }
    const std::u16string name = wide(m_ProbeList->currentText());
    m_CurrentProbe = probes->Find(name);
    if (!m_CurrentProbe)
        return;
    double x, y, z, sigma;
    m_CurrentProbe->GetPosition(&x, &y, &z, &sigma);
    m_Fields[0]->setText(number3(x));
    m_Fields[1]->setText(number3(y));
    m_Fields[2]->setText(number3(z));
    m_Fields[3]->setText(number3(m_CurrentProbe->Diameter));
    // 1000000.0 is held exactly by a double, so the test for equality works; OnSave turns "?" back
    // into this value.
    m_Fields[4]->setText(sigma == kSigmaNotCalibrated ? QString("?") : number3(sigma));
    AppendMessage(platform::formatWide(core::coreString(core::IDS_SELECTED_PROBE), m_CurrentProbe->Name.c_str(),
                                       m_CurrentProbe->Diameter));
    probes->SetCurrentProbe(m_CurrentProbe->Name);
}

void CQD_DialogArmTouchProbeCalibration::BeginBySphere()
{
    m_SphereRunning = true;
    SetMessageText(u"");
    m_PointCount = 0;
    m_ErrorCode = 0;
    if (!isUnsignedNumberText(m_SphereDiameter->text())) {
        AppendMessage(core::IDS_INCORRECT_DIAMETER);
        AppendMessage(platform::formatWide(core::coreString(core::IDS_NOT_A_VALID_NUMBER),
                                           wide(m_SphereDiameter->text()).c_str()));
        // Without this, closing the window would run EndBySphere for a method that never started.
        m_SphereRunning = false;
        return;
    }
    // Puts the probe's stored values back into the fields and its name into the emptied message
    // box, so it must follow the clearing above.
    OnProbeSelected();
    StartMethod(m_SphereStop, CQD_CmdArmTouchProbe::kModeBySphere, QD_CB_PROBE_EVENT_60);
}

void CQD_DialogArmTouchProbeCalibration::BeginByHole()
{
    m_HoleRunning = true;
    SetMessageText(u"");
    m_PointCount = 0;
    m_ErrorCode = 0;
    StartMethod(m_HoleStop, CQD_CmdArmTouchProbe::kModeByHole, QD_CB_PROBE_EVENT_62);
}

void CQD_DialogArmTouchProbeCalibration::StartMethod(QPushButton* stop, int mode, uint8_t callback)
{
    // The probe list is locked along with the Start buttons, so no other probe can be picked from
    // it while positions are recorded.
    EnableStarts(false);
    m_SphereStop->setEnabled(stop == m_SphereStop);
    m_HoleStop->setEnabled(stop == m_HoleStop);
    if (m_CurrentProbe) {
        m_Cmd->StartCalibration(mode);
        const uint8_t triggered = m_CurrentProbe->Triggered ? 1 : 0;
        SendClient(callback, &triggered, 1);
    }
}

// Ends the recording in either case, but computes only with a probe selected. Each way out clears
// m_SphereRunning, which OnOK uses to decide whether the method still has to be ended.
void CQD_DialogArmTouchProbeCalibration::EndBySphere()
{
    EnableStarts(true);
    m_SphereStop->setEnabled(false);
    m_HoleStop->setEnabled(false);
    SendClient(QD_CB_PROBE_EVENT_61, nullptr, 0);
    m_Cmd->StopProbeSounds();
    m_Cmd->calibrationMode = 0;
    if (!m_CurrentProbe) {
        // Nothing was calibrated: the end must not pass for a success.
        m_ErrorCode = kCalculationFailed;
        m_SphereRunning = false;
        return;
    }
    ProbeCalibrationJob job;
    job.firstDiameter = SphereDiameter();
    job.secondDiameter = m_CurrentProbe->Diameter;
    job.positions.swap(m_Cmd->ProbePositions);
    if (!job.CalibrateOnSphere()) {
        FailCalculation();
        m_SphereRunning = false;
        return;
    }
    ShowResult({job.tipX, job.tipY, job.tipZ, job.deviation});
    if (job.removed == 1)
        AppendMessage(core::IDS_ONE_POINT_REJECTED);
    else if (job.removed > 1)
        AppendMessage(platform::formatWide(core::coreString(core::IDS_POINTS_REJECTED), job.removed));
    // The message gets the job's diameter less the probe's own: 30.999 with a 6 mm probe gives
    // 24.999, which can be compared with the sphere's.
    AppendMessage(platform::formatWide(core::coreString(core::IDS_PROBE_CALIBRATED_ON_SPHERE),
                                       job.ballSphereDiameter - m_CurrentProbe->Diameter, job.deviation));
    m_Save->setEnabled(true);
    m_SphereRunning = false;
}

void CQD_DialogArmTouchProbeCalibration::EndByHole()
{
    EnableStarts(true);
    m_SphereStop->setEnabled(false);
    m_HoleStop->setEnabled(false);
    SendClient(QD_CB_PROBE_EVENT_63, nullptr, 0);
    m_Cmd->StopProbeSounds();
    m_Cmd->calibrationMode = 0;
    ProbeCalibrationJob job;
    job.positions.swap(m_Cmd->ProbePositions);
    // The selection is tested first, so without a probe nothing is computed and the failure is
    // reported as for unusable data; EndBySphere only sets the error code in that case.
    if (m_CurrentProbe && job.CalibrateByCompacity()) {
        // The sigma of a pivot is how well the flange origins lie on their sphere about the seat.
        ShowResult({job.tipX, job.tipY, job.tipZ, job.flangeSigma});
        AppendMessage(platform::formatWide(core::coreString(core::IDS_PROBE_CALIBRATED), job.flangeSigma));
        m_Save->setEnabled(true);
    } else {
        FailCalculation();
    }
    m_Cmd->ProbePositions.clear();
    m_HoleRunning = false;
}

// The error code is set whether or not the window is shown; the message and the box appear only
// when it is visible, so a hidden window does not wait for an answer.
void CQD_DialogArmTouchProbeCalibration::FailCalculation()
{
    if (isVisible()) {
        AppendMessage(core::IDS_DATA_NOT_CONFORM);
        platform::messageBox(this, core::coreString(core::IDS_DATA_NOT_CONFORM), u"", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    m_ErrorCode = kCalculationFailed;
}

// The diameter field, index 3, is left alone: it belongs to the probe and is not part of a result.
void CQD_DialogArmTouchProbeCalibration::ShowResult(const Result& result)
{
    m_Result = result;
    m_Fields[0]->setText(number3(result.x));
    m_Fields[1]->setText(number3(result.y));
    m_Fields[2]->setText(number3(result.z));
    m_Fields[4]->setText(number3(result.sigma));
}

void CQD_DialogArmTouchProbeCalibration::OnSave()
{
    // The calculation's own values: the fields hold them rounded to 1 um.
    Result r{};
    if (m_Result) {
        r = *m_Result;
    } else {
        // Reached when Save is enabled without a calculation, as after adding a probe: the fields
        // then show the probe's stored values. A coordinate that does not read as a number gives
        // 0, a sigma -1.
        r.x = fieldNumber(m_Fields[0]).value_or(0);
        r.y = fieldNumber(m_Fields[1]).value_or(0);
        r.z = fieldNumber(m_Fields[2]).value_or(0);
        r.sigma = m_Fields[4]->text() == "?" ? kSigmaNotCalibrated : fieldNumber(m_Fields[4]).value_or(-1);
    }
    if (m_CurrentProbe) {
        m_CurrentProbe->SetPosition(r.x, r.y, r.z, r.sigma);
        m_ProbesChanged = true;
    }
    m_Save->setEnabled(false);
}

void CQD_DialogArmTouchProbeCalibration::AddProbe()
{
    CQD_TouchProbes* probes = m_Cmd->Links().probes;
    if (!probes || !m_Cmd->Links().probeEditing)
        return;
    CQD_DialogCreateProbe dialog(probes, this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // The new-probe dialog has made the new probe current, so this selects it in the list. It also
    // disables Save, hence the order with the next line.
    OnInitDialog();
    m_Save->setEnabled(true);
}

void CQD_DialogArmTouchProbeCalibration::DeleteProbe()
{
    CQD_TouchProbes* probes = m_Cmd->Links().probes;
    if (!probes || !m_Cmd->Links().probeEditing || !m_CurrentProbe)
        return;
    // A copy, because the probe's own string goes away with it when the list deletes it.
    const std::u16string name = m_CurrentProbe->Name;
    m_CurrentProbe = nullptr; // the list frees it
    probes->Del(name);
    OnInitDialog();
    m_Save->setEnabled(true);
}

void CQD_DialogArmTouchProbeCalibration::ShowHelp()
{
    const QString text = tr("1 - Digitalize 10 points around the circumference\n"
                            "2 - Digitalize 10 points from up to down\n"
                            "3 - Digitalize 10 points from left to right\n\n"
                            "Aim at the centre of the sphere.");
    // The three drawings of the steps, numbered as the steps of the text.
    const QSize size(150, 150);
    QD_OpenHelpDialog(this, tr("Touch probe calibration help"), QString(),
                      {{QD_IconName::helpProbeCircumference, size, QStringLiteral("1")},
                       {QD_IconName::helpProbeVertical, size, QStringLiteral("2")},
                       {QD_IconName::helpProbeHorizontal, size, QStringLiteral("3")}},
                      text);
}

bool CQD_DialogArmTouchProbeCalibration::SaveEnabled() const { return m_Save->isEnabled(); }

bool CQD_DialogArmTouchProbeCalibration::DeleteLastPoint(bool)
{
    // With no counted point nothing is cut, so the line about the selected probe survives.
    if (m_PointCount < 1)
        return false;
    // The text ends with the last position's "\r\n": cut it, then everything after the line before it.
    std::u16string text = MessageText();
    // Traced with "A\r\nB\r\n": the last "\r" is at 4, leaving "A\r\nB"; the one before is at 1,
    // and cutting from 1 + 2 leaves "A\r\n". With a single line no earlier "\r" is found and the
    // text is emptied.
    const size_t last = text.rfind(u'\r');
    text.erase(last == std::u16string::npos ? 0 : last);
    const size_t before = text.rfind(u'\r');
    if (before == std::u16string::npos)
        text.clear();
    else
        text.erase(std::min(text.size(), before + 2));
    SetMessageText(text);
    ScrollMessagesToEnd();
    --m_PointCount;
    return true;
}

void CQD_DialogArmTouchProbeCalibration::OnOK()
{
    // Ending the method first may produce a result and enable Save, so the question below covers
    // that result too.
    if (m_SphereRunning)
        EndBySphere();
    if (m_HoleRunning)
        EndByHole();
    if (m_Save->isEnabled() && isVisible() &&
        platform::messageBox(this,
                             tr("Touch probe calibration not saved. Are you sure you want to continue?").toStdU16String(),
                             u"",
                             platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDNO)
        return;
    QD_SetConfigSphereDiameterForProbeCalibration(wide(m_SphereDiameter->text()));
    const CQD_TouchProbes* probes = m_Cmd->Links().probes;
    const int count = probes ? probes->GetCount() : 0;
    platform::log("Fermeture de la fenetre de calibration des probes, NbProbes = %u (%d)\n", unsigned(count),
                  int(m_ProbesChanged));
    // The two callbacks mark differently that m_ProbesChanged is false: with 3 probes they carry 3
    // and 3 when it is true, but 0 and -1 when it is not.
    const uint32_t closing = m_ProbesChanged ? uint32_t(count) : 0;
    const int32_t closing2 = m_ProbesChanged ? count : -1;
    SendClient(QD_CB_PROBE_WINDOW_CLOSES, &closing, sizeof closing);
    SendClient(QD_CB_PROBE_WINDOW_CLOSES_2, &closing2, sizeof closing2);
    CQD_GenericTouchProbeDialog::OnOK();
}

void CQD_DialogArmTouchProbeCalibration::EnableStarts(bool enable)
{
    m_SphereStart->setEnabled(enable);
    m_HoleStart->setEnabled(enable);
    m_ProbeList->setEnabled(enable);
}

// Without a receiver the message is dropped silently. Callers pass addresses of their own local
// variables, so the data is valid only during the call.
void CQD_DialogArmTouchProbeCalibration::SendClient(uint8_t code, const void* data, int32_t size)
{
    if (m_Cmd->Links().sendClient)
        m_Cmd->Links().sendClient(code, data, size);
}

// The field stays editable while the method runs, so it is read anew at the end and the check made
// at the start does not settle it.
double CQD_DialogArmTouchProbeCalibration::SphereDiameter() const
{
    return fieldNumber(m_SphereDiameter).value_or(kDefaultSphereDiameter);
}
