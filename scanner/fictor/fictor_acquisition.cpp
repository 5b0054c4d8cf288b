// CQDFictorApp acquisition control: the modes of BeginAcquisition, their pacing, stopping and the CSYN subscribers.
#include "scanner/fictor/fictor_app.h"

#include "framework/ui/trace_log.h"
#include "platform/clock.h"
#include "platform/qt/message_window.h"
#include "platform/thread.h"
#include "scanner/fictor/ecu.h"
#include "scanner/framework/counter_conversion.h"
#include "scanner/framework/laser_line_profile_allocation.h"

#include <algorithm>

// Starts, paces and stops acquisitions, and passes finished lines to the video setup and the host.
// The start methods stop what ran before, set the running flags and switch pacing on or off. A
// line then arrives in OnProfileMessage, which delivers and frees it; with pacing on, PaceNextLine
// waits out the period and requests the next one, so the paced modes are a loop driven by
// messages.
bool CQDFictorApp::BeginCsynMode(int32_t frequency, int32_t decimation)
{
    return RequestContinuousModeCSYN(frequency, decimation);
}

bool CQDFictorApp::BeginPacedMode(int32_t mode, int32_t frequency, int32_t decimation)
{
    // The rate is checked before anything is stopped or raised, so a refused rate leaves the
    // current acquisition alone.
    if (RateRefused(frequency) || !m_Ecu)
        return false;
    m_Priority.Raise(platform::processPriorityClass());
    TraceLog(u"Mode %d - Continu avec trigger externe\n", mode);
    const bool started = StartContinuousTriggered(frequency, decimation, mode - 1);
    m_Scanning = true;
    return started;
}

bool CQDFictorApp::BeginOneShotMode(bool externalTrigger, int32_t decimation)
{
    return StartOneShot(externalTrigger ? 1 : 2, decimation, false);
}

bool CQDFictorApp::BeginPositionMode() { return RequestModeRenvoiPositionsMachine(); }

bool CQDFictorApp::EndAcquisition(void*)
{
    return EndHostAcquisition(u"CQDFictorApp", [this] {
        // Video may outlive the host's acquisition, so the general flag follows the video flag
        // instead of being cleared.
        m_Running = m_VideoRunning;
    });
}

void CQDFictorApp::StopDevice()
{
    if (m_Ecu)
        m_Ecu->StopAcquisition(false);
}

bool CQDFictorApp::StartOneShot(int triggerMode, int32_t decimation, bool video)
{
    if (!m_Ecu)
        return false;
    if (m_VideoRunning) {
        TraceLog(u"La fenetre video est lancee, on arrete son acquisition\n");
        if (!m_Ecu->IsIdle() && !m_Ecu->IsStopping()) {
            StopDevice();
            platform::pumpMessages();
        }
    }
    m_OneShotRunning = true;
    m_VideoRunning = video;
    // With pacing off, OnProfileMessage requests no further line by itself.
    m_Ecu->SetPacing(false);
    // The device ends a running acquisition before it starts the next one.
    const bool started = m_Ecu->StartAcquisition(triggerMode, decimation);
    if (video && started)
        m_Running = true;
    return started;
}

bool CQDFictorApp::RequestContinuousModeCSYN(int32_t frequency, int32_t decimation)
{
    TraceLog(u"RequestContinuousModeCSYN DiviseurFrequence=%d Decimation=%d Video=%d\n", frequency, decimation, 0);
    if (m_SwitchedOffByUser || !m_Ecu)
        return false;
    if (m_VideoRunning || m_OneShotRunning || m_ContinuousRunning)
        StopDevice();
    m_OneShotRunning = m_ContinuousRunning = false;
    m_VideoRunning = false;
    // CSYN is tracked by the one-shot flag; the continuous flag stays false in this mode.
    m_OneShotRunning = m_Ecu->StartCSYNAcquisition(frequency, decimation);
    // The start stops what ran before it, and with it the pacing.
    m_Ecu->SetPacing(m_OneShotRunning);
    return m_OneShotRunning;
}

// Needs an existing m_Ecu, which BeginPacedMode has checked.
bool CQDFictorApp::StartContinuousTriggered(int32_t frequency, int32_t decimation, int32_t subMode)
{
    if (m_VideoRunning || m_OneShotRunning || m_ContinuousRunning)
        StopDevice();
    m_VideoRunning = m_OneShotRunning = false;
    m_Ecu->SetPacing(true);
    m_ContinuousRunning = m_Ecu->StartContinuousAcquisition(frequency, decimation, subMode);
    m_Ecu->SetPacing(true);
    return m_ContinuousRunning;
}

bool CQDFictorApp::RequestModeRenvoiPositionsMachine()
{
    TraceLog(u"CQDFictorApp::RequestModeRenvoiPositionsMachine\n");
    if (m_VideoRunning || m_OneShotRunning || m_ContinuousRunning)
        StopDevice();
    m_VideoRunning = m_ContinuousRunning = false;
    m_OneShotRunning = m_Ecu ? m_Ecu->StartMachinePositionMode() : false;
    return m_VideoRunning;
}

void CQDFictorApp::RestartVideo()
{
    if (IsVideoSetupVisible() && !m_SwitchedOffByUser && !m_AcquisitionBegun)
        StartOneShot(0, 1, true);
}

void CQDFictorApp::OnLineMessage(uintptr_t, LaserLineProfile* record) { OnProfileMessage(record); }

// Takes ownership of the record: both ways out free it, so the callback must not keep the pointer.
// A null record still counts as a handled line and keeps the pacing going.
void CQDFictorApp::OnProfileMessage(LaserLineProfile* record)
{
    if (!m_Ecu) {
        FreeLaserLineProfile(record);
        return;
    }
    if (m_Ecu->PendingRequests() == 0) {
        platform::sleepMs(10);
        platform::pumpMessages();
        platform::sleepMs(10);
    }
    m_Ecu->LineHandled();
    if (m_VideoSetupLocked)
        platform::sleepMs(50);
    // Sampled once, so the video setup and the host callback judge the line by the same state. A
    // line arriving after a stop reaches neither.
    const bool running = !m_Ecu->IsStopping() && !m_Ecu->IsIdle();
    if (running)
        CommandManager().OnScannerVideoSetup(record, 0);
    // Conversion changes the record in place, after the video setup has seen the raw counts and
    // before the host gets it.
    if (record)
        ConvertEncoderCounts(CounterConfig(), *record);
    if (record && m_LineCallback && m_Ecu->IsAcquiring() && running)
        m_LineCallback(record);
    FreeLaserLineProfile(record);
    // The ECU is tested again because the host callback may have closed it.
    if (m_Ecu && m_Ecu->PacingOn())
        PaceNextLine();
}

void CQDFictorApp::PaceNextLine()
{
    const int32_t frequency = m_Ecu->LineFrequency();
    if (frequency > 0) {
        // The period counts from the last request, so handling time is deducted: at 30 Hz, a line
        // handled 12 ms after its request waits 33 - 12 = 21 ms. After 50 ms the result is -17,
        // and the sleep becomes 0. Casting the unsigned difference to signed keeps this right when
        // the tick counter wraps.
        const int32_t wait = int32_t(1000 / frequency) + int32_t(m_Ecu->RequestTime() - platform::tickCount());
        // A long wait steps the class up; a late line leaves the raised class.
        platform::sleepMs(uint32_t(std::max(wait, 0)));
        m_Priority.StepByDoubling(wait);
    }
    // Tested after the sleep, so a stop made meanwhile ends the loop.
    if (!m_Ecu->IsStopping() && !m_Ecu->IsIdle())
        m_Ecu->RequestAcquisition();
}
