// CQDHarlenApp acquisition: the core's modes on the device's starts, stops, pacing, CSYN subscribers and counters.
#include "scanner/harlenp3/harlen_app.h"

#include "framework/ui/trace_log.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "scanner/framework/include/counter_axis_config.h"
#include "scanner/harlenp3/harlen_ecu.h"

#include <algorithm>
#include <cmath>

using harlen_p3::CQD_Ecu;

namespace {
// Handed to m_ErrorCallback when the device refuses the start in StartAcquisition; the other
// starts in this file report failure through their return value alone.
constexpr int32_t kDeviceFailure = 10000;
} // namespace

bool CQDHarlenApp::BeginCsynMode(int32_t frequency, int32_t decimation)
{
    return RequestContinuousModeCSYN(frequency, decimation, false);
}

bool CQDHarlenApp::BeginPacedMode(int32_t mode, int32_t frequency, int32_t decimation)
{
    // Tested first, so a refused rate leaves the priority, the scanning flag and the current mode
    // untouched.
    if (RateRefused(frequency))
        return false;
    m_Priority.Raise(m_Priority.Current());
    TraceLog(u"Mode %d - Continu avec trigger externe\n", mode);
    const bool started = StartContinuousMode(frequency, decimation);
    m_Scanning = true;
    return started;
}

bool CQDHarlenApp::BeginOneShotMode(bool externalTrigger, int32_t decimation)
{
    return StartAcquisition(externalTrigger ? harlen_p3::kTriggerExternal : harlen_p3::kTriggerInternal, decimation,
                            false);
}

bool CQDHarlenApp::BeginPositionMode() { return RequestModeRenvoiPositionsMachine(); }

bool CQDHarlenApp::EndAcquisition(void*)
{
    return EndHostAcquisition(u"HarlenP3");
}

// The tests are chained so that one call sends the device at most one stop. The flags come first,
// and the device's own state is consulted only when none of them is set.
void CQDHarlenApp::StopRunningMode()
{
    if (!m_Ecu)
        return;
    if (m_VideoRunning) {
        m_Ecu->StopAcquisition(false);
        m_VideoRunning = false;
    } else if (m_OneShotRunning) {
        m_Ecu->StopAcquisition(false);
        m_OneShotRunning = false;
    } else if (m_ContinuousRunning) {
        m_Ecu->StopAcquisition(false);
        m_ContinuousRunning = false;
    } else if (m_Ecu->IsAcquiring() || m_Ecu->PositionTimerActive()) {
        // A start that answered false (CSYN) may still run on the device.
        m_Ecu->StopAcquisition(false);
    }
}

bool CQDHarlenApp::StartAcquisition(int triggerMode, int32_t decimation, bool video)
{
    if (!CheckConnection())
        return false;
    // Only a running video is stopped here; the other starts go through StopRunningMode.
    if (m_VideoRunning) {
        TraceLog(u"La fenetre video est lancee, on arrete son acquisition\n");
        m_Ecu->StopAcquisition(false);
    }
    m_OneShotRunning = true;
    m_VideoRunning = video;
    // With pacing off, PaceAfterLine returns at once and does not request lines on top of the
    // chosen trigger.
    m_Ecu->SetPacing(false);
    if (m_Ecu->StartAcquisition(triggerMode, decimation))
        return true;
    // Reached only when the device refuses the start; a failed connection check has already
    // returned without this call.
    if (m_ErrorCallback)
        m_ErrorCallback(kDeviceFailure);
    return false;
}

bool CQDHarlenApp::StartContinuousMode(int32_t frequency, int32_t decimation)
{
    // Stored before the connection check, so the new value stays even if the start fails.
    m_Decimation = decimation;
    if (!CheckConnection())
        return false;
    StopRunningMode();
    m_Ecu->SetPacing(true);
    // Keeps the device's answer, so after a refusal the flag and the pacing are both off.
    m_ContinuousRunning = m_Ecu->StartContinuous(frequency, decimation);
    // The device's start ends any pacing of an earlier acquisition: this one is paced.
    m_Ecu->SetPacing(m_ContinuousRunning);
    return m_ContinuousRunning;
}

bool CQDHarlenApp::RequestContinuousModeCSYN(int32_t frequencyDivider, int32_t decimation, bool video)
{
    m_Decimation = decimation;
    TraceLog(u"RequestContinuousModeCSYN DiviseurFrequence=%d Decimation=%d Video=%d\n", frequencyDivider, decimation,
             int(video));
    if (!CheckConnection() || m_SwitchedOffByUser)
        return false;
    StopRunningMode();
    m_VideoRunning = video;
    if (video) {
        m_VideoRunning = m_Ecu->StartCSYNVideo(frequencyDivider, decimation);
    } else {
        // Recorded under the one-shot flag, not the continuous one, so StopRunningMode ends this
        // mode through its one-shot branch.
        m_OneShotRunning = m_Ecu->StartCSYNAcquisition(frequencyDivider, decimation);
    }
    return m_VideoRunning || m_OneShotRunning;
}

