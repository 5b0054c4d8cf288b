// Process-wide state of API_Corvel: the open handles, the lock, the command exchange and the receive thread.
#pragma once

#include "devices/corvel/corvel_wire.h"
#include "devices/corvel/frame_assembly.h"
#include "platform/udp_socket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
class Event;
}

namespace corvel {

// Where the library finds the head, read from the environment at open (see api_corvel.h).
struct Settings {
    std::string deviceAddress; // empty: the host text given to the call
    int devicePort = -1;       // -1: the argument
    int stripPort = -1;
    int framePort = -1;
    int localPort = -1; // -1: 1234
    static Settings fromEnvironment();
};

// What the library needs of the system beyond sockets; tests replace it.
struct Environment {
    std::function<void(int ms)> sleepMs;
};
Environment& environment();
void resetEnvironment();

// Receive-thread states.
enum class ThreadState : int { Stop = 0, Run = 1, Pause = 2 };

// A receive time-out, measured from the launch or from the frame's last datagram.
constexpr int kReceiveTimeoutMs = 500;

} // namespace corvel

struct CorvelDevice {
    CorvelDevice();
    ~CorvelDevice();

    platform::UdpEndpoint device; // address and device (command) port
    std::unique_ptr<platform::UdpSocket> commandSocket;
    std::unique_ptr<platform::UdpSocket> stripSocket;
    std::unique_ptr<platform::UdpSocket> frameSocket;
    int commandTimeoutMs = 500;
    std::atomic<bool> dataSocketsReady{false};

    // Receive thread and what it shares with the exports.
    std::atomic<corvel::ThreadState> state{corvel::ThreadState::Stop};
    std::thread thread;
    std::mutex frameLock; // guards the assembly, the times and the ports below
    corvel::FrameAssembly assembly;
    // The ports the head streams strips and frames from (indexed by the socket: 0 strips, 1
    // frames), learned from the first whole frame of each after the open; 0 until then. Until a
    // port is known, the first datagram of the head's address after a launch names the port of
    // that frame (`framePort`).
    uint16_t headDataPort[2] = {0, 0};
    uint16_t framePort = 0;
    int64_t launchedAt = 0;
    int64_t lastDatagramAt = 0;
    std::unique_ptr<platform::Event> frameEvent; // manual reset
    std::atomic<uint32_t> acquisitionMode{0};
    std::atomic<uint16_t> rawStart{0};

    std::atomic<uint64_t> foreignReplies{0};
    std::atomic<uint64_t> foreignData{0};
    std::atomic<uint64_t> foreignPortData{0}; // from the head's address, not from its data port
};

namespace corvel {

struct Library {
    std::recursive_mutex lock;
    // Open handles; a wait keeps its handle alive while it runs without the lock.
    std::map<CorvelDevice*, std::shared_ptr<CorvelDevice>> open;
    std::atomic<uint32_t> height{kMaxRows};
};
Library& library();

// Checks that `h` is an open handle; call with the lock held.
bool isOpen(const CorvelDevice* h);

// Results of one exchange.
constexpr int kOk = 0;
constexpr int kWrongEcho = -1;
constexpr int kNoReply = -2;

// One frame and its 6-byte reply, under the lock: 0, -1 (wrong echo) or -2 (no reply).
int exchange(CorvelDevice& d, const Frame& request, Frame* reply = nullptr);
inline int command(CorvelDevice& d, uint8_t code, uint16_t value = 0, Frame* reply = nullptr)
{
    return exchange(d, commandFrame(code, value), reply);
}
// Image-sensor register access through 0x34/0x36/0x37.
int readRegister(CorvelDevice& d, uint8_t reg, uint16_t& value);
int writeRegister(CorvelDevice& d, uint8_t reg, uint16_t value);
// Read, change the bits of `mask` to `bits`, write back (write skipped on a failed read).
int modifyRegister(CorvelDevice& d, uint8_t reg, uint16_t mask, uint16_t bits);

// Applies the socket settings and binds of an open; false with the failing step's text.
bool configureSockets(CorvelDevice& d, uint16_t stripPort, uint16_t framePort, uint16_t localPort, const char** failure);

// Whether a frame's counts are those of a whole frame of `mode` at `height` rows.
bool wholeFrame(uint32_t mode, uint32_t datagrams, uint32_t bytes, uint32_t height);

void startReceiveThread(CorvelDevice& d);
void stopReceiveThread(CorvelDevice& d);

} // namespace corvel
