// The Corvel's video set-up and camera view: the framework's dialog and view built for its 752 x 480 imager and 15 integration times.
#pragma once

#include "scanner/framework/windows/dialog_video_setup.h"
#include "scanner/framework/windows/dialog_view_camera.h"

class CQDCorvelApp;

// The imager's 752 columns along the view's X axis and its 480 lines along Y, points of size 2.
CameraViewStyle CorvelCameraStyle();

// The camera view for a Corvel calibration: the millimetre display at scale 0.9 for a Corvel Blue
// CBC70 (type 13) and 1 for the others; the depth-of-field band reaching the field's ends for the
// Corvel Blue heads (types 12 and 13, reach 100) and 20 for the others; points without a colour of
// their own blue for the Corvel Blue heads and red for the others.
class CCorvelCameraView : public CQD_DialogViewCamera {
public:
    // `video` is the plug-in's current record: the caller shall guarantee that it remains valid as
    // long as the view exists.
    CCorvelCameraView(const VideoParameters& video, QWidget* parent = nullptr);

protected:
    double MillimetreScale() const override;
    double DepthBandReach() const override;
    void PointColour(double rgb[3]) const override;

private:
    int32_t ModelType() const;
};

// The Corvel's video set-up: the framework's dialog with the integration trackbar over the 15
// integration times (0..14, labels "1/60" to "1/8000" at every second index), each of its
// notifications sending the trackbar's position to the head; the quality line starting with "No
// laser trace found"; "Contrasted" never shown; the camera view titled with the calibration's model
// name when no sensor is current; and, when the last preset is "<Custom>", the head's own laser
// power, integration and threshold read back into the record before it is shown.
class CCorvelVideoSetupDialog : public CQD_DialogVideoSetup {
public:
    // Ids of the integration labels from "1/125" to "1/8000" (indexes 2, 4, ... 14).
    static constexpr int kIntegrationLabels[7] = {11060, 11059, 11058, 11057, 11056, 11055, 11053};

    // The application outlives the dialog; `command` owns its window.
    CCorvelVideoSetupDialog(CQDCorvelApp& application, CQD_CmdVideoSetup& command, QWidget* parent);

protected:
    bool OnInitDialog() override;
    CQD_DialogViewCamera* CreateCameraView() override;
    void OnIntegrationScroll(int action) override;
    CQD_String DefaultSensorTitle() const override;
    void BeforeCustomPresetShown() override;
    // For the scanning application, placed against its window: right edges together, 30 pixels down.
    void showEvent(QShowEvent* event) override;

private:
    CQDCorvelApp& m_Corvel; // outlives the dialog
};

CQD_CmdVideoSetup::DialogFactory MakeCorvelVideoSetupDialogFactory(CQDCorvelApp& application);
