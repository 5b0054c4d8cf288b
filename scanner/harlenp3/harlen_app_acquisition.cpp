// CQDHarlenApp acquisition: the core's modes on the device's starts, stops, pacing, CSYN subscribers and counters.
#include "scanner/harlenp3/harlen_app.h"

#include "framework/ui/trace_log.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "scanner/framework/include/counter_axis_config.h"
#include "scanner/harlenp3/harlen_ecu.h"

#include <cmath>

using harlen_p3::CQD_Ecu;

namespace {
constexpr uint32_t kHighPriorityClass = 0x80;
constexpr int32_t kDeviceFailure = 10000;
} // namespace

bool CQDHarlenApp::BeginCsynMode(int32_t frequency, int32_t decimation)
{
    const bool started = RequestContinuousModeCSYN(frequency, decimation, false);
    m_Scanning = true;
    m_ContinuousActive = false;
    return started;
}

bool CQDHarlenApp::BeginPacedMode(int32_t mode, int32_t frequency, int32_t decimation)
{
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
    const bool started =
        StartAcquisition(externalTrigger ? harlen_p3::kTriggerExternal : harlen_p3::kTriggerInternal, decimation, false);
    m_ContinuousActive = externalTrigger;
    m_Scanning = true;
    return started;
}

bool CQDHarlenApp::BeginPositionMode()
{
    const bool started = RequestModeRenvoiPositionsMachine();
    m_ContinuousActive = false;
    return started;
}

bool CQDHarlenApp::EndAcquisition(void*)
{
    return EndHostAcquisition(u"HarlenP3");
}

void CQDHarlenApp::StopRunningMode()
{
    if (!m_Ecu)
        return;
    if (m_VideoActive) {
        m_Ecu->StopAcquisition(false);
        m_VideoActive = false;
    } else if (m_OneShotActive) {
        m_Ecu->StopAcquisition(false);
        m_OneShotActive = false;
    } else if (m_ContinuousActive) {
        m_Ecu->StopAcquisition(false);
        m_ContinuousActive = false;
    } else if (m_Ecu->IsAcquiring() || m_Ecu->PositionTimerActive()) {
        // A start that answered false (CSYN) may still run on the device.
        m_Ecu->StopAcquisition(false);
    }
}

bool CQDHarlenApp::StartAcquisition(int triggerMode, int32_t decimation, bool video)
{
    if (!CheckConnection())
        return false;
    if (m_VideoActive) {
        TraceLog(u"La fenetre video est lancee, on arrete son acquisition\n");
        m_Ecu->StopAcquisition(false);
    }
    m_OneShotActive = true;
    m_VideoActive = video;
    m_Ecu->SetPacing(false);
    if (m_Ecu->StartAcquisition(triggerMode, decimation))
        return true;
    if (m_ErrorCallback)
        m_ErrorCallback(kDeviceFailure);
    return false;
}

bool CQDHarlenApp::StartContinuousMode(int32_t frequency, int32_t decimation)
{
    m_Decimation = decimation;
    if (!CheckConnection())
        return false;
    StopRunningMode();
    m_Ecu->SetPacing(true);
    m_ContinuousActive = m_Ecu->StartContinuous(frequency, decimation);
    // The device's start ends any pacing of an earlier acquisition: this one is paced.
    m_Ecu->SetPacing(m_ContinuousActive);
    return m_ContinuousActive;
}

bool CQDHarlenApp::RequestContinuousModeCSYN(int32_t frequencyDivider, int32_t decimation, bool video)
{
    m_Decimation = decimation;
    TraceLog(u"RequestContinuousModeCSYN DiviseurFrequence=%d Decimation=%d Video=%d\n", frequencyDivider, decimation,
             int(video));
    if (!CheckConnection() || m_SwitchedOffByUser)
        return false;
    StopRunningMode();
    m_VideoActive = video;
    if (video) {
        m_VideoActive = m_Ecu->StartCSYNVideo(frequencyDivider, decimation);
    } else {
        m_OneShotActive = m_Ecu->StartCSYNAcquisition(frequencyDivider, decimation);
    }
    return m_VideoActive || m_OneShotActive;
}

