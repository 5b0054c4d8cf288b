// CQD_PxsProdDialog: the first-generation Pellix production test ("Fonctions production").
#pragma once

#include "framework/ui/dialog.h"

#include <functional>
#include <string>

class CQDPXSApp;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace pxs {
class CQD_Ecu;
}

// Factory tool, opened modally from the properties dialog's "Production" button. "Détection
// DPX..." grabs the unit's 640 x 480 camera image at five integration times with the laser at full
// power, counts the pixels that stand out from their 11 x 11 neighbourhood, writes a French report
// and the ".dpx" file, and sends the list to the unit when the operator agrees. The other buttons
// switch the unit's continuous video, fetch one image ("VIDEO.BMP" in the sensor's data folder) and
// fetch the unit's trace file ("Trace.txt" in the same folder). Every command runs on the host's
// thread and blocks it; the unit's link is asked from the application at each command.
class CQD_PxsProdDialog : public CQD_Dialog {
public:
    enum Id {
        idContinuousVideo = 11001,
        idGetImage = 11007,
        idGetTraceFile = 11008,
        idModel = 11023,
        idSerial = 11024,
        idDetect = 11009,
        idClose = 1
    };
    // The models of the list, in order.
    static const char* const kModels[3];

    // The caller shall guarantee that `application` remains valid as long as the dialog exists.
    CQD_PxsProdDialog(CQDPXSApp& application, QWidget* parent);

    void OnContinuousVideo();
    void OnGetImage();
    void OnGetTraceFile();
    void OnDetectDpx();
    bool ContinuousVideo() const { return m_ContinuousVideo; }

    // The pauses after each integration change (100 ms) and after each image (1000 ms), and what
    // opens the report (the desktop's text editor, never waited on); tests shorten and replace them.
    void SetPauses(unsigned afterIntegrationMs, unsigned afterImageMs)
    {
        m_PauseAfterIntegrationMs = afterIntegrationMs, m_PauseAfterImageMs = afterImageMs;
    }
    void SetReportOpener(std::function<void(const std::u16string&)> opener) { m_OpenReport = std::move(opener); }
    // The folder of the last test (empty before one ran).
    const std::u16string& TestFolder() const { return m_TestFolder; }

protected:
    bool OnInitDialog() override;
    // "Fermer": the continuous video stops first.
    void OnOK() override;
    void OnCancel() override;

private:
    // The unit's link, connecting the sensor when needed; null when it cannot be had.
    pxs::CQD_Ecu* Connect();
    void UpdateDetectButton();
    void RunTest(pxs::CQD_Ecu& ecu, const std::u16string& model, const std::u16string& serial);
    void StopVideo();

    CQDPXSApp& m_Application; // outlives the dialog
    QComboBox* m_Model = nullptr;
    QLineEdit* m_Serial = nullptr;
    QPushButton* m_Detect = nullptr;
    unsigned m_PauseAfterIntegrationMs = 100;
    unsigned m_PauseAfterImageMs = 1000;
    std::function<void(const std::u16string&)> m_OpenReport;
    std::u16string m_TestFolder;
    bool m_ContinuousVideo = false;
};

namespace pxs {
// The unit's image and the suspect rule of its test: a pixel of rows 2..477 and columns 9..637
// whose value differs from its block mean m by more than 0.0392 m + 20.
bool IsSuspectPixel(unsigned value, unsigned mean);
} // namespace pxs
