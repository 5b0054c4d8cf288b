// CQD_Ecu acquisition: starts and stops, launches, the image thread, pairing, decoding and the position timer.
#include "scanner/harlenp3/harlen_ecu.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calibration.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/named_event.h"
#include "platform/qt/message_window.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/framework/tracker_shared_state.h"
#include "scanner/framework/gray_bitmap.h"
#include "scanner/harlenp3/harlen_host.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace harlen_p3 {

namespace {
// Runs acquisitions on the Harlen head and turns the launched frames into line records on a
// separate image thread. A start configures the head and the encoder board, fixes the decoding
// settings, creates the events and the thread, then launches the first frame. Each launch adds one
// pending line and wakes the thread, which fetches the image, pairs it with an encoder record,
// decodes it and posts a record, or null on failure. The device lock serialises the calls on the
// head. A stop joins the thread before it releases the events. A timer path posts encoder
// positions without an image.
constexpr char16_t kHarlen[] = u"Harlen";
constexpr char16_t kTriEcu[] = u"QuendaTrivEcu";
constexpr uint32_t kTemperatureCheckMs = 4000;

// The board's record stream through API_TriECU.
class TriEcuStream final : public EncoderStream {
public:
    explicit TriEcuStream(TrivEcuContext* board) : m_Board(board) {}
    int32_t BufferedCount() override { return QuendaTrivEcu_GetNbBufferedData(m_Board); }
    int32_t Read(TrivEcuCoderRecord& record) override { return QuendaTrivEcu_GetBufferedData(m_Board, &record); }
    // Mode 0 is what a stop sends and mode 2 what a triggered start sends, so the board is stopped
    // and then ends up back in the triggered mode.
    void Restart() override
    {
        QuendaTrivEcu_SetMode(m_Board, 0);
        QuendaTrivEcu_SetMode(m_Board, 2);
    }

private:
    TrivEcuContext* m_Board;
};

bool EventExists(const char16_t* name) { return platform::Event::exists(name); }

// Posted lines are handled by this thread's loop, pumped here. A line that can never be handled (its
// window gone) does not hold the caller for ever: after the longest frame wait the count is dropped.
void PumpUntilDrained(HarlenHost& host)
{
    const uint64_t limit = platform::tickCount64() + 6000;
    while (host.PendingLines() > 0) {
        if (platform::tickCount64() > limit) {
            host.ClearPendingLines();
            break;
        }
        platform::sleepMs(10);
        platform::pumpMessages();
    }
}

} // namespace

