// CPellixVideoSetupDialog: the framework's high-contrast video set-up on the PellixII imager, and its camera view.
#pragma once

#include "scanner/framework/windows/high_contrast_video_setup.h"

// The camera view of the two models: the near depth-of-field line at (f x DepthOfField + 100 - f) / 200
// of the corner span (f 75 on the P2-80, 20 on the P2-120), and points without colours of their own in
// blue on the P2-80, red on the P2-120.
class CPellixCameraView : public CQD_DialogViewCamera {
public:
    // `video` as the framework's view takes it.
    CPellixCameraView(const VideoParameters& video, bool p2_80, QWidget* parent);

protected:
    double DepthBandReach() const override { return m_P2_80 ? 75 : 20; }
    void PointColour(double rgb[3]) const override;

private:
    bool m_P2_80;
};

// The shared high-contrast editor (the framework's) on the PellixII imager: outside the editor the
// integration trackbar is the index 0..14 of the exposure table, sent to the device at once, and the
// second trackbar is hidden. Everything runs on the host's thread.
class CPellixVideoSetupDialog : public CQD_HighContrastVideoSetupDialog {
public:
    CPellixVideoSetupDialog(CQD_ScannerBase& application, CQD_CmdVideoSetup& command, QWidget* parent);

protected:
    void OnPlainIntegrationScroll(int action) override;
    CQD_DialogViewCamera* CreateCameraView() override;
    CQD_String DefaultSensorTitle() const override { return CQD_String(u"PellixII P2-120"); }
};
