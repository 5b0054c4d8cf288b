// The PellixII windows: the device adapter, the camera style and video set-up, the properties window over the framework's dialogs.
#include "scanner/pxii/pxii_windows.h"

#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/ui/translated_text.h"
#include "platform/text.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/framework/windows/dialog_video_setup.h"
#include "scanner/pxii/pxii_app.h"
#include "scanner/pxii/pxii_ecu.h"
#include "scanner/pxii/pxii_video_setup.h"

#include <QCoreApplication>
#include <QString>

// Connects the framework's windows to the PellixII device layer. The window device passes
// thresholds, exposure index and image grabs straight on, but remembers two things that a test
// replaces, the hardware filter and the dead-pixel list, so that they can be put back. The other
// functions give the imager's figures to the camera view and the production test, and run the
// properties window, which ends by sending the stored LED setting to the sensor.
void PellixWindowDevice::SetThresholds(uint8_t threshold) { m_Ecu.SetThresholds(threshold); }
void PellixWindowDevice::SetIntegrationTimeIndex(uint8_t index) { m_Ecu.ApplyIntegrationTimeIndex(index); }
uint8_t PellixWindowDevice::GetIntegrationTimeIndex() const { return m_Ecu.GetIntegrationTimeIndex(); }
uint8_t PellixWindowDevice::GetThreshold() const { return m_Ecu.GetThreshold(); }
void PellixWindowDevice::EnableHardwareFilter(bool on)
{
    // The device layer's "on" does nothing: the filter of before is put back here, so that a test
    // that switched it off does not leave the sensor unfiltered.
    if (!on) {
        // Only the first switch-off records the filter. A second one in a row would otherwise
        // record the 0 selected by the first: with filter 2 active, the calls off, off, on end at
        // 2 again.
        if (!m_FilterOff)
            m_FilterOff = m_Ecu.HardwareFilter();
        m_Ecu.EnableHardwareFilter(false);
    } else if (m_FilterOff) {
        m_Ecu.SetHardwareFilter(*m_FilterOff);
        // Emptied so that the next switch-off records the filter active by then, and a repeated
        // switch-on does nothing.
        m_FilterOff.reset();
    }
}

void PellixWindowDevice::SetDeadPixels(int count, const int32_t* columns, const int32_t* rows)
{
    // Only the first empty list saves what the sensor holds. A later one finds the copy in place
    // and keeps it, because by then the sensor's own list has already been emptied.
    if (count == 0 && !m_ReplacedList) {
        std::array<int32_t, 512> list{};
        // If the read fails there is no copy, and RestoreDeadPixels will then store nothing; the
        // empty list is still sent below.
        if (m_Ecu.ReadDeadPixelList(list))
            m_ReplacedList = list;
    } else if (count != 0) {
        m_ReplacedList.reset(); // the operator's new list: nothing to put back any more
    }
    m_Ecu.StoreDeadPixels(count, columns, rows);
}

void PellixWindowDevice::RestoreDeadPixels()
{
    if (m_ReplacedList)
        m_Ecu.StoreDeadPixelList(*m_ReplacedList);
    // With the copy gone, a second call stores nothing, and the next empty list takes a fresh
    // copy.
    m_ReplacedList.reset();
}

bool PellixWindowDevice::GrabImageToBitmap(const std::u16string& path)
{
    return m_Ecu.GrabImageToBitmap(platform::toUtf8(path));
}

CameraViewStyle PellixCameraStyle()
{
    CameraViewStyle style;
    style.lines = 1024;
    style.columns = 1280;
    style.windowDivisor = 2.6;
    style.calibrationFactor = 0.5;
    style.columnsAlongX = true; // points at (column, line)
    return style;
}

CQD_CmdVideoSetup::DialogFactory MakePellixVideoSetupDialogFactory(CQD_ScannerBase& application)
{
    // The application is captured by reference and must outlive the factory; the command and the
    // parent come with each call.
    return [&application](CQD_CmdVideoSetup& command, QWidget* parent) -> CQD_VideoSetupDialogBase* {
        return new CPellixVideoSetupDialog(application, command, parent);
    };
}