// Returns false only when no head is open; device calls that fail further down are logged and the
// start goes on. The second parameter is not used. It pumps messages while older lines drain, so
// it belongs on the thread that handles posted lines.
bool CQD_Ecu::StartAcquisition(int mode, int32_t)
{
    // One image thread at most: an acquisition that was started and never stopped (a CSYN start
    // answers false, so its caller does not know it runs) ends here first.
    if (m_Thread.joinable() || m_Acquiring)
        StopAcquisition(false);
    PumpUntilDrained(m_Host);
    m_LaunchCount = 0;
    m_FramesLaunched = 0;
    if (!m_Sensor)
        return false;
    {
        std::lock_guard lock(m_DeviceLock);
        double core = 0.0, imager = 0.0;
        const bool read = Harlen_GetTemperature(m_Sensor, &core, &imager) == HARLEN_OK;
        if (read) {
            m_CoreTemperature = core;
            m_ImagerTemperature = imager;
        }
        // Video forces the output on. A triggered start turns it on only for a warm head: core
        // 39.0 with imager 50.0 gives on, while 36.0 with 60.0, or a failed reading, gives off.
        // The triggered "on" case is the one that sends the command twice.
        const bool on = mode == kTriggerVideo || (read && (core > 38.0 || imager > 63.0));
        for (int times = mode != kTriggerVideo && on ? 2 : 1; times > 0; --times)
            if (const int32_t r = Harlen_SetOutput(m_Sensor, on ? 1 : 0))
                LogFailure(u"%s_SetOutput ERROR %d\n", r);
        m_Output1On = on;
        m_LastTemperatureCheck = platform::tickCount();
    }
    // The current laser state is saved before it is switched off, because StopAcquisition puts
    // this saved value back.
    m_LaserPermanentToRestore = m_LaserPermanent;
    SetLaserPermanent(false);
    m_Contrast->Reset();

    m_InvertTriggerPolarity = EventExists(u"QDEventInvertTriggerPolarity");
    {
        std::lock_guard lock(m_DeviceLock);
        if (const int32_t r = Harlen_SetTriggerSignal(m_Sensor, m_InvertTriggerPolarity ? 1 : 0,
                                                      mode == kTriggerVideo ? 0 : m_ExternalTriggerDuration))
            LogFailure(u"%s_SetTriggerSignal ERROR %d\n", r);
    }
    platform::sleepMs(50);

    CQD_Calibration& calibration = m_Host.SensorCalibration();
    // The window sent to the head is also the one copied into m_Decode: DecodeFrame rejects a
    // frame whose header names another window, so the two must stay the same for the whole run.
    if (m_ProductionMode || !calibration.m_HasImageur1) {
        m_Window = ImageWindow{};
    } else {
        const Imageur& im = calibration.m_Imageur1;
        m_Window = WindowFromCalibration(im.LMin, im.LMax, im.CMin, im.CMax);
    }
    {
        std::lock_guard lock(m_DeviceLock);
        if (const int32_t r = Harlen_SetWindowSize(m_Sensor, uint16_t(m_Window.column), uint16_t(m_Window.row),
                                                   uint16_t(m_Window.width), uint16_t(m_Window.height)))
            LogFailure(u"%s_SetPictureSize ERROR %d\n", r);
    }

    static const struct {
        const char16_t* name;
        int32_t waitMs;
    } kArmEvents[] = {{u"QDEventArmNeedsToWaitForTheTriggerInstant", 0},
                      {u"QDEventArmNeedsToWaitForTheTriggerFast", 5},
                      {u"QDEventArmNeedsToWaitForTheTriggerSlow", 10}};
    // -1 in both fields means no arm has to be warned. The table is searched in order and the
    // first event that exists wins, so if both the Instant and the Slow events exist the wait is 0
    // ms.
    m_ArmWaitMs = -1;
    m_ArmWaitMode = -1;
    for (const auto& e : kArmEvents)
        if (EventExists(e.name)) {
            m_ArmWaitMs = e.waitMs;
            TraceLog(u"CQD_Ecu: Le bras doit etre prevenu avant qu'un trigger soit emis.\n");
            if (mode != kTriggerVideo) {
                TraceLog(u"Debut d'acquisition triggee...\n");
                m_ArmWaitMode = 1;
                SetIntegrationTimeIndex(m_IntegrationIndex);
            } else {
                m_ArmWaitMode = 0;
            }
            break;
        }

    // What the image thread decodes with, fixed for this acquisition.
    m_StartVideo = m_Host.CurrentVideo();
    m_Decode.window = m_Window;
    m_Decode.production = m_ProductionMode;
    m_Decode.autoSettings = m_StartVideo.AutoSettings != 0;
    m_Decode.highContrast = m_StartVideo.HighContrast != 0;
    // DecodeFrame turns this number into a factor of 2^(bits-1) around the target. With 3 bits and
    // a target of 400 the factor is 4, and intensities from 100 to 1600 are kept. An explicit
    // tolerance in the video parameters comes before the production value, which comes before the
    // calibration default.
    m_Decode.intensityBits = m_StartVideo.ExposureToleranceOn ? m_StartVideo.ExposureTolerance
                             : m_ProductionMode                ? 8
                                                               : calibration.m_VideoDefaults.DefaultMAXExposureTolerance;
    m_Target = calibration.m_VideoDefaults.AutomaticVideoSetupExposure;
    m_Decode.target = m_Target;
    m_Decode.mask.imager = calibration.m_HasImageur1 ? &calibration.m_Imageur1 : nullptr;
    // The distance indicator is scaled on the calibrated rows themselves, not on the window, which
    // WindowFromCalibration has widened by a margin. Without calibration, or in production mode,
    // the window is the only range there is.
    if (calibration.m_HasImageur1 && !m_ProductionMode) {
        m_DistanceRows[0] = calibration.m_Imageur1.CMin;
        m_DistanceRows[1] = calibration.m_Imageur1.CMax;
    } else {
        m_DistanceRows[0] = m_Window.row;
        m_DistanceRows[1] = m_Window.row + m_Window.height;
    }
    m_Pairing.Start();

    // These flags are set before the thread exists and before the first launch: RequestAcquisition
    // refuses to launch while m_Acquiring is false, and the thread frees its lines instead of
    // posting them while m_Posting is false.
    m_Acquiring = true;
    m_Triggered = mode > kTriggerVideo;
    m_Posting = true;
    if (m_Board)
        if (const int32_t r = QuendaTrivEcu_SetMode(m_Board, mode > kTriggerVideo ? 2 : 1))
            TraceLog(u"%s_SetMode ERROR %d\n", kTriEcu, int(r));

    // The events come before the thread because ImageThread takes their raw pointers as soon as it
    // runs. They reset automatically, so one set releases one wait.
    m_WakeEvent = platform::Event::create(platform::EventReset::Automatic, false);
    m_StopEvent = platform::Event::create(platform::EventReset::Automatic, false);
    m_StoppedEvent = platform::Event::create(platform::EventReset::Automatic, false);
    m_Thread = std::thread([this] { ImageThread(); });
    RequestAcquisition();
    return true;
}

