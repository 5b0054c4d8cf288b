// The Brisel windows: the device adapter, the camera style and video set-up, the properties window over the framework's dialogs.
#include "scanner/bxs/bxs_windows.h"

#include "framework/config/config_settings.h"
#include "framework/ui/translated_text.h"
#include "scanner/bxs/brisel_ecu.h"
#include "scanner/bxs/bxs_app.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/framework/windows/small_dialogs.h"

#include <QCoreApplication>
#include <QString>

namespace {
// Passes the framework windows' single-sensor calls on to a two-imager device, and fills and runs
// the modal properties window. Values set through the adapter go to both imagers, while a value
// read back comes from the first one alone. The properties window reads versions and calibration
// once before it opens, then asks for the temperature through a callback while it is up. Accepted
// choices go into the sensor configuration, and the LED is then driven from that configuration.
constexpr uint8_t kImagerA = 1, kBothImagers = 3;
constexpr double kNoTemperature = -1000;
} // namespace

void BriselWindowDevice::SetThresholds(uint8_t threshold) { m_Ecu.SetThresholds(threshold, kBothImagers); }
// The same index is passed twice, once per imager, so the single answer GetIntegrationTimeIndex
// takes from imager A also stands for B after this call.
void BriselWindowDevice::SetIntegrationTimeIndex(uint8_t index) { m_Ecu.ApplyIntegrationTimeIndexes(index, index); }
uint8_t BriselWindowDevice::GetIntegrationTimeIndex() const { return m_Ecu.GetIntegrationTime(kImagerA); }
uint8_t BriselWindowDevice::GetThreshold() const { return m_Ecu.GetThreshold(kImagerA); }
void BriselWindowDevice::EnableHardwareFilter(bool on) { m_Ecu.EnableHardwareFilter(on); }

bool BriselWindowDevice::GrabImageToBitmap(const std::u16string& path)
{
    return m_Ecu.GrabImageToBitmap(kImagerA, path);
}

void RunBriselProperties(CQDBXSApp& app, QWidget* parent)
{
    bxs::CQD_Ecu* ecu = app.Ecu();
    // Without an open device there are no versions to show, so no window appears and neither the
    // settings nor the LED are touched.
    if (!ecu)
        return;
    const QString notAvailable = QString::fromStdU16String(ScannerString(kStringNotAvailable));
    // The device layer answers 0 for a version it could not read.
    const auto version = [](uint16_t v) { return CQD_DialogFirmwareProperties::VersionText(v, v != 0); };
    const CQD_Calibration& c = app.Calibration();
    const CalibrationDate date{c.m_CalibratedDay, c.m_CalibratedMonth, c.m_CalibratedYear};
    const uint8_t board = ecu->GetPCBRevision();
    CQD_DialogFirmwareProperties dialog(app, parent, QCoreApplication::translate("CQDBXSApp", "Brisel properties"),
                                        [&app] {
                                            // Asked again at each tick: the device layer goes when the sensor is closed.
                                            bxs::CQD_Ecu* now = app.Ecu();
                                            return now ? now->GetTemperature(true) : kNoTemperature;
                                        });
    // The plug-in's own caption, kept through the language changes the framework's texts follow.
    QD_SetTranslatedText(&dialog, "CQDBXSApp", QT_TRANSLATE_NOOP("CQDBXSApp", "Brisel properties"));
    using D = CQD_DialogFirmwareProperties;
    // The texts are filled in before DoModal and stay as read; a board revision of 0 shows the
    // not-available text instead of a number.
    dialog.SetProperties(
        {{D::idModel, QString::fromStdU16String(c.m_TypeCapteur)},
         {D::idSerial, QString::fromStdU16String(c.m_SerialNumber)},
         {D::idDate, date.IsSet() ? QString::fromStdU16String(FormatCalibrationDate(date)) : notAvailable},
         {D::idEcuFpga, version(ecu->GetEcuFpgaVersion())},
         {D::idEcuFirmware, version(ecu->GetEcuSoftVersion())},
         {D::idSensorFpga, version(ecu->GetSensorFpgaVersion())},
         {D::idSensorFirmware, version(ecu->GetSensorSoftVersion())},
         {D::idApi, version(ecu->GetApiVersion())},
         {D::idBoard, board ? QString::number(board) : notAvailable}},
        QD_GetSensorConfigContinuousModeAvailable(), QD_GetSensorConfigBlueLed());
    // Only a result of 1 stores the two choices; any other way of closing leaves the configuration
    // as it was.
    if (dialog.DoModal() == 1) {
        QD_SetSensorConfigContinuousModeAvailable(dialog.AllowContinuous());
        QD_SetSensorConfigBlueLed(dialog.Led());
    }
    // Runs whatever the result, so after a cancel the LED is set back to the stored choice. It
    // goes through `app` and not `ecu`, since the device may have been closed while the window was
    // open.
    app.SetBlueLED(QD_GetSensorConfigBlueLed() ? 1 : 0);
}
