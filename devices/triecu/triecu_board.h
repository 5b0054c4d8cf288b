// Process-wide state of API_TriECU: the board context, its locks and its receive thread.
#pragma once

#include "devices/triecu/include/api_triecu.h"
#include "platform/udp_socket.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace triecu {

// Where the library finds the board, read from the environment at open.
struct Settings {
    std::string boardAddress; // empty: the address given to QuendaTrivEcu_Open
    int commandPort = -1;     // -1: the argument
    int dataPort = -1;
    static Settings fromEnvironment();
};

// Pauses of the board's sequences; tests replace them.
struct Environment {
    std::function<void(int ms)> sleepMs;
};
Environment& environment();
void resetEnvironment();

constexpr int kDataReceiveBuffer = 256 * 1024;

} // namespace triecu

struct TrivEcuContext {
    std::unique_ptr<platform::UdpSocket> commandSocket;
    std::unique_ptr<platform::UdpSocket> dataSocket;
    uint8_t packetBuffer[64] = {};
    std::atomic<bool> receiving{false};
    std::deque<TrivEcuCoderRecord> records; // oldest first, under the list lock
    std::atomic<uint8_t> mode{0};
    platform::UdpEndpoint commandAddress;
    int replyTimeoutMs = 250;
    std::atomic<uint64_t> foreignDatagrams{0};
    std::atomic<uint64_t> ignoredPackets{0};
};

namespace triecu {

struct Library {
    std::recursive_mutex commandLock;
    std::mutex receiveLock;
    std::mutex listLock;
    std::atomic<bool> open{false};
    std::atomic<TrivEcuContext*> current{nullptr};
    std::unique_ptr<TrivEcuContext> context;
    std::thread thread;
};
Library& library();

bool isCurrent(const TrivEcuContext* c);

// Register exchanges: 0, -1 (send, receive, length) or -3 (wrong reply).
int readRegister(TrivEcuContext& c, uint32_t reg, uint32_t& value);
int writeRegister(TrivEcuContext& c, uint32_t reg, uint32_t value);
int modifyRegister(TrivEcuContext& c, uint32_t reg, uint32_t mask, uint32_t bits);
int restart(TrivEcuContext& c);

void runReceiveThread(TrivEcuContext* c);

} // namespace triecu
