// The head's serial DataFlash reached through the command tunnel, and the dead-pixel table's byte planes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct CorvelDevice;

namespace corvel {

// Flash opcodes sent through the tunnel.
namespace flash {
constexpr uint8_t Status = 0xD7;
constexpr uint8_t ContinuousRead = 0xE8;
constexpr uint8_t WriteBuffer1 = 0x84;
constexpr uint8_t WriteBuffer2 = 0x87;
constexpr uint8_t ProgramWithErase = 0x83;
constexpr uint8_t ProgramBuffer1 = 0x88;
constexpr uint8_t ProgramBuffer2 = 0x89;
constexpr uint8_t ErasePage = 0x81;
constexpr uint8_t EraseBlock = 0x50;
constexpr uint8_t CompareBuffer1 = 0x60;

constexpr uint8_t kReady = 0x80;
constexpr uint8_t kMismatch = 0x40;
constexpr uint8_t kPowerOfTwoPages = 0x01;
constexpr uint32_t kPagesPerBlock = 8;
constexpr uint32_t kPagesPerSector = 128;
constexpr uint32_t kBitstreamPages = 768;
constexpr uint32_t kMaxPageSize = 528;
} // namespace flash

// Page size and addressing, decided by bit 0 of the status.
struct FlashGeometry {
    uint32_t pageSize = 528;
    uint32_t words() const { return pageSize / 2; }
    uint32_t address(uint32_t page, uint32_t offset = 0) const
    {
        return pageSize == 512 ? page * 512 + offset : page * 1024 + offset;
    }
    static FlashGeometry fromStatus(uint8_t status) { return {(status & flash::kPowerOfTwoPages) ? 512u : 528u}; }
};

// One bus transfer per command frame; each takes the library's lock for its own exchange only.
class FlashBus {
public:
    explicit FlashBus(CorvelDevice& d) : d_(d) {}

    void select();
    void release();
    void byteOut(uint8_t b);
    void wordOut(uint8_t first, uint8_t second);
    // The two flash bytes clocked in while `filler` goes out; false when no reply or a wrong echo.
    bool wordIn(uint16_t filler, uint8_t& first, uint8_t& second);
    // Select, opcode and three address bytes (most significant first); the select stays held.
    void begin(uint8_t opcode, uint32_t address);
    // One complete operation on a page or block address: select, opcode, address, release.
    void operation(uint8_t opcode, uint32_t address);
    // The status byte; 0 (not ready) when the head does not answer.
    uint8_t status(bool* answered = nullptr);
    FlashGeometry geometry() { return FlashGeometry::fromStatus(status()); }
    // Polls until the flash reports ready; false when it never does or the head stops answering.
    bool waitReady();

private:
    CorvelDevice& d_;
};

// Dead-pixel table: entries of 4 bytes, byte k of entry i in byte i of plane k.
constexpr uint32_t kDeadPixelFirstPage = 4866;
constexpr size_t kTableEntries = 512;
constexpr size_t kTableBytes = kTableEntries * 4;

using Planes = std::array<std::vector<uint8_t>, 4>;

// The four planes of `table` (kTableBytes): the entries up to and including the first all-zero one,
// then 0xFF to the end of each plane of `planeSize` bytes. False (planes untouched) when the table
// has no all-zero entry that fits a plane.
bool planesFromTable(const uint8_t* table, size_t planeSize, Planes& planes);
// The table (kTableBytes, zero-filled) rebuilt from four planes of `planeSize` bytes: true with the
// count of entries before the terminator when it is at most 511; false with count 0 for an erased
// or unterminated table. Never writes past the table.
bool tableFromPlanes(const Planes& planes, size_t planeSize, uint8_t* table, uint32_t& count);

} // namespace corvel
