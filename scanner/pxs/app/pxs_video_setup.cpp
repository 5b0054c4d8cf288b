// The first-generation Pellix video set-up: its controls, the unit's automatic settings and the integration it reports.
#include "scanner/pxs/app/pxs_video_setup.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/video_parameters.h"
#include "scanner/pxs/app/pxs_app.h"
#include "scanner/pxs/ecu.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include <GL/gl.h>

namespace {

// Indexed by trackbar position. The record holds twice the position, so "1/500" at position 3 is
// stored as 6.
const char* const kIntegrationTexts[8] = {"1/60", "1/125", "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/8000"};

} // namespace

// The base class builds the framework's dialog first; this body then hides, renumbers and moves
// its controls. The steps depend on each other: a label needs its new id before later code looks
// it up by that id.
CQD_PxsVideoSetupDialog::CQD_PxsVideoSetupDialog(CQDPXSApp& application, CQD_CmdVideoSetup& command,
                                                 QWidget* parent)
    : CQD_DialogVideoSetup(application, command, parent, PxsCameraStyle()), m_PxsApplication(application)
{
    // This unit has no high-contrast exposure, no HDR and no exposure tolerance.
    for (int id : {int(idContrasted), int(idHdr), kAqcCheck[4], kAqcBar[4], kAqcEdit[4]})
        Control(id)->hide();
    // Eight positions, 0 to 7, one for each entry of kIntegrationTexts and kIntegrationLabelIds.
    auto* integration = static_cast<QAbstractSlider*>(Control(idIntegrationBar));
    integration->setRange(0, 7);
    integration->setPageStep(1);
    // The framework's slowest label ("1/16000") becomes this unit's 1/8000.
    SetControlId(Control(idIntegrationSlowest), kIntegrationLabelIds[7]);
    // Both end labels are measured before the loop starts to move labels. The others are spread
    // evenly between them: with a span of 140, label 3 lies 140 * 3 / 7 = 60 below the first.
    // Multiplying before dividing puts label 7 exactly at the full span.
    const QRect first = Control(idIntegrationFastest)->geometry();
    const int span = Control(kIntegrationLabelIds[7])->geometry().top() - first.top();
    for (int i = 0; i < 8; ++i) {
        QWidget* label = Control(kIntegrationLabelIds[i]);
        // An id the framework's dialog has no label for gets a new one, owned by this dialog as
        // its Qt parent.
        if (!label) {
            label = new QLabel(this);
            SetControlId(label, kIntegrationLabelIds[i]);
        }
        label->setGeometry(first.left(), first.top() + span * i / 7, first.width(), first.height());
        static_cast<QLabel*>(label)->setText(QString::fromLatin1(kIntegrationTexts[i]));
    }
    // LayOutVerticalAqc finds the two labels by these ids, so they are assigned before it is
    // called.
    SetControlId(Control(idQuality), kQualityLabel);
    SetControlId(Control(idComfort), kComfortLabel);
    LayOutVerticalAqc();
}

void CQD_PxsVideoSetupDialog::LayOutVerticalAqc()
{
    // The AQC level stands upright, "Quality" (level 0) at the top and "Comfort" below; the group
    // grows by `grow` and what lies under it moves down as much.
    constexpr int grow = 150;
    QWidget* group = Control(idAqcGroup);
    const QRect g = group->geometry();
    group->setGeometry(g.adjusted(0, 0, 0, grow));
    auto* level = static_cast<QSlider*>(Control(idAqcBar));
    level->setOrientation(Qt::Vertical);
    // A vertical QSlider has its minimum at the bottom; the inverted appearance puts level 0 at
    // the top. The controls are inverted with it, so that the keys and the wheel still move the
    // handle the way they point.
    level->setInvertedAppearance(true);
    level->setInvertedControls(true);
    level->setTickPosition(QSlider::TicksBothSides);
    // The three controls are stacked: the upper label ends at 40, the level runs from 42 to 182
    // and the lower label starts at 184. Changing one height means shifting what follows, and
    // perhaps `grow`.
    Control(kQualityLabel)->setGeometry(8, 20, 60, 20);
    level->setGeometry(18, 42, 40, 140);
    Control(kComfortLabel)->setGeometry(8, 184, 60, 20);
    Control(idAqcLabel)->setGeometry(80, 100, 60, 24);
    for (int id : {int(idAdvanced), int(idAqcParameters)}) {
        QWidget* below = Control(id);
        below->move(below->x(), below->y() + grow);
    }
    // The dialog grows by the same amount as the group, so the controls moved down keep their
    // room.
    GrowDialogHeights(grow);
}

// The HDR control is hidden again after the base class has initialised the dialog, so it stays
// hidden whatever that step did to it. The base's result is not used.
bool CQD_PxsVideoSetupDialog::OnInitDialog()
{
    CQD_DialogVideoSetup::OnInitDialog();
    Control(idHdr)->hide();
    return true;
}

