// CQDPXSApp acquisition: the modes BeginAcquisition starts, stopping them, the unit's messages and
// notifications on the frame window, and the pacing of requested lines.
#include "scanner/pxs/app/pxs_app.h"

#include "framework/ui/trace_log.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/counter_conversion.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/include/scanner_messages.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/pxs/ecu.h"

#include <cstring>

namespace {

// OnLineMessage passes records with these codes to OnProfile. A code that is neither here nor in
// its switch has its record disposed unread, so a new profile code must be added here.
constexpr uintptr_t kProfileCodes[] = {135, 136, 268};

bool isProfileCode(uintptr_t code)
{
    for (uintptr_t c : kProfileCodes)
        if (c == code)
            return true;
    return false;
}

// Process classes from the lowest to the highest: pacing steps between neighbours, never through
// the idle class as doubling the class values would.
constexpr uint32_t kClassOrder[] = {platform::PriorityClass::Idle, platform::PriorityClass::BelowNormal,
                                    platform::PriorityClass::Normal, platform::PriorityClass::AboveNormal,
                                    platform::PriorityClass::High, platform::PriorityClass::Realtime};

// Gives the position in kClassOrder, so that classes can be compared and stepped by one: Normal
// gives 2 and High gives 4. PaceAfterProfile uses the rank plus one as an index into the same
// table.
int classRank(uint32_t priorityClass)
{
    for (int i = 0; i < int(sizeof kClassOrder / sizeof kClassOrder[0]); ++i)
        if (kClassOrder[i] == priorityClass)
            return i;
    return 2; // an unknown value counts as normal
}

} // namespace

void CQDPXSApp::CallErrorCallback(int32_t code)
{
    if (m_ErrorCallback)
        m_ErrorCallback(code);
}

void CQDPXSApp::ClearModeFlags() { m_VideoRunning = m_OneShotRunning = m_ContinuousRunning = false; }

bool CQDPXSApp::BeginCsynMode(int32_t frequency, int32_t decimation)
{
    return RequestContinuousModeCSYN(frequency, decimation, false);
}

bool CQDPXSApp::BeginPacedMode(int32_t, int32_t frequency, int32_t decimation)
{
    m_Scanning = true;
    if (RateRefused(frequency))
        return false;
    // Passes the class the process already has. PaceAfterProfile later compares Saved() with
    // Current() to decide whether to restore.
    m_Priority.Raise(m_Priority.Current());
    const bool started = RequestPacedMode(frequency, decimation);
    m_ContinuousRunning = true;
    return started;
}

bool CQDPXSApp::BeginOneShotMode(bool externalTrigger, int32_t decimation)
{
    // Kind 1 waits for the external trigger and kind 2 is used without it; the video set-up passes
    // kind 0.
    const bool started = RequestOneShotMode(externalTrigger ? 1 : 2, decimation, false);
    if (!externalTrigger)
        m_OneShotRunning = true;
    return started;
}

bool CQDPXSApp::BeginPositionMode() { return RequestModeRenvoiPositionsMachine(); }

bool CQDPXSApp::EndAcquisition(void*)
{
    // The lambda makes m_Running follow the video flag, so a video acquisition that is still on
    // keeps the object marked as running.
    return EndHostAcquisition(u"CQDPXSApp", [this] { m_Running = m_VideoRunning; });
}

// Call it after check_status has returned true, because m_Ecu is used untested. m_VideoRunning is
// left as it was: each caller sets it for the mode it starts next.
void CQDPXSApp::StopRunningMode()
{
    if (m_VideoRunning || m_OneShotRunning || m_ContinuousRunning)
        m_Ecu->StopContinuousMode();
    m_OneShotRunning = m_ContinuousRunning = false;
}

bool CQDPXSApp::RequestOneShotMode(uint8_t triggerKind, int32_t decimation, bool video)
{
    if (!check_status())
        return false;
    // Here a stop is sent for a running video only; the one-shot and continuous flags do not cause
    // one, unlike in StopRunningMode.
    if (m_VideoRunning) {
        TraceLog(u"La fenetre video est lancee, on arrete son acquisition\n");
        m_Ecu->StopContinuousMode();
    }
    m_Decimation = decimation;
    m_OneShotRunning = true;
    m_VideoRunning = video;
    return m_Ecu->StartTriggeredAcquisition(triggerKind);
}

