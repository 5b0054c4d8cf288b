// CQD_Ecu acquisition: start and stop, one launch and one worker per request, the worker's frame to a record.
#include "scanner/corvel/ecu.h"

#include "framework/ui/trace_log.h"
#include "devices/corvel/include/api_corvel.h"
#include "framework/calibration/calibration.h"
#include "platform/clock.h"
#include "platform/named_event.h"
#include "scanner/corvel/device_lock.h"
#include "scanner/framework/tracker_shared_state.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <thread>

using namespace corvel_plugin;

namespace {
// Attempts allowed for each picture-size write and for each launch.
constexpr int kRetries = 5;
constexpr uint32_t kLiteSpacingMs = 22;
constexpr uint64_t kTemperaturePeriodMs = 12000;
} // namespace

// True only when StartAcquisition found an arm event whose wait is 0: the Instant event gives
// true, Fast (5 ms) and Slow (10 ms) give false, and so does no event, which leaves m_ArmSync at
// -1.
bool CQD_Ecu::ArmSynchronised() const { return m_ArmSync != -1 && m_ArmWaitMs <= 0; }

bool CQD_Ecu::StartAcquisition(int triggerMode, int32_t decimation)
{
    // Records of an earlier run must be handled first. The messages are pumped here because this
    // loop holds the host thread on which the frame window works.
    while (m_Pending > 0) {
        platform::sleepMs(10);
        m_Host.PumpMessages();
    }
    m_Host.SetDecimation(decimation);
    // Saved before the laser is switched out of permanent mode; StopAcquisition puts this value
    // back.
    m_SavedLaserPermanent = m_LaserPermanent;
    SetLaserPermanent(false);
    {
        // Workers pass m_Contrast to DecodeFrame under the same lock.
        std::lock_guard g(m_Lock);
        m_Contrast.Reset();
    }
    // The mere existence of the named event selects the polarity; it is neither waited on nor set.
    if (std::unique_ptr<platform::Event> invert = platform::Event::open(u"QDEventInvertTriggerPolarity")) {
        TraceLog(u"Inverse Trigger Polarity.\n");
        m_TriggerPolarity = 0;
    } else {
        TraceLog(u"Normal Trigger Polarity.\n");
        m_TriggerPolarity = 1;
    }
    {
        DeviceGuard g(DeviceLock());
        Corvel_SetTriggerSignal(m_Handle, m_TriggerPolarity, triggerMode == 0 ? 0 : m_TriggerDuration);
    }
    platform::sleepMs(50);
    ComputeSensorWindow();
    {
        DeviceGuard g(DeviceLock());
        // In production the columns and the first row are fixed at full range, but the height
        // written below is m_WindowHeight in both cases.
        const int32_t lineStart = m_Production ? 1 : m_LineStart;
        const int32_t lineCount = m_Production ? 752 : m_LineCount;
        const int32_t rowStart = m_Production ? 1 : m_RowStart;
        for (int i = 1; i <= kRetries; ++i) {
            const int r = Corvel_SetPictureSize(m_Handle, lineStart, lineCount);
            if (r == CORVEL_OK)
                break;
            TraceLog(i < kRetries ? u"%s_SetPictureSize(X) WARNING %d\n" : u"%s_SetPictureSize(X) ERROR %d\n", u"Corvel", r);
            // The processed mode is set again before the next try; after the fifth failure the
            // error is logged and the start goes on.
            if (const int m = Corvel_SetModeAcquisition(m_Handle, CORVEL_MODE_PROCESSED))
                TraceLog(u"%s_SetModeAcquisition ERROR %d\n", u"Corvel", m);
        }
        for (int i = 1; i <= kRetries; ++i) {
            // The same call sets the rows when the count is negative: a 480-row window is sent as
            // -480.
            const int r = Corvel_SetPictureSize(m_Handle, rowStart, -m_WindowHeight);
            if (r == CORVEL_OK)
                break;
            TraceLog(i < kRetries ? u"%s_SetPictureSize(Y) WARNING %d\n" : u"%s_SetPictureSize(Y) ERROR %d\n", u"Corvel", r);
        }
    }
    static const struct {
        const char16_t* name;
        int waitMs;
    } kArmEvents[] = {{u"QDEventArmNeedsToWaitForTheTriggerInstant", 0},
                      {u"QDEventArmNeedsToWaitForTheTriggerFast", 5},
                      {u"QDEventArmNeedsToWaitForTheTriggerSlow", 10}};
    // Cleared first so that an event found by an earlier start does not linger. The table is
    // searched in order and the first event that exists wins.
    m_ArmWaitMs = -1;
    m_ArmSync = -1;
    for (const auto& e : kArmEvents) {
        if (std::unique_ptr<platform::Event> arm = platform::Event::open(e.name)) {
            m_ArmWaitMs = e.waitMs;
            TraceLog(u"CQD_Ecu: Le bras doit etre prevenu avant qu'un trigger soit emis.\n");
            // m_ArmSync is -1 without an event, 0 when the mode needs no synchronisation, 1 until
            // the first triggered request and 2 after it.
            if (triggerMode == 1 || triggerMode == 2) {
                TraceLog(u"Debut d'acquisition triggee...\n");
                m_ArmSync = 1;
                SetIntegrationTimeIndex(m_IntegrationIndex);
            } else {
                m_ArmSync = 0;
            }
            break;
        }
    }
    // These flags precede the first request: RequestAcquisition refuses while m_Acquiring is
    // false, and a worker that finds m_Delivering false frees its record instead of posting it.
    m_Acquiring = true;
    m_TriggeredMode = triggerMode == 1;
    m_Delivering = true;
    RequestAcquisition();
    return true;
}