void CQD_PxsVideoSetupDialog::BeforeCustomPresetShown()
{
    // "<Custom>" starts from what the unit holds now.
    pxs::CQD_Ecu* ecu = m_PxsApplication.Ecu();
    if (!ecu)
        return;
    // The read-back comes before the three getters, so that they answer with the unit's present
    // settings. The record's other fields are kept, because only a copy of it is changed in three
    // places.
    ecu->ReadBackVideoSettings();
    VideoParameters p = Record();
    p.LaserPower = ecu->GetLaserPower();
    p.IntegrationTime = ecu->GetIntegrationIndex();
    p.LUTThreshold = ecu->GetLutThreshold();
    TraceLog(u"Valeurs renvoyees par l'ECU : \nLUT = %u\nPL  = %u\nTI = %u\n", unsigned(p.LUTThreshold),
             unsigned(p.LaserPower), unsigned(p.IntegrationTime));
    m_PxsApplication.StoreVideoParameter(kVideoParameterWholeRecord, p);
}

// Works on a copy of the record, stores it, then sends it to the unit and sets the controls to
// match. Without a link the record and the controls still change. Switched off before any line was
// shown, the last width is still -1 and the model's width is sent instead.
void CQD_PxsVideoSetupDialog::EnableAutoVS()
{
    const bool on = static_cast<QCheckBox*>(Control(idAutomatic))->isChecked();
    const ModelVideoDefaults& model = m_PxsApplication.Calibration().m_VideoDefaults;
    VideoParameters p = Record();
    p.AutoSettings = on;
    // The unit regulates towards the model's width; switched off, it keeps the width last measured.
    const double width = (m_LastLaserWidth == -1.0 || on) ? model.AutomaticVideoSetupExposure : m_LastLaserWidth;
    const double delta = model.AutomaticVideoSetupDelta;
    if (on) {
        p.LaserPower = model.DefaultLaserPower;
        p.IntegrationTime = model.DefaultIntegrationTime;
        p.LUTThreshold = model.DefaultLUTThreshold;
    }
    // SetTuning below sends Record(), not the local copy, so the copy has to be stored first.
    m_PxsApplication.StoreVideoParameter(kVideoParameterWholeRecord, p);
    if (pxs::CQD_Ecu* ecu = m_PxsApplication.Ecu()) {
        ecu->SetTuning(reinterpret_cast<const uint8_t*>(&Record()), kVideoParameterWholeRecord);
        ecu->EnableAutomaticVideoSettings(on ? 1 : 0, width, p.LaserPower, p.IntegrationTime, p.LUTThreshold, delta);
        TraceLog(u"EnableAutoVS(%d) : LWidth=%f ; P=%d ; TI=%d ; LUT=%d : Delta=%f\n", int(on), width,
                 int(p.LaserPower), int(p.IntegrationTime), int(p.LUTThreshold), delta);
    }
    Control(idIntegrationBar)->setEnabled(!on);
    // The manual controls are usable only while the automatic mode is off, since the unit then
    // leaves these values to the operator.
    EnableControls(kManualControls, 15, !on);
    if (!on) {
        // The bar takes half the record's value: an integration of 6 puts it at position 3.
        static_cast<QAbstractSlider*>(Control(idIntegrationBar))->setValue(Record().IntegrationTime >> 1);
        if (pxs::CQD_Ecu* ecu = m_PxsApplication.Ecu())
            ecu->SetTuning(reinterpret_cast<const uint8_t*>(&Record()), kVideoParameterWholeRecord);
    }
}

void CQD_PxsVideoSetupDialog::SyncIntegrationSlider(uint8_t, uint8_t, uint8_t third)
{
    auto* bar = static_cast<QAbstractSlider*>(Control(idIntegrationBar));
    // Halving drops the lowest bit, so reports of 8 and 9 both mean position 4. The bar is set
    // only when the position differs, and QAbstractSlider limits a value above 7 to 7.
    if ((third & 0xFF) >> 1 != bar->value())
        bar->setValue((third >> 1) & 0x7F);
}

void CQD_PxsVideoSetupDialog::ShowLine(const LaserLineProfile* line, const VideoLineStatistics& statistics)
{
    // Kept for EnableAutoVS, which sends this width when the automatic mode is switched off. A
    // null line stores 0, which differs from the -1 that means no line was shown yet.
    m_LastLaserWidth = line ? statistics.meanWidth : 0.0;
    m_LastStatistics = statistics;
    CQD_DialogVideoSetup::ShowLine(line, statistics);
}

void CQD_PxsVideoSetupDialog::ShowRecord(const LaserLineProfile* record)
{
    const bool points = record && record->wordCount > 0 && record->words && record->validPointCount > 0;
    // A record without valid points, or one that comes while the dialog is hidden, clears the
    // display through the null line and so also sets the last width to 0.
    if (!points || !isVisible()) {
        ShowLine(nullptr, VideoLineStatistics{});
        return;
    }
    VideoLineStatistics statistics;
    statistics.meanWidth = record->meanWidth;
    statistics.rejectedCount = record->rejectedCount;
    ShowLine(record, statistics);
}

