// CQD_Ecu's acquisition modes around the threads: the paced and CSYN starts, the arm's trigger warning, the encoder timer.
#include "scanner/bxs/brisel_ecu.h"

#include "platform/named_event.h"
#include "platform/qt/message_window.h"
#include "scanner/bxs/brisel_host.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "platform/log.h"

#include <cstdio>

namespace bxs {
namespace {

constexpr uintptr_t kCoderTimerId = 1001;
// One tick every 50 ms, so about 20 encoder records a second.
constexpr uint32_t kCoderTimerMs = 50;
constexpr int kFirstArmTriggerMs = 20;

// The arm drivers' requests, fastest first, with the wait each asks for after its warning.
const struct {
    const char16_t* name;
    int waitMs;
} kArmWaits[] = {{u"QDEventArmNeedsToWaitForTheTriggerInstant", 0},
                 {u"QDEventArmNeedsToWaitForTheTriggerFast", 5},
                 {u"QDEventArmNeedsToWaitForTheTriggerSlow", 10}};

} // namespace

// Starts with kind 1, the one kind for which warnArm acts. The waveform set here uses the polarity
// found at the last start. StartAcquisition looks the polarity up again and sets the waveform
// anew, so this first call mainly refuses the start on an error.
bool CQD_Ecu::StartCSYNVideo(int frequency, int decimation)
{
    if (const int r = Brisel_SetTriggerOutWaveform(m_Handle, m_TriggerPolarityInverted, m_TriggerPulseWidth);
        r != BRISEL_OK) {
        platform::log("Brisel_SetTriggerOutWaveform FAILED (%d)\n", r);
        return false;
    }
    m_Frequency = frequency;
    return StartAcquisition(1, decimation);
}

// Kind 2 turns the trigger output on like kind 1, but m_ArmTriggered stays false, so the arm gets
// no warning.
bool CQD_Ecu::RequestContinuousModeCSYN(int frequency, int decimation)
{
    platform::log("RequestContinuousModeCSYN(unused?)\n");
    m_Frequency = frequency;
    return StartAcquisition(2, decimation);
}

// Takes the first request event that exists: with both Fast and Slow present the wait is 5 ms.
// m_ArmTriggerState is -1 without a request, 0 for kind 0, 1 before the first trigger and 2 after
// it.
void CQD_Ecu::beginArmWarning(int kind)
{
    m_ArmTriggered = kind == 1;
    m_ArmWaitMs = -1;
    m_ArmTriggerState = -1;
    for (const auto& arm : kArmWaits) {
        if (!platform::Event::exists(arm.name))
            continue;
        m_ArmWaitMs = arm.waitMs;
        platform::log("CQD_Ecu: Le bras doit etre prevenu avant qu'un trigger soit emis.\n");
        if (kind != 0) {
            platform::log("Debut d'acquisition triggee...\n");
            ApplyIntegrationTimeIndexes(m_IntegrationIndexA, m_IntegrationIndexB);
        }
        m_ArmTriggerState = kind != 0 ? 1 : 0;
        return;
    }
}

// Signals the arm, then sleeps to give it notice before the trigger. With Slow the first wait is
// 20 ms and the later ones 10 ms; with Fast they are 20 ms and 5 ms. With Instant there is no
// wait, or 1 ms when m_AcquisitionDelay is 0.
void CQD_Ecu::warnArm()
{
    if (!m_ArmTriggered || m_ArmTriggerState <= 0)
        return;
    if (m_TriggerEvent)
        m_TriggerEvent->set();
    int waitMs = m_ArmTriggerState == 1 ? (m_ArmWaitMs > 0 ? kFirstArmTriggerMs : 0) : m_ArmWaitMs;
    if (m_ArmWaitMs == 0 && m_AcquisitionDelay == 0)
        waitMs = 1;
    sleepMs(waitMs);
    m_ArmTriggerState = 2;
}

// The window is created once and reused by later starts. m_TimerRunning makes StopAcquisition take
// its timer branch, and stays false if the timer could not be set.
bool CQD_Ecu::StartTimer()
{
    if (!m_TimerWindow)
        m_TimerWindow = std::make_unique<platform::MessageWindow>([](const platform::WindowMessage&) { return 0; });
    m_TimerRunning = m_TimerWindow->setTimer(kCoderTimerId, kCoderTimerMs, [this] { TimerProc(); });
    return m_TimerRunning;
}

void CQD_Ecu::stopTimer()
{
    if (m_TimerWindow)
        m_TimerWindow->killTimer(kCoderTimerId);
    m_TimerRunning = false;
}

// Posts a record that carries encoder counts and no line data, hence the word count of 0. A tick
// without memory or without counts is dropped, and the record is freed because it was not handed
// over.
void CQD_Ecu::TimerProc()
{
    LaserLineProfile* record = AllocateLaserLineProfile(kTwoImagerWordCapacity, 0);
    if (!record)
        return;
    record->wordCount = 0;
    int64_t counts[6] = {};
    if (!GetCoders(counts)) {
        platform::log("Echec de COUNTER_CURRENT_READ ! (QDBXS::TimerProc)\n");
        FreeLaserLineProfile(record);
        return;
    }
    for (int i = 0; i < 6; ++i)
        record->encoderCounts[i] = counts[i];
    if (m_Host)
        m_Host->PostLine(record);
    else
        FreeLaserLineProfile(record);
}

} // namespace bxs
