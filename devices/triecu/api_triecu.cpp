// API_TriECU exports: open and close, registers, coders, modes, buffered encoder records and power.
#include "devices/triecu/triecu_board.h"
#include "platform/log.h"
#include "devices/triecu/triecu_wire.h"
#include "platform/clock.h"
#include "platform/export_barrier.h"

#include <chrono>
#include <cstdio>
#include <utility>

using namespace triecu;

namespace {

// Implements the exported C calls on the one board held in library(). Open creates the sockets,
// prepares the board through its registers, selects mode 0 and then starts the receive thread;
// Close selects mode 0 again, joins the thread and frees the context. Most other calls become
// register reads and writes inside locked(), while records wait in the context's list until
// GetBufferedData takes them. commandLock covers register traffic and the open state, listLock the
// records and receiveLock the drain in ResetBuffer. Where two are nested, commandLock is the outer
// one.
constexpr uint32_t kRestartNeeded = 1u << 0;
// Raised to switch the power off and cleared to switch it on; bit 4 is the state that
// GetPowerState reports.
constexpr uint32_t kPowerLine = 1u << 2;
constexpr uint32_t kFlush = 1u << 3;
constexpr uint32_t kPowerOn = 1u << 4;

// Runs `f` on the open board under the command lock; -4 for any other context, -1 when it throws.
template <class F>
int32_t locked(TrivEcuContext* c, F&& f)
{
    return platform::handleExport(c, library().commandLock, isCurrent, TRIECU_BAD_ARGUMENT, TRIECU_FAILED,
                                  std::forward<F>(f));
}

std::unique_ptr<TrivEcuContext> createContext(platform::UdpEndpoint board, uint16_t dataPort, uint32_t sendTimeoutMs, uint32_t receiveTimeoutMs)
{
    auto c = std::make_unique<TrivEcuContext>();
    c->commandSocket = platform::UdpSocket::open();
    c->dataSocket = platform::UdpSocket::open();
    if (!c->commandSocket || !c->dataSocket)
        return nullptr;
    c->commandAddress = board;
    // The cap of 600000 ms also keeps the conversion to int in range: 0xFFFFFFFF would otherwise
    // turn into -1.
    c->replyTimeoutMs = static_cast<int>(std::min<uint32_t>(receiveTimeoutMs, 600000));
    c->commandSocket->setSendTimeout(static_cast<int>(std::min<uint32_t>(sendTimeoutMs, 600000)));
    c->commandSocket->setReceiveTimeout(c->replyTimeoutMs);
    // No address reuse on the command socket: it takes a port of the system's choosing, and a port shared
    // by reuse lets any later socket binding it with reuse receive the board's replies in its place.
    if (dataPort != 0) {
        // With data port 0 this block is skipped and the data socket stays unbound; prepareBoard
        // then leaves register 11 alone.
        c->dataSocket->setReceiveTimeout(500);
        c->dataSocket->setReuseAddress(true);
        // Room for many packets: a record lost here desynchronises the lines from their positions.
        const int granted = c->dataSocket->setReceiveBuffer(kDataReceiveBuffer);
        if (granted < kDataReceiveBuffer)
            platform::log("API_TriECU: the system grants a receive buffer of %d bytes (asked %d)\n", granted, kDataReceiveBuffer);
        if (!c->dataSocket->bind({platform::kAnyAddress, dataPort})) {
            platform::log("API_TriECU: cannot bind the data port %u\n", dataPort);
            return nullptr;
        }
    }
    return c;
}

// Open step 5 and 6: restart when asked, power the board, tell it the data port.
bool prepareBoard(TrivEcuContext& c, uint16_t dataPort)
{
    Environment& env = environment();
    uint32_t flags = 0;
    if (readRegister(c, 3, flags) != 0)
        return false;
    if (flags & kRestartNeeded) {
        const int r = restart(c);
        env.sleepMs(10000);
        if (r != 0)
            return false;
        // Register 3 is not read again after the restart: a first value of 0x11 becomes 0x10 here,
        // which skips the power steps below.
        flags &= ~kRestartNeeded;
    }
    if (!(flags & kPowerOn)) {
        // With register 3 at 0 this sends 4, waits 50 ms, sends 0 and waits 10 ms. If bit 2 is
        // already raised, the clearing write is enough.
        if (!(flags & kPowerLine)) {
            if (writeRegister(c, 3, flags | kPowerLine) != 0)
                return false;
            env.sleepMs(50);
        }
        if (writeRegister(c, 3, flags & ~kPowerLine) != 0)
            return false;
        env.sleepMs(10);
    }
    // The port takes the upper half of register 11 and the mask keeps the lower half: 1025 gives
    // 0x04010000.
    return dataPort == 0 || modifyRegister(c, 11, 0xFFFF0000u, uint32_t(dataPort) << 16) == 0;
}

} // namespace

