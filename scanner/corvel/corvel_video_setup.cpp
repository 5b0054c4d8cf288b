// The Corvel's video set-up and camera view: integration trackbar, read-back of "<Custom>", model titles, view scales and colours.
#include "scanner/corvel/corvel_video_setup.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calibration.h"
#include "scanner/corvel/corvel_app.h"
#include "scanner/corvel/corvel_windows.h"
#include "scanner/corvel/ecu.h"
#include "scanner/corvel/exposure.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/framework/video_parameters.h"

#include <QAbstractSlider>
#include <QLabel>
#include <QShowEvent>
#include <QSlider>

// Adapts the framework's video set-up dialog and camera view to a head with a 752 x 480 imager,
// with scale, depth band and point colour picked from the calibration's model number. The dialog
// edits the application's record in both directions. A trackbar move puts the new index into a
// copy of the record, stores that copy whole and then sends the index to the device if there is
// one. Before the custom preset is shown, the head's own values are read back and stored in the
// same record.
CameraViewStyle CorvelCameraStyle()
{
    CameraViewStyle style;
    style.lines = 480;
    style.columns = 752;
    style.columnsAlongX = true;
    return style;
}

CCorvelCameraView::CCorvelCameraView(const VideoParameters& video, QWidget* parent)
    : CQD_DialogViewCamera(video, CorvelCameraStyle(), parent)
{
}

// Gives 0 when the view has no calibration. That matches none of the tested types, so the scale is
// then 1.0, the reach 20 and the points red.
int32_t CCorvelCameraView::ModelType() const
{
    const CQD_Calibration* calibration = ViewCalibration();
    return calibration ? calibration->m_ModelNumber : 0;
}

double CCorvelCameraView::MillimetreScale() const { return ModelType() == 13 ? 0.9 : 1.0; }

double CCorvelCameraView::DepthBandReach() const { return IsCorvelBlue(ModelType()) ? 100 : 20; }

void CCorvelCameraView::PointColour(double rgb[3]) const
{
    if (IsCorvelBlue(ModelType()))
        rgb[0] = 0, rgb[1] = 0.4, rgb[2] = 1;
    else
        rgb[0] = 1, rgb[1] = 0, rgb[2] = 0;
}

namespace {

constexpr int kBelowHostTop = 30; // pixels from the scanning application's top edge
const char* const kIntegrationLabelTexts[7] = {"1/125", "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/8000"};

} // namespace

CCorvelVideoSetupDialog::CCorvelVideoSetupDialog(CQDCorvelApp& application, CQD_CmdVideoSetup& command,
                                                 QWidget* parent)
    : CQD_DialogVideoSetup(application, command, parent, CorvelCameraStyle()), m_Corvel(application)
{
    QAbstractSlider* bar = Slider(idIntegrationBar);
    // The slider position is itself the integration index given to the device, so the range has to
    // follow kIntegrationIndexes.
    bar->setRange(0, corvel_plugin::kIntegrationIndexes - 1);
    // The framework's slowest time (1/16000 s) is not one of the head's.
    delete Control(idIntegrationSlowest);
    const QRect track = bar->geometry();
    // One index step in pixels, with the label height of 20 taken off the track. For a 300-pixel
    // track the step is 280 / 14 = 20: label 0 (index 2) sits 40 below the top and label 6 (index
    // 14) at 280, so it ends level with the track.
    const double step = (track.height() - 20) / double(corvel_plugin::kIntegrationIndexes - 1);
    for (int k = 0; k < 7; ++k) {
        auto* label = new QLabel(QString::fromUtf8(kIntegrationLabelTexts[k]), this);
        SetControlId(label, kIntegrationLabels[k]);
        label->setGeometry(track.right() + 4, track.top() + int(2 * (k + 1) * step + 0.5), 56, 20);
        label->installEventFilter(this);
    }
    // The end of a drag repeats the final position: it is sent again, as every notification is.
    connect(static_cast<QSlider*>(bar), &QSlider::sliderReleased, this,
            [this] { OnIntegrationScroll(QAbstractSlider::SliderMove); });
    Control(idContrasted)->hide();
}

bool CCorvelVideoSetupDialog::OnInitDialog()
{
    CQD_DialogVideoSetup::OnInitDialog();
    static_cast<QLabel*>(Control(idStatus))->setText(QString::fromStdU16String(ScannerString(kStringNoLaserTrace)));
    return true;
}

void CCorvelVideoSetupDialog::showEvent(QShowEvent* event)
{
    CQD_DialogVideoSetup::showEvent(event);
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    // A spontaneous show comes from the window system, such as a restore after minimising. Leaving
    // it alone keeps the dialog where the user has moved it.
    if (event->spontaneous() || !host || !Dev() || !CQD_ScannerBase::HostIsScanningApplication())
        return;
    const QRect hostFrame = host->frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1. A host frame at x = 0 and 1000 wide has
    // right() = 999, and a 300-wide dialog goes to x = 700.
    move(hostFrame.right() + 1 - frameGeometry().width(), hostFrame.top() + kBelowHostTop);
}

CQD_DialogViewCamera* CCorvelVideoSetupDialog::CreateCameraView() { return new CCorvelCameraView(Record(), this); }

void CCorvelVideoSetupDialog::OnIntegrationScroll(int)
{
    // The handle's position is read instead of value(), which lags behind it during a drag when
    // slider tracking is off.
    const int position = Slider(idIntegrationBar)->sliderPosition();
    VideoParameters p = Record();
    p.IntegrationTime = uint8_t(position);
    Application().StoreVideoParameter(kVideoParameterWholeRecord, p);
    if (ScannerDevice* device = Dev())
        device->SetIntegrationTimeIndex(uint8_t(position));
    SelectCustomPreset(false);
    Application().NotifyNewFrequencies();
}

CQD_String CCorvelVideoSetupDialog::DefaultSensorTitle() const
{
    return CorvelModelName(Application().Calibration().m_ModelNumber);
}

void CCorvelVideoSetupDialog::BeforeCustomPresetShown()
{
    CQD_Ecu* ecu = m_Corvel.Ecu();
    if (!ecu)
        return;
    // The read-back comes before the getters, so that they are asked after the head has been
    // queried. The other fields of the record keep their values.
    ecu->ReadBackVideoSettings();
    VideoParameters p = Record();
    p.LaserPower = ecu->GetLaserPowerIndex();
    p.IntegrationTime = ecu->GetIntegrationTimeIndex();
    p.LUTThreshold = ecu->GetThreshold();
    TraceLog(u"Valeurs renvoyees par l'ECU : \nLUT = %u\nPL  = %u\nTI = %u\n", unsigned(p.LUTThreshold),
             unsigned(p.LaserPower), unsigned(p.IntegrationTime));
    Application().StoreVideoParameter(kVideoParameterWholeRecord, p);
}

// The factory holds a reference to the application, so it may be called only while the application
// exists.
CQD_CmdVideoSetup::DialogFactory MakeCorvelVideoSetupDialogFactory(CQDCorvelApp& application)
{
    return [&application](CQD_CmdVideoSetup& command, QWidget* parent) -> CQD_VideoSetupDialogBase* {
        return new CCorvelVideoSetupDialog(application, command, parent);
    };
}
