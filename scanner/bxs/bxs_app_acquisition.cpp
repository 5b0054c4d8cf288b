// CQDBXSApp acquisition: the modes of BeginAcquisition, the device check, the record handler with its pacing, the stops.
#include "scanner/bxs/bxs_app.h"

#include "framework/ui/trace_log.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/thread.h"
#include "scanner/bxs/brisel_ecu.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/laser_line_profile_allocation.h"

#include <QCoreApplication>

namespace {

// Boxes, shown in the interface language.
constexpr const char* kNoResponse = QT_TRANSLATE_NOOP("CQDBXSApp",
                                                      "No response from the E.C.U\nThe current process has been "
                                                      "closed.\n\nVerify the state of the E.C.U then press OK "
                                                      "to continue");
constexpr const char* kCannotConnect =
    QT_TRANSLATE_NOOP("CQDBXSApp", "Can not connect the ECU.\nCheck the connection and click on Retry.");
std::u16string Translated(const char* text) { return QCoreApplication::translate("CQDBXSApp", text).toStdU16String(); }
constexpr uint32_t kLockedDispatchMs = 50;
constexpr double kPriorityRaiseMarginMs = 10;

// Kinds of device acquisition.
constexpr int kTriggeredKind = 1, kOneShotKind = 2;

} // namespace

void CQDBXSApp::ClearAcquisitionFlags()
{
    m_VideoRunning = m_OneShotRunning = m_ContinuousRunning = false;
    m_PacedMode = false;
    m_Running = false;
}

bool CQDBXSApp::IsAcquisitionRunning() { return IsConnected() && m_OneShotRunning; }

bool CQDBXSApp::IsVideoSetupModeRunning() { return IsConnected() && m_ContinuousRunning; }

bool CQDBXSApp::check_status()
{
    if (m_pEcu && m_pEcu->IsConnected())
        return true;
    TraceLog(u"Pb au check_status ECU : ");
    if (m_pEcu)
        TraceLog(u"Connected : %u   \n", 0u);
    else
        TraceLog(u"m_pEcu = NULL !\n");
    ClearAcquisitionFlags();
    TraceLog(u"fermeture ECU\n");
    CloseEcu();
    DoMessageBox(Translated(kNoResponse), platform::MB_OK | platform::MB_ICONWARNING | platform::MB_SYSTEMMODAL);
    for (;;) {
        if (ConnectSensor())
            return true;
        // Without a box shown (another host, or Tolvane) nobody can ask for another try.
        if (DoMessageBox(Translated(kCannotConnect), platform::MB_RETRYCANCEL | platform::MB_ICONWARNING) !=
            platform::IDRETRY)
            return false;
    }
}

void CQDBXSApp::StopRunningAcquisition()
{
    if (m_pEcu)
        m_pEcu->StopAcquisition();
    m_VideoRunning = m_OneShotRunning = m_ContinuousRunning = false;
    m_PacedMode = false;
}

void CQDBXSApp::StartVideoAcquisition() { StartOneShotAcquisition(0, 1, true); }

bool CQDBXSApp::AcquisitionReady(int32_t)
{
    // Without digitization nothing begins, and SensorScanning says so.
    if (!m_DigitizationBegun)
        m_AcquisitionBegun = false;
    return m_DigitizationBegun;
}

bool CQDBXSApp::BeginCsynMode(int32_t frequency, int32_t decimation)
{
    if (m_SwitchedOffByUser || !PrepareModeStart())
        return false;
    const bool started = m_pEcu->RequestContinuousModeCSYN(frequency, decimation);
    TraceLog(u"RequestContinuousModeCSYN DiviseurFrequence=%d Decimation=%d Video=%d\n", frequency, decimation, 0);
    m_OneShotRunning = started;
    return started;
}

bool CQDBXSApp::BeginOneShotMode(bool externalTrigger, int32_t decimation)
{
    const bool started = StartOneShotAcquisition(externalTrigger ? kTriggeredKind : kOneShotKind, decimation, false);
    if (externalTrigger)
        m_ContinuousRunning = started;
    return started;
}

bool CQDBXSApp::BeginPositionMode()
{
    TraceLog(u"CQDBXSApp::RequestModeRenvoiPositionsMachine\n");
    return PrepareModeStart() && m_pEcu->StartTimer();
}

// Continuous, each record triggering the next line.
bool CQDBXSApp::BeginPacedMode(int32_t mode, int32_t frequency, int32_t decimation)
{
    if (RateRefused(frequency) || !check_status())
        return false;
    m_Priority = ProcessPriority(); // gives back the process's class as it is now
    m_Priority.Change(platform::PriorityClass::High);
    TraceLog(u"Mode %d - Continu avec trigger externe\n", mode);
    StopRunningAcquisition();
    m_Running = true;
    m_PacedMode = true;
    const bool started = m_pEcu->StartCSYNVideo(frequency, decimation);
    m_PacedMode = started;
    m_ContinuousRunning = started;
    return started;
}

bool CQDBXSApp::EndAcquisition(void*)
{
    TraceLog(u"-------------------------\n");
    TraceLog(u"CQDBXSApp::EndAcquisition\n");
    m_LineCallback = nullptr;
    StopContinuousAcquisition(false, true);
    m_AcquisitionBegun = false;
    m_Priority.Change(m_Priority.Saved());
    return true;
}

// The encoder timer of mode 5 runs without a flag.
bool CQDBXSApp::OtherModeRunning() { return m_pEcu && m_pEcu->TimerRunning(); }

void CQDBXSApp::StopDeviceModes(bool hostMode)
{
    // Records already posted reach the host before the threads go.
    if (hostMode)
        platform::pumpMessages();
    m_pEcu->StopAcquisition();
}

void CQDBXSApp::StopLeftovers()
{
    if (m_pEcu)
        m_pEcu->StopAcquisition(); // the encoder timer, or threads of a device that went quiet
}

void CQDBXSApp::StopOtherMode()
{
    if (m_pEcu->TimerRunning()) {
        m_pEcu->StopAcquisition();
        m_Running = false;
    }
}

void CQDBXSApp::ModesStopped()
{
    m_PacedMode = false;
    m_Running = false;
}

void CQDBXSApp::OnLineMessage(uintptr_t wordParam, LaserLineProfile* record)
{
    // First, so that the processing thread prepares the next record meanwhile.
    if (m_pEcu)
        m_pEcu->LineReceived();
    if (m_VideoSetupLocked && m_pEcu && m_pEcu->Acquiring())
        platform::pumpMessagesFor(kLockedDispatchMs);
    CQD_ScannerBase::OnLineMessage(wordParam, record);
}

void CQDBXSApp::PaceAfterLine()
{
    if (!m_PacedMode || !m_pEcu || !m_pEcu->Acquiring() || m_Frequency < 1)
        return;
    const double remaining = 1000.0 / m_Frequency + double(m_pEcu->TriggerTime()) - double(m_pEcu->nowMs());
    if (remaining < 1) {
        // A late line: back to the class the process had before the acquisition.
        m_Priority.Change(m_Priority.Saved());
        sleepMs(0);
    } else {
        if (remaining > kPriorityRaiseMarginMs)
            m_Priority.Change(platform::PriorityClass::High);
        sleepMs(uint32_t(remaining));
    }
    m_pEcu->RequestAcquisition();
}