namespace {

TrivEcuContext* openDevice(const char* address, uint16_t commandPort, uint16_t dataPort, uint32_t sendTimeoutMs, uint32_t receiveTimeoutMs)
{
    Library& lib = library();
    std::lock_guard<std::recursive_mutex> g(lib.commandLock);
    // An open board wins over the arguments: a second call returns the same context even for
    // another address or other ports.
    if (lib.context)
        return lib.context.get();
    const Settings settings = Settings::fromEnvironment();
    const std::optional<uint32_t> board = platform::parseIpv4(settings.boardAddress.empty() ? (address ? address : "") : settings.boardAddress);
    if (!board) {
        platform::log("API_TriECU: not an IPv4 address: %s\n", settings.boardAddress.empty() ? (address ? address : "(null)") : settings.boardAddress.c_str());
        return nullptr;
    }
    // A negative setting keeps the caller's argument; 0 counts as a given value.
    if (settings.commandPort >= 0)
        commandPort = static_cast<uint16_t>(settings.commandPort);
    if (settings.dataPort >= 0)
        dataPort = static_cast<uint16_t>(settings.dataPort);
    std::unique_ptr<TrivEcuContext> c = createContext({*board, commandPort}, dataPort, sendTimeoutMs, receiveTimeoutMs);
    if (!c || !prepareBoard(*c, dataPort))
        return nullptr;
    lib.context = std::move(c);
    // Set before the mode change, since SetMode refuses a context that isCurrent does not accept.
    // SetMode also takes commandLock again on this thread, which works because the mutex is
    // recursive.
    lib.current = lib.context.get();
    if (QuendaTrivEcu_SetMode(lib.context.get(), 0) != 0) {
        lib.current = nullptr;
        lib.context.reset();
        return nullptr;
    }
    lib.open = true;
    try {
        lib.thread = std::thread(runReceiveThread, lib.context.get());
    } catch (...) {
        // std::thread throws when no thread can be started. Without this undoing, lib.context
        // would stay set and the next Open would return a context that no thread serves.
        lib.open = false;
        lib.current = nullptr;
        lib.context.reset();
        return nullptr;
    }
    return lib.context.get();
}

} // namespace

extern "C" TrivEcuContext* QuendaTrivEcu_Open(const char* address, uint16_t commandPort, uint16_t dataPort,
                                              uint32_t sendTimeoutMs, uint32_t receiveTimeoutMs)
{
    return platform::exportBarrier(static_cast<TrivEcuContext*>(nullptr), [&] {
        return openDevice(address, commandPort, dataPort, sendTimeoutMs, receiveTimeoutMs);
    });
}

extern "C" int32_t QuendaTrivEcu_Close(TrivEcuContext* c)
{
    if (!c)
        return TRIECU_BAD_ARGUMENT;
    Library& lib = library();
    std::lock_guard<std::recursive_mutex> g(lib.commandLock);
    if (!isCurrent(c) || !lib.open)
        return TRIECU_FAILED;
    // A failed mode change returns before anything is torn down, so Close can be called again on
    // the same context.
    if (QuendaTrivEcu_SetMode(c, 0) != 0)
        return TRIECU_FAILED;
    // The order matters: open goes false, then the thread is joined, and the context is freed last
    // because the thread was started with a raw pointer to it. commandLock is held during the
    // join, so runReceiveThread must not wait for that lock.
    lib.open = false;
    if (lib.thread.joinable())
        lib.thread.join();
    lib.current = nullptr;
    lib.context.reset();
    return 0;
}

extern "C" int32_t QuendaTrivEcu_GetStatus(TrivEcuContext* c)
{
    const int32_t r = locked(c, [](TrivEcuContext& b) { return b.commandSocket->pendingError() == 0 ? 1 : 0; });
    // Turns the -4 and -1 of locked() into 0, as callers expect a state here.
    return r == 1 ? 1 : 0;
}