// The trigger signal must be accepted first; on failure neither the frequency nor the acquisition
// state changes. The device lock is released before StartAcquisition, which takes it itself.
bool CQD_Ecu::StartTriggeredAcquisition(int32_t frequency, int32_t decimation)
{
    {
        DeviceGuard g(DeviceLock());
        if (Corvel_SetTriggerSignal(m_Handle, m_TriggerPolarity, m_TriggerDuration) != CORVEL_OK)
            return false;
    }
    m_Frequency = frequency;
    return StartAcquisition(1, decimation);
}

// Mode 2 sends the trigger duration as mode 1 does but leaves m_TriggeredMode false, so requests
// skip the arm handshake and the tracker.
bool CQD_Ecu::StartCSYNAcquisition(int32_t frequency, int32_t decimation)
{
    m_Frequency = frequency;
    return StartAcquisition(2, decimation);
}

bool CQD_Ecu::StartCSYNVideo(int32_t frequency, int32_t decimation)
{
    m_Frequency = frequency;
    return StartAcquisition(1, decimation);
}

// Both callers hold the device lock. The values are copied and the flag cleared under m_Lock
// before the device call, so settings queued during the call stay pending for the next one.
void CQD_Ecu::SendPendingIntegration(bool pauses)
{
    uint16_t p[3];
    {
        std::lock_guard g(m_Lock);
        if (!m_PendingIntegration)
            return;
        std::copy(m_Pending3, m_Pending3 + 3, p);
        m_PendingIntegration = false;
    }
    if (pauses)
        platform::sleepMs(20);
    if (const int r = Corvel_SetIntegrationParameters(m_Handle, p[0], p[1], p[2]))
        TraceLog(u"%s_SetIntegrationParameters ERROR %d\n", u"Corvel", r);
    if (pauses)
        platform::sleepMs(20);
}

// Keeps the running workers at the front and moves the others out, or all of them when `all` is
// set. Joining happens outside the lock, and must happen before the Worker objects go, since
// destroying a joinable std::thread ends the program.
void CQD_Ecu::JoinFinishedWorkers(bool all)
{
    std::vector<std::unique_ptr<Worker>> finished;
    {
        std::lock_guard g(m_WorkersLock);
        auto split = std::stable_partition(m_Workers.begin(), m_Workers.end(),
                                           [all](const std::unique_ptr<Worker>& w) { return !all && !w->done; });
        std::move(split, m_Workers.end(), std::back_inserter(finished));
        m_Workers.erase(split, m_Workers.end());
    }
    for (auto& w : finished)
        if (w->thread.joinable())
            w->thread.join();
}

