// Process-wide state of API_HarlenP3: the device handle, the lock, the receive thread's signals.
#pragma once

#include "devices/harlenp3/frame_assembler.h"
#include "platform/large_buffer.h"
#include "platform/udp_socket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class EchoProbe;
class Event;
class NeighbourTable;
} // namespace platform

namespace harlen {

struct Command;

// Datagrams taken from the data socket per system call.
constexpr size_t kReceiveBatch = 64;
// The receive thread's wait on the data socket between receptions: how late it may see a launch
// whose frame does not come, or the close.
constexpr int kIdleWaitMs = 20;
// How often the receive thread counts what the strangers' socket holds while it receives or waits.
constexpr int64_t kStrangerCountMs = 10;

// Where the library finds the device, read from the environment at open.
struct Settings {
    std::string deviceAddress;   // empty: the address given to Harlen_Open
    int commandPort = -1;        // -1: the argument
    int dataPort = -1;
    uint16_t discoveryPort = 3956;
    static Settings fromEnvironment();
};

// What the library needs of the system beyond sockets; tests replace it.
struct Environment {
    std::function<std::unique_ptr<platform::EchoProbe>(std::string* error)> openProbe;
    std::function<std::unique_ptr<platform::NeighbourTable>()> openNeighbours;
    std::function<void(int ms)> sleepMs;
    std::function<int64_t()> nowMs;
};
Environment& environment();
void resetEnvironment();

// Datagrams counted by the sockets' sender check.
struct TrafficCounters {
    std::atomic<uint64_t> foreignReplies{0};
    std::atomic<uint64_t> foreignData{0};
    std::atomic<uint64_t> foreignPortData{0}; // from the head's address, not from its data port
    std::atomic<uint64_t> oversizedData{0};
    // Datagrams to the data port that the system dropped, once the data socket takes the head's
    // alone, because the strangers' socket had no room left: from anyone but the head's data port.
    std::atomic<uint64_t> foreignDropped{0};
};

} // namespace harlen

struct HarlenDevice {
    std::unique_ptr<platform::UdpSocket> commandSocket;
    std::unique_ptr<platform::UdpSocket> dataSocket;
    // The data socket's datagrams, taken many per system call; those not read when a reception ends
    // are the next reception's first, as they would have been in the socket.
    platform::DatagramBatch receiveBatch{harlen::kReceiveBatch, harlen::kDatagramSize};
    platform::LargeBuffer frame{harlen::kFrameBufferSize};
    std::atomic<bool> frameComplete{false}; // written by the receive thread
    std::atomic<uint8_t> mode{0};
    std::atomic<uint8_t> subMode{0};
    uint32_t calibrationSize = 0;
    std::atomic<uint32_t> frameBytes{0};
    uint16_t frameNumber = 0;
    platform::UdpEndpoint device;          // address and command port
    uint16_t discoveryPort = 3956;
    int replyTimeoutMs = 500;
    std::atomic<int> dataWaitMs{20};
    int receiveBufferGranted = 0;
    // The port the head streams its frames from: that of the first frame that completed after the
    // open (0 until then). Under the library's reception lock, as is what follows.
    uint16_t headDataPort = 0;
    // Once that port is known, and while the frames are stream frames (modes 3 and 4), the data
    // socket is connected to it, so the system hands it the head's datagrams alone without their
    // senders, and this socket, bound to the same port, takes every other sender's to be counted:
    // those that came before a frame's first datagrams by the time the frame is reported, the rest
    // within about kIdleWaitMs. Null while the data socket takes every sender's (before the port is
    // known, in the own-format modes). A stranger's datagram that comes in the instant between the
    // connection and this socket's bind (or its close and the disconnection) is refused by the
    // system and counted nowhere.
    std::unique_ptr<platform::UdpSocket> strangerSocket;
    uint32_t strangerDrops = 0;     // the system's drop count on the strangers' socket, as last read
    int64_t strangersCountedAt = 0; // tick of the last count
    // The head's datagrams reached the strangers' socket: every sender's stay on the data socket.
    std::atomic<bool> headConnectionRefused{false};
    harlen::TrafficCounters traffic;
};

namespace harlen {

// The receive thread's four automatic-reset events ("HarlenEventAcq" and the others).
struct ReceiveEvents {
    ReceiveEvents();
    std::unique_ptr<platform::Event> acq;         // arms one frame reception
    std::unique_ptr<platform::Event> acqComplete; // a reception has ended
    std::unique_ptr<platform::Event> stopAcq;     // ends the thread
    std::unique_ptr<platform::Event> acqStopped;  // the thread has ended
    void reset();
};

class Reception;

// Who takes up an own-format reception that a launch armed.
enum class Handover : uint8_t {
    None,     // no such reception: the thread takes up what the arming event brings
    Awaiting, // armed: its waiter takes it up, or the thread once it has waited kIdleWaitMs
    Taken,    // taken up by one of them
};

struct Library {
    Library();
    ~Library();
    std::recursive_mutex lock;
    std::atomic<HarlenDevice*> current{nullptr};
    std::unique_ptr<HarlenDevice> device;
    std::thread receiveThread;
    std::atomic<bool> threadRunning{false};
    std::atomic<bool> receiving{false}; // a reception is armed or running
    // Held by whoever takes datagrams from the data socket: the thread between receptions and while
    // it receives, or the waiter that receives its own frame. Two never take one socket's at once.
    std::mutex receptionLock;
    std::atomic<Handover> handover{Handover::None};
    std::atomic<int64_t> armedAt{0}; // tick of the own-format launch awaiting its waiter
    // A waiter's reception that its wait's limit cut short, handed to the thread to go on with.
    // Under the reception lock.
    std::unique_ptr<Reception> unfinished;
    std::atomic<uint64_t> receivedByWaiter{0}; // receptions taken up by the caller that waited
    ReceiveEvents events;
    uint32_t inactivityLimitMs = 500;
    FrameBook book;
    std::atomic<int> receptionResult{0};
    std::atomic<uint32_t> reportedSize{0};
    uint16_t lastRi = 0xFFFF;
};
Library& library();

// Checks that `h` is the open handle; call with the lock held.
bool isOpen(const HarlenDevice* h);

// One command, one reply: 0, -1 (send, no reply, wrong size) or -3 (wrong code or echo).
// `reply` (optional) receives the whole reply datagram.
int exchange(HarlenDevice& d, const Command& c, std::vector<uint8_t>* reply = nullptr);
int readRegister(HarlenDevice& d, uint32_t reg, uint32_t& value);
int writeRegister(HarlenDevice& d, uint32_t reg, uint32_t value);
int readSensor(HarlenDevice& d, uint32_t n, uint8_t& value);
int writeSensor(HarlenDevice& d, uint32_t n, uint8_t value);
// Read, change the bits of `mask` to `bits`, write back (write skipped on a failed read).
int modifyRegister(HarlenDevice& d, uint32_t reg, uint32_t mask, uint32_t bits);

} // namespace harlen
