// The Corvel's windows on the framework's: its device as they see it, its properties dialog and its production test's settings.
#pragma once

#include "scanner/framework/windows/prod_dialog.h"
#include "scanner/framework/windows/ecu_window_device.h"
#include "scanner/framework/windows/small_dialogs.h"

#include <QCoreApplication>
#include <QString>

#include <string>

class CQD_Calibration;
class CQD_Ecu;
class CQDCorvelApp;

// The model code of the production files ("CVL120" for type 9, "CB120" for 12, "CBC70" for 13,
// "CV120" for any other) and the model name the camera view shows ("Corvel Lite CVL120", ...).
std::u16string CorvelModelCode(int32_t modelType);
std::u16string CorvelModelName(int32_t modelType);
// Calibrations of types 12 and 13 are the blue-laser heads.
inline bool IsCorvelBlue(int32_t modelType) { return modelType == 12 || modelType == 13; }

// The production dead-pixel test on the Corvel's 752 x 480 imager: columns from 9 on, the model code
// of the calibration's type, the calibration's default LUT threshold, and the sensor's list emptied
// for the grabs (it stays empty unless the operator agrees with the new one).
ProductionTestSettings CorvelProductionTest(const CQD_Calibration& calibration);

// The device layer behind the framework's windows.
class CorvelWindowDevice
    : public EcuWindowDevice<CQD_Ecu, window_device::kHardwareFilterSwitch | window_device::kReadBack |
                                          window_device::kGrab> {
public:
    using EcuWindowDevice::EcuWindowDevice;

    void SetDeadPixels(int count, const int32_t* columns, const int32_t* rows) override;
    // The head has one temperature (strict reading): `second` is always -1000.
    void GetTemperatures(double& first, double& second) const override;
};

// "Scanner properties" of the Corvel: model, serial number, calibration date, FPGA, firmware and API
// versions and the temperature, which follows the head every 2 s ("Not available" when it cannot be
// read or the sensor is closed). The LED box acts at once; "Production" (production mode, or after
// F12 in the dialog) runs the production test.
// Its title is its own ("Propriétés du Corvel" in French); the labels are the framework's.
class CCorvelPropertiesDialog : public CQD_DialogScannerProperties {
    Q_DECLARE_TR_FUNCTIONS(CCorvelPropertiesDialog)

public:
    enum Id {
        idModel = 11021,
        idSerial = 11022,
        idDate = 11023,
        idFirmware = 11024,
        idFpga = 11025,
        idApi = 11029,
        idTemperature = 11030
    };
    // The application outlives the dialog.
    CCorvelPropertiesDialog(CQDCorvelApp& application, QWidget* parent);

    void SetProperties(const QString& model, const QString& serial, const QString& date, const QString& firmware,
                       const QString& fpga, const QString& api, bool allowContinuous, bool led,
                       const QString& temperature);

protected:
    QString TemperatureText() override;

private:
    CQDCorvelApp& m_Corvel; // outlives the dialog
};
