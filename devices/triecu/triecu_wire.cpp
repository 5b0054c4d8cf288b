// Encoding of TriECU register commands and decoding of its data packets.
#include "devices/triecu/triecu_wire.h"

#include <cstring>

namespace triecu {

// Converts between host values and the board's big-endian bytes. Requests are built in fixed
// arrays through put32, and replies and packets are read through get32. The asserts pin the
// record's layout, in which status up to input sit 4 bytes earlier than in the packet, input being
// at 56 against 60.
static_assert(sizeof(TrivEcuCoderRecord) == 64);
static_assert(offsetof(TrivEcuCoderRecord, counts) == 8);
static_assert(offsetof(TrivEcuCoderRecord, input) == 56);

namespace {
void put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
// Each byte is widened before its shift; a plain uint8_t would become int, and 0x80 << 24 does not
// fit there.
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
} // namespace

std::array<uint8_t, 8> registerRead(uint32_t reg)
{
    std::array<uint8_t, 8> r{5, 0, 0, 0};
    put32(&r[4], reg);
    return r;
}

std::array<uint8_t, 12> registerWrite(uint32_t reg, uint32_t value)
{
    std::array<uint8_t, 12> r{5, 1, 0, 0};
    put32(&r[4], reg);
    put32(&r[8], value);
    return r;
}

std::array<uint8_t, 4> restartRequest() { return {3, 0, 0, 0}; }

// The caller must supply at least 8 readable bytes. Only the code and the echoed register number
// are compared.
int checkRegisterReply(const uint8_t* reply, uint32_t reg) { return reply[0] == 6 && get32(reply + 4) == reg ? 0 : TRIECU_BAD_REPLY; }

uint32_t replyValue(const uint8_t* reply) { return get32(reply + 8); }

int checkRestartReply(const uint8_t* reply) { return reply[0] == 4 ? 0 : TRIECU_BAD_REPLY; }

bool decodePacket(const uint8_t* packet, size_t size, TrivEcuCoderRecord& record)
{
    // Size is tested first, so memcmp does not read past a shorter buffer.
    if (size != kPacketSize || std::memcmp(packet, "QTE", 3) != 0)
        return false;
    // Filled aside and copied at the end; members the packet does not carry stay zero.
    TrivEcuCoderRecord r{};
    r.status = get32(packet + 4);
    r.triggerCounter = get32(packet + 8);
    for (int i = 0; i < 6; ++i) {
        // For i = 5 the pair is read from 52 and 56 and ends just before the input byte at 60.
        r.counts[i].high = get32(packet + 12 + 8 * i);
        r.counts[i].low = get32(packet + 16 + 8 * i);
    }
    r.input = packet[60];
    r.second = packet[61];
    record = r;
    return true;
}

} // namespace triecu
