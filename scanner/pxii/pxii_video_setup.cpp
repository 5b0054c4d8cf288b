// The PellixII video set-up: its camera view and the plain exposure index.
#include "scanner/pxii/pxii_video_setup.h"

#include "scanner/pxii/pxii_windows.h"

#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/windows/scanner_device.h"

#include <QAbstractSlider>

// Fits the framework's high-contrast video set-up to the two PellixII models. The dialog builds
// its camera view with a flag taken from the calibration's model number, and the view picks the
// colour of its points by that flag. On a plain scroll the new index goes into the stored record
// first and then, if there is a device, to the sensor.
CPellixCameraView::CPellixCameraView(const VideoParameters& video, bool p2_80, QWidget* parent)
    : CQD_DialogViewCamera(video, PellixCameraStyle(), parent), m_P2_80(p2_80)
{
}

void CPellixCameraView::PointColour(double rgb[3]) const
{
    if (m_P2_80)
        rgb[0] = 0, rgb[1] = 0.4, rgb[2] = 1;
    else
        rgb[0] = 1, rgb[1] = 0, rgb[2] = 0;
}

CQD_DialogViewCamera* CPellixVideoSetupDialog::CreateCameraView()
{
    return new CPellixCameraView(Record(), Application().Calibration().m_ModelNumber == 11, this);
}

CPellixVideoSetupDialog::CPellixVideoSetupDialog(CQD_ScannerBase& application, CQD_CmdVideoSetup& command,
                                                 QWidget* parent)
    : CQD_HighContrastVideoSetupDialog(application, command, parent, PellixCameraStyle())
{
}

void CPellixVideoSetupDialog::OnPlainIntegrationScroll(int)
{
    // Qt's sliderPosition can be ahead of value while a slider action is handled, so the new index
    // is read from there.
    const int position = Slider(idIntegrationBar)->sliderPosition();
    VideoParameters p = Record();
    if (position == p.IntegrationTime)
        return;
    p.IntegrationTime = uint8_t(position);
    Store(p);
    if (Dev()) {
        Dev()->SetIntegrationTimeIndex(uint8_t(position));
        SelectCustomPreset(false);
        Application().NotifyNewFrequencies();
    }
}
