// CQD_Ecu's acquisition: the unit set up, the software trigger, the frame-reading and processing threads, the stop.
#include "scanner/bxs/brisel_ecu.h"

#include "platform/named_event.h"
#include "scanner/bxs/brisel_host.h"
#include "scanner/framework/gray_bitmap.h"
#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/usbhead/usb_head_acquisition.h"
#include "platform/log.h"

#include <algorithm>
#include <cstdio>

namespace bxs {
namespace {

// Upper bound for the processing thread's wait on the handler's answer to a posted record. A
// time-out is no error: the loop just goes on to the next line.
constexpr uint32_t kLineReceivedWaitMs = 1000;
constexpr int64_t kTemperatureRefreshMs = 12000;
// Imagers are numbered 1 (A) and 2 (B) in the library calls below, and 3 addresses the two
// together.
constexpr uint8_t kBothImagers = 3, kSoftwareTrigger = 3;

using usbhead::ManualEvent;
using usbhead::WaitOrStop;

// Overwrites the first and the trailer word, so the buffer no longer carries those of the previous
// line. The words in between keep their old content.
void markFailed(uint32_t* frame)
{
    frame[0] = kFrameNotRead;
    frame[kTrailerWord] = kFrameNotRead;
}

} // namespace

// Prepares the unit while no thread is running, then creates the events, starts both threads and
// sends the first trigger. A kind of 0 leaves the trigger output off (width 0), and the other
// kinds use m_TriggerPulseWidth. A refused acquisition mode returns false before any event or
// thread exists.
bool CQD_Ecu::StartAcquisition(int kind, int /*decimation: kept by the model, not used*/)
{
    if (m_Acquiring)
        StopAcquisition();
    // Saved first because SetLaserPermanent overwrites m_LaserPermanent. The call must also come
    // before m_Acquiring is set, since from then on SetLaserPermanent only records the wish and
    // does not reach the laser.
    m_SavedLaserPermanent = m_LaserPermanent;
    SetLaserPermanent(false); // a pulsed laser while acquiring
    if (m_Host)
        m_Aqc.toggle = m_Host->CurrentVideo().HCBlackOrWhite != 0;
    sleepMs(200);
    Brisel_ResetProcessedImageFifos(m_Handle);
    // The polarity is chosen by the mere existence of a named event and looked up at each start.
    // StopAcquisition reuses the stored answer when it turns the output off.
    m_TriggerPolarityInverted = platform::Event::exists(u"QDEventInvertTriggerPolarity");
    if (m_TriggerPolarityInverted)
        platform::log("Inverse Trigger Polarity.\n");
    Brisel_SetTriggerOutWaveform(m_Handle, m_TriggerPolarityInverted, kind != 0 ? m_TriggerPulseWidth : 0);
    sleepMs(50);
    Brisel_SetTriggerSource(m_Handle, 0, 0);
    if (const int r = Brisel_SetModeAcquisition(m_Handle, 2, 1); r != BRISEL_OK) {
        platform::log("Brisel_SetModeAcquisition FAILED (%d)\n", r);
        return false;
    }
    Brisel_SetSizeAcquisition(m_Handle, kBothImagers, 1, 1024);

    // The threads dereference these events, so they must exist before Start and may go only after
    // Join.
    m_ImageAProcessed = ManualEvent(false);
    m_ImageBProcessed = ManualEvent(false);
    m_Threads.MakeEvents();
    // Must precede RequestAcquisition, whose warnArm reads the state set up here.
    beginArmWarning(kind);
    // Set before the threads start: both loops test it and would end at once if it were still
    // false.
    m_Running = true;
    m_Threads.Start([this] { ThreadAttenteLigne(); }, [this] { ThreadTraitementLigne(); });
    m_Acquiring = true;
    return RequestAcquisition();
}

// Fires one software trigger, which yields one line. The answer is true even after a stop or a
// failed launch. TriggerSent is set after a failed launch too, so thread 1 goes on to its device
// wait, and an error from that wait ends its loop.
bool CQD_Ecu::RequestAcquisition()
{
    if (!m_Running) {
        platform::log("QDBXS: RequestAcquisition while acquisition has been stopped!\n");
        return true;
    }
    warnArm();
    // Taken after warnArm, which may sleep, so that the time stamped into the record is that of
    // the trigger and not of the warning.
    m_TriggerTime = nowMs();
    if (const int r = Brisel_LaunchTrigger(m_Handle, kBothImagers, kSoftwareTrigger, kBothImagers); r != BRISEL_OK)
        platform::log("Brisel_LaunchTrigger FAILED (%d)\n", r);
    std::this_thread::yield();
    m_Threads.TriggerSent().set();
    return true;
}

void CQD_Ecu::LineReceived()
{
    m_Threads.SignalLineReceived();
}

// Three cases: a running encoder timer is killed and nothing else is done, an idle unit is left
// alone, and a threaded acquisition is shut down in full. The full stop joins both threads, so
// neither of them may call it.
void CQD_Ecu::StopAcquisition()
{
    if (m_TimerRunning) {
        stopTimer();
        return;
    }
    if (!m_Acquiring)
        return;
    if (!m_Threads.HasEvents()) { // no threads were started
        m_Acquiring = false;
        return;
    }
    platform::log("CQD_ECU::StopAcquisition...\n");
    // Cleared before the join, because each thread tests this flag after it wakes to tell a stop
    // from a new line.
    m_Running = false;
    // Every wait of both threads includes the stop; thread 1's device wait ends with the
    // library's time-out, after which the cleared flag ends its poll.
    m_Threads.Join();
    Brisel_ResetProcessedImageFifos(m_Handle);
    platform::log("CQD_ECU::StopAcquisition OK\n");
    m_ImageAProcessed.reset();
    m_ImageBProcessed.reset();
    m_Threads.ReleaseEvents();
    Brisel_SetTriggerOutWaveform(m_Handle, m_TriggerPolarityInverted, 0); // trigger output off
    sleepMs(300);
    Brisel_ResetProcessedImageFifos(m_Handle);
    // Cleared before the laser is restored: with m_Acquiring still set, SetLaserPermanent would
    // store the value and return. The saved value may have been changed by a call made during the
    // acquisition.
    m_Acquiring = false;
    SetLaserPermanent(m_SavedLaserPermanent);
}

// Builds the raw image from vertical strips 320 columns wide, with one trigger for each. The unit
// counts columns from 1, so strip s = 1 starts at column 321 and its row 2 lands at offset 2 *
// kWidth + 320. On a failed strip the result is false and image holds the strips read so far, with
// zeros elsewhere.
bool CQD_Ecu::GrabImage(uint8_t imager, std::vector<uint8_t>& image)
{
    constexpr int kWidth = kRawImageWidth, kHeight = kRawImageHeight, kStrip = 320;
    if (imager != 1 && imager != 2)
        return false;
    image.assign(size_t(kWidth) * kHeight, 0);
    std::vector<uint8_t> strip(size_t(kStrip) * kHeight);
    Brisel_SetTriggerSource(m_Handle, 0, 0);
    Brisel_SetSizeAcquisition(m_Handle, kBothImagers, 1, kHeight);
    for (int s = 0; s < kWidth / kStrip; ++s) {
        Brisel_SetRawImageFirstColumn(m_Handle, kBothImagers, uint16_t(s * kStrip + 1));
        Brisel_LaunchTrigger(m_Handle, imager, kSoftwareTrigger, kBothImagers);
        sleepMs(700);
        // The unit may never finish a strip: the poll is bounded.
        int r = BRISEL_OK;
        // Makes at most kRawImagePolls reads, 100 ms apart, the first one 700 ms after the
        // trigger. r keeps the last code for the log.
        for (int poll = 1; (r = Brisel_GetRawImage(m_Handle, imager, strip.data(), uint32_t(strip.size()))) != BRISEL_OK; ++poll) {
            if (poll >= kRawImagePolls) {
                platform::log("Brisel_GetRawImage FAILED (%d)\n", r);
                return false;
            }
            sleepMs(100);
        }
        Brisel_ResetProcessedImageFifos(m_Handle);
        for (int row = 0; row < kHeight; ++row)
            std::copy_n(strip.begin() + row * kStrip, kStrip, image.begin() + row * kWidth + s * kStrip);
    }
    return true;
}

bool CQD_Ecu::GrabImageToBitmap(uint8_t imager, const std::u16string& path)
{
    std::vector<uint8_t> image;
    return GrabImage(imager, image) && SaveGrayBitmap(image.data(), path, kRawImageWidth, kRawImageHeight);
}

// Polls the FIFO level until a frame of this type (1 for A, 2 for B) is there or the acquisition
// stops. A level error counts as an empty FIFO and is polled again. False means stopped. A failed
// read still returns true, with the buffer marked, so thread 2 is signalled and its wait for this
// imager ends.
bool CQD_Ecu::readFrame(uint8_t type, uint32_t* buffer)
{
    uint8_t level = 0;
    while (m_Running) {
        const int r = Brisel_GetProcessedImageFifoLevel(m_Handle, type, &level);
        if (r != BRISEL_OK) {
            platform::log("Brisel_GetProcessedImageFifoLevel FAILED (%d)\n", r);
            level = 0;
        }
        if (level != 0)
            break;
    }
    if (!m_Running)
        return false;
    const int r = Brisel_GetProcessedImage(m_Handle, type, reinterpret_cast<uint8_t*>(buffer));
    if (r != BRISEL_OK) {
        platform::log(type == 1 ? "Brisel_GetProcessedImage(A) FAILED (%d)\n" : "Brisel_GetProcessedImage(B) FAILED (%d)\n", r);
        markFailed(buffer);
    }
    return true;
}

// Thread 1: each pass takes one trigger, waits for the unit to process the image, then reads frame
// A and frame B and signals each to thread 2.
void CQD_Ecu::ThreadAttenteLigne()
{
    m_Threads.Thread1Terminated().reset();
    WaitOrStop(m_Threads.TriggerSent(), m_Threads.StopEvent(), platform::kWaitInfinite);
    while (m_Running) {
        // Consumed as soon as it woke the thread: the next trigger, which the handler may fire as
        // soon as this line's record is posted, is never cleared unseen.
        m_Threads.TriggerSent().reset();
        if (const int r = Brisel_WaitEventImageProcessed(m_Handle); r != BRISEL_OK) {
            platform::log("Brisel_WaitEventImageProcessed FAILED (%d)\n", r);
            // m_Acquiring stays set here, so a later StopAcquisition still does the join and the
            // clean-up. Until then RequestAcquisition logs and sends no trigger.
            m_Running = false;
            break;
        }
        // The event hands m_FrameA over to thread 2. No lock guards the two frame buffers: they
        // are written again only after another TriggerSent has let this loop go round.
        if (readFrame(1, m_FrameA.data()))
            m_ImageAProcessed->set();
        if (readFrame(2, m_FrameB.data()))
            m_ImageBProcessed->set();
        if (m_Running)
            WaitOrStop(m_Threads.TriggerSent(), m_Threads.StopEvent(), platform::kWaitInfinite);
    }
    m_Threads.TriggerSent().reset();
    m_Threads.Thread1Terminated().set();
    platform::log("Arret de ThreadAttenteLigne\n");
}

// Thread 2: waits for both frames, decodes them into a fresh record, adjusts the exposure and
// posts the record. Each record allocated here is either passed to the host or freed before the
// next pass.
void CQD_Ecu::ThreadTraitementLigne()
{
    m_Threads.Thread2Terminated().reset();
    sleepMs(100);
    // Set one full interval back, so the first line already reads the temperature instead of using
    // the 30.0 start value.
    int64_t lastTemperature = -kTemperatureRefreshMs;
    double temperature = 30.0;
    while (m_Running) {
        LaserLineProfile* record = AllocateLaserLineProfile(kTwoImagerWordCapacity, 0);
        const bool aArrived = WaitOrStop(*m_ImageAProcessed, m_Threads.StopEvent(), platform::kWaitInfinite);
        m_ImageAProcessed->reset();
        // A stop can end the wait as well, so the frame counts only while the acquisition is still
        // running.
        const bool aOk = aArrived && m_Running;
        const bool bArrived = WaitOrStop(*m_ImageBProcessed, m_Threads.StopEvent(), platform::kWaitInfinite);
        m_ImageBProcessed->reset();
        const bool bOk = bArrived && m_Running;
        // Tested only after both events were consumed. Skipping the line earlier would leave them
        // set, and the next pass would take the old signals for new frames.
        if (!record) {
            platform::log("QDBXS: no memory for a line record\n");
            continue;
        }
        DecodeSettings s = m_Host ? m_Host->LineSettings() : DecodeSettings{};
        if (nowMs() - lastTemperature >= kTemperatureRefreshMs) {
            temperature = GetTemperature(false);
            lastTemperature = nowMs();
        }
        s.temperature = temperature;
        s.filter = m_Filter.get();
        s.triggerTimeMs = m_TriggerTime;
        {
            // SetTuning writes the longest time under the same lock.
            std::lock_guard lock(m_SettingsLock);
            s.longestIntegrationUs = m_LongestIntegrationTime;
        }
        const bool both = BuildTwoImagerRecord(*record, aOk ? m_FrameA.data() : nullptr, bOk ? m_FrameB.data() : nullptr, s);
        // The stop may have come during decoding. The record is still owned here, so it is freed
        // rather than posted.
        if (!m_Running) {
            FreeLaserLineProfile(record);
            break;
        }
        // Has to happen before PostLine, which takes ownership: the record must not be read after
        // that.
        if (both)
            applyExposure(*record);
        if (m_Host)
            m_Host->PostLine(record);
        else
            FreeLaserLineProfile(record);
        WaitOrStop(m_Threads.LineReceivedEvent(), m_Threads.StopEvent(), kLineReceivedWaitMs);
    }
    platform::log("Arret de ThreadTraitementLigne\n");
    m_Threads.Thread2Terminated().set();
}

// Feeds both imagers' measured intensities to AutoExposure and sends the new times if it asks for
// it. The indexes are updated only when storeIndexes is set; otherwise the times sent differ from
// what the indexes say.
void CQD_Ecu::applyExposure(LaserLineProfile& record)
{
    if (!m_Host)
        return;
    const ExposureDecision d = AutoExposure(ImagerFields::aqcIntensity(record, 0), ImagerFields::aqcIntensity(record, 1),
                                            m_Host->CurrentVideo(), m_Host->AqcTarget(), m_Aqc);
    if (!d.send)
        return;
    SetIntegrationTimes(d.timeA, d.timeB);
    std::lock_guard lock(m_SettingsLock);
    if (d.storeIndexes) {
        m_IntegrationIndexA = d.indexA;
        m_IntegrationIndexB = d.indexB;
    }
}

} // namespace bxs
