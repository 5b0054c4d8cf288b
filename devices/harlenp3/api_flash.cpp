// API_HarlenP3 exports: the sensor flash (calibration store, firmware regions, verify).
#include "devices/harlenp3/harlen_exports.h"
#include "platform/log.h"
#include "devices/harlenp3/harlen_wire.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace harlen;

namespace {

// The flash map has no gaps. Region 0 starts at address 0 and its 59 sectors end at 0x3B0000,
// where region 1 starts; 133 sectors more end at 0xC00000. kCalibrationSize is the address of the
// size word there, not a size, and the data follows four bytes later. A change to one constant has
// to keep the others in line.
constexpr uint32_t kSector = 0x10000;
constexpr uint32_t kCalibrationSize = 0xC00000;
constexpr uint32_t kCalibrationData = 0xC00004;
constexpr uint32_t kRegion1 = 0x3B0000;
constexpr uint32_t kRegion0Sectors = 59;
constexpr uint32_t kRegion1Sectors = 133;

// Must succeed before an erase or a write. A head still in update mode from an earlier call is not
// switched again.
int enterUpdateMode(HarlenDevice& d)
{
    uint32_t v = 0;
    if (const int r = readRegister(d, 3, v))
        return r;
    return (v & 1) ? 0 : exchange(d, modeSwitch(1));
}

// Stops at the first failure, which leaves the sectors before it erased. The address has to be the
// start of a sector, as it is for both callers.
int eraseSectors(HarlenDevice& d, uint32_t address, uint32_t sectors)
{
    for (uint32_t i = 0; i < sectors; ++i)
        if (const int r = exchange(d, sectorErase(address + i * kSector)))
            return r;
    return 0;
}

// Splits the data into blocks of at most kBlockMax: 2500 bytes go out as 1024, 1024 and 452.
// Progress moves only after a block's exchange succeeded, so after an error it tells how far the
// write got. A size of 0 sends nothing, and data may then be null.
int writeBlocks(HarlenDevice& d, uint32_t address, const uint8_t* data, size_t size, uint32_t* progress)
{
    for (size_t offset = 0; offset < size;) {
        const uint16_t n = static_cast<uint16_t>(std::min(kBlockMax, size - offset));
        if (const int r = exchange(d, blockWrite(address + static_cast<uint32_t>(offset), data + offset, n)))
            return r;
        offset += n;
        if (progress)
            *progress += n;
    }
    return 0;
}

int readBlocks(HarlenDevice& d, uint32_t address, uint8_t* destination, size_t size)
{
    std::vector<uint8_t> reply;
    for (size_t offset = 0; offset < size;) {
        const uint16_t n = static_cast<uint16_t>(std::min(kBlockMax, size - offset));
        if (const int r = exchange(d, blockRead(address + static_cast<uint32_t>(offset), n), &reply))
            return r;
        // The block's data starts at byte 12 of the reply.
        std::memcpy(destination + offset, reply.data() + 12, n);
        offset += n;
    }
    return 0;
}

} // namespace

extern "C" int32_t Harlen_GetCalibrationSize(HarlenDevice* h, uint32_t* size)
{
    if (!size)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        uint8_t word[4];
        const int r = readBlocks(d, kCalibrationSize, word, 4);
        if (r == 0) {
            // The size word is stored low byte first: 10 27 00 00 reads as 0x2710, or 10,000. It
            // is kept in the handle because Harlen_ReadCalibration takes its length from there.
            d.calibrationSize = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24;
            *size = d.calibrationSize;
        }
        return r;
    });
}

extern "C" int32_t Harlen_ReadCalibration(HarlenDevice* h, void* destination)
{
    if (!destination)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        // The size must be known first, from Harlen_GetCalibrationSize or a completed store in
        // this session. The destination has to hold that many bytes.
        if (d.calibrationSize == 0)
            return HARLEN_BAD_ARGUMENT;
        return readBlocks(d, kCalibrationData, static_cast<uint8_t*>(destination), d.calibrationSize);
    });
}

extern "C" int32_t Harlen_StoreCalibration(HarlenDevice* h, const void* data, uint32_t count, uint32_t* progress)
{
    if (progress)
        *progress = 0;
    if ((count == 0) != (data == nullptr))
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        if (const int r = enterUpdateMode(d))
            return r;
        // The size word counts towards the sectors: 65,532 data bytes fill one sector exactly and
        // 65,533 need two. The sum is made in 64 bits so that a count near the 32-bit limit does
        // not wrap. A count of 0 still erases one sector and stores a size of 0.
        const uint64_t total = uint64_t(count) + 4;
        if (const int r = eraseSectors(d, kCalibrationSize, static_cast<uint32_t>((total + kSector - 1) / kSector)))
            return r;
        // The first block carries the size word and the first 1,020 data bytes.
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        const size_t head = std::min<size_t>(count, kBlockMax - 4);
        uint8_t first[kBlockMax];
        for (int i = 0; i < 4; ++i)
            first[i] = static_cast<uint8_t>(count >> (8 * i));
        if (head)
            std::memcpy(first + 4, bytes, head);
        if (const int r = writeBlocks(d, kCalibrationSize, first, head + 4, progress))
            return r;
        // With 3000 bytes the first block took 1020, and the other 1980 go out here as 1024 and
        // 956. Progress then ends at 3004, since it includes the size word. Up to 1020 bytes
        // nothing is left and no block is sent.
        if (const int r = writeBlocks(d, kCalibrationSize + kBlockMax, count ? bytes + head : nullptr, count - head, progress))
            return r;
        d.calibrationSize = count;
        return 0;
    });
}

extern "C" int32_t Harlen_WriteData(HarlenDevice* h, uint32_t address, const void* data, uint32_t count, uint32_t* progress)
{
    if (progress)
        *progress = 0;
    // Only the start of a region is accepted. Null data with a count of 0 is allowed and just
    // erases the region.
    if ((count == 0) != (data == nullptr) || (address != 0 && address != kRegion1))
        return HARLEN_BAD_ARGUMENT;
    const uint32_t sectors = address == 0 ? kRegion0Sectors : kRegion1Sectors;
    // An image larger than its region would overwrite the next one.
    if (count > sectors * kSector) {
        platform::log("Harlen_WriteData: %u bytes do not fit in the region of %u bytes at 0x%X\n", count, sectors * kSector, address);
        return HARLEN_BAD_ARGUMENT;
    }
    return locked(h, [&](HarlenDevice& d) {
        if (const int r = enterUpdateMode(d))
            return r;
        platform::log("Harlen_WriteData: erasing %u sectors at 0x%X\n", sectors, address);
        // The whole region is erased, however short the image, so nothing of a longer earlier one
        // stays behind it.
        if (const int r = eraseSectors(d, address, sectors))
            return r;
        if (data) {
            platform::log("Harlen_WriteData: writing %u bytes\n", count);
            if (const int r = writeBlocks(d, address, static_cast<const uint8_t*>(data), count, progress))
                return r;
        }
        environment().sleepMs(1000);
        return exchange(d, modeSwitch(0));
    });
}

// Reads the whole range back and compares it here; a difference is reported as HARLEN_BAD_REPLY.
// Unlike Harlen_WriteData it takes any address and does not switch the head's mode.
extern "C" int32_t Harlen_VerifyData(HarlenDevice* h, uint32_t address, const void* data, uint32_t count)
{
    if (!data || count == 0)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        std::vector<uint8_t> scratch(count);
        if (const int r = readBlocks(d, address, scratch.data(), count))
            return r;
        return std::memcmp(scratch.data(), data, count) == 0 ? 0 : HARLEN_BAD_REPLY;
    });
}