ProductionTestSettings PellixProductionTest(const CQD_Calibration& calibration)
{
    ProductionTestSettings s;
    s.imager = {1280, 1024, 9};
    s.threshold = uint8_t(calibration.m_VideoDefaults.DefaultLUTThreshold);
    s.clearSensorList = true;
    s.imagesPerIntegration = 5;
    s.listOrigin = 1;
    return s;
}

CPellixPropertiesDialog::CPellixPropertiesDialog(CQDPXIIApp& application, QWidget* parent)
    : CQD_DialogFirmwareProperties(application, parent,
                                   QCoreApplication::translate("CQDPXIIApp", "PellixII properties"), [&application] {
                                       // The device layer is asked again at each tick: it goes when the sensor is closed.
                                       pxii::CQD_Ecu* ecu = application.Ecu();
                                       return ecu ? ecu->GetTemperature(true) : kNoTemperature;
                                   })
{
    // The plug-in's own caption, kept through the language changes the framework's texts follow.
    QD_SetTranslatedText(this, "CQDPXIIApp", QT_TRANSLATE_NOOP("CQDPXIIApp", "PellixII properties"));
}

void RunPellixProperties(CQDPXIIApp& app, QWidget* parent)
{
    pxii::CQD_Ecu* ecu = app.Ecu();
    // Without a device layer no window opens, and the LED setting is not sent either.
    if (!ecu)
        return;
    using Read = bool (pxii::CQD_Ecu::*)(uint16_t&);
    // Runs one of the device layer's version getters through a member pointer and hands its
    // success flag on with the value, so that a failed read is not taken for version 0.
    const auto version = [&](Read read) {
        uint16_t v = 0;
        const bool ok = (ecu->*read)(v);
        return CPellixPropertiesDialog::VersionText(v, ok);
    };
    const CQD_Calibration& c = app.Calibration();
    const CalibrationDate date{c.m_CalibratedDay, c.m_CalibratedMonth, c.m_CalibratedYear};
    const uint16_t ecuSoft = app.GetEcuSoftVersion();
    uint16_t board = 0;
    const bool boardRead = ecu->GetPCBRevision(board);
    const QString notAvailable = QString::fromStdU16String(ScannerString(kStringNotAvailable));
    CPellixPropertiesDialog dialog(app, parent);
    dialog.SetProperties(
        {{CPellixPropertiesDialog::idModel, QString::fromStdU16String(c.m_TypeCapteur)},
         {CPellixPropertiesDialog::idSerial, QString::fromStdU16String(c.m_SerialNumber)},
         {CPellixPropertiesDialog::idDate,
          date.IsSet() ? QString::fromStdU16String(FormatCalibrationDate(date)) : notAvailable},
         {CPellixPropertiesDialog::idEcuFpga, version(&pxii::CQD_Ecu::GetEcuFpgaVersion)},
         {CPellixPropertiesDialog::idEcuFirmware, CPellixPropertiesDialog::VersionText(ecuSoft, ecuSoft != 0)},
         {CPellixPropertiesDialog::idSensorFpga, version(&pxii::CQD_Ecu::GetSensorFpgaVersion)},
         {CPellixPropertiesDialog::idSensorFirmware, version(&pxii::CQD_Ecu::GetSensorSoftVersion)},
         {CPellixPropertiesDialog::idApi, version(&pxii::CQD_Ecu::GetApiVersion)},
         {CPellixPropertiesDialog::idBoard, boardRead ? QString::asprintf("%u", unsigned(board)) : notAvailable}},
        QD_GetSensorConfigContinuousModeAvailable(), QD_GetSensorConfigBlueLed());
    if (dialog.DoModal() == 1) {
        QD_SetSensorConfigContinuousModeAvailable(dialog.AllowContinuous());
        QD_SetSensorConfigBlueLed(dialog.Led());
    }
    // Read from the configuration and not from the dialog: after a cancel this is the earlier
    // setting, after OK the one just stored.
    app.SetBlueLED(QD_GetSensorConfigBlueLed() ? 1 : 0);
}
