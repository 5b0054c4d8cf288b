// API_TriECU internals: settings, the register exchange and the receive thread.
#include "devices/triecu/triecu_board.h"
#include "platform/log.h"

#include "devices/triecu/triecu_wire.h"
#include "platform/clock.h"
#include "platform/udp_exchange.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace triecu {

namespace {

// Carries register commands to the board and collects its data packets. A register call builds its
// request in the wire code, sends it through one shared exchange and checks the reply before
// reporting success. The receive thread works beside this on the data socket, turning packets into
// records on the context's list. Both sides meet in the one Library object, whose open flag ends
// the thread and whose locks guard the socket and the list.
Environment systemEnvironment()
{
    return {[](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }};
}

// Sends `request` and takes one reply of `expected` bytes from the board.
int exchange(TrivEcuContext& c, const uint8_t* request, size_t size, uint8_t* reply, size_t expected)
{
    // A failed exchange of whatever kind becomes the one code TRIECU_FAILED, so a caller can tell
    // it only from a wrong reply.
    const bool answered = platform::exchangeDatagram(*c.commandSocket, c.commandAddress, {request, size},
                                                     {reply, expected}, c.replyTimeoutMs, c.foreignDatagrams);
    return answered ? 0 : TRIECU_FAILED;
}

} // namespace

Settings Settings::fromEnvironment()
{
    Settings s;
    if (const char* a = std::getenv("QUENDA_TRIECU_ADDRESS"))
        s.boardAddress = a;
    s.commandPort = platform::portFromEnvironment("QUENDA_TRIECU_COMMAND_PORT", "API_TriECU");
    s.dataPort = platform::portFromEnvironment("QUENDA_TRIECU_DATA_PORT", "API_TriECU");
    return s;
}

Environment& environment()
{
    // Built on first use and returned by reference, so a test can assign its own pauses and
    // resetEnvironment can put the real ones back.
    static Environment e = systemEnvironment();
    return e;
}

void resetEnvironment() { environment() = systemEnvironment(); }

Library& library()
{
    static Library l;
    return l;
}

// The null test comes first because current is itself null when there is no board, and null would
// then compare equal. The pointer is only compared, not followed, so a stale one may be passed.
bool isCurrent(const TrivEcuContext* c) { return c && c == library().current.load(); }

int readRegister(TrivEcuContext& c, uint32_t reg, uint32_t& value)
{
    const auto request = registerRead(reg);
    uint8_t reply[12];
    if (const int r = exchange(c, request.data(), request.size(), reply, sizeof reply))
        return r;
    if (const int r = checkRegisterReply(reply, reg))
        return r;
    // Reached only after both checks, so on failure the caller's value is unchanged.
    value = replyValue(reply);
    return 0;
}

int writeRegister(TrivEcuContext& c, uint32_t reg, uint32_t value)
{
    const auto request = registerWrite(reg, value);
    uint8_t reply[12];
    if (const int r = exchange(c, request.data(), request.size(), reply, sizeof reply))
        return r;
    return checkRegisterReply(reply, reg);
}

// Changes only the bits set in mask: a register holding 0xF0 with mask 0x0F and bits 0x35 is
// written as 0xF5. This takes two exchanges and no lock here, so the caller must keep other
// writers of the register out in between. If the read fails, nothing is written.
int modifyRegister(TrivEcuContext& c, uint32_t reg, uint32_t mask, uint32_t bits)
{
    uint32_t v = 0;
    if (const int r = readRegister(c, reg, v))
        return r;
    return writeRegister(c, reg, (v & ~mask) | (bits & mask));
}

int restart(TrivEcuContext& c)
{
    const auto request = restartRequest();
    uint8_t reply[4];
    if (const int r = exchange(c, request.data(), request.size(), reply, sizeof reply))
        return r;
    return checkRestartReply(reply);
}

// Runs until open turns false, so open must be set before the thread starts. The context is used
// on every pass and must outlive the thread.
void runReceiveThread(TrivEcuContext* c)
{
    Library& lib = library();
    while (lib.open) {
        long n = 0;
        if (c->receiving) {
            platform::UdpEndpoint from;
            int error = 0;
            {
                // Held for the whole receive, so another taker of this lock may wait until it
                // returns. The error is read under the same lock so that it belongs to this
                // receive.
                std::lock_guard g(lib.receiveLock);
                n = c->dataSocket->receive(c->packetBuffer, kPacketSize, &from, 500);
                error = c->dataSocket->lastError();
            }
            TrivEcuCoderRecord record;
            if (n < 0) {
                if (c->mode == 3)
                    platform::log("TrivECU recv error %d (%d) => %d\n", error, int(n),
                                 c->commandSocket->pendingError() == 0 ? 1 : 0);
            } else if (from.address != c->commandAddress.address) {
                c->foreignDatagrams++;
            } else if (c->mode != 0 && decodePacket(c->packetBuffer, static_cast<size_t>(n), record)) {
                // Taken only for the append, after decoding, so readers of the list are not held
                // up by the socket.
                std::lock_guard g(lib.listLock);
                c->records.push_back(record);
            } else {
                // Counts what came from the board's address while mode is 0, or what did not
                // decode as a packet.
                c->ignoredPackets++;
            }
            if (n != 0)
                continue;
        }
        // Reached when receiving is off or the receive gave 0; the pause keeps an idle loop from
        // spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace triecu
