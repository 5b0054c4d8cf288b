// Encoding of Harlen/P3 commands and checks of their replies.
#include "devices/harlenp3/harlen_wire.h"

#include <cstring>

namespace harlen {

namespace {

// Builds requests as byte vectors and pairs each command with what its reply must be. The Command
// builders end in make(), which takes the reply code as the request's first byte plus one (5 gives
// 6) before the vector is moved away. After the exchange, checkReply() tests that code and, for
// register commands, the echoed number; replyValue() then reads the value.
Command make(std::vector<uint8_t> request, size_t replySize, bool echo = false)
{
    Command c;
    c.replyCode = static_cast<uint8_t>(request[0] + 1);
    c.request = std::move(request);
    c.replySize = replySize;
    c.echoesRegister = echo;
    return c;
}

// Bytes 8-11 stay zero unless blockWrite() puts its checksum at 8; `extra` zeroed bytes follow for
// the data.
std::vector<uint8_t> blockHeader(uint8_t sub, uint16_t length, uint32_t address, size_t extra)
{
    std::vector<uint8_t> r(12 + extra, 0);
    r[0] = 7;
    r[1] = sub;
    putBe16(&r[2], length);
    putBe32(&r[4], address);
    return r;
}

} // namespace

Command registerRead(uint32_t reg)
{
    std::vector<uint8_t> r(8, 0);
    r[0] = 5;
    putBe32(&r[4], reg);
    return make(std::move(r), 12, true);
}

Command registerWrite(uint32_t reg, uint32_t value)
{
    std::vector<uint8_t> r(12, 0);
    r[0] = 5;
    r[1] = 1;
    putBe32(&r[4], reg);
    putBe32(&r[8], value);
    return make(std::move(r), 12, true);
}

Command modeSwitch(uint8_t subCode) { return make({3, subCode, 0, 0}, 4); }

Command blockRead(uint32_t address, uint16_t length) { return make(blockHeader(0, length, address, 0), size_t(length) + 12); }

Command blockWrite(uint32_t address, const uint8_t* data, uint16_t length)
{
    std::vector<uint8_t> r = blockHeader(1, length, address, length);
    putBe16(&r[8], flashChecksum(data, length));
    // With no data the vector ends after byte 11, so r[12] would not be a valid element.
    if (length)
        std::memcpy(&r[12], data, length);
    return make(std::move(r), size_t(length) + 12);
}

Command sectorErase(uint32_t address)
{
    std::vector<uint8_t> r = blockHeader(2, 1, address, 0);
    return make(std::move(r), 12);
}

Command deadPixelList(const uint32_t* entries, uint8_t count)
{
    std::vector<uint8_t> r(4 + 4 * size_t(count), 0);
    r[0] = 9;
    r[1] = 1;
    r[2] = count;
    for (size_t i = 0; i < count; ++i)
        putBe32(&r[4 + 4 * i], entries[i]);
    // Taken before the move empties `r`; the reply is as long as the request, 16 bytes for three
    // entries.
    const size_t size = r.size();
    return make(std::move(r), size);
}

std::vector<uint8_t> discoveryRequest() { return {0x42, 0x11, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01}; }

int checkReply(const Command& c, const uint8_t* reply)
{
    if (reply[0] != c.replyCode)
        return HARLEN_BAD_REPLY;
    if (c.echoesRegister && std::memcmp(reply + 4, c.request.data() + 4, 4) != 0)
        return HARLEN_BAD_REPLY;
    return 0;
}

uint32_t replyValue(const uint8_t* reply) { return getBe32(reply + 8); }

uint16_t flashChecksum(const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < size; i += 2)
        sum += uint32_t(data[i]) | uint32_t(data[i + 1]) << 8;
    if (i < size)
        sum += data[i];
    // A fold can carry again, hence the loop: 0x1FFFF becomes 0x10000, then 1. The bytes 01 02 03
    // sum to 0x0201 + 0x03 = 0x0204 and give 0xFDFB.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

} // namespace harlen
