// CQDPXSApp's windows: the properties dialog's values, the production test and the window device.
#include "scanner/pxs/app/pxs_app.h"

#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "platform/clock.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/pxs/app/dialog_pellix_properties.h"
#include "scanner/pxs/app/pxs_prod_dialog.h"
#include "scanner/pxs/ecu.h"

#include <QWidget>

namespace {

// String 15.
const char* const kRecalibrationWarning = QT_TRANSLATE_NOOP(
    "CQDPXSApp",
    "Warning! It is recommended to have your scanner recalibrated every year for optimal digitization results.");
// The first release that reports its bitstream and the scanner's firmware.
constexpr uint16_t kFirstReleaseWithVersions = 36;

} // namespace

// Gathers what the properties dialog shows from three sources: the calibration passed in, the
// unit's link and the stored settings. Nothing is stored here, so PropertiesWindow can drop the
// result when the operator cancels.
CQD_DialogPellixProperties::Values CQDPXSApp::PropertiesValues(const CQD_Calibration& calibration)
{
    const QString notAvailable = QString::fromStdU16String(ScannerString(kStringNotAvailable));
    CQD_DialogPellixProperties::Values v;
    const CalibrationDate date{calibration.m_CalibratedDay, calibration.m_CalibratedMonth,
                               calibration.m_CalibratedYear};
    v.date = QString::fromStdU16String(FormatCalibrationDate(date));
    // Release 0 counts as unknown and is shown as not available; it also fails the test below, so
    // the unit is then asked nothing.
    const uint16_t release = m_UnitRelease;
    v.release = release != 0 ? QString::number(release) : notAvailable;
    v.bitstream = notAvailable;
    v.firmware = notAvailable;
    // Both requests need a link and release 36 or later. At release 35 the two fields keep the
    // text set above, and so does either field whose own request fails.
    if (release >= kFirstReleaseWithVersions && m_Ecu) {
        std::string text;
        if (m_Ecu->GetUnitDate(&text))
            v.bitstream = QString::fromStdString(text);
        uint8_t firmware = 0;
        if (m_Ecu->GetFirmwareVersion(&firmware))
            v.firmware = QString::number(firmware);
    }
    v.model = QString::fromStdU16String(calibration.m_TypeCapteur);
    v.serial = QString::fromStdU16String(calibration.m_SerialNumber);
    // The calibration file carries no w parameter for this line: shown as not available.
    v.wFlag = 0;
    // The date is tested for being set first, so a calibration without a date gives no warning.
    if (date.IsSet() && IsOlderThanOneYear(date, platform::currentTime()))
        v.warning = tr(kRecalibrationWarning);
    v.halo = QD_GetSensorConfigBlueLed();
    v.autoVideoSettings = m_AutoVideoSettings;
    v.delta = m_AutoVideoDelta;
    v.continuous = QD_GetSensorConfigContinuousModeAvailable();
    return v;
}

void CQDPXSApp::PropertiesWindow(void* parent)
{
    // Only a result of 1 from BeginSensor counts as connected; after any other the dialog is not
    // opened.
    if (!IsConnected() && BeginSensor() != 1)
        return;
    CQD_String name;
    CQD_Calibration calibration;
    // The name is fetched first because the read needs it. If either step fails, the window does
    // not open.
    if (!Calibration().GetCurrentCalibrationName(name) || !ReadSensorCalibration(calibration, name))
        return;
    CQD_DialogPellixProperties dialog(*this, static_cast<QWidget*>(parent));
    dialog.SetValues(PropertiesValues(calibration));
    // The settings below are written only after OK, so any other way out leaves them as they were.
    if (dialog.DoModal() != CQD_DialogPellixProperties::idOK)
        return;
    const CQD_DialogPellixProperties::Values& chosen = dialog.GetValues();
    QD_SetSensorConfigBlueLed(chosen.halo);
    // The line above stores the choice; this call passes the same choice on as 1 or 0.
    SetBlueLED(chosen.halo ? 1 : 0);
    QD_SetSensorConfigContinuousModeAvailable(chosen.continuous);
    // These two are kept in the application's members, where PropertiesValues reads them the next
    // time the dialog opens.
    m_AutoVideoSettings = chosen.autoVideoSettings;
    m_AutoVideoDelta = chosen.delta;
}

// DoModal returns once the dialog is closed, so the dialog, a local that refers to this
// application, cannot outlive it.
void CQDPXSApp::RunProductionDialog(QWidget* parent)
{
    CQD_PxsProdDialog dialog(*this, parent);
    dialog.DoModal();
}
