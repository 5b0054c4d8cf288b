// CQDHarlenApp and the framework's windows: the window device, the video set-up's acquisition, the HDR dialog.
#include "scanner/harlenp3/harlen_app.h"

#include "scanner/harlenp3/harlen_ecu.h"
#include "scanner/harlenp3/harlen_windows.h"
#include "scanner/harlenp3/hdr_dialog.h"
#include "scanner/harlenp3/hdr_head.h"

ScannerDevice* CQDHarlenApp::Device()
{
    if (!m_Ecu)
        return nullptr;
    if (!m_WindowDevice)
        m_WindowDevice = std::make_unique<harlen_p3::HarlenWindowDevice>(*m_Ecu);
    return m_WindowDevice.get();
}

void CQDHarlenApp::StartVideoAcquisition()
{
    if (!m_SwitchedOffByUser)
        StartAcquisition(harlen_p3::kTriggerVideo, 1, true);
}

bool CQDHarlenApp::HasHdrDialog() { return m_Ecu && m_Ecu->HasSensor(); }

void CQDHarlenApp::ShowHdrDialog(QWidget* parent)
{
    if (!HasHdrDialog())
        return;
    if (!m_HdrHead)
        m_HdrHead = m_Ecu->MakeHdrHead();
    if (!m_HdrDialog) {
        // The video set-up window owns it: it goes with that window.
        m_HdrDialog = new CHDRDlg(parent);
        m_HdrDialog->Create();
    }
    m_HdrDialog->SetHead(m_HdrHead.get());
    m_HdrDialog->show();
    m_HdrDialog->raise();
}

CHDRDlg* CQDHarlenApp::HdrDialog() const { return m_HdrDialog.data(); }

void CQDHarlenApp::ForgetDeviceWindows()
{
    if (m_HdrDialog) {
        m_HdrDialog->SetHead(nullptr);
        m_HdrDialog->hide();
    }
    m_HdrHead.reset();
    m_WindowDevice.reset();
}
