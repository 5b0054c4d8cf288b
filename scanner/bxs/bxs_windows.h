// The Brisel plug-in's windows: its two-imager device as the framework's windows see it, and its properties window.
#pragma once

#include "scanner/bxs/brisel_ecu.h" // the window device calls it inline
#include "scanner/usbhead/usb_head_window_device.h"

class CQDBXSApp;
class CQD_ScannerBase;
class QWidget;

// The device layer behind the framework's windows. The framework's windows set one value for the
// sensor: the Brisel device gives it to both imagers (the link of the two integration times), and
// answers imager A's where it is asked for one. The Brisel video set-up drives each imager through
// the device layer itself. All calls on the host's thread.
class BriselWindowDevice : public usbhead::UsbHeadWindowDevice<bxs::CQD_Ecu> {
public:
    using UsbHeadWindowDevice::UsbHeadWindowDevice;

    void SetThresholds(uint8_t threshold) override;
    void SetIntegrationTimeIndex(uint8_t index) override;
    uint8_t GetIntegrationTimeIndex() const override;
    uint8_t GetThreshold() const override;
    void EnableHardwareFilter(bool on) override;
    // Imager A's raw image (the framework's test examines one imager).
    bool GrabImageToBitmap(const std::u16string& path) override;
};


// The scanner properties ("Brisel properties", the framework's firmware properties): calibration date,
// the control unit's and the head's FPGA and firmware versions, the device library's and the board's,
// the strict temperature every 2 s; the LED and the continuous-mode permission stored on OK. Modal
// over `parent`.
void RunBriselProperties(CQDBXSApp& application, QWidget* parent);
