// Fuzz target: a reply datagram to a register read, a register write or a restart, as the board's
// exchange takes it (exactly the expected size, then the code and the register echo).
#include <cstdint>

#include "devices/triecu/triecu_wire.h"

using namespace triecu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t kind = data[0] % 3;
    const uint32_t reg = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24;
    const uint8_t* reply = data + 5;
    const size_t n = size - 5;
    if (kind == 2) {
        if (n != 4)
            return 0;
        const int check = checkRestartReply(reply);
        if (check != 0 && check != -3)
            __builtin_trap();
        return 0;
    }
    if (n != 12)
        return 0; // refused by the exchange before any check
    const int check = checkRegisterReply(reply, reg);
    if (check == 0) {
        if (reply[0] != 6)
            __builtin_trap();
        volatile uint32_t value = replyValue(reply);
        (void)value;
    } else if (check != -3) {
        __builtin_trap();
    }
    return 0;
}
