// The Harlen/P3 command datagrams and their replies, as plain bytes (big-endian fields).
#pragma once

#include "devices/harlenp3/include/api_harlenp3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace harlen {

// One request and what its reply must look like.
struct Command {
    std::vector<uint8_t> request;
    size_t replySize = 0;
    uint8_t replyCode = 0;
    bool echoesRegister = false; // bytes 4-7 of the reply repeat the register number
};

constexpr uint32_t kSensorRegister = 4096; // 4096 + n is image-sensor register n
constexpr size_t kBlockMax = 1024;

Command registerRead(uint32_t reg);
Command registerWrite(uint32_t reg, uint32_t value);
Command modeSwitch(uint8_t subCode); // 0 leave, 1 enter update mode
Command blockRead(uint32_t address, uint16_t length);
Command blockWrite(uint32_t address, const uint8_t* data, uint16_t length);
Command sectorErase(uint32_t address);
// Entries are row << 16 | column.
Command deadPixelList(const uint32_t* entries, uint8_t count);

// GigE Vision discovery request, sent to the device's discovery port.
std::vector<uint8_t> discoveryRequest();

// 0 when `reply` (already of the expected size) has the right code and echo, else -3.
int checkReply(const Command& c, const uint8_t* reply);
// Bytes 8-11 of a register reply.
uint32_t replyValue(const uint8_t* reply);

// Ones' complement of the 16-bit sum of little-endian words, carries folded back.
uint16_t flashChecksum(const uint8_t* data, size_t size);

inline void putBe16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
inline void putBe32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v); }
inline uint32_t getBe32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

} // namespace harlen
