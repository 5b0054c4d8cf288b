// The TriECU board's register datagrams and its 62-byte data packets, as plain bytes.
#pragma once

#include "devices/triecu/include/api_triecu.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace triecu {

constexpr size_t kPacketSize = 62;

std::array<uint8_t, 8> registerRead(uint32_t reg);
std::array<uint8_t, 12> registerWrite(uint32_t reg, uint32_t value);
std::array<uint8_t, 4> restartRequest();

// 0 when a register reply (12 bytes) answers `reg`, else -3.
int checkRegisterReply(const uint8_t* reply, uint32_t reg);
uint32_t replyValue(const uint8_t* reply);
// 0 for a restart reply (4 bytes), else -3.
int checkRestartReply(const uint8_t* reply);

// A data packet to a record: false (record untouched) unless it is exactly 62 bytes with the magic "QTE".
bool decodePacket(const uint8_t* packet, size_t size, TrivEcuCoderRecord& record);

} // namespace triecu
