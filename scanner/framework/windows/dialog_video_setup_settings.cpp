// The video set-up dialog's live settings: laser, threshold, integration, filters, automatic settings and AQC.
#include "scanner/framework/windows/dialog_video_setup.h"

#include "framework/calibration/calibration.h"
#include "framework/calibration/model_video_defaults.h"
#include "framework/config/config_settings.h"
#include "platform/numbers.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/video_parameters.h"
#include "scanner/framework/windows/scanner_device.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>

namespace {

// The indexes of SetVideoSettingsParameters.
enum Field {
    // These numbers go to StoreVideoParameter as its index, so they are fixed values with gaps and
    // must not be renumbered.
    fThreshold = 0,
    fLaserPower = 2,
    fIntegration = 3,
    fHardwareFilter = 5,
    fSoftwareFilter = 6,
    fCleanEdges = 7,
    fAutoSettings = 8,
    fHighContrast = 9,
    fAqc = 15,
    fAdvancedAqc = 16,
    fDepthOn = 17,
    fDepth = 18,
    fInclinationOn = 19,
    fInclination = 20,
    fIsolatedOn = 21,
    fIsolated = 22,
    fExposureOn = 23,
    fExposure = 24,
    fWidthOn = 25,
    fWidth = 26
};
// By the dialog's AQC order: depth, width, inclination, isolated points, exposure tolerance.
const int kAqcFlagField[5] = {fDepthOn, fWidthOn, fInclinationOn, fIsolatedOn, fExposureOn};
// Must stay in step with kAqcFlagField and with the control tables kAqcCheck, kAqcBar and
// kAqcEdit, which take the same i. Width is entry 1 here although its field numbers, 25 and 26,
// come last.
const int kAqcValueField[5] = {fDepth, fWidth, fInclination, fIsolated, fExposure};

// Returns a reference into p so that callers can assign the flag. The index is not checked and
// must be 0 to 4.
uint8_t& AqcFlag(VideoParameters& p, int i)
{
    uint8_t* flags[5] = {&p.DepthOfFieldOn, &p.WidthOfFieldOn, &p.MaximumInclinationOn, &p.IsolatedPointsRemovalOn,
                         &p.ExposureToleranceOn};
    return *flags[i];
}

bool AqcOn(const VideoParameters& p, int i)
{
    const uint8_t flags[5] = {p.DepthOfFieldOn, p.WidthOfFieldOn, p.MaximumInclinationOn, p.IsolatedPointsRemovalOn,
                              p.ExposureToleranceOn};
    return flags[i] != 0;
}

unsigned AqcValue(const VideoParameters& p, int i)
{
    const unsigned values[5] = {p.DepthOfField, p.WidthOfField, p.MaximumInclination, p.IsolatedPointsRemoval,
                                p.ExposureTolerance};
    return values[i];
}

// Values are narrowed to the width of their member. Exposure tolerance keeps only the low byte, so
// 300 would become 44, and it also takes any index outside 0 to 3.
void SetAqcValue(VideoParameters& p, int i, int value)
{
    switch (i) {
    case 0: p.DepthOfField = uint8_t(value); break;
    case 1: p.WidthOfField = uint8_t(value); break;
    case 2: p.MaximumInclination = uint8_t(value); break;
    case 3: p.IsolatedPointsRemoval = uint16_t(value); break;
    default: p.ExposureTolerance = uint16_t(value & 0xFF); break;
    }
}

// The cast gives null for a missing widget or one that is not a button, and the call then does
// nothing.
void SetChecked(QWidget* w, bool on)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setChecked(on);
}

} // namespace

// Copies the record, lets the change edit the copy and stores it under one index. The change and
// the index must therefore name the same setting.
template <class Change>
void CQD_DialogVideoSetup::StoreField(int index, Change change)
{
    VideoParameters p = Record();
    change(p);
    m_Application.StoreVideoParameter(index, p);
}

void CQD_DialogVideoSetup::OnLaserPower(int index)
{
    StoreField(fLaserPower, [index](VideoParameters& p) { p.LaserPower = uint8_t(index); });
    if (Dev()) {
        // The value sent is read back from the record after the store, so device and record agree.
        Dev()->SetLaserPower(Record().LaserPower);
        SelectCustomPreset(false);
    }
}

