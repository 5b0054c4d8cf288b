// CQD_ScannerBase acquisition: BeginAcquisition's and StopContinuousAcquisition's frames around the line's own modes.
#include "scanner/framework/scanner_base.h"

#include "framework/ui/trace_log.h"

// Starts and stops a line's acquisition, leaving the device work to steps such as BeginCsynMode
// and StopDeviceModes and letting m_AcquisitionRules decide the variations between lines. A start
// records the request, picks a step by mode and stores the callback once that step succeeds. A
// stop reads the running flags to choose between clearing leftovers, ending video and ending a
// function mode, which may relaunch video. The CSYN subscriptions at the end are forwarded or
// ignored by the same rules.
bool CQD_ScannerBase::BeginAcquisition(scanner_api::LineCallback callback, int32_t mode, int32_t frequency,
                                       int32_t decimation)
{
    const AcquisitionRules& rules = m_AcquisitionRules;
    TraceLog(u"%s\n", rules.rule);
    TraceLog(u"***** %s::BeginAcquisition *****\n", rules.plugin);
    TraceLog(u"Mode = %d, filter = %d, decimation = %d\n", mode, frequency, decimation);
    m_AcquisitionBegun = true;
    m_Decimation = decimation;
    m_Frequency = frequency;
    // Cleared before the first check that can fail, so a refused start leaves no callback from an
    // earlier one.
    m_LineCallback = nullptr;
    if (!AcquisitionReady(mode))
        return false;
    // Mode 6 is always another mode; mode -1 is one too, unless negativeModesPaced sends it to the
    // paced step with 1 and 2.
    const bool otherMode = mode > 5 || (mode < 0 && !rules.negativeModesPaced);
    if (otherMode && rules.otherModes == OtherModes::AnsweredAtOnce) {
        m_LineCallback = callback;
        return true;
    }
    // Starts true so that another mode not answered at once, which runs no step below, still
    // counts as started and gets its callback.
    bool result = true;
    switch (mode) {
    case 0:
        if (rules.csynRateChecked && RateRefused(frequency)) {
            result = false;
            break;
        }
        result = BeginCsynMode(frequency, decimation);
        // The flags are set whatever BeginCsynMode answered, so a later stop can find the mode
        // even after a false result.
        if (rules.modeFlags) {
            m_ContinuousRunning = false;
            m_Scanning = true;
        }
        break;
    case 3:
    case 4:
        if (rules.traceOneShotModes)
            TraceLog(mode == 3 ? u"Mode 3 - One shot sans trigger externe\n" : u"Mode 4 - One shot avec trigger externe\n");
        result = BeginOneShotMode(mode == 4, decimation);
        if (rules.modeFlags) {
            // Mode 4 counts as continuous, mode 3 does not; both set m_Scanning.
            m_ContinuousRunning = mode == 4;
            m_Scanning = true;
        }
        break;
    case 5:
        result = BeginPositionMode();
        if (rules.modeFlags)
            m_ContinuousRunning = false;
        break;
    default:
        // Modes 1 and 2, and below 0 for a line whose switch let them fall there.
        if (!otherMode)
            result = BeginPacedMode(mode, frequency, decimation);
        break;
    }
    if (result) {
        m_LineCallback = callback;
        // Each rule moves m_Running one way: SetWhenStarted leaves it alone on failure,
        // ClearedWhenNot leaves it alone on success.
        if (rules.running == RunningAfterBegin::SetWhenStarted)
            m_Running = true;
    } else if (rules.running == RunningAfterBegin::ClearedWhenNot) {
        m_Running = false;
    }
    TraceLog(u"%s\n", rules.rule);
    return result;
}

bool CQD_ScannerBase::StopContinuousAcquisition(bool adjusting, bool restartVideo)
{
    const AcquisitionRules& rules = m_AcquisitionRules;
    if (rules.traceStopRestart)
        TraceLog(u"StopContinuousAcquisition %d %d %d bReglage=%d bAutoReglage=%d\n", int(m_OneShotRunning),
                 int(m_VideoRunning), int(m_ContinuousRunning), int(adjusting), int(restartVideo));
    else
        TraceLog(u"StopContinuousAcquisition %d %d %d bReglage=%d\n", int(m_OneShotRunning), int(m_VideoRunning),
                 int(m_ContinuousRunning), int(adjusting));
    // Nothing is running, the device does not answer, or the sensor was switched off: the caller
    // gets the line's fixed idle answer.
    if (!DeviceAnswersStop() || !(AnyModeRunning() || OtherModeRunning()) || m_SwitchedOffByUser) {
        // Whatever was started (a CSYN start reports no success) ends with the flags.
        StopLeftovers();
        ClearModes();
        return rules.idleStopAnswer;
    }
    // With adjusting set, this branch is taken even while a one-shot or continuous mode runs, so
    // the function-mode stop and the video relaunch below are skipped.
    if ((!m_OneShotRunning && !m_ContinuousRunning) || adjusting) {
        if (m_VideoRunning) {
            StopDeviceModes(false);
            TraceLog(u"<%s INFO> stop continuous video mode\n", rules.plugin);
            ClearModes();
        } else {
            StopOtherMode();
        }
        return true;
    }
    TraceLog(u"Appel ECU::StopContinuousAcquisition \n");
    StopDeviceModes(true);
    m_OneShotRunning = m_ContinuousRunning = false;
    ModesStopped();
    TraceLog(u"<%s INFO> stop continuous function mode\n", rules.plugin);
    // The relaunch needs both the visible set-up window and the caller's consent; its outcome does
    // not change the answer.
    if (IsVideoSetupVisible() && restartVideo) {
        TraceLog(u"Fenetre video visible, on relance l'acquisition\n");
        RestartVideoAfterStop();
    }
    return true;
}

// Refuses zero and negative rates: 1 passes, 0 is traced and refused. The rules' rateRefusal is
// used as the format, so it must fit one 32-bit integer.
bool CQD_ScannerBase::RateRefused(int32_t frequency) const
{
    if (frequency > 0)
        return false;
    TraceLog(m_AcquisitionRules.rateRefusal, frequency);
    return true;
}

void CQD_ScannerBase::SubscribeToAcquisitionCSYN(scanner_api::CSYNSubscriber callback)
{
    if (m_AcquisitionRules.csynByPositionMode)
        SubscribeCsynToPositions(callback);
}

// Tests the same rule as the subscription, so a line that ignored the one ignores the other.
void CQD_ScannerBase::UnSubscribeFromAcquisitionCSYN(scanner_api::CSYNSubscriber callback)
{
    if (m_AcquisitionRules.csynByPositionMode)
        UnsubscribeCsynFromPositions(callback);
}