bool CQD_Ecu::RequestAcquisition()
{
    if (!m_Acquiring) {
        TraceLog(u"RequestAcquisition while acquisition has been stopped!\n");
        return false;
    }
    // Each request starts a thread, so finished ones are collected here to keep the list short.
    JoinFinishedWorkers(false);
    const int sync = m_ArmSync;
    // The arm is signalled, then given time before the launch. With the Fast event (5 ms) the
    // first request waits 20 ms and later ones 5 ms; with Instant each waits 1 ms.
    if (m_TriggeredMode && (sync == 1 || sync == 2)) {
        if (m_TriggerEvent)
            m_TriggerEvent->set();
        const int wait = m_ArmWaitMs;
        if (m_AcquisitionDelay == 0 && wait < 0)
            platform::sleepMs(1);
        else if (sync == 2)
            platform::sleepMs(wait <= 0 ? 1 : uint32_t(wait));
        else
            platform::sleepMs(wait > 0 ? 20 : 1);
        if (sync == 1)
            m_ArmSync = 2;
    }
    const uint32_t requestTime = platform::tickCount();
    m_RequestTime = requestTime;
    double integration = 0;
    {
        // One hold of the device lock covers the queued integration settings and the launch, so no
        // other command under that lock comes between them.
        DeviceGuard g(DeviceLock());
        SendPendingIntegration(false);
        int r = CORVEL_OK;
        for (int i = 1; i <= kRetries; ++i) {
            r = Corvel_LaunchAcquisition(m_Handle);
            if (r == CORVEL_OK)
                break;
            TraceLog(u"%s_LaunchAcquisition WARNING %d\n", u"Corvel", r);
        }
        if (r != CORVEL_OK) {
            TraceLog(u"%s_LaunchAcquisition ERROR %d\n", u"Corvel", r);
            // Returns before the pending count is raised and a worker made, so a failed launch
            // leaves nothing to settle.
            return false;
        }
    }
    {
        std::lock_guard g(m_Lock);
        integration = m_IntegrationTime;
    }
    if (m_TriggeredMode)
        if (const TrackerSharedState* tracker = m_Host.Tracker())
            tracker->BeforeTriggeredLaunch([](const char* text) { platform::log("%s", text); },
                                           [](int ms) { platform::sleepMs(uint32_t(ms)); });
    // Counted before the thread exists: a fast worker's record could otherwise be handled first,
    // LineHandled would ignore it at zero, and the count would stay one too high.
    ++m_Pending;
    auto worker = std::make_unique<Worker>();
    Worker* w = worker.get();
    // Each worker keeps the request time of its own launch.
    w->thread = std::thread([this, w, requestTime, integration] {
        GetAndProcessImage(requestTime, integration);
        w->done = true;
    });
    // The raw pointer in the thread stays valid, because moving the unique_ptr does not move the
    // Worker, and the list keeps it until it is joined.
    std::lock_guard g(m_WorkersLock);
    m_Workers.push_back(std::move(worker));
    return true;
}

// Runs on a worker thread and settles one pending request on each path: through the host's
// handling of a posted record, through LineHandled when posting fails, or by clearing the count
// once delivery has stopped.
void CQD_Ecu::GetAndProcessImage(uint32_t requestTime, double integrationTime)
{
    uint8_t frame[CORVEL_PROCESSED_FRAME_BYTES];
    bool read = true;
    bool fatal = false;
    // The library waits without its lock; so does the device lock here, so a waiting worker
    // delays no other command.
    uint32_t count = 0, bytes = 0;
    const int wait = Corvel_WaitForImageReady(m_Handle, &count, &bytes);
    if (wait != CORVEL_OK) {
        read = false;
        TraceLog(u"%s_WaitForImageReady ERROR %d (%d,%d)\n", u"Corvel", wait, int(count), int(bytes));
        // A timeout or CORVEL_FAILED still leads to an empty line; other wait errors skip the
        // image read and post no record.
        fatal = wait != CORVEL_FRAME_TIMEOUT && wait != CORVEL_FAILED;
    }
    if (!fatal) {
        DeviceGuard g(DeviceLock());
        const int r = Corvel_GetProcessedImage(m_Handle, frame);
        if (r != CORVEL_OK) {
            TraceLog(u"%s_GetProcessedImage ERROR %d\n", u"Corvel", r);
            read = false;
            fatal = true;
        }
    }
    if (m_Calibration.m_ModelNumber == 9) {
        // Corvel Lite lines leave at most every 22 ms.
        const uint64_t last = m_LiteTime;
        // If the last line left at 1000 and it is now 1009, this waits until 1022. Zero means no
        // line has left yet, and a stop of delivery ends the wait early.
        if (last != 0)
            while (platform::tickCount64() - last < kLiteSpacingMs && m_Delivering)
                platform::sleepMs(1);
        m_LiteTime = platform::tickCount64();
    }
    LaserLineProfile* record = fatal ? nullptr : AllocateLaserLineProfile(962, 480);
    if (!record) {
        TraceLog(u"ERREUR Buffer\n");
        if (!m_Delivering)
            m_Pending = 0;
        else if (!m_Host.PostRecord(nullptr))
            LineHandled();
        return;
    }
    record->words[0] = kFormatCode;
    record->words[1] = 0;
    record->wordCount = 2;
    // A frame that was not read or not decoded becomes an empty line in the same record, with the
    // same trigger identifier.
    if (!read || !ConvertBuffer(*record, frame, requestTime, integrationTime))
        ConvertBuffer(*record, nullptr, requestTime, integrationTime);
    // The second word holds the count of words after the two header words: a wordCount of 302
    // gives 300.
    record->words[1] = uint16_t(record->wordCount - 2);
    // Must come before the hand-over, after which the record is no longer this worker's to read.
    if (read)
        AutoExposure(*record);
    if (m_Delivering) {
        // A record the frame window cannot take is freed there; it is handled all the same.
        if (!m_Host.PostRecord(record))
            LineHandled();
    } else {
        FreeLaserLineProfile(record);
        m_Pending = 0;
    }
}

