// The Brisel camera view: its style and the sensor window with its camera number.
#include "scanner/bxs/bxs_camera_view.h"

#include "scanner/bxs/brisel_ecu.h"

// Supplies the fixed layout and drawing settings the base camera view is constructed with, then
// passes that view a sensor window together with the calibration pointer kept since construction.
CameraViewStyle BriselCameraStyle()
{
    CameraViewStyle style;
    style.lines = bxs::kRawImageHeight;
    style.columns = bxs::kRawImageWidth;
    style.columnsAlongX = true;
    style.windowDivisor = 2.6;
    style.productionTitleDivisor = 3;
    style.boxMarginBefore = 60;
    style.boxMarginAfter = 48;
    style.crossReachY = 240;
    style.crossReachX = 100;
    style.calibrationFactor = 0.5;
    style.pointSize = 1.0f;
    style.redPoints = true;
    return style;
}

// The base constructor receives no calibration; the pointer is only stored here, not owned, and is
// handed over with each SetSensorWindow call.
CBriselCameraView::CBriselCameraView(const VideoParameters& video, CQD_Calibration* calibration, QWidget* parent)
    : CQD_DialogViewCamera(video, BriselCameraStyle(), parent), m_ViewCalibration(calibration)
{
}

void CBriselCameraView::SetSensorWindow(int firstX, int lastX, int firstY, int lastY, const CQD_String& name,
                                        int camera)
{
    // Selected first, so the base call below already runs with this camera's imager.
    SetImager(camera);
    CQD_DialogViewCamera::SetSensorWindow(firstX, lastX, firstY, lastY, name, m_ViewCalibration);
}