// Returns the new threshold, or -1 when the slider still stands at the text last shown. The shared
// text is what stops slider and edit field from answering each other endlessly.
int CQD_DialogVideoSetup::TakeThresholdScroll(int barId, int editId, QString& shown)
{
    const int value = Slider(barId)->sliderPosition() & 0xFF;
    const QString text = QString::number(value);
    if (text == shown)
        return -1;
    // Set before setText: if the edit's signal leads into TakeThresholdEdit, the text equals the
    // one shown and nothing more happens.
    shown = text;
    Edit(editId)->setText(text);
    return value;
}

// Accepts whole numbers from 2 to 255. A half-typed "1" on the way to "128" gives -1 and leaves
// slider, record and device alone, while "12" is already taken.
int CQD_DialogVideoSetup::TakeThresholdEdit(int barId, int editId, QString& shown)
{
    QLineEdit* edit = Edit(editId);
    const QString text = edit->text();
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 2 || value > 255 || text == shown)
        return -1;
    // Moving the slider can make the scroll handler rewrite the text, for instance " 90" as "90",
    // which would move the cursor.
    const int cursor = edit->cursorPosition();
    shown = text;
    Slider(barId)->setValue(value);
    edit->setCursorPosition(cursor);
    return value;
}

void CQD_DialogVideoSetup::SendThreshold(uint8_t value)
{
    if (Dev())
        Dev()->SetThresholds(value);
}

void CQD_DialogVideoSetup::OnThresholdScroll()
{
    const int value = TakeThresholdScroll(idThresholdBar, idThresholdEdit, m_ThresholdText);
    if (value < 0)
        return;
    // The record is stored before SelectCustomPreset, which may refill the controls from it; in
    // the other order the slider would jump back to the old threshold.
    StoreField(fThreshold, [value](VideoParameters& p) { p.LUTThreshold = uint8_t(value); });
    SendThreshold(uint8_t(value));
    SelectCustomPreset(false);
}

void CQD_DialogVideoSetup::OnThresholdEdited()
{
    const int value = TakeThresholdEdit(idThresholdBar, idThresholdEdit, m_ThresholdText);
    if (value < 0)
        return;
    StoreField(fThreshold, [value](VideoParameters& p) { p.LUTThreshold = uint8_t(value); });
    SendThreshold(uint8_t(value));
    SelectCustomPreset(false);
}

// Works out the next position from the record, not from the bar. A position is the integration
// time divided by the step: with a step of 2, a time of 10 is position 5, and a page forward gives
// position 7 and stores 14.
void CQD_DialogVideoSetup::OnIntegrationScroll(int action)
{
    QAbstractSlider* bar = Slider(idIntegrationBar);
    const int step = IntegrationStep();
    const int current = Record().IntegrationTime / step;
    int next = current;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: next = current - 1; break;
    case QAbstractSlider::SliderSingleStepAdd: next = current + 1; break;
    case QAbstractSlider::SliderPageStepSub: next = current - 2; break;
    case QAbstractSlider::SliderPageStepAdd: next = current + 2; break;
    case QAbstractSlider::SliderMove: next = bar->sliderPosition(); break;
    // Other slider actions, such as a jump to either end, are ignored.
    default: return;
    }
    // At either end of the bar the clamp gives the current position again, and the handler stops
    // without storing or sending anything.
    next = std::clamp(next, bar->minimum(), bar->maximum());
    if (next == current)
        return;
    const uint8_t value = uint8_t(next * step);
    StoreField(fIntegration, [value](VideoParameters& p) { p.IntegrationTime = value; });
    // Overrides the position the slider chose by itself, whose page step need not be the 2 used
    // here.
    bar->setSliderPosition(next);
    if (Dev()) {
        Dev()->SetIntegrationTimeIndex(value);
        SelectCustomPreset(false);
        m_Application.NotifyNewFrequencies();
    }
}

void CQD_DialogVideoSetup::OnHardwareFilter(int filter)
{
    StoreField(fHardwareFilter, [filter](VideoParameters& p) { p.HardwareFilter = uint8_t(filter); });
    if (Dev())
        Dev()->SetHardwareFilter(filter);
    SelectCustomPreset(false);
}