// Starts the CSYN mode or, with `video`, its video variant. Success is recorded in
// m_OneShotRunning, so IsAcquisitionRunning reports this mode, while IsTriggeredAcquisitionRunning
// follows m_ContinuousRunning, which the paced mode uses.
bool CQDPXSApp::RequestContinuousModeCSYN(int32_t divisor, int32_t decimation, bool video)
{
    m_Decimation = decimation;
    TraceLog(u"RequestContinuousModeCSYN DiviseurFrequence=%d Decimation=%d Video=%d\n", divisor, decimation, int(video));
    if (!check_status() || m_SwitchedOffByUser)
        return false;
    StopRunningMode();
    m_VideoRunning = video;
    // The unit takes one byte, so the divisor must lie in 0 to 255; 300 would go out as 44.
    const uint8_t frequency = uint8_t(divisor);
    const bool started = video ? m_Ecu->StartContinuousAcquisitionMode0(frequency)
                               : m_Ecu->StartContinuousAcquisition(frequency);
    m_OneShotRunning = started;
    // A video start that fails clears the flag set above. Without `video` the flag is already
    // false.
    if (video)
        m_VideoRunning = started;
    return started;
}

bool CQDPXSApp::RequestPacedMode(int32_t frequency, int32_t decimation)
{
    m_Decimation = decimation;
    if (!check_status())
        return false;
    StopRunningMode();
    m_VideoRunning = false;
    m_ContinuousRunning = m_Ecu->StartPacedAcquisition(frequency);
    return m_ContinuousRunning;
}

bool CQDPXSApp::RequestModeRenvoiPositionsMachine()
{
    TraceLog(u"CQDPXSApp::RequestModeRenvoiPositionsMachine\n");
    if (!check_status())
        return false;
    // When check_status had to reconnect, it cleared the mode flags first, so no stop is sent to
    // the new link here.
    StopRunningMode();
    m_VideoRunning = false;
    m_OneShotRunning = m_Ecu->StartContinuousMode();
    return m_VideoRunning || m_OneShotRunning;
}

void CQDPXSApp::StopDeviceModes(bool) { m_Ecu->StopContinuousMode(); }

void CQDPXSApp::RestartVideoAcquisition()
{
    // Restarts the video only while the set-up is visible and the host has no acquisition of its
    // own, which the one-shot request would otherwise disturb.
    if (IsVideoSetupVisible() && !m_AcquisitionBegun)
        RequestOneShotMode(0, 1, true);
}

// The flag alone is not enough: it can still be set after the unit stopped answering, so the
// link's state is tested too. The two queries below work the same way.
bool CQDPXSApp::IsAcquisitionRunning() const
{
    return m_Ecu && m_Ecu->IsConnected() && !m_Ecu->NoAnswer() && m_OneShotRunning;
}

bool CQDPXSApp::IsTriggeredAcquisitionRunning() const
{
    return m_Ecu && m_Ecu->IsConnected() && !m_Ecu->NoAnswer() && m_ContinuousRunning;
}

bool CQDPXSApp::IsVideoAcquisitionRunning() const
{
    return m_Ecu && m_Ecu->IsConnected() && !m_Ecu->NoAnswer() && m_VideoRunning;
}

intptr_t CQDPXSApp::OnFrameMessage(uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    if (message == kSocketMessage) {
        // Both halves of longParam go to the link, low 16 bits first: 0x00050001 is passed on as 1
        // and 5. A notification may still be queued after the link was deleted, hence the test.
        if (m_Ecu)
            m_Ecu->OnSocketEvent(unsigned(longParam) & 0xFFFF, (unsigned(longParam) >> 16) & 0xFFFF);
        return 0;
    }
    if (message == kLinkMessage)
        OnEcuNotification(wordParam, longParam);
    return 0;
}

// Takes ownership of `record`: each path ends in DisposeEcuMessage or, through OnProfile, in
// FreeLaserLineProfile. The message is rebuilt because the disposer needs the code together with
// the pointer.
void CQDPXSApp::OnLineMessage(uintptr_t code, LaserLineProfile* record)
{
    const platform::WindowMessage message{kLineMessage, code, reinterpret_cast<intptr_t>(record)};
    switch (code) {
    case 12:
    case 58:
        CommandManager().OnScannerVideoSetup(record, intptr_t(code));
        pxs::DisposeEcuMessage(message);
        return;
    case pxs::code::kVideoSettingsModified:
        if (record && m_VideoSetupCommand) {
            // For this code the pointer does not lead to a profile; its first three bytes are the
            // status values.
            const auto* bytes = reinterpret_cast<const uint8_t*>(record);
            m_VideoSetupCommand->UpdateStatus(bytes[0], bytes[1], bytes[2]);
        }
        pxs::DisposeEcuMessage(message);
        return;
    case pxs::code::kContinuousTouchProbe:
        // The callback BeginTouchProbe stored gets the probe event; the record is freed after it.
        if (record && m_LineCallback)
            m_LineCallback(record);
        pxs::DisposeEcuMessage(message);
        return;
    default:
        if (isProfileCode(code))
            OnProfile(code, record);
        else
            pxs::DisposeEcuMessage(message);
        return;
    }
}