bool CQDHarlenApp::RequestModeRenvoiPositionsMachine()
{
    TraceLog(u"HarlenP3::RequestModeRenvoiPositionsMachine\n");
    if (!CheckConnection())
        return false;
    StopRunningMode();
    // The position timer also borrows the one-shot flag, which lets StopRunningMode end it like an
    // acquisition.
    m_OneShotRunning = m_Ecu->StartPositionTimer();
    return m_VideoRunning || m_OneShotRunning;
}

bool CQDHarlenApp::DeviceAnswersStop() { return m_Ecu && m_Ecu->GetStatus(false); }

void CQDHarlenApp::StopDeviceModes(bool) { m_Ecu->StopAcquisition(false); }

void CQDHarlenApp::StopLeftovers()
{
    // Asks the device rather than the flags, and includes the position timer because it can run
    // without an acquisition.
    if (m_Ecu && (m_Ecu->IsAcquiring() || m_Ecu->PositionTimerActive()))
        m_Ecu->StopAcquisition(false);
}

void CQDHarlenApp::RestartVideoAcquisition()
{
    // Restarts only for a visible set-up window, a sensor the user has not switched off and an
    // idle device, so a running acquisition is not disturbed.
    if (IsVideoSetupVisible() && !m_SwitchedOffByUser && !(m_Ecu && m_Ecu->IsAcquiring()))
        StartAcquisition(harlen_p3::kTriggerVideo, 1, true);
}

void CQDHarlenApp::PaceAfterLine()
{
    if (!m_Ecu || !m_Ecu->Pacing() || !m_Ecu->IsAcquiring())
        return;
    const int32_t frequency = m_Ecu->Frequency();
    if (frequency > 0) {
        // The line period minus the time already spent since launch. At frequency 50, launched at
        // tick 10000 and now at 10012, this is 20 - 12 = 8 ms. The division drops fractions: 30
        // gives 33 ms, and rates above 1000 give 0.
        const int32_t wait = 1000 / frequency + int32_t(m_Ecu->LaunchTime() - platform::tickCount());
        // A late line makes the wait negative; without the clamp the unsigned cast would turn it
        // into a sleep of weeks.
        platform::sleepMs(uint32_t(std::max(wait, 0)));
        // Gets the unclamped wait, so a negative value still shows how late the line was.
        m_Priority.StepByDoubling(wait);
    }
    // With a frequency of zero or less the next line is requested at once, without a sleep.
    m_Ecu->RequestAcquisition();
}

bool CQDHarlenApp::COUNTER_PRESET(CounterAxisConfig* config, double* values)
{
    if (!config || !values || !m_Ecu)
        return false;
    // Channels that no enabled axis uses are preset to 0, not left at their present count.
    int64_t counts[6] = {};
    for (int axis = 0; axis < 6; ++axis) {
        // Plug numbers start at 1 while the array starts at 0. An axis on plug 3 at 12.5 with
        // resolution 200 puts 2500 in counts[2]; if two axes share a plug, the later one wins.
        const int channel = config->m_PlugNumber[axis];
        // Channel 0 is "none": it has no count to preset.
        if (config->m_Enabled[axis] && channel >= 1 && channel <= 6)
            counts[channel - 1] = std::llround(values[axis] * config->m_CSYNResolution[axis]);
    }
    return m_Ecu->PresetCounts(counts);
}

bool CQDHarlenApp::COUNTER_CURRENT_READ(double* values)
{
    // Unlike COUNTER_PRESET, a read opens the sensor itself when there is no device yet.
    if (!m_Ecu && !ConnectSensor())
        return false;
    int64_t counts[6] = {};
    if (!m_Ecu || !m_Ecu->ReadCounts(counts))
        return false;
    const CounterAxisConfig& config = CounterConfig();
    for (int axis = 0; axis < 6; ++axis) {
        const int channel = config.m_PlugNumber[axis];
        const double resolution = config.m_CSYNResolution[axis];
        double value = 0.0;
        // Refuses a zero resolution because it is the divisor below; such an axis, like a disabled
        // or unplugged one, reports 0.0.
        if (config.m_Enabled[axis] && channel >= 1 && channel <= 6 && resolution != 0.0) {
            // The inverse of the preset: 2500 counts at resolution 200 read back as 12.5.
            value = double(counts[channel - 1]) / resolution;
            TraceLog(u"valeur de l'axe %d retournée par l'ecu : %lf\n", axis, value);
        }
        // A null `values` is accepted: the counts are still read and traced, and the call
        // succeeds.
        if (values)
            values[axis] = value;
    }
    return true;
}
