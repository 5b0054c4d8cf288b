// The Corvel head's 6-byte command frames, their replies, codes and image-sensor registers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvel {

using Frame = std::array<uint8_t, 6>;

constexpr uint8_t kFrameStart = 0x55;
constexpr uint8_t kFrameEnd = 0xAA;

// Command codes (a read is the write code with bit 0 set).
namespace cmd {
constexpr uint8_t AcquisitionSource = 0x10;
constexpr uint8_t Launch = 0x12;
constexpr uint8_t Initialise = 0x14;
constexpr uint8_t Version1 = 0x1B;
constexpr uint8_t Version2 = 0x1D;
constexpr uint8_t Status = 0x1F;
constexpr uint8_t LaserOn = 0x20;
constexpr uint8_t LaserByExposure = 0x22;
constexpr uint8_t LaserPower = 0x24;
constexpr uint8_t WriteRpos = 0x26;
constexpr uint8_t ReadRpos = 0x27;
constexpr uint8_t TriggerDelay = 0x28;
constexpr uint8_t TriggerSignal = 0x2A;
constexpr uint8_t Led = 0x30;
constexpr uint8_t Temperature = 0x33;
constexpr uint8_t SelectRegister = 0x34;
constexpr uint8_t WriteRegister = 0x36;
constexpr uint8_t ReadRegister = 0x37;
constexpr uint8_t FlashByteOut = 0x38;
constexpr uint8_t FlashByteInOut = 0x39;
constexpr uint8_t FlashWordOut = 0x3A;
constexpr uint8_t FlashWordInOut = 0x3B;
constexpr uint8_t FlashSelect = 0x3C;
constexpr uint8_t Reset = 0x40;
constexpr uint8_t LutTransfer = 0x50;
constexpr uint8_t LutWrite = 0x52;
constexpr uint8_t LutRead = 0x53;
constexpr uint8_t FilterTransfer = 0x54;
constexpr uint8_t FilterWrite = 0x56;
constexpr uint8_t FilterRead = 0x57;
constexpr uint8_t DividerWrite = 0x58;
constexpr uint8_t DividerRead = 0x59;
constexpr uint8_t DeadPixelUpload = 0x5A;
constexpr uint8_t DeadPixelData = 0x5C;
constexpr uint8_t WriteMode = 0x60;
constexpr uint8_t ReadMode = 0x61;
constexpr uint8_t WriteTi = 0x62;
constexpr uint8_t ReadTi = 0x63;
constexpr uint8_t WriteRi = 0x66;
constexpr uint8_t ReadRi = 0x67;
constexpr uint8_t WriteRawStart = 0x68;
constexpr uint8_t ReadRawStart = 0x69;
constexpr uint8_t Error = 0x6D;
constexpr uint8_t WriteThresholds = 0x70;
constexpr uint8_t ReadThresholds = 0x71;
} // namespace cmd

// Values of the transfer commands (LUT, filter, dead pixels).
constexpr uint16_t kTransferEnd = 1;
constexpr uint16_t kTransferBeginWrite = 2;
constexpr uint16_t kTransferBeginRead = 3;
// Values of the flash chip select.
constexpr uint16_t kFlashSelect = 20;
constexpr uint16_t kFlashRelease = 16;

// Image-sensor registers.
namespace reg {
constexpr uint8_t WindowColumn = 1;
constexpr uint8_t WindowRow = 2;
constexpr uint8_t WindowHeight = 3;
constexpr uint8_t WindowWidth = 4;
constexpr uint8_t HorizontalBlanking = 5;
constexpr uint8_t VerticalBlanking = 6;
constexpr uint8_t Shutter1 = 8;
constexpr uint8_t Shutter2 = 9;
constexpr uint8_t ShutterControl = 10;
constexpr uint8_t TotalShutter = 11;
constexpr uint8_t OperationMode = 15;
constexpr uint8_t KneeStep1 = 49;
constexpr uint8_t Gain = 53;
constexpr uint8_t AutoExposureGain = 175;
} // namespace reg

// Frame sizes.
constexpr size_t kFrameBufferBytes = 15360;
constexpr size_t kRawDatagramBytes = 1024;
constexpr uint32_t kRawDatagrams = 15;
constexpr size_t kProcessedDatagramBytes = 512;
constexpr uint32_t kMaxRows = 480;
constexpr uint32_t kSensorLines = 752;
constexpr uint16_t kLastRawStart = 721;

// A command with a 16-bit value, high byte first in bytes 2-3.
constexpr Frame commandFrame(uint8_t code, uint16_t value = 0)
{
    return {kFrameStart, code, uint8_t(value >> 8), uint8_t(value), 0x00, kFrameEnd};
}
// A one-byte argument goes in byte 3.
constexpr Frame byteCommand(uint8_t code, uint8_t value) { return commandFrame(code, value); }

// A reply is accepted when byte 2 echoes the code sent.
inline bool echoes(const Frame& reply, uint8_t code) { return reply[2] == code; }
inline uint16_t replyValue(const Frame& reply) { return uint16_t(reply[3] << 8 | reply[4]); }

// Expected processed frame of h rows: 4h + 8 bytes in ((h + 1) / 128) + 1 datagrams of 512.
constexpr uint32_t processedFrameBytes(uint32_t rows) { return 4 * rows + 8; }
constexpr uint32_t processedDatagrams(uint32_t rows) { return (rows + 1) / 128 + 1; }

// The Ri code of command 0x66: c = (Ri + 20) / 10, then c + 1 when c > 1, else 3.
constexpr uint16_t riCode(uint16_t ri)
{
    const uint32_t c = (uint32_t(ri) + 20) / 10;
    return uint16_t(c > 1 ? c + 1 : 3);
}

} // namespace corvel
