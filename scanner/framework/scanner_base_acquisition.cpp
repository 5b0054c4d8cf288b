// CQD_ScannerBase acquisition: BeginAcquisition's frame around the line's own mode starts.
#include "scanner/framework/scanner_base.h"

#include "framework/ui/trace_log.h"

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
    m_LineCallback = nullptr;
    if (!AcquisitionReady(mode))
        return false;
    const bool otherMode = mode > 5 || (mode < 0 && !rules.negativeModesPaced);
    if (otherMode && rules.otherModes == OtherModes::AnsweredAtOnce) {
        m_LineCallback = callback;
        return true;
    }
    bool result = true;
    switch (mode) {
    case 0:
        result = BeginCsynMode(frequency, decimation);
        break;
    case 3:
    case 4:
        if (rules.traceOneShotModes)
            TraceLog(mode == 3 ? u"Mode 3 - One shot sans trigger externe\n" : u"Mode 4 - One shot avec trigger externe\n");
        result = BeginOneShotMode(mode == 4, decimation);
        break;
    case 5:
        result = BeginPositionMode();
        break;
    default:
        // Modes 1 and 2, and below 0 for a line whose switch let them fall there.
        if (!otherMode)
            result = BeginPacedMode(mode, frequency, decimation);
        break;
    }
    if (result) {
        m_LineCallback = callback;
        if (rules.running == RunningAfterBegin::SetWhenStarted)
            m_Running = true;
    } else if (rules.running == RunningAfterBegin::ClearedWhenNot) {
        m_Running = false;
    }
    TraceLog(u"%s\n", rules.rule);
    return result;
}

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

void CQD_ScannerBase::UnSubscribeFromAcquisitionCSYN(scanner_api::CSYNSubscriber callback)
{
    if (m_AcquisitionRules.csynByPositionMode)
        UnsubscribeCsynFromPositions(callback);
}