bool CQD_Ecu::StartContinuous(int32_t frequency, int32_t decimation)
{
    // The trigger signal is set here first so that a failure is reported as false;
    // StartAcquisition makes the same call again after looking up the polarity, but only logs an
    // error.
    if (!m_Sensor)
        return false;
    {
        std::lock_guard lock(m_DeviceLock);
        if (const int32_t r =
                Harlen_SetTriggerSignal(m_Sensor, m_InvertTriggerPolarity ? 1 : 0, m_ExternalTriggerDuration)) {
            LogFailure(u"%s_SetTriggerSignal ERROR %d\n", r);
            return false;
        }
    }
    m_Frequency = frequency;
    StartAcquisition(kTriggerExternal, decimation);
    return true;
}

bool CQD_Ecu::StartCSYNAcquisition(int32_t frequency, int32_t decimation)
{
    m_Frequency = frequency;
    StartAcquisition(kTriggerInternal, decimation);
    return false;
}

bool CQD_Ecu::StartCSYNVideo(int32_t frequency, int32_t decimation)
{
    m_Frequency = frequency;
    StartAcquisition(kTriggerExternal, decimation);
    return false;
}

// Sends integration parameters that were put off until no frame is under way. The callers hold the
// device lock.
void CQD_Ecu::ApplyDeferredIntegration()
{
    if (!m_DeferredPending)
        return;
    // Cleared before the call, so refused parameters are logged once and not tried again;
    // m_IntegrationTime then keeps the value of the last accepted setting.
    m_DeferredPending = false;
    if (const int32_t r = Harlen_SetIntegrationParameters(m_Sensor, m_Deferred.ti, m_Deferred.ri, m_Deferred.rpos))
        LogFailure(u"%s_SetIntegrationParameters ERROR %d\n", r);
    else
        m_IntegrationTime = double(m_Deferred.ti);
}

