// Fuzz target: a reply datagram to each kind of command as the exchange takes it (exactly the expected
// size, then the reply code and, for registers, the echo), and what an accepted reply yields; the
// discovery reply is taken into its bounded buffer and dropped.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "devices/harlenp3/harlen_wire.h"

using namespace harlen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    const uint8_t kind = data[0] % 8;
    const uint32_t reg = getBe32(data + 1);
    const uint16_t length = static_cast<uint16_t>((data[5] << 8 | data[6]) % (kBlockMax + 1));
    const uint8_t* reply = data + 7;
    const size_t n = size - 7;
    if (kind == 7) {
        std::array<uint8_t, 256> buffer{};
        std::memcpy(buffer.data(), reply, std::min(n, buffer.size()));
        return 0;
    }
    const std::vector<uint8_t> block(length, 0x5A);
    const uint32_t entries[2] = {reg & 0x0FFF0FFF, (reg & 0x0FFF0FFF) + 1};
    const Command c = kind == 0   ? registerRead(reg)
                      : kind == 1 ? registerWrite(reg, ~reg)
                      : kind == 2 ? modeSwitch(data[6] & 1)
                      : kind == 3 ? blockRead(reg, length)
                      : kind == 4 ? blockWrite(reg, block.data(), length)
                      : kind == 5 ? sectorErase(reg)
                                  : deadPixelList(entries, 2);
    if (n != c.replySize)
        return 0; // refused by the exchange before any check
    const int check = checkReply(c, reply);
    if (check == 0) {
        if (reply[0] != c.replyCode || (c.echoesRegister && getBe32(reply + 4) != reg))
            __builtin_trap();
        if (kind == 0) {
            volatile uint32_t value = replyValue(reply);
            (void)value;
        } else if (kind == 3) {
            std::vector<uint8_t> destination(length);
            if (length)
                std::memcpy(destination.data(), reply + 12, length);
        }
    } else if (check != -3) {
        __builtin_trap();
    }
    return 0;
}