extern "C" int32_t QuendaTrivEcu_GetVersions(TrivEcuContext* c, uint16_t* software, uint16_t* firmware, uint32_t* board, uint16_t* libraryVersion)
{
    return locked(c, [&](TrivEcuContext& b) {
        uint32_t v = 0;
        int r = 0;
        if (firmware) {
            if ((r = readRegister(b, 0, v)) != 0)
                return r;
            *firmware = static_cast<uint16_t>(v);
        }
        if (software && (r = readRegister(b, 1, v)) == 0)
            *software = static_cast<uint16_t>(v);
        if (board && (r = readRegister(b, 2, v)) == 0)
            *board = v;
        if (libraryVersion)
            *libraryVersion = 256;
        return r;
    });
}

extern "C" int32_t QuendaTrivEcu_GetInput(TrivEcuContext* c, uint8_t* inputs)
{
    if (!inputs)
        return TRIECU_BAD_ARGUMENT;
    return locked(c, [&](TrivEcuContext& b) {
        uint32_t v = 0;
        const int r = readRegister(b, 9, v);
        // The inputs are bits 8 to 15 of register 9; SetOutput writes its value to bits 0 to 7 of
        // the same register number.
        if (r == 0)
            *inputs = static_cast<uint8_t>(v >> 8);
        return r;
    });
}

extern "C" int32_t QuendaTrivEcu_SetOutput(TrivEcuContext* c, uint8_t outputs)
{
    return locked(c, [&](TrivEcuContext& b) { return writeRegister(b, 9, outputs); });
}

extern "C" int32_t QuendaTrivEcu_SetCodersInitializationDone(TrivEcuContext* c)
{
    return locked(c, [](TrivEcuContext& b) { return modifyRegister(b, 29, 0x40, 0x40); });
}

extern "C" int32_t QuendaTrivEcu_IsCodersInitializationDone(TrivEcuContext* c, uint8_t* done)
{
    if (!done)
        return TRIECU_BAD_ARGUMENT;
    return locked(c, [&](TrivEcuContext& b) {
        uint32_t v = 0;
        const int r = readRegister(b, 29, v);
        if (r == 0)
            *done = (v >> 6) & 1;
        return r;
    });
}

extern "C" int32_t QuendaTrivEcu_SetTriggerSignal(TrivEcuContext* c, uint8_t polarity, uint32_t duration)
{
    if (duration > 2550)
        return TRIECU_BAD_ARGUMENT;
    // Bit 0 is set for polarity 0, and the duration goes into bits 1 to 8 in steps of 10, rounded
    // down: 1234 with polarity 0 gives 123 << 1 | 1 = 0xF7. The limit of 2550 gives 255, the
    // largest value eight bits hold. The mask 0x1FF keeps the higher bits of register 44.
    const uint32_t bits = (polarity == 0 ? 1u : 0u) | (duration / 10) << 1;
    return locked(c, [&](TrivEcuContext& b) { return modifyRegister(b, 44, 0x1FF, bits); });
}

extern "C" int32_t QuendaTrivEcu_GetCoderFilter(TrivEcuContext* c, uint8_t* coderFilter, uint8_t* second)
{
    if (!coderFilter || !second)
        return TRIECU_BAD_ARGUMENT;
    return locked(c, [&](TrivEcuContext& b) {
        uint32_t v = 0;
        if (const int r = readRegister(b, 30, v))
            return r;
        *second = static_cast<uint8_t>(v);
        const int r = readRegister(b, 38, v);
        if (r == 0)
            *coderFilter = static_cast<uint8_t>(v);
        return r;
    });
}

extern "C" int32_t QuendaTrivEcu_SetCoderFilter(TrivEcuContext* c, uint8_t coderFilter, uint8_t second)
{
    return locked(c, [&](TrivEcuContext& b) {
        uint32_t v = 0;
        if (const int r = readRegister(b, 30, v))
            return r;
        v = (v & ~0xFFu) | second;
        if (const int r = writeRegister(b, 30, v))
            return r;
        return writeRegister(b, 30, (v & ~0xFF00u) | coderFilter);
    });
}