bool CQD_Ecu::RequestAcquisition()
{
    if (!m_Acquiring) {
        TraceLog(u"RequestAcquisition while acquisition has been stopped!\n");
        return false;
    }
    // Warns the arm before a triggered launch and gives it time to react. The first launch of a
    // run waits longer than the next ones: with the Slow event it sleeps 20 ms, moves to mode 2,
    // and later launches sleep 10 ms. With the Instant event each wait is 1 ms.
    if (m_Triggered && m_ArmWaitMode >= 1 && m_TriggerEvent) {
        m_TriggerEvent->set();
        if (m_ArmWaitMode == 1) {
            platform::sleepMs(m_AcquisitionDelay == 0 && m_ArmWaitMs == 0 ? 1 : m_ArmWaitMs > 0 ? 20 : 1);
            m_ArmWaitMode = 2;
        } else {
            platform::sleepMs(m_ArmWaitMs > 0 ? uint32_t(m_ArmWaitMs) : 1);
        }
    }
    // Taken just before the launch because NextTriggerId builds the line's identifier from it.
    m_LaunchTime = platform::tickCount();
    {
        std::lock_guard lock(m_DeviceLock);
        // Applied under the same lock as the launch, so the new integration is in place before the
        // frame starts and no other device call can come between the two.
        ApplyDeferredIntegration();
        ++m_LaunchCount;
        ++m_FramesLaunched;
        if (const int32_t r = Harlen_LaunchAcquisition(m_Sensor, 1000))
            LogFailure(u"%s_LaunchAcquisition ERROR %d\n", r);
    }
    if (m_Triggered)
        m_Host.Tracker().BeforeTriggeredLaunch([](const char* text) { platform::log("%s", text); },
                                               [](int ms) { platform::sleepMs(uint32_t(ms)); });
    // The line is counted before the thread is woken; the other way round, the thread could post
    // its answer before the count had gone up. A failed launch is counted and woken too: the image
    // wait then reports the error and a null line answers it.
    m_Host.AddPendingLine();
    m_WakeEvent->set();
    return true;
}

void CQD_Ecu::StopAcquisition(bool doNotWait)
{
    // While the position timer runs, a stop ends only the timer and leaves the head, the board and
    // the image thread alone.
    if (m_PositionTimerActive) {
        m_TimerWindow->killTimer(kPositionTimerId);
        m_PositionTimerActive = false;
        return;
    }
    if (m_Board)
        if (const int32_t r = QuendaTrivEcu_SetMode(m_Board, 0))
            TraceLog(u"%s_SetMode ERROR %d\n", kTriEcu, int(r));
    if (m_Sensor && !m_Output1On) {
        std::lock_guard lock(m_DeviceLock);
        if (const int32_t r = Harlen_SetOutput(m_Sensor, 1))
            LogFailure(u"%s_SetOutput ERROR %d\n", r);
        m_Output1On = true;
    }
    // The output and the board have been handled above even if nothing was running; the rest
    // applies only to a started acquisition, including one whose thread has ended but has not been
    // joined.
    if (!m_Acquiring && !m_Thread.joinable())
        return;
    // The order matters. Clearing m_Acquiring blocks new launches, the stop event ends the
    // thread's loop, and the drain lets lines already launched be posted and handled. Only then
    // does m_Posting go false, after which a late frame is freed and the pending count cleared.
    m_Acquiring = false;
    if (m_StopEvent)
        m_StopEvent->set();
    if (!doNotWait)
        PumpUntilDrained(m_Host);
    m_Posting = false;
    if (m_Sensor) {
        std::lock_guard lock(m_DeviceLock);
        if (const int32_t r = Harlen_SetTriggerSignal(m_Sensor, m_InvertTriggerPolarity ? 1 : 0, 0))
            LogFailure(u"%s_SetTriggerSignal ERROR %d\n", r);
        // A change still waiting for a next launch would otherwise be lost for this run, so it is
        // sent now, with a pause on each side.
        if (m_DeferredPending) {
            platform::sleepMs(20);
            ApplyDeferredIntegration();
            platform::sleepMs(20);
        }
        m_DistanceCode = 0;
        Harlen_SetDistanceIndicator(m_Sensor, 0);
    }
    m_Pacing = false;
    SetLaserPermanent(m_LaserPermanentToRestore);
    // The thread still uses the raw event pointers until it returns, so the events may be released
    // only after the join.
    if (m_Thread.joinable())
        m_Thread.join();
    m_WakeEvent.reset();
    m_StopEvent.reset();
    m_StoppedEvent.reset();
}

