// A simulated first-generation control unit: it parses the PC's command frames and answers as the unit does.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
class TcpListener;
class TcpStream;
} // namespace platform

namespace testing_sim {

// One command as the unit received it: its whole frame.
using Frame = std::vector<uint8_t>;

// The length of the command that starts `frame`, or 0 when more bytes are needed to tell;
// -1 for a frame the unit does not know. Written from the command tables alone.
long PxsCommandLength(const uint8_t* bytes, size_t available);

// Builders of the unit's messages.
std::vector<uint8_t> PxsMessage(uint8_t code, std::initializer_list<uint8_t> body = {});
void AppendU16(std::vector<uint8_t>& out, uint16_t v);
void AppendU32(std::vector<uint8_t>& out, uint32_t v);
void AppendDouble(std::vector<uint8_t>& out, double v);
// A CONTINUOUS_ACQUISITION message: six counter values, a trigger byte, the column words.
std::vector<uint8_t> PxsProfileMessage(const double counters[6], uint8_t trigger, const std::vector<uint16_t>& words);
// A CONTINUOUS_TOUCH_PROBE message (one probe event): the status byte, and for status 0 the six
// axis positions.
std::vector<uint8_t> PxsTouchProbeMessage(uint8_t status, const double positions[6]);
// The column words of a line of 480 columns whose column c (1-based) has the value f(c), or
// 0xFFE0 (empty) where f answers 0; then the sum and end control words.
std::vector<uint16_t> PxsLineWords(const std::function<uint16_t(int column)>& value, uint32_t sum, uint16_t endCount);

class PxsUnitSim {
public:
    // Listens on 127.0.0.1 at a port of the system's choosing.
    PxsUnitSim();
    ~PxsUnitSim();
    PxsUnitSim(const PxsUnitSim&) = delete;
    PxsUnitSim& operator=(const PxsUnitSim&) = delete;

    uint16_t port() const { return port_; }

    // The unit's state, readable and settable by tests (under the sim's lock).
    struct State {
        uint16_t release = 18;
        uint16_t sensorState = 1;
        uint8_t firmware = 7;
        uint16_t date[3] = {19, 12, 2026};
        uint8_t input = 0x5A;
        uint8_t laserPower = 3;
        uint8_t halfIntegration = 10;
        uint8_t zoran[26] = {};
        uint8_t lut[256] = {};
        std::string driverName = "DRIVER";
        bool driverInstalled = true;   // what identification answers
        bool driverDetected = true;    // what detection answers
        bool driverFlag = false;
        double axisPositions[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        double counters[6] = {10, 20, 30, 40, 50, 60};
        bool presetDone = true;
        std::map<std::string, std::vector<uint8_t>> files;
        std::string commandOutput = "DOS OUTPUT";
        // Lines sent for each C_REQUEST_ACQUISITION while an acquisition runs.
        std::vector<uint16_t> lineWords;
        bool acquisitionRunning = false;
        uint32_t linesSent = 0;
        // The list of the last C_SET_DPX (column, row), and how many such commands came.
        std::vector<std::pair<uint16_t, uint16_t>> deadPixels;
        int deadPixelCommands = 0;
        // The camera image C_GET_BITMAP sends, 640 x 480 bytes from the top row; empty: each row
        // filled with its row number.
        std::vector<uint8_t> image;
        int bitmapsSent = 0;
        // The automatic video settings command's on/off byte (-1: never came).
        int automaticVideoSettings = -1;
        // Touch-probe mode: on between START_TOUCH_PROBE (its mode byte kept) and STOP_TOUCH_PROBE.
        bool touchProbeRunning = false;
        int touchProbeMode = -1;
    };
    State state();
    void update(const std::function<void(State&)>& change);

    // Faults on demand.
    void refuseNext();                 // the next command gets 0xFF alone
    void ignoreNext();                 // the next command gets no answer at all
    void splitIntoBytes(bool on);      // each answer byte in a segment of its own
    void stallAfter(size_t bytes);     // the next answer is cut after `bytes` bytes, the rest never sent
    void sendRaw(const std::vector<uint8_t>& bytes); // unsolicited bytes, now
    void closeConnection();            // the unit hangs up

    // What the unit received, in order; waits up to `timeoutMs` for at least `count` frames.
    std::vector<Frame> frames(size_t count = 0, int timeoutMs = 5000);
    void clearFrames();
    // Accepted connections so far.
    int connections() const { return connections_.load(); }

private:
    void serve();
    void handle(const Frame& frame);
    void answer(const std::vector<uint8_t>& bytes);
    void answerLine();

    std::unique_ptr<platform::TcpListener> listener_;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};

    mutable std::mutex lock_;
    std::condition_variable framesChanged_;
    State state_;
    std::vector<Frame> frames_;
    std::deque<std::vector<uint8_t>> outgoing_;
    bool refuseNext_ = false;
    bool ignoreNext_ = false;
    bool split_ = false;
    long stallAfter_ = -1;
    bool stalled_ = false;
    bool closeRequested_ = false;
    // Pending file upload: bytes still expected after an accepted C_DOS_TRANSFIC.
    std::string uploadName_;
    uint32_t uploadRemaining_ = 0;
};

} // namespace testing_sim
