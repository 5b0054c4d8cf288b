// CBriselCameraView: one imager's live view in the Brisel video set-up, on the framework's camera view.
#pragma once

#include "scanner/framework/windows/dialog_view_camera.h"

class CQD_Calibration;

// The 1,280 x 1,024 imager with its columns along the view's X axis. Image display: the image
// stretched 1.2 times along X (not for a sensor named "Production"), not mirrored, the window's box
// widened by 60 pixels before and 48 after, and a centre cross of 240 pixels each way along Y and
// 100 along X. Millimetre display: scale 1, both depth-of-field lines at DepthOfField / 200 of the
// field from its middle, and the image frame where the framework draws nothing (no calibration, or a
// sensor named "Production"). The calibration grid is drawn as its outline; points in red, size 1.
// The camera number (1 for A, 2 for B) chooses the calibration's grid, used area and conversion
// side. Host thread only.
class CBriselCameraView : public CQD_DialogViewCamera {
public:
    // `video` as the framework's view takes it; `calibration` (null: none) is the plug-in's, and
    // the caller shall guarantee that both remain valid as long as the view exists.
    CBriselCameraView(const VideoParameters& video, CQD_Calibration* calibration, QWidget* parent);

    // The window along the view's X axis (columns) and Y axis (lines), the sensor's name and the
    // camera number (1 or 2).
    void SetSensorWindow(int firstX, int lastX, int firstY, int lastY, const CQD_String& name, int camera);

    using CQD_DialogViewCamera::DisplayTransform;

protected:
    double MillimetreScale() const override { return 1.0; }
    double DepthBandReach() const override { return 100; }
    bool FramesImageWithoutCalibration() const override { return true; }
    bool GridOutlineOnly() const override { return true; }
    double ImageStretchX() const override { return ProductionTitle() ? 1.0 : 1.2; }
    bool MirrorsImageY() const override { return false; }

private:
    CQD_Calibration* m_ViewCalibration; // the plug-in's
};

// The style of both views.
CameraViewStyle BriselCameraStyle();