extern "C" int32_t QuendaTrivEcu_GetCoders(TrivEcuContext* c, uint32_t high[6], uint32_t low[6])
{
    if (!high || !low)
        return TRIECU_BAD_ARGUMENT;
    return locked(c, [&](TrivEcuContext& b) {
        uint32_t v = 0;
        if (const int r = readRegister(b, 31, v))
            return r;
        // A rising edge of bit 6 latches all six counts at once.
        if (const int r = writeRegister(b, 31, v | 0x40))
            return r;
        // Dropped again so that the next call can make a new edge. The latch has to come before
        // the reads, because the two halves of a count arrive in separate exchanges and might not
        // match while the coder moves.
        if (const int r = writeRegister(b, 31, v & ~0x40u))
            return r;
        // Low words are in the even registers 46 to 56, high words one above. A failed read
        // returns at once and leaves the arrays partly filled.
        for (uint32_t i = 0; i < 6; ++i) {
            if (const int r = readRegister(b, 46 + 2 * i, low[i]))
                return r;
            if (const int r = readRegister(b, 47 + 2 * i, high[i]))
                return r;
        }
        return 0;
    });
}

extern "C" int32_t QuendaTrivEcu_SetCoders(TrivEcuContext* c, const uint32_t high[6], const uint32_t low[6])
{
    if (!high || !low)
        return TRIECU_BAD_ARGUMENT;
    return locked(c, [&](TrivEcuContext& b) {
        // The presets go to registers 32 to 43 first, so the pulse on bits 0 to 6 of register 31
        // finds six complete counts.
        for (uint32_t i = 0; i < 6; ++i) {
            if (const int r = writeRegister(b, 32 + 2 * i, low[i]))
                return r;
            if (const int r = writeRegister(b, 33 + 2 * i, high[i]))
                return r;
        }
        uint32_t v = 0;
        if (const int r = readRegister(b, 31, v))
            return r;
        if (const int r = writeRegister(b, 31, v | 0x7F))
            return r;
        if (const int r = writeRegister(b, 31, v & ~0x7Fu))
            return r;
        // Reached only when the presets and the pulse went through, so a failure on the way does
        // not mark the coders as done.
        return QuendaTrivEcu_SetCodersInitializationDone(&b);
    });
}

extern "C" int32_t QuendaTrivEcu_GetBufferedData(TrivEcuContext* c, TrivEcuCoderRecord* out)
{
    if (!c || !out)
        return TRIECU_BAD_ARGUMENT;
    Library& lib = library();
    if (!isCurrent(c))
        return TRIECU_BAD_ARGUMENT;
    const uint8_t mode = c->mode;
    // In modes 1 and 3 a record is requested, through register 14 or 12, and the call waits up to
    // a second for it. The other modes only take what the list already holds.
    if (mode == 1 || mode == 3) {
        {
            std::lock_guard<std::recursive_mutex> g(lib.commandLock);
            const int r = mode == 1 ? writeRegister(*c, 14, 1) : writeRegister(*c, 12, 1);
            if (r != 0)
                return r;
            if (mode == 3)
                c->receiving = true;
        }
        // The wait runs without the commandLock taken above and holds listLock just for a look, so
        // that records can be added in between.
        const int64_t start = int64_t(platform::tickCount64());
        bool arrived = false;
        while (!arrived && int64_t(platform::tickCount64()) - start < 1000) {
            {
                std::lock_guard g(lib.listLock);
                arrived = !c->records.empty();
            }
            if (!arrived)
                std::this_thread::yield();
        }
        if (mode == 3)
            c->receiving = false;
        if (!arrived)
            return TRIECU_FAILED;
    }
    std::lock_guard g(lib.listLock);
    // Tested again because listLock was released after the wait and another caller may have taken
    // the record.
    if (c->records.empty())
        return TRIECU_FAILED;
    *out = c->records.front();
    c->records.pop_front();
    return 0;
}

extern "C" int32_t QuendaTrivEcu_GetNbBufferedData(TrivEcuContext* c)
{
    return locked(c, [](TrivEcuContext& b) {
        if (b.mode == 1 || b.mode == 3) {
            uint32_t v = 0;
            return readRegister(b, 58, v) == 0 ? static_cast<int32_t>(v) : TRIECU_FAILED;
        }
        // listLock is taken inside commandLock, as in ResetBuffer; the reverse order elsewhere
        // could deadlock.
        std::lock_guard g(library().listLock);
        return static_cast<int32_t>(b.records.size());
    });
}

