// Exports: the head identifier, dead-pixel tables and flash protection, the control unit's identifier.
#include "devices/brisel/brisel_exports.h"
#include "devices/brisel/head_flash.h"

#include <algorithm>
#include <array>

using namespace brisel;

namespace {

constexpr uint8_t kDeadPixelTransfer = 92;
constexpr uint8_t kDeadPixelData = 94;
constexpr uint8_t kDeadPixelBegin = 2;
constexpr uint8_t kDeadPixelEnd = 1;
constexpr uint32_t kDeadPixelBlock = 32;
constexpr uint16_t kEcuIdAddress = 0x2000;
// How many bytes each of the table's four pages holds.
constexpr std::array<uint32_t, 4> kTablePageBytes{528, 528, 528, 464};

bool tableImager(uint8_t imager) { return imager == 1 || imager == 2; }

uint32_t tableAddress(uint8_t imager) { return kVariant.deadPixelAddress + 0x1000u * imager; }

int readTable(uint8_t imager, uint8_t* bytes)
{
    Lock lock(libraryLock());
    uint32_t at = 0;
    for (size_t p = 0; p < kTablePageBytes.size(); ++p) {
        if (const int r = waitHeadFlashReady(); r != 0)
            return r;
        if (const int r = readHeadFlash(tableAddress(imager) + uint32_t(p) * kHeadPageStride, bytes + at, kTablePageBytes[p]); r != 0)
            return r;
        at += kTablePageBytes[p];
    }
    return 0;
}

void toEntries(const uint8_t* bytes, int32_t* table)
{
    for (int i = 0; i < BRISEL_DEAD_PIXEL_ENTRIES; ++i)
        table[i] = int32_t(uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16
                           | uint32_t(bytes[4 * i + 3]) << 24);
}

void toBytes(const int32_t* table, uint8_t* bytes)
{
    for (int i = 0; i < BRISEL_DEAD_PIXEL_ENTRIES; ++i)
        for (int j = 0; j < 4; ++j)
            bytes[4 * i + j] = uint8_t(uint32_t(table[i]) >> (8 * j));
}

int ecuByte(uint16_t address, uint8_t& value)
{
    uint8_t reply[2]{};
    if (exchange({kEcuByteRead, uint8_t(address >> 8), uint8_t(address & 0xFF)}, reply, 2) != BRISEL_OK)
        return BRISEL_FAILED;
    value = reply[1];
    return BRISEL_OK;
}

} // namespace

QD_EXPORT int32_t BX(GetSensorID)(BriselHandle, uint32_t* identifier)
{
    return guarded([&] {
        Lock lock(libraryLock());
        uint8_t bytes[4]{};
        if (const int r = waitHeadFlashReady(); r != 0)
            return r;
        if (const int r = readHeadFlash(kVariant.identifierAddress, bytes, 4); r != 0)
            return r;
        if (identifier)
            *identifier = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        return 0;
    });
}

QD_EXPORT int32_t BX(SetSensorID)(BriselHandle, uint32_t identifier)
{
    return guarded([&] {
        std::array<uint8_t, kHeadPageBytes> page;
        page.fill(0xFF);
        for (int j = 0; j < 4; ++j)
            page[size_t(j)] = uint8_t(identifier >> (8 * j));
        return writeHeadPageAndWait(kVariant.identifierAddress, page.data());
    });
}

QD_EXPORT int32_t BX(ReadDeadPixels)(BriselHandle, uint8_t imager, int32_t table[512])
{
    if (!tableImager(imager) || !table)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        uint8_t bytes[kDeadPixelBytes];
        if (const int r = readTable(imager, bytes); r != 0)
            return r;
        toEntries(bytes, table);
        return 0;
    });
}

QD_EXPORT int32_t BX(StoreDeadPixels)(BriselHandle, uint8_t imager, const int32_t table[512])
{
    if (!tableImager(imager) || !table)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        // The four pages hold 2,112 bytes; the table is 2,048: the rest of the last page is erased flash.
        std::array<uint8_t, 4 * kHeadPageBytes> pages;
        pages.fill(0xFF);
        toBytes(table, pages.data());
        Lock lock(libraryLock());
        for (uint32_t p = 0; p < 4; ++p)
            if (const int r = writeHeadPageAndWait(tableAddress(imager) + p * kHeadPageStride, pages.data() + p * kHeadPageBytes);
                r != 0)
                return r;
        return 0;
    });
}

QD_EXPORT int32_t BX(LoadDeadPixels)(BriselHandle, uint8_t imager)
{
    if (!tableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        uint8_t bytes[kDeadPixelBytes];
        if (const int r = readTable(imager, bytes); r != 0)
            return r;
        if (const int r = writeHead(kDeadPixelTransfer, imager, kDeadPixelBegin); r != 0)
            return r;
        for (uint32_t at = 0; at < kDeadPixelBytes; at += kDeadPixelBlock)
            if (const int r = writeHead(kDeadPixelData, imager, bytes + at, kDeadPixelBlock); r != 0)
                return r;
        return writeHead(kDeadPixelTransfer, imager, kDeadPixelEnd);
    });
}

QD_EXPORT void BX(ProtectFlash)(BriselHandle, uint8_t protect)
{
    platform::exportBarrierVoid([&] { protectHeadFlash(protect != 0, kVariant.protectionBytes); }, kVariant.name);
}

QD_EXPORT int32_t BX(GetEcuID)(BriselHandle, uint32_t* identifier)
{
    return guarded([&] {
        Lock lock(libraryLock());
        uint32_t value = 0;
        for (uint16_t j = 0; j < 4; ++j) {
            uint8_t byte = 0;
            if (ecuByte(uint16_t(kEcuIdAddress + j), byte) != BRISEL_OK)
                return BRISEL_FAILED;
            value |= uint32_t(byte) << (8 * j);
        }
        if (identifier)
            *identifier = value;
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(SetEcuID)(BriselHandle, uint32_t identifier)
{
    return guarded([&] {
        for (uint16_t j = 0; j < 4; ++j) {
            const uint16_t a = uint16_t(kEcuIdAddress + j);
            if (sendUnreplied({kEcuByteWrite, uint8_t(a >> 8), uint8_t(a & 0xFF), uint8_t(identifier >> (8 * j))}) != 0)
                return BRISEL_FAILED;
        }
        return BRISEL_OK;
    });
}
