// The PellixII device layer's acquisition: the unit set up, each launch with its arm notice, the fetch and decode threads, the stop, the counter timer.
#include "scanner/pxii/pxii_ecu.h"

#include "platform/named_event.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/framework/tracker_shared_state.h"
#include "platform/log.h"

#include <cstdio>
#include <cstring>

namespace pxii {
namespace {

constexpr uint8_t kImager = 1, kSoftwareLaunch = 3;

using usbhead::ManualEvent;
using usbhead::WaitOrStop;

void failed(const char* function, int code) { platform::log("%s FAILED (%d)\n", function, code); }

// Words 0 and 1024 are the first line word and the first trailer word. ConvertBuffer gives a frame
// up as unread when both hold kFrameNotRead, so the two must be written together.
void markFailed(uint32_t* frame)
{
    frame[0] = kFrameNotRead;
    frame[1024] = kFrameNotRead;
}

// The trigger event the arm-side drivers wait on; one per process, kept open.
platform::Event* triggerEvent()
{
    // The static is built on the first call and handed out again afterwards, so RequestAcquisition
    // signals the same event object at each launch. The returned pointer stays owned here.
    static const std::unique_ptr<platform::Event> event =
        platform::Event::create(u"QDEventTrigger", platform::EventReset::Manual, false);
    return event.get();
}

struct ArmEvent {
    const char16_t* name;
    int32_t waitMs;
};
// StartAcquisition takes the first entry whose event exists, so the order decides when several do.
// The number is the pause in milliseconds between the notice to the arm and a later launch.
constexpr ArmEvent kArmEvents[] = {
    {u"QDEventArmNeedsToWaitForTheTriggerInstant", 0},
    {u"QDEventArmNeedsToWaitForTheTriggerFast", 5},
    {u"QDEventArmNeedsToWaitForTheTriggerSlow", 10},
};

} // namespace

// Brings the unit from idle to its first launch. Mode 0 sets a trigger output of zero duration,
// the other modes use m_TriggerDuration, and only mode 1 sets m_Triggered, which gives launches an
// arm notice and a count. Returns false only when the acquisition mode is refused; the other
// device errors are logged and the start goes on.
bool CQD_Ecu::StartAcquisition(int mode, int /*decimation: kept by the application's settings*/)
{
    if (m_Acquiring || m_CounterTimerOn)
        StopAcquisition();
    m_TriggerCounter = 0;
    // Saved before the next call, because SetLaserPermanent overwrites m_LaserPermanent.
    // StopAcquisition and the failure path below put the saved state back.
    m_LaserPermanentSaved = m_LaserPermanent;
    SetLaserPermanent(false); // a pulsed laser while acquiring
    sleepMs(200);
    if (const int r = PellixII_ResetProcessedImageFifos(m_Handle); r != BRISEL_OK)
        failed("PellixII_ResetProcessedImageFifos", r);
    m_TriggerPolarityInverted = platform::Event::exists(u"QDEventInvertTriggerPolarity");
    platform::log(m_TriggerPolarityInverted ? "Inverse Trigger Polarity.\n" : "Normal Trigger Polarity.\n");
    if (const int r =
            PellixII_SetTriggerOutWaveform(m_Handle, m_TriggerPolarityInverted, mode != 0 ? m_TriggerDuration : 0);
        r != BRISEL_OK)
        failed("PellixII_SetTriggerOutWaveform", r);
    sleepMs(50);
    if (const int r = PellixII_SetTriggerSource(m_Handle, 0, 0); r != BRISEL_OK)
        failed("PellixII_SetTriggerSource", r);
    if (const int r = PellixII_SetModeAcquisition(m_Handle, 2, 1); r != BRISEL_OK) {
        platform::log("PellixII_SetModeAcquisition FAILED (%d)\n", r);
        // m_Acquiring is still false here, so the laser state reaches the head at once. Neither
        // events nor threads have been made yet, so there is nothing else to undo.
        SetLaserPermanent(m_LaserPermanentSaved);
        return false;
    }
    if (const int r = PellixII_SetSizeAcquisition(m_Handle, kImager, 1, 1024); r != BRISEL_OK)
        failed("PellixII_SetSizeAcquisition", r);

    m_ImageProcessed = ManualEvent(false);
    m_Threads.MakeEvents();

    // For both fields -1 means that no arm event exists. A notify state of 0 means an arm is
    // present but mode 0 gives it no notice, 1 that the first notice is due, and 2 that it has
    // been given.
    m_ArmWaitMs = -1;
    m_ArmNotifyState = -1;
    for (const ArmEvent& arm : kArmEvents) {
        if (!platform::Event::exists(arm.name))
            continue;
        m_ArmWaitMs = arm.waitMs;
        platform::log("CQD_Ecu: Le bras doit etre prevenu avant qu'un trigger soit emis.\n");
        if (mode != 0) {
            platform::log("Debut d'acquisition triggee...\n");
            // The wait and the state must both be set before the exposure is sent again, since
            // delaysFor reads them to choose its arm branch.
            m_ArmNotifyState = 1;
            SetIntegrationTimeIndex(m_IntegrationIndex); // Rpos takes the arm's wait into account
        } else {
            m_ArmNotifyState = 0;
        }
        break;
    }
    // Records posted by an earlier run are given a chance to be handled before their count is
    // dropped, so the new run counts from zero.
    if (pendingProfiles != 0) {
        m_Host.PumpMessages();
        sleepMs(100);
        pendingProfiles = 0;
    }
    // Set before the threads start, because both loops run only while it is true, and before the
    // first RequestAcquisition, which would otherwise just log and launch nothing.
    m_Running = true;
    m_Triggered = mode == 1;
    m_Threads.Start([this] { ProcessedImageThread(); }, [this] { ProfileThread(); });
    m_Acquiring = true;
    RequestAcquisition();
    return true;
}

bool CQD_Ecu::RequestContinuousModeVideo()
{
    platform::log("RequestContinuousModeVideo(unused?)\n");
    return StartAcquisition(0, 1);
}

bool CQD_Ecu::RequestContinuousModeVideoSetup(int32_t frequency, int32_t decimation)
{
    platform::log("RequestContinuousModeVideoSetup(unused?)\n");
    m_Frequency = frequency;
    return StartAcquisition(1, decimation);
}

bool CQD_Ecu::RequestContinuousModeCSYN(int32_t frequency, int32_t decimation)
{
    platform::log("RequestContinuousModeCSYN(unused?)\n");
    m_Frequency = frequency;
    return StartAcquisition(2, decimation);
}

// Passes mode 1, so its launches notify the arm and are counted, whereas RequestContinuousModeCSYN
// passes 2 and launches without either. A refused waveform returns before m_Frequency or a running
// acquisition is touched.
bool CQD_Ecu::StartCSYNVideo(int32_t frequency, int32_t decimation)
{
    if (const int r = PellixII_SetTriggerOutWaveform(m_Handle, m_TriggerPolarityInverted, m_TriggerDuration);
        r != BRISEL_OK) {
        failed("PellixII_SetTriggerOutWaveform", r);
        return false;
    }
    m_Frequency = frequency;
    return StartAcquisition(1, decimation);
}

// Launches one frame and wakes ProcessedImageThread for it. A request after the stop is only
// logged and still returns true, as does a refused launch, so the result does not tell whether a
// frame is coming.
bool CQD_Ecu::RequestAcquisition()
{
    if (!m_Running) {
        platform::log("QDPXII: RequestAcquisition while acquisition has been stopped.\n");
        return true;
    }
    if (m_Triggered) {
        const bool noWait = m_AcquisitionDelay == 0 && m_ArmWaitMs == 0;
        if (m_ArmNotifyState == 1) {
            triggerEvent()->set();
            // The first notice gets a longer pause than later ones: with an arm wait of 5 ms it is
            // 20 ms, then 5 ms for each launch after it. With an arm wait of 0 both pauses are 1
            // ms.
            sleepMs(noWait ? 1 : (m_ArmWaitMs > 0 ? 20 : 1));
            m_ArmNotifyState = 2;
        } else if (m_ArmNotifyState == 2) {
            triggerEvent()->set();
            sleepMs(noWait ? 1 : (m_ArmWaitMs > 0 ? m_ArmWaitMs : 1));
        }
        // Time and count are written before the launch and before TriggerSent is set, so the woken
        // thread copies the values of this launch. Untriggered launches leave the count at 0.
        m_TriggerTime = nowMs();
        ++m_TriggerCounter;
        if (const int r = PellixII_LaunchTrigger(m_Handle, kImager, kSoftwareLaunch, 1); r != BRISEL_OK) {
            platform::log("PellixII_LaunchTrigger FAILED (%d)\n", r);
        } else if (const TrackerSharedState* tracker = m_Host.Tracker()) {
            tracker->BeforeTriggeredLaunch([](const char* text) { platform::log("%s", text); }, sleepMs);
        }
    } else {
        m_TriggerTime = nowMs();
        if (const int r = PellixII_LaunchTrigger(m_Handle, kImager, kSoftwareLaunch, 1); r != BRISEL_OK)
            platform::log("PellixII_LaunchTrigger FAILED (%d)\n", r);
    }
    std::this_thread::yield();
    // Set even after a refused launch: the thread then goes through its turn, and an unsuccessful
    // wait there becomes a marked frame and a posted record.
    m_Threads.TriggerSent().set();
    return true;
}

// Ends whichever of the two activities is on. The counter timer has no threads or events, so
// stopping it returns at once; with neither on, the call does nothing.
void CQD_Ecu::StopAcquisition()
{
    if (m_CounterTimerOn) {
        m_Host.StopCounterTimer();
        m_CounterTimerOn = false;
        return;
    }
    if (!m_Acquiring)
        return;
    if (pendingProfiles > 0)
        m_Host.PumpMessages();
    // Cleared before the join, as both thread loops test it. The events are released only after
    // the join, because the threads still wait on them and reset them until they end.
    m_Running = false;
    // Every wait of both threads includes the stop; thread 1's device wait ends with the library's
    // time-out, after which the cleared flag ends it.
    m_Threads.Join();
    if (const int r = PellixII_ResetProcessedImageFifos(m_Handle); r != BRISEL_OK)
        failed("PellixII_ResetProcessedImageFifos", r);
    m_ImageProcessed.reset();
    m_Threads.ReleaseEvents();
    if (const int r = PellixII_SetTriggerOutWaveform(m_Handle, m_TriggerPolarityInverted, 0); r != BRISEL_OK)
        failed("PellixII_SetTriggerOutWaveform", r);
    sleepMs(300);
    if (const int r = PellixII_ResetProcessedImageFifos(m_Handle); r != BRISEL_OK)
        failed("PellixII_ResetProcessedImageFifos", r);
    // Must precede the laser call: while m_Acquiring is true, SetLaserPermanent only remembers the
    // wish and sends nothing to the head.
    m_Acquiring = false;
    SetLaserPermanent(m_LaserPermanentSaved);
}

// Fetches one frame per launch into m_Frame and hands it to ProfileThread through
// m_ImageProcessed. The two threads share one buffer, not a queue, so the pace comes from the next
// launch being requested after a frame has been dealt with.
void CQD_Ecu::ProcessedImageThread()
{
    m_Threads.Thread1Terminated().reset();
    WaitOrStop(m_Threads.TriggerSent(), m_Threads.StopEvent());
    while (m_Running) {
        // Consumed as soon as it woke the thread: the next launch, which the record's handler may
        // make as soon as this frame's record is posted, is never cleared unseen.
        m_Threads.TriggerSent().reset();
        // The launch this frame answers: its record carries that launch's count and time.
        const uint32_t counter = m_TriggerCounter;
        const int64_t launched = m_TriggerTime;
        const int wait = PellixII_WaitEventImageProcessed(m_Handle);
        if (wait != BRISEL_OK)
            failed("PellixII_WaitEventImageProcessed", wait);
        m_Frame.fill(0);
        if (wait == BRISEL_OK) {
            if (const int r = PellixII_GetProcessedImage(m_Handle, 1, reinterpret_cast<uint8_t*>(m_Frame.data()));
                r != BRISEL_OK) {
                platform::log("PellixII_GetProcessedImage FAILED (%d)\n", r);
                markFailed(m_Frame.data());
            }
        } else {
            // After an unsuccessful wait the FIFOs are emptied, so that an image arriving late is
            // less likely to be taken for the answer to the next launch.
            if (const int r = PellixII_ResetProcessedImageFifos(m_Handle); r != BRISEL_OK)
                failed("PellixII_ResetProcessedImageFifos", r);
            markFailed(m_Frame.data());
        }
        // Buffer, count and time are all in place before the event is set, since ProfileThread
        // reads them as soon as it wakes.
        m_FrameCounter = counter;
        m_FrameTriggerTime = launched;
        m_ImageProcessed->set();
        if (m_Running)
            WaitOrStop(m_Threads.TriggerSent(), m_Threads.StopEvent());
    }
    m_Threads.TriggerSent().reset();
    m_Threads.Thread1Terminated().set();
}

// Turns each fetched frame into a record and posts it to the host. The record is allocated before
// the wait, so a stop during the wait leaves one in hand, which is freed below.
void CQD_Ecu::ProfileThread()
{
    m_Threads.Thread2Terminated().reset();
    sleepMs(100);
    while (m_Running) {
        LaserLineProfile* record = AllocateLaserLineProfile(kWordCapacity, kColourCapacity);
        const bool arrived = WaitOrStop(*m_ImageProcessed, m_Threads.StopEvent());
        m_ImageProcessed->reset();
        // Tested after the wait on purpose: the frame's event has then been consumed, and the loop
        // goes on to the next frame instead of spinning without a pause.
        if (!record) {
            platform::log("QDPXII: no memory for a line record\n");
            continue;
        }
        EmptyRecord(*record);
        bool decoded = false;
        if (arrived && m_Running) {
            DecodeSettings s = m_Host.LineSettings();
            // The device is asked for its temperature only once kTemperatureRefreshMs has passed;
            // frames in between carry the last value read.
            if (nowMs() - m_LastTemperatureRead >= kTemperatureRefreshMs) {
                m_Temperature = GetTemperature(false);
                m_LastTemperatureRead = nowMs();
            }
            s.temperature = m_Temperature;
            s.filter = m_Filter.get();
            s.production = s.production || m_ProductionMode;
            s.model = m_Model;
            s.triggerTimeMs = m_FrameTriggerTime;
            s.integrationTimeUs = m_IntegrationTime;
            decoded = ConvertBuffer(*record, m_Frame.data(), s);
            if (!decoded) {
                platform::log("ConvertBuffer(Acq,Buffer) FAILED\n");
                // A decode can fail halfway, with points already stored, so the record is emptied
                // again before it is posted.
                EmptyRecord(*record);
            }
            record->lineCounter = m_FrameCounter;
            if (decoded && m_Running)
                AutoExposure(*record, m_Host.CurrentVideo(), s.referenceArea);
        }
        RecordFields::triggered(*record) = m_Triggered ? 1 : 0;
        if (!m_Running) {
            FreeLaserLineProfile(record);
            break;
        }
        // A failed frame is posted too: the host still gets a record for it.
        ++pendingProfiles;
        if (!m_Host.PostLine(record))
            --pendingProfiles;
    }
    m_Threads.Thread2Terminated().set();
}

bool CQD_Ecu::StartCounterTimer()
{
    m_CounterTimerOn = m_Host.StartCounterTimer();
    return m_CounterTimerOn;
}

// Posts a record that carries encoder counts alone. The word count goes from the 2 header words
// set by EmptyRecord to 0, which sets it apart from a decoded frame without points.
void CQD_Ecu::OnCounterTimer()
{
    LaserLineProfile* record = AllocateLaserLineProfile(kWordCapacity, kColourCapacity);
    if (!record)
        return;
    EmptyRecord(*record);
    record->wordCount = 0; // encoder counts only, no image line
    record->triggerId = 0;
    record->meanPosition = 0;
    record->reserved200 = 0;
    record->temperature = 0;
    if (!GetCoders(record->encoderCounts)) {
        platform::log("Echec de COUNTER_CURRENT_READ ! (QDPXII::TimerProc)\n");
        FreeLaserLineProfile(record);
        return;
    }
    ++pendingProfiles;
    if (!m_Host.PostLine(record))
        --pendingProfiles;
}

} // namespace pxii
