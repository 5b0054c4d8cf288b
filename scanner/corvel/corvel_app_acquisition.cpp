// CQDCorvelApp acquisition: the modes of BeginAcquisition, the line handler, pacing and the priority class.
#include "scanner/corvel/corvel_app.h"

#include "framework/ui/trace_log.h"
#include "platform/clock.h"
#include "platform/qt/message_window.h"
#include "platform/thread.h"
#include "scanner/framework/laser_line_profile_allocation.h"

void CQDCorvelApp::StopRunning()
{
    if (m_pEcu && (m_CameraAcquisition || m_PluginAcquisition || m_TriggeredAcquisition || m_pEcu->IsAcquiring()))
        m_pEcu->StopAcquisition(false);
    m_CameraAcquisition = m_PluginAcquisition = m_TriggeredAcquisition = false;
}

bool CQDCorvelApp::StartAcquisition(int triggerMode, int32_t decimation, bool camera)
{
    if (!m_pEcu || !m_pEcu->IsConnected(true)) {
        // The device check: one reconnection before giving up.
        CloseEcu();
        if (!ConnectSensor())
            return false;
    }
    if (m_CameraAcquisition) {
        TraceLog(u"La fenetre video est lancee, on arrete son acquisition\n");
        m_pEcu->StopAcquisition(false);
    }
    m_PluginAcquisition = true;
    m_CameraAcquisition = camera;
    m_pEcu->SetPacing(false);
    // The frame takes the posted records while an acquisition runs: the camera stream's too.
    m_Running = true;
    return m_pEcu->StartAcquisition(triggerMode, decimation);
}

bool CQDCorvelApp::AcquisitionReady(int32_t mode)
{
    // A mode the line does not know needs no device and stops nothing.
    if (mode > 5)
        return true;
    if (!m_pEcu)
        return false;
    StopRunning();
    return true;
}

bool CQDCorvelApp::BeginCsynMode(int32_t frequency, int32_t decimation)
{
    TraceLog(u"RequestContinuousModeCSYN DiviseurFrequence=%d Decimation=%d Video=%d\n", frequency, decimation, 0);
    // The host paces this mode; it still needs a frame rate.
    m_Running = true;
    const bool started = m_pEcu->StartCSYNAcquisition(frequency, decimation);
    m_PluginAcquisition = started;
    return started;
}

bool CQDCorvelApp::BeginPacedMode(int32_t, int32_t frequency, int32_t decimation)
{
    if (RateRefused(frequency))
        return false;
    m_Priority.Raise(platform::processPriorityClass());
    m_Running = true;
    m_pEcu->SetPacing(true);
    const bool started = m_pEcu->StartTriggeredAcquisition(frequency, decimation);
    m_pEcu->SetPacing(started);
    m_TriggeredAcquisition = started;
    return started;
}

bool CQDCorvelApp::BeginOneShotMode(bool externalTrigger, int32_t decimation)
{
    m_Running = true;
    return StartAcquisition(externalTrigger ? 1 : 2, decimation, false);
}

bool CQDCorvelApp::BeginPositionMode() { return m_pEcu->StartMachinePositionMode(); }

bool CQDCorvelApp::EndAcquisition(void*)
{
    TraceLog(u"-------------------------\n");
    TraceLog(u"CQDCorvelApp::EndAcquisition\n");
    m_LineCallback = nullptr;
    StopRunning();
    m_Running = false;
    TraceLog(u"-------------------------\n");
    m_Priority.Restore();
    return true;
}

void CQDCorvelApp::OnLineMessage(uintptr_t wordParam, LaserLineProfile* record)
{
    if (!m_pEcu) {
        FreeLaserLineProfile(record);
        return;
    }
    m_pEcu->LineHandled();
    CQD_ScannerBase::OnLineMessage(wordParam, record);
}

void CQDCorvelApp::PaceAfterLine()
{
    if (m_pEcu && m_pEcu->PacingOn())
        PaceNextLine();
}

void CQDCorvelApp::PaceNextLine()
{
    const int32_t frequency = m_pEcu->Frequency();
    if (frequency > 0) {
        const int32_t wait = int32_t(1000 / frequency) - int32_t(platform::tickCount() - m_pEcu->RequestTime());
        if (wait > 0) {
            platform::sleepMs(uint32_t(wait));
            // Waiting means the host keeps up: the process may go back to the high class it began
            // with, never through the idle class.
            if (wait > 10 && m_Priority.Current() != platform::PriorityClass::High &&
                m_Priority.Saved() != platform::PriorityClass::High)
                m_Priority.Set(platform::PriorityClass::High);
        } else {
            // A late line: the process returns to the class it had before the acquisition.
            if (m_Priority.Current() != m_Priority.Saved())
                m_Priority.Restore();
            platform::sleepMs(0);
        }
    }
    if (m_pEcu->IsAcquiring())
        m_pEcu->RequestAcquisition();
}
