// Queues of laser lines and machine poses: filled by the sensor callback and the client, paired for output.
#include "core/laser_queues.h"

#include "core/line_decoding.h"
#include "core/start_time.h"
#include "core/toolkit_error.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/named_mutex.h"
#include "scanner/framework/include/laser_line_profile.h"

#include <cstring>

using platform::log;

namespace core {
namespace {

// QD_LINE_POINTS_MAX promises hosts a buffer size: the most image points any producer's line can
// carry: format 1 spends one word on a point at best between its code and its closing 0, the others
// two words a point after their header (the code and one count, two for format 2).
constexpr uint32_t mostPoints(line_format::Format f)
{
    // A capacity of 1000 words would give 998 points here.
    if (f.code == 1)
        return f.wordCapacity - 2;
    // The same 1000 words give 498 points for format 2 (997 / 2, rounded down) and 499 for the
    // others.
    return (f.wordCapacity - (f.code == 2 ? 3 : 2)) / 2;
}
// Raising a format's capacity past the promised size stops the build here, before a host's buffer
// could be too small.
static_assert(mostPoints(line_format::kFirstPellix) <= QD_LINE_POINTS_MAX);
static_assert(mostPoints(line_format::kBrisel) <= QD_LINE_POINTS_MAX);
static_assert(mostPoints(line_format::kCorvel) <= QD_LINE_POINTS_MAX);
static_assert(mostPoints(line_format::kSimulator) <= QD_LINE_POINTS_MAX);
static_assert(mostPoints(line_format::kPellixII) <= QD_LINE_POINTS_MAX);
static_assert(mostPoints(line_format::kHarlenP3) <= QD_LINE_POINTS_MAX);

// Owns a named mutex for one list operation, waited on for at most 100 ms.
class Held {
public:
    Held(platform::Mutex& mutex, uint32_t timeoutMs) : m_Mutex(mutex)
    {
        const platform::WaitStatus status = mutex.wait(timeoutMs);
        // An abandoned mutex, whose owner ended without releasing it, also belongs to the waiter
        // now and has to be released like any other.
        m_Owned = status == platform::WaitStatus::Signaled || status == platform::WaitStatus::Abandoned;
    }
    ~Held()
    {
        if (m_Owned)
            m_Mutex.release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // A timeout does not throw, so the caller has to test this before it touches the list.
    explicit operator bool() const { return m_Owned; }

private:
    platform::Mutex& m_Mutex;
    bool m_Owned = false;
};

// The toolkit's time stamps: nanoseconds since the library was loaded.
int64_t nowNs() { return int64_t(core::counterNowNanoseconds() - core::startTime()); }

} // namespace

bool imageWordsConsistent(const uint16_t* words, size_t count)
{
    return imageWordCountsFit(words, count);
}

LaserQueues::LaserQueues(ScanHost& host, platform::Mutex& video, platform::Mutex& position)
    : m_Host(host), m_Video(video), m_Position(position)
{
}

// Sends whatever error was set last, so setLastError has to come first.
void LaserQueues::failureToClient()
{
    const uint32_t code = peekLastError();
    m_Host.sendClient(QD_CB_ASYNCHRONOUS_ERROR, &code, 4);
}

// Takes one line through the checks, the position request, the queues and the notification. The
// client may let further lines in while it handles a callback, so calls can nest, and each way out
// must lower m_Nesting again. A null record is an empty line: the first two in a row are still
// queued, without image words.
void LaserQueues::callbackSensor(LaserLineProfile* record)
{
    // Refused lines are counted too, so the numbers in the queue can have gaps.
    const uint32_t line = ++m_LineCounter;
    if (record) {
        record->lineCounter = line;
        m_EmptyRecords = 0;
    } else {
        ++m_EmptyRecords;
    }
    if (m_Nesting != 0)
        log("CallbackSensor (already %u waiting)\n", m_Nesting);
    ++m_Nesting;
    bool failed = false;
    // The count already includes this call: with a limit of 4, the fourth call in progress is
    // refused.
    if (m_Nesting >= kMaxNesting) {
        log("Error: CallbackSensor BUSY! (sensor overflow)\n");
        setLastError(QD_ERR_SENSOR_OVERFLOW);
        failed = true;
    } else if (m_EmptyRecords >= 3) {
        // A real record sets the count back to 0, so only the third empty record in a row, and
        // those directly after it, end here.
        log("Error: CallbackSensor ERROR! (scanner is down)\n");
        setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
        failed = true;
    } else if (record && record->wordCount > 0 && !imageWordsConsistent(record->words, record->wordCount)) {
        // Refused before its position is asked for, so no pose is ever queued for it.
        log("Error: CallbackSensor: inconsistent laser-line record %u\n", line);
        setLastError(QD_ERR_BAD_PARAMETER);
        failed = true;
    }
    if (failed) {
        // Lowered before the client is told, so that a line arriving during its callback does not
        // count this finished call.
        --m_Nesting;
        failureToClient();
        return;
    }
    // A counter machine is not asked for a position, since its axis values come with the record
    // and give the pose further down.
    if (!counterMachine()) {
        if (method & kMethodNoPositions) {
            if ((method & kMethodRequest) && pacingFrequency > 0) {
                // Without positions no pose arrives to trigger the next acquisition, so the line
                // itself does it.
                waitForRequestSlot();
                m_Host.requestAcquisition();
            }
        } else if (m_Host.hasClient()) {
            const int32_t data[2] = {record ? record->triggerId : 0, static_cast<int32_t>(line)};
            const Request outer = m_Request; // a nested line's request comes and goes inside this one
            m_Request = {line, false, false};
            // The host may answer during this call. The line is not queued yet, so a pose can
            // enter its queue before the line does, and a refusal is only noted in m_Request.
            m_Host.sendClient(QD_CB_POSITION_REQUEST, data, 8);
            const bool withoutPosition = m_Request.withoutPosition;
            m_Request = outer;
            // The host has no position for this line; it was never queued, so there is nothing to
            // take back.
            if (withoutPosition) {
                --m_Nesting;
                return;
            }
        }
    }
    m_Host.setPluginBusy(true);
    const bool queued = setLaserLine(record, line);
    // A refused line must not leave its pose behind: every later line would get the wrong one.
    if (queued && counterMachine() && record) {
        CQD_Matrix pose;
        if (m_Host.poseFromAxes(record->axisValues, pose)) {
            const uint8_t data = record->positionFlag;
            setMachinePosition(pose.m, &data);
        }
    }
    // A pose that came during the request found no line to go with it, so the pair is announced
    // from here.
    notifyXYZLaserLine();
    m_Host.setPluginBusy(false);
    --m_Nesting;
}

bool LaserQueues::setLaserLine(const LaserLineProfile* record, uint32_t lineNumber)
{
    {
        Held held(m_Video, kMutexWaitMs);
        if (!held) {
            log("SetLaserLine::Timeout dépassé à attendre la libération du MUTEX LC\n");
            setLastError(QD_ERR_SCANNER_MUTEX_TIMEOUT);
        } else if (m_Lines.size() <= kMaxQueuedLines) {
            // Copied into a slot that keeps an earlier line's buffers: no allocation once the road runs.
            QueuedLine& entry = m_Lines.nextSlot();
            entry.lineNumber = lineNumber;
            entry.temperature = record ? record->temperature : 30.0;
            entry.frameId = record ? record->triggerId : 0;
            // The slot still holds an earlier line, which would otherwise show through when this
            // record has no words or colours.
            entry.words.clear();
            entry.colours.clear();
            if (record && record->words && record->wordCount > 0)
                entry.words.assign(record->words, record->words + record->wordCount);
            // Two header words, then two words a point: 202 words make 100 points and 300 colour
            // values. The cast comes before the subtraction, so a count of 0 gives a negative
            // number that the test below rejects instead of a huge one.
            const int64_t points = record ? (static_cast<int64_t>(record->wordCount) - 2) / 2 : 0;
            if (record && record->colours && points > 0)
                entry.colours.assign(record->colours, record->colours + 3 * points);
            m_Lines.push();
            ++m_LinesQueued;
            return true;
        } else {
            log("SetLaserLine::Nombre de lignes laser en avance > %d\n", static_cast<int>(kMaxQueuedLines));
            setLastError(QD_ERR_SCANLINE_BUFFER_FULL);
        }
    }
    // Only the failures get here, with the mutex released again, so the client can call into the
    // queues while it handles the error.
    failureToClient();
    m_Host.setPluginBusy(false);
    return false;
}

// Runs `take` under the mutex and returns the number of lines before it ran: 1 means that the
// oldest line was also the last. Both a timeout and an empty queue give -1 and set an error.
template <typename Take> int32_t LaserQueues::withOldestLine(Take take)
{
    Held held(m_Video, kMutexWaitMs);
    if (!held) {
        setLastError(QD_ERR_SCANNER_MUTEX_TIMEOUT);
        log("GetLaserLine::Timeout dépassé à attendre la libération du MUTEX LC\n");
        return -1;
    }
    if (m_Lines.empty()) {
        setLastError(QD_ERR_SCANLINE_BUFFER_EMPTY);
        return -1;
    }
    const auto n = static_cast<int32_t>(m_Lines.size());
    take();
    return n;
}

int32_t LaserQueues::popLine(QueuedLine& out)
{
    return withOldestLine([&] {
        m_Lines.popInto(out);
        // An emptied ring starts again at its first slot: a road that keeps up then copies every line into
        // the same two buffers (the slot's and the caller's), which are still in cache.
        if (m_Lines.empty())
            m_Lines.clear();
    });
}

int32_t LaserQueues::peekLine(QueuedLine& out)
{
    return withOldestLine([&] { out = m_Lines.front(); });
}

// False only when the mutex could not be had. An ignored pose and a full pose queue still return
// true; the full queue reaches the client as an asynchronous error.
bool LaserQueues::setMachinePosition(const double pose[16], const uint8_t* data)
{
    // Any positive element 15 passes: 0.5 is accepted and stored as 1.0.
    const bool valid = pose && pose[15] > 0;
    {
        Held held(m_Position, kMutexWaitMs);
        if (!held) {
            log("SetMachinePosition::Timeout dépassé à attendre la libération du MUTEX\n");
            setLastError(QD_ERR_MACHINE_MUTEX_TIMEOUT);
            return false;
        }
        if (valid) {
            // Closes the open request, so a "no position" reply after this drops the oldest queued
            // line and not the one being asked about.
            m_Request.answered = true;
            ++m_PositionsQueued;
            // Unlike m_PositionsQueued, this also counts "no position" replies; catchUpTest
            // compares it with the lines, while the other one governs the notifications.
            ++m_PositionsReceived;
            // The caller's array is left as it is; the queued copy carries element 15 = 1.
            QueuedPose& entry = m_Poses.nextSlot();
            std::memcpy(entry.pose.m, pose, sizeof entry.pose.m);
            entry.pose.m[15] = 1.0;
            entry.data = data ? *data : 0;
            m_Poses.push();
        }
    }
    if (valid) {
        // Done after the lock is released, because notifyXYZLaserLine takes the same mutex and
        // calls the client. A pose that the host takes over itself is not announced.
        if (!m_Host.handOverPose())
            notifyXYZLaserLine();
        catchUpTest();
    } else {
        m_CatchUp = false;
        // Dropped as the interface says, but never silently: a host that forgets element 15 sees why
        // its lines wait for poses (once here, with the count at the end of the acquisition).
        if (m_InvalidPoses++ == 0)
            log("QD_SetMachinePosition: a pose that is null or whose element 15 is not 1.0 carries no position: "
                "ignored\n");
    }
    // From here on only for the request method, where each reply, an ignored pose included, leads
    // to the next acquisition.
    if (!(method & kMethodRequest))
        return true;
    if (!backPressure())
        return true;
    // A type 74 machine that is catching up gets no new line, as catchUpTest has already asked for
    // another position instead.
    if (!acquisitionRunning || (machineType == 74 && m_CatchUp))
        return true;
    if (pacingFrequency != 0 && positioningOneShot)
        waitForRequestSlot();
    m_Host.requestAcquisition();
    return true;
}

// A reply given during the request marks the line so that callbackSensor drops it; a later reply
// removes the oldest queued line.
bool LaserQueues::setNoMachinePositionAvailable()
{
    {
        Held held(m_Position, kMutexWaitMs);
        if (!held) {
            log("SetNoMachinePositionAvailable::Timeout dépassé à attendre la libération du MUTEX\n");
            setLastError(QD_ERR_MACHINE_MUTEX_TIMEOUT);
            return false;
        }
        // popLine below takes the video mutex while the position mutex is held. This is the one
        // place here that holds both, and code taking them in the other order could deadlock with
        // it.
        ++m_PositionsReceived;
        const uint32_t previousError = peekLastError();
        // Line numbers start at 1, so 0 means that no request is open.
        if (m_Request.line != 0 && !m_Request.answered) {
            m_Request.answered = m_Request.withoutPosition = true;
            ++m_DiscardedLines;
            log("Ligne %u sans position machine : ignoree\n", m_Request.line);
        } else if (popLine(m_Dropped) > 0) {
            ++m_DiscardedLines;
            log("Ligne %u sans position machine : ignoree\n", m_Dropped.lineNumber);
        } else {
            setLastError(previousError); // an empty queue is no error here
        }
    }
    catchUpTest();
    if (!(method & kMethodRequest))
        return true;
    if (!backPressure())
        return true;
    if (machineType == 74 && m_CatchUp)
        return true;
    if (pacingFrequency > 0 && positioningOneShot)
        waitForRequestSlot();
    m_Host.requestAcquisition();
    return true;
}

void LaserQueues::catchUpTest()
{
    // With 100 lines, 89 replies start the catch-up (99 < 100) and 90 do not. A valid pose or a
    // "no position" reply comes back through this test with the count one higher, so the requests
    // go on until the gap is 10 or less.
    if (machineType == 74 && m_PositionsReceived + 10 < m_LineCounter) {
        m_CatchUp = true;
        const int32_t data[2] = {0, static_cast<int32_t>(m_LineCounter)};
        m_Host.sendClient(QD_CB_POSITION_REQUEST, data, 8);
    } else {
        m_CatchUp = false;
    }
}

// Holds the caller until at most kBackPressurePoses poses are queued. On a timeout the error is
// set and sent here, so callers only have to leave out the next acquisition.
bool LaserQueues::backPressure()
{
    const uint64_t start = platform::tickCount64();
    while (queuedPoses() > kBackPressurePoses) {
        if (platform::tickCount64() - start >= backPressureTimeoutMs) {
            // The host stopped fetching: say so instead of waiting for ever.
            log("SetMachinePosition::plus de %d positions en attente depuis %u ms\n",
                static_cast<int>(kBackPressurePoses), backPressureTimeoutMs);
            setLastError(QD_ERR_POSITION_BUFFER_FULL);
            failureToClient();
            return false;
        }
        // A host that fetches its poses on this thread can do so only while messages are pumped;
        // without this the queue would stay full until the timeout.
        m_Host.pumpMessages();
        platform::sleepMs(0);
    }
    return true;
}

void LaserQueues::waitForRequestSlot()
{
    // The callers rule out a frequency of 0, which would divide by zero. At 50 Hz the period is
    // 20,000,000 ns, so a request 5 ms after the last one waits about 15 ms.
    const auto period = static_cast<int64_t>(1e9 / pacingFrequency);
    while (nowNs() - m_LastRequestNs < period) {
        m_Host.pumpMessages();
        platform::sleepMs(1);
    }
    // Taken after the wait, so a late request moves the following ones back instead of causing a
    // burst.
    m_LastRequestNs = nowNs();
}

// 0 is an empty queue; -1 means that the queue could not be looked at.
int32_t LaserQueues::queuedLines()
{
    Held held(m_Video, kMutexWaitMs);
    if (!held) {
        setLastError(QD_ERR_SCANNER_MUTEX_TIMEOUT);
        log("GetLaserLine::Timeout dépassé à attendre la libération du MUTEX LC\n");
        return -1;
    }
    return static_cast<int32_t>(m_Lines.size());
}

size_t LaserQueues::queuedPoses()
{
    Held held(m_Position, kMutexWaitMs);
    return m_Poses.size();
}

// Returns the number of poses before this one was taken. An empty queue gives -1 without setting
// an error, while a timeout sets one and tells the client.
int32_t LaserQueues::getMachinePosition(CQD_Matrix& pose, uint8_t* data)
{
    Held held(m_Position, kMutexWaitMs);
    if (!held) {
        log("GetMachinePosition::Timeout dépassé à attendre la libération du MUTEX POS\n");
        setLastError(QD_ERR_MACHINE_MUTEX_TIMEOUT);
        failureToClient();
        return -1;
    }
    if (m_Poses.empty())
        return -1;
    const auto n = static_cast<int32_t>(m_Poses.size());
    // A reference into the queue, so everything has to be copied out before the pop.
    const QueuedPose& oldest = m_Poses.front();
    pose = oldest.pose;
    pose.m[15] = 1.0;
    if (data)
        *data = oldest.data;
    m_Poses.pop();
    return n;
}

// Announces at most one line per call. The two mutexes are held one after the other and released
// before the client is called, so that it can fetch the line from within its callback.
void LaserQueues::notifyXYZLaserLine()
{
    size_t poses = 0, lines = 0;
    {
        Held held(m_Position, kMutexWaitMs);
        if (!held) {
            log("NotifyXYZLaserLine::Timeout dépassé à attendre la libération du MUTEX POS\n");
            setLastError(QD_ERR_MACHINE_MUTEX_TIMEOUT);
            failureToClient();
            return;
        }
        poses = m_Poses.size();
    }
    const bool noPositions = method & kMethodNoPositions;
    if (poses == 0 && !noPositions)
        return;
    {
        Held held(m_Video, kMutexWaitMs);
        if (!held) {
            log("NotifyXYZLaserLine::Timeout dépassé à attendre la libération du MUTEX LC\n");
            setLastError(QD_ERR_SCANNER_MUTEX_TIMEOUT);
            failureToClient();
            return;
        }
        lines = m_Lines.size();
    }
    if (lines == 0 || !m_Host.hasClient())
        return;
    // The counts are running totals: with 3 lines, 2 poses and 2 notifications nothing is sent
    // until the third pose arrives. Without positions there is no such limit.
    if (!noPositions && (m_NotificationsSent >= m_PositionsQueued || m_NotificationsSent >= m_LinesQueued))
        return;
    // Raised before the call, so that a nested notification does not announce the same pair again.
    ++m_NotificationsSent;
    m_Host.sendClient(QD_CB_LINE_READY, nullptr, 0);
}

bool LaserQueues::removeAllBuffers()
{
    {
        Held held(m_Video, kMutexWaitMs);
        if (!held) {
            log("RemoveAllBuffers::Timeout dépassé à attendre la libération du MUTEX Video\n");
            setLastError(QD_ERR_SCANNER_MUTEX_TIMEOUT);
            return false;
        }
        m_Lines.clear();
    }
    m_LinesQueued = 0;
    // Has to restart with the two queue counts: if it stayed at 50 while they went to 0, the next
    // 50 pairs would go unannounced.
    m_NotificationsSent = 0;
    {
        Held held(m_Position, kMutexWaitMs);
        if (!held) {
            log("RemoveAllBuffers::Timeout dépassé à attendre la libération du MUTEX Machine\n");
            setLastError(QD_ERR_MACHINE_MUTEX_TIMEOUT);
            // The lines are already gone at this point, while the poses stay queued.
            return false;
        }
        m_Poses.clear();
    }
    m_PositionsQueued = 0;
    return true;
}

void LaserQueues::reportInvalidPoses()
{
    if (m_InvalidPoses > 0)
        log("QD_SetMachinePosition: %u pose(s) without a valid element 15 ignored in this acquisition\n",
            m_InvalidPoses);
    // Back to 0, the next ignored pose is explained in the log again.
    m_InvalidPoses = 0;
}

// Reports the previous acquisition's ignored poses before anything restarts. The queues and their
// notification counts are not touched; removeAllBuffers handles those.
void LaserQueues::resetCounters(double pacing)
{
    reportInvalidPoses();
    m_LineCounter = 0;
    m_EmptyRecords = 0;
    m_PositionsReceived = 0;
    pacingFrequency = pacing;
    // The first paced request is therefore measured from here and waits a full period.
    m_LastRequestNs = nowNs();
}

void LaserQueues::onPluginError(int32_t code)
{
    setLastError(code == QD_PLUGIN_ERROR_SENSOR_OVERFLOW ? QD_ERR_SENSOR_OVERFLOW : QD_ERR_SENSOR_NOT_CONNECTED);
    log("fn_error : Erreur n° %d \n", code);
    // The client receives the plug-in's own code, while the last error holds the toolkit code
    // chosen above; failureToClient would send the latter.
    m_Host.sendClient(QD_CB_ASYNCHRONOUS_ERROR, &code, 4);
}

} // namespace core
