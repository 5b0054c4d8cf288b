// The PellixII plug-in's windows: its device as the framework's windows see it, its camera view's style, video set-up and properties.
#pragma once

#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/windows/dialog_view_camera.h"
#include "scanner/framework/windows/scanner_device.h"

namespace pxii {
class CQD_Ecu;
}
class CQDPXIIApp;
class CQD_ScannerBase;
class QWidget;

// The device layer behind the framework's windows (video set-up, production test, properties).
// All calls on the host's thread.
class PellixWindowDevice : public ScannerDevice {
public:
    // The caller shall guarantee that `ecu` remains valid as long as this object is used.
    explicit PellixWindowDevice(pxii::CQD_Ecu& ecu) : m_Ecu(ecu) {}

    void SetLaserPower(uint8_t index) override;
    void SetThresholds(uint8_t threshold) override;
    void SetIntegrationTimeIndex(uint8_t index) override;
    uint8_t GetIntegrationTimeIndex() const override;
    void SetHardwareFilter(int32_t filter) override;
    void SetSoftwareFilter(double strength) override;
    void SetTuning(const VideoParameters& parameters, int32_t index) override;
    uint8_t GetLaserPowerIndex() const override;
    uint8_t GetThreshold() const override;
    void EnableHardwareFilter(bool on) override;
    // The production test's list; checked against the sensor's and loaded when they agree.
    void SetDeadPixels(int count, const int32_t* columns, const int32_t* rows) override;
    bool GrabImageToBitmap(const std::u16string& path) override;
    // The head's one temperature (both values), -1000 when it gives none.
    void GetTemperatures(double& first, double& second) const override;

private:
    pxii::CQD_Ecu& m_Ecu; // the application's device layer
};

// The 1,280 x 1,024 imager: the view's box and zoom, red points of size 1 in image coordinates.
CameraViewStyle PellixCameraStyle();
CQD_CmdVideoSetup::DialogFactory MakePellixVideoSetupDialogFactory(CQD_ScannerBase& application);

// The properties window: identity, versions and temperature, the LED and the continuous-mode
// permission, the production test behind its button. Modal over `parent`; on OK both flags are
// stored; the LED follows the stored setting afterwards in every case.
void RunPellixProperties(CQDPXIIApp& application, QWidget* parent);