void CQD_Ecu::ImageThread()
{
    platform::Event* events[] = {m_WakeEvent.get(), m_StopEvent.get()};
    for (;;) {
        // One wake handles one frame. The stop event, or a wait that does not end as signaled,
        // leaves the loop.
        const platform::WaitOutcome w = platform::Event::waitForAny(events, platform::kWaitInfinite);
        if (w.status != platform::WaitStatus::Signaled || w.index == 1)
            break;
        GetAndProcessImage();
    }
    m_StoppedEvent->set();
}

int32_t CQD_Ecu::NextTriggerId()
{
    // Half the integration (microseconds) plus the launch (milliseconds), as the peers read it; a line
    // never takes an identifier a previous line of the acquisition had.
    int32_t id = int32_t(std::floor(m_IntegrationTime * 0.5 + 0.5)) + int32_t(m_LaunchTime.load());
    int32_t last = m_LastTriggerId.load();
    if (id <= last)
        id = last + 1;
    m_LastTriggerId = id;
    return id;
}

void CQD_Ecu::PairWithEncoder(LaserLineProfile& line, uint32_t frame, bool& ok)
{
    TrivEcuCoderRecord record{};
    if (m_Triggered) {
        TriEcuStream stream(m_Board);
        const PairingResult result = m_Pairing.Pair(stream, frame, line.lineCounter, record);
        // A line without its trigger gives its number back, so the next launch reuses it; too many
        // triggers restart the numbering from zero. In both cases, as for the other failures, the
        // line is reported as bad and its encoder values are left unset.
        if (result != PairingResult::Paired) {
            if (result == PairingResult::NoTrigger)
                --m_LaunchCount;
            else if (result == PairingResult::TooManyTriggers)
                m_LaunchCount = 0;
            ok = false;
            return;
        }
    } else if (const int32_t r = QuendaTrivEcu_GetBufferedData(m_Board, &record)) {
        TraceLog(u"%s_GetBufferedData ERROR %d\n", kTriEcu, int(r));
        ok = false;
        return;
    }
    for (int i = 0; i < 6; ++i) {
        // The two 32-bit halves are joined as unsigned and then read as signed: high 1 and low 5
        // give 4294967301, and all bits set give -1.
        line.encoderCounts[i] = int64_t(uint64_t(record.counts[i].high) << 32 | record.counts[i].low);
        line.axisValues[i] = double(line.encoderCounts[i]);
    }
    line.positionFlag = record.input;
}

// Returns false when the line must be dropped. The encoder record is taken before the image is
// looked at, so a missing image still uses up its record and the following frames stay aligned
// with theirs.
bool CQD_Ecu::BuildProfile(LaserLineProfile& line, const uint8_t* image, size_t size, uint32_t frame)
{
    line.triggerId = NextTriggerId();
    if (m_Board) {
        bool ok = true;
        PairWithEncoder(line, frame, ok);
        if (!ok)
            return false;
    }
    // The first frame of a run is never decoded: it goes on as an empty line that carries only its
    // identifier and encoder values.
    if (!image || size == 0 || frame == 1) {
        ClearLinePoints(line);
        return true;
    }
    const DecodeError error = DecodeFrame(image, size, m_Decode, *m_Contrast, line);
    if (error != DecodeError::None)
        return false;
    UpdateOutputByTemperature();
    line.temperature = m_CoreTemperature;
    if (m_SoftwareFilter < 1.0)
        m_ProfileFilter.Filter(line.words, line.wordCount);
    return true;
}

void CQD_Ecu::UpdateOutputByTemperature()
{
    const uint32_t now = platform::tickCount();
    // The unsigned difference stays right when the tick counter wraps: from 4294966296 to 1000 it
    // is 2000, still under the 4000 ms period.
    if (now - m_LastTemperatureCheck < kTemperatureCheckMs)
        return;
    m_LastTemperatureCheck = now;
    const double core = m_CoreTemperature, imager = m_ImagerTemperature;
    bool change = false, on = m_Output1On;
    // Two sets of limits keep the output from toggling. It goes on above 38.0 or 63.0, and off
    // only in triggered modes once both values are under 35.0 and 60.0; at 36.5 and 50.0 it stays
    // as it is.
    if (!m_Output1On && (core > 38.0 || imager > 63.0))
        change = true, on = true;
    else if (m_Output1On && m_Triggered && core < 35.0 && imager < 60.0)
        change = true, on = false;
    if (!change)
        return;
    std::lock_guard lock(m_DeviceLock);
    if (const int32_t r = Harlen_SetOutput(m_Sensor, on ? 1 : 0))
        LogFailure(u"%s_SetOutput ERROR %d\n", r);
    else
        m_Output1On = on;
}