extern "C" int32_t QuendaTrivEcu_ResetBuffer(TrivEcuContext* c)
{
    if (!c)
        return TRIECU_BAD_ARGUMENT;
    Library& lib = library();
    {
        std::lock_guard<std::recursive_mutex> g(lib.commandLock);
        if (!isCurrent(c))
            return TRIECU_BAD_ARGUMENT;
        {
            std::lock_guard l(lib.listLock);
            c->records.clear();
        }
        if (const int r = modifyRegister(*c, 3, kFlush, kFlush))
            return r;
    }
    // Packets already on their way are read and dropped.
    std::lock_guard g(lib.receiveLock);
    uint8_t scratch[kPacketSize];
    // Ends at the first negative result, so it goes on while packets keep coming. SetMode clears
    // bit 0 of register 12 before it gets here.
    while (c->dataSocket->receive(scratch, sizeof scratch, nullptr, 500) >= 0) {
    }
    return 0;
}

extern "C" int32_t QuendaTrivEcu_SetMode(TrivEcuContext* c, uint8_t mode)
{
    if (mode > 3)
        return TRIECU_BAD_ARGUMENT;
    if (!c)
        return TRIECU_BAD_ARGUMENT;
    Library& lib = library();
    std::unique_lock<std::recursive_mutex> g(lib.commandLock);
    if (!isCurrent(c))
        return TRIECU_BAD_ARGUMENT;
    uint32_t v12 = 0;
    if (const int r = readRegister(*c, 12, v12))
        return r;
    if (v12 & 1)
        if (const int r = writeRegister(*c, 12, v12 & ~1u))
            return r;
    if (mode <= 1)
        c->mode = mode;
    // Modes 2 and 3 share code 1 and differ in register 45, which gets 0 or 0x10000000. Mode 0
    // leaves register 45 as it was.
    static constexpr uint32_t kModeCode[4] = {0, 3, 1, 1};
    if (const int r = writeRegister(*c, 13, kModeCode[mode]))
        return r;
    if (mode == 3) {
        c->mode = 3;
        if (const int r = writeRegister(*c, 45, 0x10000000))
            return r;
    } else if (mode != 0) {
        if (mode == 2)
            c->mode = 2;
        if (const int r = writeRegister(*c, 45, 0))
            return r;
    }
    // Off during the pause and the drain. Modes 1 and 2 turn it on again below, mode 3 only while
    // GetBufferedData waits.
    c->receiving = false;
    environment().sleepMs(100);
    // Released around the drain, which may wait for the receive thread's read.
    g.unlock();
    QuendaTrivEcu_ResetBuffer(c);
    g.lock();
    if (mode == 1 || mode == 2) {
        // Set before bit 0 of register 12 goes up, so the first packet after the start finds
        // reception on. Mode 3 ends with 0 in register 12, because GetBufferedData writes the 1
        // for each request.
        c->receiving = true;
        return writeRegister(*c, 12, 1);
    }
    return writeRegister(*c, 12, 0);
}

extern "C" int32_t QuendaTrivEcu_GetPowerState(TrivEcuContext* c, uint8_t* on)
{
    if (!on)
        return TRIECU_BAD_ARGUMENT;
    return locked(c, [&](TrivEcuContext& b) {
        uint32_t v = 0;
        const int r = readRegister(b, 3, v);
        if (r == 0)
            *on = (v & kPowerOn) ? 1 : 0;
        return r;
    });
}

extern "C" int32_t QuendaTrivEcu_SetPowerState(TrivEcuContext* c, uint8_t on)
{
    if (!c)
        return TRIECU_BAD_ARGUMENT;
    // Called outside locked(), so that SetMode can really release commandLock around its drain;
    // under an outer hold its unlock would drop only one level.
    if (!on)
        QuendaTrivEcu_SetMode(c, 0);
    return locked(c, [&](TrivEcuContext& b) {
        uint32_t flags = 0;
        if (const int r = readRegister(b, 3, flags))
            return r;
        if (!on)
            return writeRegister(b, 3, flags | kPowerLine);
        // From 0 this raises bit 2, waits 20 ms and clears it. With bit 4 or bit 2 already set,
        // the clearing write alone is sent.
        if (!(flags & (kPowerOn | kPowerLine))) {
            if (const int r = writeRegister(b, 3, flags | kPowerLine))
                return r;
            environment().sleepMs(20);
        }
        return writeRegister(b, 3, flags & ~kPowerLine);
    });
}
