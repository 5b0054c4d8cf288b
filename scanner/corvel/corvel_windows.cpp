// The Corvel's windows on the framework's: model names, the production test's settings, the window device, the properties dialog.
#include "scanner/corvel/corvel_windows.h"

#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/ui/translated_text.h"
#include "scanner/corvel/corvel_app.h"
#include "scanner/corvel/ecu.h"
#include "scanner/framework/scanner_strings.h"

#include <QCoreApplication>

// Supplies what the framework's windows need for this head: names looked up from the calibration's
// model number, settings for the production test, a device adapter and the properties dialog. An
// unlisted model number falls back to the CV120 code and name, so a lookup has no failure case.
// The adapter and the dialog both read the temperature in strict mode, where -1000 stands for no
// reading.
std::u16string CorvelModelCode(int32_t modelType)
{
    switch (modelType) {
    case 9: return u"CVL120";
    case 12: return u"CB120";
    case 13: return u"CBC70";
    default: return u"CV120";
    }
}

std::u16string CorvelModelName(int32_t modelType)
{
    switch (modelType) {
    case 9: return u"Corvel Lite CVL120";
    case 12: return u"Corvel Blue CB120";
    case 13: return u"Corvel Blue CBC70";
    default: return u"Corvel CV120";
    }
}

ProductionTestSettings CorvelProductionTest(const CQD_Calibration& calibration)
{
    ProductionTestSettings s;
    s.imager = {752, 480, 9};
    s.model = CorvelModelCode(calibration.m_ModelNumber);
    s.threshold = uint8_t(calibration.m_VideoDefaults.DefaultLUTThreshold);
    s.clearSensorList = true;
    return s;
}

void CorvelWindowDevice::SetDeadPixels(int count, const int32_t* columns, const int32_t* rows)
{
    // The arrays go on unchecked, as WriteDeadPixels limits the count itself. It treats a null
    // array as an empty list, which then replaces the list in the head.
    m_Ecu.WriteDeadPixels(count, columns, rows);
}
void CorvelWindowDevice::GetTemperatures(double& first, double& second) const
{
    first = m_Ecu.GetTemperature(true);
    second = -1000;
}

namespace {

// The ids tie these labels to the texts in SetProperties, so the two lists need not be in the same
// order: FPGA comes before firmware here and after it there.
const std::vector<CQD_DialogScannerProperties::Row> kCorvelRows = {
    {CCorvelPropertiesDialog::idModel, "Model:"},
    {CCorvelPropertiesDialog::idSerial, "Serial Number:"},
    {CCorvelPropertiesDialog::idDate, "Calibration Date:"},
    {CCorvelPropertiesDialog::idFpga, QT_TRANSLATE_NOOP("ScannerWindows", "FPGA Version:")},
    {CCorvelPropertiesDialog::idFirmware, QT_TRANSLATE_NOOP("ScannerWindows", "Firmware Version:")},
    {CCorvelPropertiesDialog::idApi, "API Version:"},
    {CCorvelPropertiesDialog::idTemperature, "Temperature (\u00b0C):"}};

} // namespace

CCorvelPropertiesDialog::CCorvelPropertiesDialog(CQDCorvelApp& application, QWidget* parent)
    : CQD_DialogScannerProperties(application, parent, kCorvelRows, idTemperature), m_Corvel(application)
{
    // Its own caption ("Propriétés du Corvel" in French), kept through language changes.
    QD_SetTranslatedText(this, "CCorvelPropertiesDialog",
                         QT_TRANSLATE_NOOP("CCorvelPropertiesDialog", "Scanner properties"));
}

// Seven of the parameters are QStrings, with firmware ahead of fpga, so the compiler does not
// notice swapped arguments.
void CCorvelPropertiesDialog::SetProperties(const QString& model, const QString& serial, const QString& date,
                                            const QString& firmware, const QString& fpga, const QString& api,
                                            bool allowContinuous, bool led, const QString& temperature)
{
    SetTexts({{idModel, model},
              {idSerial, serial},
              {idDate, date},
              {idFirmware, firmware},
              {idFpga, fpga},
              {idApi, api},
              {idTemperature, temperature}},
             allowContinuous, led);
}

QString CCorvelPropertiesDialog::TemperatureText()
{
    // The device layer is asked again at each tick: it goes when the sensor is closed.
    CQD_Ecu* ecu = m_Corvel.Ecu();
    const double t = ecu ? ecu->GetTemperature(true) : -1000.0;
    // An exact comparison works because GetTemperature returns this very constant when a strict
    // read fails. A closed sensor is given the same value above, so both cases end in the same
    // text.
    if (t == -1000.0)
        return QString::fromStdU16String(ScannerString(kStringNotAvailable));
    return QString::asprintf("%.1f\u00b0C", t);
}
