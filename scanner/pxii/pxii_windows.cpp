// The PellixII windows: the device adapter, the camera style and video set-up, the properties window over the framework's dialogs.
#include "scanner/pxii/pxii_windows.h"

#include "framework/config/config_settings.h"
#include "platform/text.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/framework/windows/dialog_video_setup.h"
#include "scanner/framework/windows/small_dialogs.h"
#include "scanner/pxii/pxii_app.h"
#include "scanner/pxii/pxii_ecu.h"

#include <QString>

void PellixWindowDevice::SetLaserPower(uint8_t index) { m_Ecu.SetLaserPower(index, true); }
void PellixWindowDevice::SetThresholds(uint8_t threshold) { m_Ecu.SetThresholds(threshold); }
void PellixWindowDevice::SetIntegrationTimeIndex(uint8_t index) { m_Ecu.ApplyIntegrationTimeIndex(index); }
uint8_t PellixWindowDevice::GetIntegrationTimeIndex() const { return m_Ecu.GetIntegrationTimeIndex(); }
void PellixWindowDevice::SetHardwareFilter(int32_t filter) { m_Ecu.SetHardwareFilter(filter); }
void PellixWindowDevice::SetSoftwareFilter(double strength) { m_Ecu.SetSoftwareFilter(strength); }
void PellixWindowDevice::SetTuning(const VideoParameters& parameters, int32_t index) { m_Ecu.SetTuning(parameters, index); }
uint8_t PellixWindowDevice::GetLaserPowerIndex() const { return m_Ecu.GetLaserPowerIndex(); }
uint8_t PellixWindowDevice::GetThreshold() const { return m_Ecu.GetThreshold(); }
void PellixWindowDevice::EnableHardwareFilter(bool on) { m_Ecu.EnableHardwareFilter(on); }

void PellixWindowDevice::SetDeadPixels(int count, const int32_t* columns, const int32_t* rows)
{
    m_Ecu.CheckDeadPixels(count, columns, rows);
}

bool PellixWindowDevice::GrabImageToBitmap(const std::u16string& path)
{
    return m_Ecu.GrabImageToBitmap(platform::toUtf8(path));
}

void PellixWindowDevice::GetTemperatures(double& first, double& second) const
{
    first = second = m_Ecu.GetTemperature(true);
}

CameraViewStyle PellixCameraStyle()
{
    CameraViewStyle style;
    style.lines = 1024;
    style.columns = 1280;
    style.windowDivisor = 2.6;
    style.calibrationFactor = 0.5;
    style.pointSize = 1.0f;
    style.redPoints = true;
    return style;
}

CQD_CmdVideoSetup::DialogFactory MakePellixVideoSetupDialogFactory(CQD_ScannerBase& application)
{
    return MakeVideoSetupDialogFactory(application, PellixCameraStyle());
}

void RunPellixProperties(CQDPXIIApp& app, QWidget* parent)
{
    pxii::CQD_Ecu* ecu = app.Ecu();
    if (!ecu)
        return;
    const QString notAvailable = QString::fromStdU16String(ScannerString(kStringNotAvailable));
    const auto version = [&](bool ok, uint16_t v) {
        return ok && v ? QString::asprintf("%u.%u", unsigned(v >> 8), unsigned(v & 0xFF)) : notAvailable;
    };
    const CQD_Calibration& c = app.Calibration();
    const CalibrationDate date{c.m_CalibratedDay, c.m_CalibratedMonth, c.m_CalibratedYear};
    uint16_t sensorSoft = 0, api = 0, board = 0;
    const bool sensorOk = ecu->GetSensorSoftVersion(sensorSoft);
    const bool apiOk = ecu->GetApiVersion(api);
    const bool boardOk = ecu->GetPCBRevision(board);
    const double t = ecu->GetTemperature(true);
    CQD_DialogScannerProperties dialog(app, parent);
    dialog.SetProperties(QString::fromStdU16String(c.m_TypeCapteur), QString::fromStdU16String(c.m_SerialNumber),
                         date.IsSet() ? QString::fromStdU16String(FormatCalibrationDate(date)) : notAvailable,
                         version(true, app.GetEcuSoftVersion()), version(sensorOk, sensorSoft), version(apiOk, api),
                         boardOk ? QString::number(board) : notAvailable, QD_GetSensorConfigContinuousModeAvailable(),
                         QD_GetSensorConfigBlueLed(),
                         t == pxii::kNoTemperature ? notAvailable : QString::asprintf("%.1f\u00b0C", t));
    if (dialog.DoModal() == 1) {
        QD_SetSensorConfigContinuousModeAvailable(dialog.AllowContinuous());
        QD_SetSensorConfigBlueLed(dialog.Led());
    }
    app.SetBlueLED(QD_GetSensorConfigBlueLed() ? 1 : 0);
}
