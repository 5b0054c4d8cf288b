// CQD_PxsVideoSetupDialog: the first-generation Pellix build of the framework's video set-up dialog.
#pragma once

#include "scanner/framework/windows/dialog_video_setup.h"

class CQDPXSApp;

// The framework's dialog with this unit's controls and rules: an integration trackbar of 0 to 7
// (1/60 s to 1/8000 s; the record holds twice the position), no "Contrasted", HDR or exposure
// tolerance row, the 640 x 480 camera view, and an automatic mode that hands the regulation to the
// unit (EnableAutoVS) and follows the integration the unit reports (SyncIntegrationSlider). Every
// change goes to the unit through the application's current link. Host thread only.
class CQD_PxsVideoSetupDialog : public CQD_DialogVideoSetup {
public:
    // The integration labels beside the trackbar, top to bottom.
    static constexpr int kIntegrationLabelIds[8] = {11052, 11060, 11059, 11058, 11057, 11056, 11055, 11053};
    static constexpr int kQualityLabel = 11033;
    static constexpr int kComfortLabel = 11032;

    // `command` owns the dialog's window; the dialog frees itself when closed. The caller shall
    // guarantee that `application` remains valid as long as the dialog exists.
    CQD_PxsVideoSetupDialog(CQDPXSApp& application, CQD_CmdVideoSetup& command, QWidget* parent);

    // The unit's automatic video settings switched by the "Automatic" check: on, the record takes
    // the model's default laser power, integration and threshold and the unit regulates from the
    // model's target laser width; off, the unit gets the last measured width and the manual values.
    void EnableAutoVS();
    void UpdateAqcState() override { EnableAutoVS(); }
    // The unit's C_VIDEO_SETTINGS_MODIFIED: its third byte is the integration it chose (record
    // units); the trackbar follows it, the record is left as it is.
    void SyncIntegrationSlider(uint8_t first, uint8_t second, uint8_t third);
    void UpdateStatus(uint8_t a, uint8_t b, uint8_t c) override { SyncIntegrationSlider(a, b, c); }
    void ShowLine(const LaserLineProfile* line, const VideoLineStatistics& statistics) override;
    // The unit's profiles (codes 135 and 268) only, each shown with two of its statistics: its
    // laser-line width and its bad-point count (the mean intensity and position are not shown).
    void ShowRecord(const LaserLineProfile* record) override;
    bool ShowsRecordCode(intptr_t code) const override { return code == 135 || code == 268; }

    // The width of the last shown line; -1 before any. The statistics last shown.
    double LastLaserWidth() const { return m_LastLaserWidth; }
    const VideoLineStatistics& LastStatistics() const { return m_LastStatistics; }

protected:
    int IntegrationStep() const override { return 2; }
    CQD_DialogViewCamera* CreateCameraView() override;
    // Without a current sensor the view is titled as this line's middle model.
    CQD_String DefaultSensorTitle() const override { return CQD_String(u"Pellix PL60"); }
    bool OnInitDialog() override;
    void BeforeCustomPresetShown() override;

private:
    void LayOutVerticalAqc();

    CQDPXSApp& m_PxsApplication; // outlives the dialog
    double m_LastLaserWidth = -1.0;
    VideoLineStatistics m_LastStatistics;
};

// The camera view of this unit: the framework's at scale 1 in millimetres, its zoom and origin cross
// by model (PL30 1, PL60 2, PL120 3; another model keeps the zoom it had), the origin cross always,
// and a calibration without a node grid shown as its laser plane's filled quadrilateral.
class CQD_PxsDialogViewCamera : public CQD_DialogViewCamera {
public:
    using CQD_DialogViewCamera::CQD_DialogViewCamera;

protected:
    double MillimetreScale() const override { return 1.0; }
    double CalibrationViewFactor() const override;
    double OriginCrossHalfHeight() const override;
    bool FillsPlaneWithoutGrid() const override { return true; }
    bool OriginCrossAlways() const override { return true; }
    bool SkipsUncalibratedImagePoints() const override { return true; }
    // The centre cross of the image display at (v*, u*): u* the first coordinate (line) at which the
    // calibrated X is nearest 0, v* the second (column) at which Y is; the search runs line by line.
    void FindFieldCentre() override;
    void DrawImageCross() override;
    // Image display: a half turn about X (Y downwards), the window's centre moved to the origin.
    void ImageTransform(double m[16]) const override;

private:
    int Model() const;
    float m_XZeroLine = 0, m_YZeroColumn = 0; // u*, v*
};

// The camera view's style of this unit: a 640 x 480 image, red points of size 1, its image zoom.
CameraViewStyle PxsCameraStyle();
// The factory the plug-in gives its "ScannerVideoSetup" command.
CQD_CmdVideoSetup::DialogFactory MakePxsVideoSetupDialogFactory(CQDPXSApp& application);