void CQD_Ecu::UpdateDistanceIndicator(const LaserLineProfile* line, bool good)
{
    uint16_t code = 0;
    if (m_ProductionMode) {
        code = 0;
    } else if (!good || !line) {
        // A failed frame and a frame without points get different codes; a negative mean position
        // is how the decoder marks a line without valid points.
        code = 0x0F0F;
    } else if (line->meanPosition < 0) {
        code = 0x0505;
    } else {
        const double rowMin = m_DistanceRows[0], rowMax = m_DistanceRows[1];
        // The position is a fraction of the calibrated row range. With rows 100 to 600, a mean of
        // 350 gives 0.5 and code 10, 280 gives 0.36 and code 15, and 180 gives 0.16 and code 5. An
        // empty range counts as 0 and also gives 5.
        const double x = rowMax > rowMin ? (line->meanPosition - rowMin) / (rowMax - rowMin) : 0.0;
        code = x < 0.2 || x > 0.9 ? 5 : x < 0.4 || x > 0.8 ? 15 : 10;
    }
    // The head is written only when the code changes, which spares a device call on nearly
    // identical frames.
    if (code == m_DistanceCode)
        return;
    std::lock_guard lock(m_DeviceLock);
    Harlen_SetDistanceIndicator(m_Sensor, code);
    m_DistanceCode = code;
}

void CQD_Ecu::GetAndProcessImage()
{
    const uint32_t frame = m_FramesLaunched.load();
    bool fetched = false;
    size_t imageSize = 0;
    {
        // The lock is held through the wait for the image, so any other thread's device call
        // blocks until the frame arrives or the wait fails.
        std::lock_guard lock(m_DeviceLock);
        uint32_t size = 0;
        const int32_t r = Harlen_WaitForImageReady(m_Sensor, &size);
        if (r != 0 || size == 0) {
            TraceLog(u"%s_WaitForImageReady ERROR %d (%d)\n", kHarlen, int(r), int(r != 0 ? size : 0));
        } else {
            // The library copies exactly the size it reported: the buffer holds that much.
            if (m_Image.size() < size)
                m_Image.resize(size);
            const int32_t g = Harlen_GetImage(m_Sensor, m_Image.data());
            if (g != 0)
                TraceLog(u"%s_GetProcessedImage ERROR %d\n", kHarlen, int(g));
            fetched = g == 0;
            imageSize = size;
        }
    }
    LaserLineProfile* line = AllocateLaserLineProfile(kLineWords, kLineColours);
    // Every wake has a pending line to answer, so even a failed allocation posts null; without it
    // a drain would run to its time limit.
    if (!line) {
        if (m_Posting)
            m_Host.PostLine(nullptr);
        return;
    }
    line->lineCounter = m_LaunchCount;
    line->words[0] = 7;
    line->words[1] = 0;
    line->wordCount = 2;
    // BuildProfile stands before the test of fetched on purpose of order: it must run, and pair
    // the encoder record, even when the image could not be read.
    const bool good = BuildProfile(*line, fetched ? m_Image.data() : nullptr, fetched ? imageSize : 0, frame) && fetched;
    UpdateDistanceIndicator(line, good);
    if (!good) {
        FreeLaserLineProfile(line);
        TraceLog(u"ERREUR Buffer\n");
        if (m_Posting)
            m_Host.PostLine(nullptr);
        else
            m_Host.ClearPendingLines();
        return;
    }
    if (line->wordCount >= 2)
        line->words[1] = uint16_t(line->wordCount - 2);
    uint8_t index = m_IntegrationIndex;
    const bool keep = m_Exposure.Apply(
        *line, m_StartVideo, m_Target, m_Contrast->parity, index, [this](double us) { SetIntegrationTime(us); },
        [](const char16_t* text) { TraceLog(text); });
    m_IntegrationIndex = index;
    // A line the exposure control does not keep is still posted, emptied of its points, so its
    // encoder values and identifier reach the host.
    if (!keep) {
        line->pointCount = 0;
        line->validPointCount = 0;
        line->wordCount = 2;
        line->words[1] = 0;
    }
    if (m_Posting) {
        // PostLine takes over the record; it must not be touched or freed here afterwards.
        m_Host.PostLine(line);
    } else {
        FreeLaserLineProfile(line);
        m_Host.ClearPendingLines();
    }
}