void CQD_DialogVideoSetup::OnNoiseReduction(int k)
{
    // The record holds the strength, not the button number; PutRecordIntoControls finds the button
    // again through NoiseReductionIndex.
    const double strength = NoiseReductionStrength(k);
    StoreField(fSoftwareFilter, [strength](VideoParameters& p) { p.SoftwareFilter = strength; });
    if (Dev())
        Dev()->SetSoftwareFilter(strength);
    SelectCustomPreset(false);
}

void CQD_DialogVideoSetup::OnCleanEdges(int k)
{
    // Stored doubled, so buttons 0, 1 and 2 give 0, 2 and 4; PutRecordIntoControls halves the
    // value again.
    StoreField(fCleanEdges, [k](VideoParameters& p) { p.CleanEdges = uint8_t(2 * k); });
    SelectCustomPreset(false);
}

void CQD_DialogVideoSetup::OnAutomatic()
{
    // Stores the tick first, because SelectCustomPreset may set the check box again from the
    // record.
    UpdateAqcState();
    // Saved here as well, since SelectCustomPreset returns early when "<Custom>" is already
    // current.
    QD_SetSensorConfigLastVideoSetup(CQD_String(u"<Custom>"));
    SelectCustomPreset(false);
}

void CQD_DialogVideoSetup::OnContrasted()
{
    const bool on = Check(idContrasted)->isChecked();
    // Must precede OnAutomatic: UpdateAqcState sets this check box from the record and would undo
    // the click.
    StoreField(fHighContrast, [on](VideoParameters& p) { p.HighContrast = on; });
    OnAutomatic();
}

// Brings the record and the dependent controls in line with the automatic check box. Automatic
// mode offers the contrast option and locks integration and the manual controls; manual mode does
// the reverse.
void CQD_DialogVideoSetup::UpdateAqcState()
{
    const bool automatic = Check(idAutomatic)->isChecked();
    StoreField(fAutoSettings, [automatic](VideoParameters& p) { p.AutoSettings = automatic; });
    QCheckBox* contrasted = Check(idContrasted);
    if (automatic) {
        contrasted->setEnabled(true);
        contrasted->setChecked(Record().HighContrast);
    } else {
        contrasted->setEnabled(false);
        contrasted->setChecked(false);
        // Contrast is cleared in the record too, so it comes back unticked when automatic mode is
        // switched on again.
        StoreField(fHighContrast, [](VideoParameters& p) { p.HighContrast = 0; });
    }
    Control(idIntegrationBar)->setEnabled(!automatic);
    EnableControls(kManualControls, 15, !automatic);
    if (!automatic && Dev()) {
        // Manual mode takes over the time the device is using. OnPresetSelected must therefore
        // tune the device before it refills the controls, or the old time would replace the
        // preset's.
        const uint8_t index = Dev()->GetIntegrationTimeIndex();
        StoreField(fIntegration, [index](VideoParameters& p) { p.IntegrationTime = index; });
        Slider(idIntegrationBar)->setValue(index / IntegrationStep());
    }
}

// The star in the title shows that single limits were set by hand; OnAqcLevelScroll removes it.
// The early return means an already marked record is not stored again.
void CQD_DialogVideoSetup::MarkAdvancedAqc()
{
    if (Record().AdvancedAQC)
        return;
    static_cast<QGroupBox*>(Control(idAqcGroup))->setTitle(QStringLiteral("AQC *"));
    StoreField(fAdvancedAqc, [](VideoParameters& p) { p.AdvancedAQC = 1; });
}

void CQD_DialogVideoSetup::OnAqcCheck(int i)
{
    MarkAdvancedAqc();
    const bool on = Check(kAqcCheck[i])->isChecked();
    StoreField(kAqcFlagField[i], [i, on](VideoParameters& p) { AqcFlag(p, i) = on; });
    SelectCustomPreset(false);
}