CQD_DialogViewCamera* CQD_PxsVideoSetupDialog::CreateCameraView()
{
    return new CQD_PxsDialogViewCamera(Record(), CameraStyle(), this);
}

// Answers 0 without a calibration. Neither switch below names 0, so both then take their default.
int CQD_PxsDialogViewCamera::Model() const
{
    const CQD_Calibration* calibration = ViewCalibration();
    return calibration ? calibration->m_ModelNumber : 0;
}

double CQD_PxsDialogViewCamera::CalibrationViewFactor() const
{
    switch (Model()) {
    case 1: return 1.0 / 2.4;
    case 2: return 1.0 / 2.45;
    case 3: return 1.0 / 2.75;
    default: return 0; // the zoom stays
    }
}

// The default of 5 serves model 2, unknown models and a view without a calibration.
double CQD_PxsDialogViewCamera::OriginCrossHalfHeight() const
{
    switch (Model()) {
    case 1: return 2.5;
    case 3: return 10;
    default: return 5;
    }
}

// Keeps two separate minima over the used pixels: the smallest X squared gives the line, the
// smallest Y squared the column, usually from different pixels. On a tie the pixel met first wins.
// Without a calibration or its first imager the earlier position stays.
void CQD_PxsDialogViewCamera::FindFieldCentre()
{
    CQD_Calibration* calibration = ViewCalibration();
    if (!calibration || !calibration->m_HasImageur1)
        return;
    bool first = true;
    double bestX = 0, bestY = 0;
    const int l0 = calibration->GetUsedLineMin(1), l1 = calibration->GetUsedLineMax(1);
    const int c0 = calibration->GetUsedColumnMin(1), c1 = calibration->GetUsedColumnMax(1);
    for (int l = l0; l <= l1; ++l)
        for (int c = c0; c <= c1; ++c) {
            const CQD_CameraPoint p = calibration->PixelToXYZ(float(l), float(c), 1, 25.0);
            // A point at exactly (0, 0) is taken as a pixel without calibration; counted, it would
            // win both searches at once.
            if (p.x == 0 && p.y == 0)
                continue;
            // Squares compare distance from 0 whatever the sign: X values of -3, 1 and 2 give 9, 1
            // and 4, so the second is kept. `first` is cleared only after both tests, so the first
            // usable pixel starts both minima.
            if (first || p.x * p.x < bestX)
                bestX = p.x * p.x, m_XZeroLine = float(l);
            if (first || p.y * p.y < bestY)
                bestY = p.y * p.y, m_YZeroColumn = float(c);
            first = false;
        }
}

void CQD_PxsDialogViewCamera::DrawImageCross()
{
    int firstX, lastX, firstY, lastY;
    ImageWindow(firstX, lastX, firstY, lastY);
    // Columns run along the view's X, so the column found from Y is the horizontal position and
    // the line found from X the vertical one.
    const double x = int(m_YZeroColumn), y = m_XZeroLine;
    glColor3d(0.8, 0.8, 0.8);
    glBegin(GL_LINES);
    glVertex2d(x, firstY + 50), glVertex2d(x, lastY - 50);
    glVertex2d(x + 60, y), glVertex2d(x - 60, y);
    glEnd();
}

void CQD_PxsDialogViewCamera::ImageTransform(double m[16]) const
{
    int firstX, lastX, firstY, lastY;
    ImageWindow(firstX, lastX, firstY, lastY);
    // Only these entries are written; the caller supplies the rest of the matrix. For a window of
    // 0 to 639 by 0 to 479, m[12] is -319.5 and m[13] is +239.5: Y is negated first, so the middle
    // line gives -239.5 + 239.5 = 0.
    m[5] = m[10] = -1; // glRotated(180, 1, 0, 0)
    m[12] = -(firstX + lastX) / 2.0;
    m[13] = (firstY + lastY) / 2.0; // the rotation applies to the translation too
}

CameraViewStyle PxsCameraStyle()
{
    CameraViewStyle style;
    // 640 columns along the view's X, 480 lines along Y.
    style.lines = 480;
    style.columns = 640;
    style.columnsAlongX = true;
    style.windowDivisor = 2.5;
    // The same factor CalibrationViewFactor gives for model 2.
    style.calibrationFactor = 1.0 / 2.45;
    style.pointSize = 1.0f;
    style.redPoints = true;
    return style;
}

CQD_CmdVideoSetup::DialogFactory MakePxsVideoSetupDialogFactory(CQDPXSApp& application)
{
    // The application is captured by reference, so the factory must not be called after it is
    // gone.
    return [&application](CQD_CmdVideoSetup& command, QWidget* parent) -> CQD_VideoSetupDialogBase* {
        return new CQD_PxsVideoSetupDialog(application, command, parent);
    };
}
