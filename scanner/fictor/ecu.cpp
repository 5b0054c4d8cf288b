// The simulated device layer: settings, the simulated exposure and its regulation, and the line thread.
#include "scanner/fictor/ecu.h"

#include "framework/ui/trace_log.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "platform/clock.h"
#include "platform/named_event.h"
#include "platform/paths.h"
#include "platform/qt/message_window.h"
#include "platform/text.h"
#include "scanner/fictor/trigger_handshake.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/framework/main_frame.h"
#include "scanner/framework/scanner_base.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

// Stands in for a scanner: a thread generates one synthetic laser line per request and posts it to
// the owner's window. Starting creates the request event and the thread, then asks for the first
// line. A request raises two counters: the thread takes from m_Unserved before building a line,
// and LineHandled lowers m_Pending once the application is done with one. Settings and exposure
// are shared with the thread under m_Lock. Stopping refuses new requests, lets posted lines drain
// or drops them, and joins the thread before the request event is released.
CQD_Ecu::CQD_Ecu(OwnerWindow owner, const VideoParameters& video, const CQD_Calibration& calibration)
    : m_Owner(std::move(owner)), m_Calibration(calibration), m_Production(QD_GetConfigProduction()),
      m_Handshake(std::make_unique<fictor::TriggerHandshake>()),
      m_StopEvent(platform::Event::create(platform::EventReset::Automatic, false))
{
    m_Tuning = video;
    m_HardwareFilter = video.HardwareFilter;
    m_SoftwareFilter = video.SoftwareFilter;
}

// Pending lines are dropped rather than waited for. The join inside matters: destroying a
// std::thread that is still joinable terminates the program.
CQD_Ecu::~CQD_Ecu() { StopAcquisition(true); }

// The result is the state before the call, not success: false on the first connect, true when it
// was already connected.
bool CQD_Ecu::Connect()
{
    const bool previous = m_Connected;
    m_Connected = true;
    return previous;
}

void CQD_Ecu::Disconnect()
{
    if (m_Acquiring) {
        TraceLog(u"Disconnecting Fictor while acquisition is running => StopAcquisition\n");
        StopAcquisition(true);
    }
    m_Connected = false;
}

bool CQD_Ecu::StartAcquisition(int triggerMode, int32_t)
{
    // One generator at a time: a start over a running acquisition ends it first.
    if (m_Thread.joinable() || m_Acquiring)
        StopAcquisition(false);
    // Has to be cleared before the first request below, which is refused while the layer is idle.
    m_Idle = false;
    m_Stripe.parity = true;
    for (int32_t& r : m_Stripe.reference[1])
        r = 100000;
    m_AppliedTriggerDuration = triggerMode >= 1 ? m_TriggerDuration : 0;
    m_Handshake->Begin(triggerMode != 0);
    m_Acquiring = true;
    // Only mode 1 marks lines as triggered and runs the handshake before each request. Mode 2
    // begins the handshake as well, but its lines carry no trigger flag.
    m_TriggerMode = triggerMode == 1;
    // A stop can leave this event signalled, for instance when no thread was waiting for it.
    // Without the reset, the new thread would take the old signal as its order to leave.
    m_StopEvent->reset();
    m_Quit = false;
    m_Unserved = 0;
    // Created before the thread, which fetches plain pointers to both events as its first step.
    m_RequestEvent = platform::Event::create(platform::EventReset::Automatic, false);
    bool started = false;
    // Creating a thread can fail for a while when the system is short of resources, so it is tried
    // up to 1000 times with a pause of 1 ms, about a second in all.
    for (int attempt = 0; attempt < 1000 && !started; ++attempt) {
        try {
            m_Thread = std::thread([this] { SimulationThread(); });
            started = true;
        } catch (const std::system_error&) {
            platform::sleepMs(1);
        }
    }
    if (!started)
        return false;
    // The count starts from zero before the first request raises it. That request passes its
    // checks because m_Acquiring, m_Idle and the event were prepared above.
    m_Pending = 0;
    RequestAcquisition();
    return true;
}

bool CQD_Ecu::StartCSYNAcquisition(int32_t frequency, int32_t decimation)
{
    // A continuous scan whose positions come from the counters: lines without trigger, paced at
    // the frequency by the application, so that a counter machine scans as an arm does.
    m_LineFrequency = frequency;
    return StartAcquisition(2, decimation);
}

bool CQD_Ecu::StartContinuousAcquisition(int32_t frequency, int32_t decimation, int32_t)
{
    m_AppliedTriggerDuration = m_TriggerDuration;
    m_LineFrequency = frequency;
    StartAcquisition(1, decimation);
    return true;
}