bool CQD_Ecu::StartPositionTimer()
{
    m_PositionTimerActive = m_TimerWindow->setTimer(kPositionTimerId, 100, [this] { PositionTimerProc(); });
    return m_PositionTimerActive;
}

// Posts a record with encoder values only, marked by a wordCount of 0. The pending count goes up
// only once the read has succeeded, so a failed read leaves nothing to answer.
void CQD_Ecu::PositionTimerProc()
{
    LaserLineProfile* line = AllocateLaserLineProfile(kLineWords, kLineColours);
    if (!line)
        return;
    line->wordCount = 0;
    int64_t counts[6] = {};
    if (!ReadCounts(counts)) {
        TraceLog(u"Echec de COUNTER_CURRENT_READ ! (HARLEN::TimerProc)\n");
        FreeLaserLineProfile(line);
        return;
    }
    for (int i = 0; i < 6; ++i) {
        line->encoderCounts[i] = counts[i];
        line->axisValues[i] = double(counts[i]);
    }
    m_Host.AddPendingLine();
    m_Host.PostLine(line);
}

bool CQD_Ecu::GrabImageToBitmap(const std::u16string& file)
{
    if (!m_Sensor)
        return false;
    // Held for the whole grab, pauses and retries included, so other threads' device calls wait
    // until it ends.
    std::lock_guard lock(m_DeviceLock);
    int32_t r = Harlen_SetAcquisitionMode(m_Sensor, 3, 0);
    if (r != 0) {
        platform::log("Harlen_SetModeAcquisition WARNING %d\n", int(r));
        platform::sleepMs(1000);
        if ((r = Harlen_SetAcquisitionMode(m_Sensor, 3, 0)) != 0)
            platform::log("Harlen_SetModeAcquisition ERROR %d\n", int(r));
    }
    platform::sleepMs(200);
    constexpr size_t kPixelOffset = 36;
    std::vector<uint8_t> frame;
    // Up to 20 launches are tried, and the first image read without error ends the loop. A failed
    // read empties the buffer, so an empty buffer after the loop means that no attempt succeeded.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Harlen_LaunchAcquisition(m_Sensor, 5000);
        uint32_t size = 0;
        r = Harlen_WaitForImageReady(m_Sensor, &size);
        if (r != 0) {
            platform::log(r == HARLEN_FRAME_TIMEOUT ? "Harlen_WaitForImageReady TIMEOUT\n"
                                                    : "Harlen_WaitForImageReady ERROR %d\n",
                          int(r));
            continue;
        }
        if (size == 0)
            continue;
        // Sized from what the library writes (the reported size), never less.
        frame.assign(size, 0);
        if ((r = Harlen_GetImage(m_Sensor, frame.data())) != 0) {
            platform::log("Harlen_GetImage ERROR %d\n", int(r));
            frame.clear();
            continue;
        }
        break;
    }
    if (frame.empty())
        return false;
    // The bitmap is written at full sensor size, so a shorter frame is padded with zeros;
    // otherwise SaveGrayBitmap would read past the end of the buffer.
    frame.resize(std::max(frame.size(), kPixelOffset + size_t(kSensorColumns) * kSensorRows), 0);
    return SaveGrayBitmap(frame.data() + kPixelOffset, file, kSensorColumns, kSensorRows);
}

} // namespace harlen_p3