// The order matters. The video set-up sees the record with its raw encoder counts, then the counts
// are converted in place for the line callback and the CSYN subscribers. The record is freed
// afterwards, so none of them may keep the pointer.
void CQDPXSApp::OnProfile(uintptr_t code, LaserLineProfile* record)
{
    CommandManager().OnScannerVideoSetup(record, intptr_t(code));
    if (record) {
        ConvertEncoderCounts(CounterConfig(), *record);
        if (m_LineCallback)
            m_LineCallback(record);
        NotifyCsynSubscribers(*record);
    }
    FreeLaserLineProfile(record);
    // Tested only now because a callback above can close the link, for instance through EndSensor.
    if (m_Ecu)
        PaceAfterProfile();
}

// Requests the next line once the interval since the last request has passed, so each profile
// handled keeps the paced cycle going. It sleeps on the thread that handles the frame's messages.
void CQDPXSApp::PaceAfterProfile()
{
    m_Ecu->ReleasePendingProfile();
    if (!m_Ecu->Pacing())
        return;
    const int rate = m_Ecu->PacingRate();
    // Time left of the interval: at rate 40 the interval is 25 ms, and with 9 ms gone the wait is
    // 16 ms. A rate of 0 or less gives 0 and takes the late branch.
    const int32_t wait = rate > 0 ? int32_t(1000 / rate) - int32_t(platform::tickCount() - m_Ecu->LastRequestTime()) : 0;
    if (wait > 0) {
        platform::sleepMs(uint32_t(wait));
        // More than 10 ms to spare moves the process up one class, so the 16 ms above would turn
        // Normal into AboveNormal. The test against High keeps this step from reaching Realtime.
        if (wait > 10 && classRank(m_Priority.Current()) < classRank(platform::PriorityClass::High))
            m_Priority.Set(kClassOrder[classRank(m_Priority.Current()) + 1]);
    } else {
        // Late lines: the process goes back to the class it had before the scan.
        if (classRank(m_Priority.Saved()) < classRank(m_Priority.Current()))
            m_Priority.Restore();
        platform::sleepMs(0);
    }
    m_Ecu->RequestAcquisition(false);
}

void CQDPXSApp::OnEcuNotification(uintptr_t code, intptr_t value)
{
    switch (code) {
    case 12:
        CommandManager().OnVideoSetup(12, value);
        break;
    case pxs::link_notice::kReconnected:
        // A value of 0 is ignored, so the mode flags survive it. Otherwise the host's callback
        // receives this value, whereas the two cases below give it the code.
        if (value == 0)
            break;
        ClearModeFlags();
        CommandManager().OnVideoSetup(intptr_t(code), value);
        CallErrorCallback(int32_t(value));
        break;
    case pxs::link_notice::kUnitClosed:
        TraceLog(u"QD_NETWORK_ERROR\n");
        ClearModeFlags();
        CommandManager().OnVideoSetup(intptr_t(code), 0);
        CallErrorCallback(int32_t(code));
        break;
    // Unlike the closed unit, a line error leaves the mode flags as they are.
    case pxs::link_notice::kLineError:
        TraceLog(u"QD_CABLE_ERROR\n");
        CallErrorCallback(int32_t(code));
        break;
    default:
        break; // 1155, the end of a sub-code-4 acquisition, and the rest
    }
}

void CQDPXSApp::SubscribeToAcquisitionCSYN(scanner_api::CSYNSubscriber callback)
{
    if (!callback)
        return;
    // While the video set-up is visible the subscriber is registered but no acquisition is
    // started. Otherwise digitization is begun first, unless it already was.
    if (SubscribeCsyn(callback) && !IsVideoSetupVisible()) {
        if (!m_DigitizationBegun)
            BeginDigitization(nullptr, nullptr, nullptr);
        BeginAcquisition(nullptr, 5, 5, 1);
    }
}

void CQDPXSApp::UnSubscribeFromAcquisitionCSYN(scanner_api::CSYNSubscriber callback)
{
    UnsubscribeCsynFromPositions(callback);
}