// One level sets all five limits and their flags together, replacing what was set by hand.
void CQD_DialogVideoSetup::OnAqcLevelScroll()
{
    // The clamp keeps the index within the eleven labels used, 0 to 10.
    const int level = std::clamp(Slider(idAqcBar)->sliderPosition(), 0, 10);
    Edit(idAqcLabel)->setText(QString::fromStdU16String(kAQCLabels[level]));
    VideoParameters p = Record();
    p.AQC = uint8_t(level);
    if (p.AdvancedAQC) {
        p.AdvancedAQC = 0;
        static_cast<QGroupBox*>(Control(idAqcGroup))->setTitle(QStringLiteral("AQC"));
    }
    // The five limits between the model's bounds, all on but at level 10: one rule with the calibration's.
    SetBlendedFilters(p, m_Application.Calibration().m_VideoDefaults, level, uint8_t(level != 10));
    // Many fields changed at once, so the whole record is stored, and before the controls are set,
    // so that a handler they trigger reads the new values.
    m_Application.StoreVideoParameter(kVideoParameterWholeRecord, p);
    for (int i = 0; i < 5; ++i) {
        Check(kAqcCheck[i])->setChecked(AqcOn(p, i));
        Slider(kAqcBar[i])->setValue(int(AqcValue(p, i)));
        Edit(kAqcEdit[i])->setText(QString::number(AqcValue(p, i)));
    }
    m_Application.Calibration().ComputeFieldLimits();
    SelectCustomPreset(false);
}

void CQD_DialogVideoSetup::OnAqcValueScroll(int i)
{
    MarkAdvancedAqc();
    const int value = Slider(kAqcBar[i])->sliderPosition();
    VideoParameters p = Record();
    SetAqcValue(p, i, value);
    // Moving a limit's slider also switches that limit on.
    AqcFlag(p, i) = 1;
    // The copy carries both changes, but each store names one field, hence two calls.
    m_Application.StoreVideoParameter(kAqcValueField[i], p);
    m_Application.StoreVideoParameter(kAqcFlagField[i], p);
    // Shows the value from the record, after any narrowing by SetAqcValue, rather than the raw
    // slider position.
    Edit(kAqcEdit[i])->setText(QString::number(AqcValue(Record(), i)));
    Check(kAqcCheck[i])->setChecked(true);
    // Entries 0 and 1 are depth and width, the limits that bear on the field; the others need no
    // recomputation.
    if (i < 2)
        m_Application.Calibration().ComputeFieldLimits();
    SelectCustomPreset(false);
}

// Refills every control from the record. p is a reference, so a value stored by a handler on the
// way is seen by the lines after it.
void CQD_DialogVideoSetup::PutRecordIntoControls()
{
    const VideoParameters& p = Record();
    // Button ids run on from the first one. The cap makes a stored 9 select button 6 instead of a
    // widget beyond the group.
    SetChecked(Control(idLaserPower0 + std::min<int>(p.LaserPower, 6)), true);
    SetChecked(Control(idHardwareFilter0 + std::min<int>(p.HardwareFilter, 4)), true);
    SetChecked(Control(idNoiseReduction0 + NoiseReductionIndex(p.SoftwareFilter)), true);
    SetChecked(Control(idCleanEdges0 + std::min<int>(p.CleanEdges / 2, 2)), true);
    // Set before the slider and the edit field, so that their handlers find nothing new and do not
    // report a change by hand.
    m_ThresholdText = QString::number(p.LUTThreshold);
    Slider(idThresholdBar)->setValue(p.LUTThreshold);
    Edit(idThresholdEdit)->setText(m_ThresholdText);
    Slider(idIntegrationBar)->setValue(p.IntegrationTime / IntegrationStep());
    static_cast<QGroupBox*>(Control(idAqcGroup))
        ->setTitle(p.AdvancedAQC ? QStringLiteral("AQC *") : QStringLiteral("AQC"));
    Slider(idAqcBar)->setValue(p.AQC);
    for (int i = 0; i < 5; ++i) {
        Slider(kAqcBar[i])->setValue(int(AqcValue(p, i)));
        Check(kAqcCheck[i])->setChecked(AqcOn(p, i));
        Edit(kAqcEdit[i])->setText(QString::number(AqcValue(p, i)));
    }
    Edit(idAqcLabel)->setText(QString::fromStdU16String(kAQCLabels[std::min<int>(p.AQC, 10)]));
    Check(idAutomatic)->setChecked(p.AutoSettings);
    m_Application.Calibration().ComputeFieldLimits();
    // Comes last because it reads the automatic check box, which has only now been set from the
    // record.
    UpdateAqcState();
}