// Asks the thread for one more line. It returns false without counting anything when the
// acquisition is not running or is being stopped, which also covers requests made by message
// handlers while StopAcquisition pumps messages.
bool CQD_Ecu::RequestAcquisition()
{
    if (!m_Acquiring || m_Idle || m_Stopping || !m_RequestEvent) {
        TraceLog(u"RequestAcquisition while acquisition has been stopped!\n");
        return false;
    }
    if (m_TriggerMode)
        m_Handshake->BeforeLine();
    m_RequestTime = platform::tickCount();
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        DropPendingExposure();
    }
    // Both counters rise before the event is set. The woken thread looks at m_Unserved, and if the
    // signal came first it could find zero and go back to waiting. The automatic event merges
    // several signals into one, so the counter, not the event, says how many lines are due.
    ++m_Pending;
    ++m_Unserved;
    m_RequestEvent->set();
    return true;
}

// Lowers m_Pending by one but not below zero, even when StopAcquisition clears it at the same
// moment. A failed exchange reloads value, so the test against zero is repeated with the current
// count.
void CQD_Ecu::LineHandled()
{
    int value = m_Pending.load();
    while (value > 0 && !m_Pending.compare_exchange_weak(value, value - 1)) {
    }
}

void CQD_Ecu::StopAcquisition(bool dropPending)
{
    // Raised first, so that requests arriving while the pending lines drain are refused and the
    // count can fall to zero.
    m_Stopping = true;
    if (m_Acquiring) {
        m_Acquiring = false;
        if (dropPending) {
            m_Pending = 0;
        } else {
            // The application handles the lines already posted; a window that is gone never
            // will, so the wait is bounded.
            for (int i = 0; i < 200 && m_Pending > 0; ++i) {
                // Up to 200 rounds of 10 ms, about two seconds. Messages are pumped here because
                // this thread may be the one that has to handle the posted lines.
                platform::sleepMs(10);
                platform::pumpMessages();
            }
        }
        m_AppliedTriggerDuration = 0;
        // The lock ends with this block, before the join below. The thread takes the same mutex
        // while it builds a line, so joining with the lock held could wait forever.
        std::lock_guard<std::mutex> lock(m_Lock);
        DropPendingExposure();
        m_PacingOn = false;
    }
    // Set before the event, so the thread finds it on waking. A thread that still has unserved
    // requests does not wait at all and sees this flag at its next round.
    m_Quit = true;
    m_StopEvent->set();
    if (m_Thread.joinable())
        m_Thread.join();
    // Released after the join, since the thread holds a plain pointer to it.
    m_RequestEvent.reset();
    m_Unserved = 0;
    m_Stopping = false;
    m_Idle = true;
}

// Serves requests one at a time until told to quit. It sleeps only when nothing is due, and after
// a wake-up it goes round again to read the counter, so a leftover signal without a request does
// no harm.
void CQD_Ecu::SimulationThread()
{
    platform::Event* events[2] = {m_RequestEvent.get(), m_StopEvent.get()};
    for (;;) {
        if (m_Unserved.load() == 0) {
            const platform::WaitOutcome outcome = platform::Event::waitForAny(events, platform::kWaitInfinite);
            if (m_Quit || outcome.status != platform::WaitStatus::Signaled || outcome.index == 1)
                return;
            continue;
        }
        if (m_Quit)
            return;
        // Cannot pass below zero: this thread is the only one that lowers the counter step by
        // step, and the resets to zero happen while it is not running.
        --m_Unserved;
        LaserLineProfile* line = AllocateLaserLineProfile(fictor::kWordCapacity, 0);
        if (!line)
            continue;
        line->words[0] = 4;
        line->words[1] = 0;
        line->wordCount = 2;
        line->triggerId = -1;
        line->pluginBytes[0] = m_TriggerMode ? 1 : 0; // trigger flag
        // A request still due during a stop gets an empty line marked as the last one, so the
        // application receives a message for it and can count it as handled.
        if (m_Stopping || m_Idle) {
            line->pluginBytes[1] = 1; // last line
        } else {
            VideoParameters video;
            double integration;
            {
                // Copies the settings and gives the lock back before sleeping, so the setters are
                // not held up for the length of an exposure and the line is built from one
                // consistent set.
                std::lock_guard<std::mutex> lock(m_Lock);
                video = m_Tuning;
                integration = m_IntegrationTime;
            }
            // The exposure is slept in whole milliseconds: 16.67 becomes 17, and 0.125 becomes 0.
            platform::sleepMs(uint32_t(std::lround(integration)));
            fictor::StripeSetup setup;
            setup.video = &video;
            setup.exposureTarget = m_Calibration.m_VideoDefaults.AutomaticVideoSetupExposure;
            setup.pixelMap = m_Calibration.m_HasImageur1 ? &m_Calibration.m_Imageur1 : nullptr;
            setup.production = m_Production;
            setup.integrationTimeMs = integration;
            setup.requestTimeMs = m_RequestTime;
            fictor::GenerateSyntheticStripe(setup, m_Stripe, *line);
            // A filter value of 1.0 or more means no smoothing, and a line without points has
            // nothing to smooth.
            if (line->pointCount > 0 && video.SoftwareFilter < 1.0)
                m_Filter.Filter(line->words, line->wordCount);
            ApplyAutoExposure(*line, video);
            // Read again after the exposure and the generation, so a stop that came in meanwhile
            // still marks this line as the last.
            line->pluginBytes[1] = (m_Stopping || m_Idle || !m_Acquiring) ? 1 : 0;
        }
        // The line travels as an integer in the message; the thread does not touch it after the
        // post.
        platform::MessageWindow::post(
            m_Owner(), platform::WindowMessage{kLineMessage, 0, reinterpret_cast<intptr_t>(line)}, DisposeLineMessage);
    }
}

