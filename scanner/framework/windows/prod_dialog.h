// QD_ProdDialog: the production dialog ("Fonctions production") and its dead-pixel test.
#pragma once

#include "framework/ui/dialog.h"
#include "scanner/framework/windows/dead_pixel_analysis.h"

#include <functional>
#include <string>

class CQD_ScannerBase;
class QLabel;
class QLineEdit;
class QPushButton;
class ScannerDevice;

// What a plug-in line changes of the test: its imager, the model code of the folder and file names,
// the LUT threshold of the grabs and whether the grabs are taken with the sensor's list emptied.
struct ProductionTestSettings {
    deadpixels::Imager imager;
    // Empty: the calibration's sensor type.
    std::u16string model;
    uint8_t threshold = 100;
    // Empties the sensor's dead-pixel list before the grabs, so that the pixels it already corrects are
    // seen and the list sent back holds them too. When the operator refuses the new list, the device
    // puts back what it replaced (a device that keeps nothing leaves the list empty). Off only for a
    // line whose grabs are raw whatever the list.
    bool clearSensorList = true;
    // Images grabbed at each of the five integration times; with more than one, each image's name
    // ends in its number (" 1" ...) and all of them are analysed.
    int imagesPerIntegration = 1;
    // What the ".dpx" file and the sensor's list count columns and rows from (the report counts from 0).
    int listOrigin = 0;
    // The serial-number edit's control id (a plug-in line's template may number it otherwise).
    int serialControl = 11028;
};

// The steps every line's production test shares, on the host's thread.
namespace deadpixels {
// The desktop's text editor opens the report; never waited on.
void OpenReportInEditor(const std::u16string& path);
// The test's folder made ready: an existing one is deleted whole after the operator says Yes;
// false (nothing changed) when the operator says No.
bool PrepareTestFolder(QWidget* owner, const std::u16string& folder);
// The report as "Rapport.txt" of the test folder and the ".dpx" of the dead pixels as
// `name`.dpx in the level-1 "Calibration" folder, each replaced whole; answers the report's path.
std::u16string WriteTestFiles(const std::u16string& folder, const std::string& report, const std::u16string& name,
                              const std::vector<DeadPixel>& dead);
// "Etes vous d'accord avec les conclusions (n points morts) ?": true on Yes.
bool OperatorAgrees(QWidget* owner, size_t deadPixels);
} // namespace deadpixels

// Opened modally from the scanner properties' "Production" button. The operator types the serial
// number and runs "Détection DPX...": five raw images at full laser power, every lit pixel a
// suspect, a French report, the ".dpx" file, and the list sent to the sensor only when the operator
// agrees. Its texts are French only.
class QD_ProdDialog : public CQD_Dialog {
public:
    enum Id {
        idSerial = 11028, // the default of ProductionTestSettings::serialControl
        idDetect = 11009,
        idClose = 1
    };

    // The application outlives the dialog; the device object is borrowed from it.
    QD_ProdDialog(CQD_ScannerBase& application, QWidget* parent, ProductionTestSettings settings = {});

    bool ConnectSensor();
    void OnDetectDeadPixels();

    // The pause around each grab (100 ms), and what opens the report (the desktop's text editor,
    // never waited on); tests shorten the one and replace the other.
    void SetGrabPause(unsigned milliseconds) { m_PauseMs = milliseconds; }
    void SetReportOpener(std::function<void(const std::u16string&)> opener) { m_OpenReport = std::move(opener); }
    // The folder of the last test (empty before one ran).
    const std::u16string& TestFolder() const { return m_TestFolder; }

protected:
    bool OnInitDialog() override;
    void RetranslateUi() override;
    // Grabs, analysis, report and file, with the device connected and both names checked; false when
    // the test ended early. A plug-in line with another test (more imagers, another analysis) replaces it.
    virtual bool RunTest(const std::u16string& sensor, const std::u16string& serial);
    // The test folder "<sensor>-<serial>" in the sensor's data folder: an existing one removed when
    // the operator agrees (else false, nothing changed), then created; TestFolder() names it.
    bool PrepareTestFolder(const std::u16string& base);
    // What RunTest uses: the borrowed device, the settings, the pause around each grab, the report's opener.
    ScannerDevice& Device() const { return *m_Device; }
    const ProductionTestSettings& Settings() const { return m_Settings; }
    unsigned GrabPause() const { return m_PauseMs; }
    void OpenReport(const std::u16string& path) const
    {
        if (m_OpenReport)
            m_OpenReport(path);
    }
    CQD_ScannerBase& Application() const { return m_Application; }

private:

    CQD_ScannerBase& m_Application; // outlives the dialog
    ProductionTestSettings m_Settings;
    ScannerDevice* m_Device = nullptr; // the plug-in's, borrowed
    QLineEdit* m_Serial = nullptr;
    QLabel* m_SerialLabel = nullptr;
    QPushButton* m_Detect = nullptr;
    unsigned m_PauseMs = 100;
    std::function<void(const std::u16string&)> m_OpenReport;
    std::u16string m_TestFolder;
};
