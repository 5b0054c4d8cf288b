// The PellixII plug-in's windows: its device as the framework's windows see it, its camera view's style, video set-up and properties.
#pragma once

#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/windows/dialog_view_camera.h"
#include "scanner/framework/windows/prod_dialog.h"
#include "scanner/pxii/pxii_ecu.h" // the window device calls it inline
#include "scanner/usbhead/usb_head_window_device.h"
#include "scanner/framework/windows/small_dialogs.h"

#include <array>
#include <optional>

class CQDPXIIApp;
class CQD_Calibration;
class CQD_ScannerBase;
class QWidget;

// The device layer behind the framework's windows (video set-up, production test, properties).
// All calls on the host's thread.
class PellixWindowDevice : public usbhead::UsbHeadWindowDevice<pxii::CQD_Ecu> {
public:
    using UsbHeadWindowDevice::UsbHeadWindowDevice;

    void SetThresholds(uint8_t threshold) override;
    void SetIntegrationTimeIndex(uint8_t index) override;
    uint8_t GetIntegrationTimeIndex() const override;
    uint8_t GetThreshold() const override;
    // Off selects filter 0 and keeps the filter it replaced; on puts that one back.
    void EnableHardwareFilter(bool on) override;
    // The production test's list, stored in the sensor and loaded. An empty list (the grabs' raw
    // images) keeps the list it replaces for RestoreDeadPixels.
    void SetDeadPixels(int count, const int32_t* columns, const int32_t* rows) override;
    void RestoreDeadPixels() override;
    bool GrabImageToBitmap(const std::u16string& path) override;

private:
    std::optional<std::array<int32_t, 512>> m_ReplacedList;
    std::optional<int32_t> m_FilterOff; // the filter EnableHardwareFilter(false) replaced
};

// The production dead-pixel test on the 1,280 x 1,024 imager: columns from 9 on, five images at each
// integration time, the calibration's model name and default LUT threshold, the list counted from 1, the sensor's correction
// emptied for the grabs and its list put back when the operator refuses the new one.
ProductionTestSettings PellixProductionTest(const CQD_Calibration& calibration);

// "PellixII properties": the framework's firmware properties, the temperature read from the device
// layer at each tick ("Not available" when the head gives none or the sensor is closed).
class CPellixPropertiesDialog : public CQD_DialogFirmwareProperties {
public:
    // The application outlives the dialog.
    CPellixPropertiesDialog(CQDPXIIApp& application, QWidget* parent);
};

// The 1,280 x 1,024 imager: the view's box and zoom, columns along X.
CameraViewStyle PellixCameraStyle();
CQD_CmdVideoSetup::DialogFactory MakePellixVideoSetupDialogFactory(CQD_ScannerBase& application);

// The properties window: identity, versions and temperature, the LED and the continuous-mode
// permission, the production test behind its button. Modal over `parent`; on OK both flags are
// stored; the LED follows the stored setting afterwards in every case.
void RunPellixProperties(CQDPXIIApp& application, QWidget* parent);