bool CQDHarlenApp::RequestModeRenvoiPositionsMachine()
{
    TraceLog(u"HarlenP3::RequestModeRenvoiPositionsMachine\n");
    if (!CheckConnection())
        return false;
    StopRunningMode();
    m_OneShotActive = m_Ecu->StartPositionTimer();
    return m_VideoActive || m_OneShotActive;
}

bool CQDHarlenApp::StopContinuousAcquisition(bool setting, bool autoRestart)
{
    TraceLog(u"StopContinuousAcquisition %d %d %d bReglage=%d bAutoReglage=%d\n", int(m_OneShotActive),
             int(m_VideoActive), int(m_ContinuousActive), int(setting), int(autoRestart));
    const bool running = m_OneShotActive || m_VideoActive || m_ContinuousActive;
    if (m_Ecu && m_Ecu->GetStatus(false) && running && !m_SwitchedOffByUser) {
        if ((!m_OneShotActive && !m_ContinuousActive) || setting) {
            if (m_VideoActive) {
                m_Ecu->StopAcquisition(false);
                TraceLog(u"<HarlenP3 INFO> stop continuous video mode\n");
                m_OneShotActive = m_VideoActive = m_ContinuousActive = false;
            }
            return true;
        }
        TraceLog(u"Appel ECU::StopContinuousAcquisition \n");
        m_Ecu->StopAcquisition(false);
        m_OneShotActive = m_ContinuousActive = false;
        TraceLog(u"<HarlenP3 INFO> stop continuous function mode\n");
        if (IsVideoSetupVisible() && autoRestart) {
            TraceLog(u"Fenetre video visible, on relance l'acquisition\n");
            StartAcquisition(harlen_p3::kTriggerVideo, 1, true);
        }
        return true;
    }
    // Whatever the device still runs (a CSYN start reports no success) ends with the flags.
    if (m_Ecu && (m_Ecu->IsAcquiring() || m_Ecu->PositionTimerActive()))
        m_Ecu->StopAcquisition(false);
    m_OneShotActive = m_VideoActive = m_ContinuousActive = false;
    return false;
}

void CQDHarlenApp::RestartVideoAcquisition()
{
    if (IsVideoSetupVisible() && !m_SwitchedOffByUser && !(m_Ecu && m_Ecu->IsAcquiring()))
        StartAcquisition(harlen_p3::kTriggerVideo, 1, true);
}

void CQDHarlenApp::PaceAfterLine()
{
    if (!m_Ecu || !m_Ecu->Pacing() || !m_Ecu->IsAcquiring())
        return;
    const int32_t frequency = m_Ecu->Frequency();
    if (frequency > 0) {
        const int32_t wait = 1000 / frequency + int32_t(m_Ecu->LaunchTime() - platform::tickCount());
        if (wait > 0) {
            platform::sleepMs(uint32_t(wait));
            if (wait > 10 && m_Priority.Current() < kHighPriorityClass)
                m_Priority.Set(m_Priority.Current() * 2);
        } else {
            if (m_Priority.Current() > m_Priority.Saved())
                m_Priority.Restore();
            platform::sleepMs(0);
        }
    }
    m_Ecu->RequestAcquisition();
}

bool CQDHarlenApp::COUNTER_PRESET(CounterAxisConfig* config, double* values)
{
    if (!config || !values || !m_Ecu)
        return false;
    int64_t counts[6] = {};
    for (int axis = 0; axis < 6; ++axis) {
        const int channel = config->m_PlugNumber[axis];
        // Channel 0 is "none": it has no count to preset.
        if (config->m_Enabled[axis] && channel >= 1 && channel <= 6)
            counts[channel - 1] = std::llround(values[axis] * config->m_CSYNResolution[axis]);
    }
    return m_Ecu->PresetCounts(counts);
}

bool CQDHarlenApp::COUNTER_CURRENT_READ(double* values)
{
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
        if (config.m_Enabled[axis] && channel >= 1 && channel <= 6 && resolution != 0.0) {
            value = double(counts[channel - 1]) / resolution;
            TraceLog(u"valeur de l'axe %d retournée par l'ecu : %lf\n", axis, value);
        }
        if (values)
            values[axis] = value;
    }
    return true;
}