// Runs on the generator thread after each generated line and works out the next exposure from the
// line's mean intensity. High contrast alternates a short and a long exposure by parity; otherwise
// one regulator covers the full range.
void CQD_Ecu::ApplyAutoExposure(const LaserLineProfile& line, const VideoParameters& video)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const double T = m_Calibration.m_VideoDefaults.AutomaticVideoSetupExposure;
    if (!video.AutoSettings) {
        // The regulators are reset once, on the first line after automatic settings went off, to
        // the integration index then in force. Turning automatic settings on clears the flag
        // again.
        if (!m_AqcResetDone) {
            m_Aqc[0] = m_Aqc[1] = fictor::AqcState{0.0, double(video.IntegrationTime)};
            m_Stripe.parity = true;
            m_AqcResetDone = true;
        }
        return;
    }
    const double m = line.meanIntensity / 100.0;
    m_AqcResetDone = false;
    double e;
    if (video.HighContrast) {
        if (m_Stripe.parity == m_PreviousParity)
            TraceLog(u"Warning : deux parités identiques se suivent\n");
        m_PreviousParity = m_Stripe.parity;
        // The two halves have their own regulator state, so the short exposure, 100 to 2000
        // microseconds, and the long one, 2000 to 20000, do not pull at each other.
        if (m_Stripe.parity)
            e = std::clamp(fictor::RegulateExposure(m, T, m_Aqc[0], fictor::AqcBand::HighContrastShort), 100.0, 2000.0);
        else
            e = std::clamp(fictor::RegulateExposure(m, T, m_Aqc[1], fictor::AqcBand::HighContrastLong), 2000.0, 20000.0);
    } else {
        e = std::clamp(fictor::RegulateExposure(m, T, m_Aqc[0], fictor::AqcBand::Full), 100.0, 20000.0);
    }
    // Microseconds become milliseconds here: 2000 gives 2.0. The variant without locking is
    // required, because m_Lock is already held and a std::mutex cannot be taken twice by one
    // thread.
    SetIntegrationTimeLocked(e / 1000.0);
    if (video.HighContrast) {
        // On a line of true parity m_LastExposure normally stems from the long half before it, so
        // the reported index follows the long exposure and does not jump with every line.
        if (m_Stripe.parity)
            m_IntegrationIndex = fictor::FindIntegrationTimeIndex(m_LastExposure / 1000.0);
        m_Stripe.parity = !m_Stripe.parity;
        m_LastExposure = e;
    } else {
        m_IntegrationIndex = fictor::FindIntegrationTimeIndex(e / 1000.0);
    }
}

// The setters take m_Lock themselves, so they are called outside the locked block.
int32_t CQD_Ecu::SetTuning(const VideoParameters& parameters, int32_t)
{
    TraceLog(u"SetTuning\n");
    SetIntegrationTimeIndex(parameters.IntegrationTime);
    SetThresholds(parameters.LUTThreshold);
    {
        // Writes the exposure directly. During an acquisition the setter above may merely have
        // noted it as pending, whereas this makes it count from the next line the thread starts.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Tuning = parameters;
        m_IntegrationIndex = parameters.IntegrationTime;
        m_IntegrationTime = fictor::ExposureOfIndex(parameters.IntegrationTime);
    }
    SetHardwareFilter(parameters.HardwareFilter);
    SetSoftwareFilter(parameters.SoftwareFilter);
    return 0;
}