bool CQD_Ecu::ConvertBuffer(LaserLineProfile& record, const uint8_t* frame, uint32_t requestTime, double integrationTime)
{
    record.triggerId = TriggerIdentifier(requestTime, integrationTime);
    record.rejectedCount = 0;
    record.validPointCount = 0;
    if (!frame) {
        MakeEmptyLine(record);
        return true;
    }
    FrameDecoding s;
    s.lineOffset = m_LineOffset;
    s.columnOffset = m_ColumnOffset;
    s.windowHeight = uint32_t(m_WindowHeight);
    s.production = m_Production;
    s.blueLaser = m_Calibration.m_ModelNumber == 12 || m_Calibration.m_ModelNumber == 13;
    s.pixelMap = m_Calibration.m_HasImageur1 ? &m_Calibration.m_Imageur1 : nullptr;
    s.exposureTarget = m_Calibration.m_VideoDefaults.AutomaticVideoSetupExposure;
    DecodeOutcome outcome;
    double softwareFilter = 1.0;
    {
        // Held through the whole decoding, since DecodeFrame works on the shared contrast state;
        // the settings copied here also belong together.
        std::lock_guard g(m_Lock);
        s.autoSettings = m_Video.AutoSettings;
        s.highContrast = m_Video.HighContrast;
        s.exposureToleranceOn = m_Video.ExposureToleranceOn;
        s.exposureTolerance = m_Video.ExposureTolerance;
        softwareFilter = m_Video.SoftwareFilter;
        outcome = DecodeFrame(s, m_Contrast, frame, record);
    }
    switch (outcome.error) {
    case DecodeError::None:
        break;
    case DecodeError::FirstWord:
        TraceLog(u"%s : ConvertBuffer ERROR 2 (i=%d; 1st=%d)\n", u"Corvel", int(outcome.row), int(outcome.firstBit));
        return false;
    default:
        TraceLog(u"%s : ConvertBuffer ERROR %d\n", u"Corvel", int(outcome.error));
        return false;
    }
    // Called after m_Lock is released: PollTemperature takes it again, and std::mutex is not
    // recursive.
    record.temperature = PollTemperature();
    if (softwareFilter < 1.0)
        m_Filter.Filter(record.words, record.wordCount);
    return true;
}

// Returns the stored value for 12 s after a poll: one made at 50000 serves a call at 58000, while
// a call at 62000 reads the device.
double CQD_Ecu::PollTemperature()
{
    const uint64_t now = platform::tickCount64();
    {
        std::lock_guard g(m_Lock);
        if (m_TemperaturePolled && now - m_TemperaturePoll < kTemperaturePeriodMs)
            return m_Temperature;
        // The time is claimed before the slow read, so other workers meanwhile return the stored
        // value instead of polling too.
        m_TemperaturePoll = now;
        m_TemperaturePolled = true;
    }
    double t = 30.0;
    {
        DeviceGuard d(DeviceLock());
        if (Corvel_GetTemperature(m_Handle, &t) != CORVEL_OK)
            t = 30.0;
    }
    TraceLog(u"%s : Temperature %.2f°C\n", u"Corvel", t);
    std::lock_guard g(m_Lock);
    m_Temperature = t;
    return t;
}

void CQD_Ecu::StopAcquisition(bool noWait)
{
    if (!m_Acquiring)
        return;
    // Cleared first so that new requests are refused while the pending count drains.
    m_Acquiring = false;
    if (!noWait)
        while (m_Pending > 0) {
            platform::sleepMs(10);
            m_Host.PumpMessages();
        }
    // Only after the drain, so that awaited records are still posted. With noWait, workers still
    // running free their records and clear the count themselves.
    m_Delivering = false;
    {
        DeviceGuard g(DeviceLock());
        Corvel_SetTriggerSignal(m_Handle, m_TriggerPolarity, 0);
        // No launch will follow to send queued integration settings, so they go out here.
        SendPendingIntegration(true);
    }
    m_Pacing = false;
    SetLaserPermanent(m_SavedLaserPermanent);
    if (!noWait)
        JoinFinishedWorkers(true);
}

void CQD_Ecu::LineHandled()
{
    // A worker may already have cleared the count after a stop, so it is not taken below zero.
    if (m_Pending > 0)
        --m_Pending;
}
