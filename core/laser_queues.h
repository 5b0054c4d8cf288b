// The laser-line and machine-position queues, the sensor callback that fills them, and the pairing notices.
#pragma once

#include <cstdint>
#include <vector>

#include "core/fifo_ring.h"
#include "framework/geometry/qd_matrix.h"

struct LaserLineProfile;
namespace platform {
class Mutex;
}

namespace core {

// What the queues need of the toolkit around them; all calls come on the host's thread.
class ScanHost {
public:
    virtual ~ScanHost() = default;
    virtual void sendClient(uint8_t code, const void* data, int32_t size) = 0;
    virtual bool hasClient() const = 0;
    // The plug-in's `SetBusy`, when it supports "Busy".
    virtual void setPluginBusy(bool busy) = 0;
    virtual void requestAcquisition() = 0;
    // The machine pose of a counter machine from a record's six axis values.
    virtual bool poseFromAxes(const double axes[6], CQD_Matrix& pose) = 0;
    virtual void pumpMessages() = 0;
    // A valid pose was queued: an open positioning window pairs it with a line itself (true); false
    // leaves it to the client's notification.
    virtual bool handOverPose() { return false; }
};

// Scan method flag bits.
enum : uint8_t {
    kMethodRequest = 1,
    kMethodUnsupported = 2,
    kMethodMode5 = 4,
    kMethodNoPositions = 8,
    kMethodPerImager = 16,
    kMethodPositioning = 32,
};

// One queued laser line: the record's words and colours copied, with its numbers.
struct QueuedLine {
    double temperature = 30.0;
    std::vector<uint16_t> words;
    std::vector<uint8_t> colours;
    uint32_t lineNumber = 0;
    int32_t frameId = 0;
};

class LaserQueues {
public:
    static constexpr size_t kMaxQueuedLines = 500;    // one more is still taken: 501 at most
    static constexpr size_t kBackPressurePoses = 500;
    static constexpr uint32_t kMutexWaitMs = 100;
    static constexpr uint32_t kMaxNesting = 20;

    LaserQueues(ScanHost& host, platform::Mutex& video, platform::Mutex& position);

    // The plug-in's per-line callback (record or none).
    void callbackSensor(LaserLineProfile* record);
    // Queues one line (or an empty one for none) under its toolkit line number: the toolkit windows'
    // line callbacks queue their lines so. False when it could not be queued (error 8 or 20).
    bool queueLine(const LaserLineProfile* record, uint32_t lineNumber) { return setLaserLine(record, lineNumber); }
    // The plug-in's error callback.
    void onPluginError(int32_t code);

    bool setMachinePosition(const double pose[16], const uint8_t* data);
    bool setNoMachinePositionAvailable();
    // Number queued before the pop, or -1.
    int32_t getMachinePosition(CQD_Matrix& pose, uint8_t* data);
    int32_t popLine(QueuedLine& out);
    // The oldest line without removing it; -1 (error 7 or 20) when there is none.
    int32_t peekLine(QueuedLine& out);
    size_t queuedPoses();
    // -1 with error 20 on a mutex time-out.
    int32_t queuedLines();
    void notifyXYZLaserLine();
    bool removeAllBuffers();
    // At the start of every acquisition.
    void resetCounters(double pacingFrequency);
    // At the end of an acquisition (and before the next one starts): logs how many poses without a
    // valid element 15 the host gave, when it gave any, and starts the count again.
    void reportInvalidPoses();

    // Settings the acquisition control keeps here.
    uint8_t machineType = 0;
    uint8_t method = 0;
    double pacingFrequency = 250.0;
    bool acquisitionRunning = false;
    bool positioningOneShot = false;
    // How long the back-pressure above 500 poses waits for the host to fetch before it reports error 23.
    uint32_t backPressureTimeoutMs = 5000;

    uint32_t lineCounter() const { return m_LineCounter; }
    uint32_t discardedLines() const { return m_DiscardedLines; }
    // Poses given since the acquisition began that were null or had element 15 not positive.
    uint32_t invalidPoses() const { return m_InvalidPoses; }

private:
    bool setLaserLine(const LaserLineProfile* record, uint32_t lineNumber);
    void refuseLine();
    void catchUpTest();
    void waitForRequestSlot();
    bool backPressure();
    bool counterMachine() const { return machineType >= 1 && machineType <= 9; }
    void failureToClient();
    // Runs `take` on the oldest line under the video mutex; the number of lines queued before it,
    // or -1 with error 20 (mutex time-out) or 7 (no line).
    template <typename Take> int32_t withOldestLine(Take take);

    ScanHost& m_Host;
    platform::Mutex& m_Video;
    platform::Mutex& m_Position;
    struct QueuedPose {
        CQD_Matrix pose;
        uint8_t data = 0;
    };
    FifoRing<QueuedLine> m_Lines;
    FifoRing<QueuedPose> m_Poses;
    QueuedLine m_Dropped; // a line without position, kept for its buffers
    uint32_t m_LineCounter = 0;
    uint32_t m_EmptyRecords = 0;
    uint32_t m_Nesting = 0;
    uint32_t m_LinesQueued = 0;
    uint32_t m_PositionsQueued = 0;
    uint32_t m_PositionsReceived = 0;
    uint32_t m_NotificationsSent = 0;
    uint32_t m_DiscardedLines = 0;
    uint32_t m_InvalidPoses = 0;
    bool m_CatchUp = false;
    int64_t m_LastRequestNs = INT64_MIN / 2; // time stamp of the last request: none yet, long before load
    // The line whose position request is out: a client answering inside the request answers for it,
    // before it is queued, so "no position" then drops that line and not the oldest queued one.
    struct Request {
        uint32_t line = 0;
        bool answered = false;
        bool withoutPosition = false;
    } m_Request;
};

// Whether the counts inside a record's image words stay within its word count.
bool imageWordsConsistent(const uint16_t* words, size_t count);

} // namespace core