void CQD_Ecu::SetIntegrationTimeIndex(uint8_t index)
{
    if (SetIntegrationTime(fictor::ExposureOfIndex(index)) == 0) {
        // Locked only now, since SetIntegrationTime has taken and released the same mutex.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_IntegrationTime = fictor::ExposureOfIndex(index);
        m_IntegrationIndex = index;
        m_Tuning.IntegrationTime = index;
    }
}

int32_t CQD_Ecu::SetIntegrationTime(double ms)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    SetIntegrationTimeLocked(ms);
    return 0;
}

// The caller must hold m_Lock. The value takes effect when idle or when set for the first time;
// later calls during an acquisition only fill the pending values. For 1.0 ms the half exposure is
// about 1.01 * 0.5 + 0.01 = 0.515, while m_IntegrationTime keeps the plain 1.0.
void CQD_Ecu::SetIntegrationTimeLocked(double ms)
{
    const float a = float(ms + 0.01);
    const float half = a * 0.5f + 0.01f;
    if (m_Acquiring && m_ExposureSetOnce) {
        // Only read back; the running exposure stays.
        m_PendingExposure[0] = float(ms);
        m_PendingExposure[1] = half;
        m_PendingExposure[2] = a + 0.01f;
        m_PendingExposureSet = true;
        return;
    }
    m_PendingExposureSet = false;
    m_HalfExposure = half;
    m_IntegrationTime = ms;
    m_ExposureSetOnce = true;
}

void CQD_Ecu::DropPendingExposure() { m_PendingExposureSet = false; }

// Turns the pending exposure into an index and leaves the index alone when none is pending. It has
// to run before the next request, which discards the pending value.
void CQD_Ecu::ReadBackVideoSettings()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_PendingExposureSet)
        m_IntegrationIndex = fictor::FindIntegrationTimeIndex(m_PendingExposure[0]);
}

uint8_t CQD_Ecu::GetIntegrationTimeIndex() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_IntegrationIndex;
}

double CQD_Ecu::GetIntegrationTime() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_IntegrationTime;
}

// The table is read on the first call only. An entry that cannot be read becomes its own index,
// and values are limited to a byte, so 300 becomes 255. Text that is not a number stays unread in
// the stream, so the entries after it also fall back to their index.
uint8_t CQD_Ecu::SetThresholds(uint8_t threshold)
{
    if (!m_LutLoaded) {
        const std::string path = platform::nativePath(platform::joinPath(platform::executableFolder(), u"Lut.txt"));
        TraceLog(u"Loading LUT parameters (%s)...\n", platform::fromUtf8(path).c_str());
        FILE* file = std::fopen(path.c_str(), "r");
        if (file) {
            for (int i = 0; i < 256; ++i) {
                int value = 0;
                if (std::fscanf(file, "%d", &value) != 1)
                    value = i;
                m_Lut[i] = uint8_t(std::clamp(value, 0, 255));
            }
            std::fclose(file);
        } else {
            TraceLog(u"LUT file not found! Using default values (0..255)...\n");
            for (int i = 0; i < 256; ++i)
                m_Lut[i] = uint8_t(i);
        }
        // Set even when the file was not found, so later calls do not look for it again.
        m_LutLoaded = true;
    }
    m_LutThreshold = threshold;
    return threshold;
}

bool CQD_Ecu::SetAcquisitionDelay(uint16_t value)
{
    m_AcquisitionDelay = value;
    return true;
}

bool CQD_Ecu::SetSensorOn(bool on)
{
    m_SensorOn = on;
    return true;
}

// Only the value 1 switches it on. The result is the new state, not success, so switching off
// returns false.
bool CQD_Ecu::SetLaserPermanent(uint8_t value)
{
    m_LaserPermanent = value == 1;
    return m_LaserPermanent;
}

// Zero is kept as it is, and 1 to 499 are raised to 500. An acquisition copies the value when it
// starts, so a change during one applies from the next start.
bool CQD_Ecu::SetTriggerDuration(uint16_t microseconds)
{
    m_TriggerDuration = (microseconds == 0 || microseconds >= 500) ? microseconds : 500;
    return true;
}

void CQD_Ecu::SetHardwareFilter(int32_t n)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_HardwareFilter = n;
        m_Tuning.HardwareFilter = uint8_t(n);
    }
}

void CQD_Ecu::SetSoftwareFilter(double x)
{
    {
        // The value is kept twice, and both copies change under one lock because the thread copies
        // m_Tuning as a whole.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_SoftwareFilter = x;
        m_Tuning.SoftwareFilter = x;
    }
    m_Filter.SetApodisation(x);
}

// The simulation has no counters to read, so the six counts are zero and the call still succeeds.
bool CQD_Ecu::GetCoders(int64_t counts[6]) const
{
    for (int k = 0; k < 6; ++k)
        counts[k] = 0;
    return true;
}
