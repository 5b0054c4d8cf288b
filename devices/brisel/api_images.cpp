// Exports: processed and raw images, the image-processed event, the software trigger and the position coders.
#include "devices/brisel/brisel_exports.h"
#include "platform/log.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace brisel;

namespace {

constexpr uint16_t kFifoResetBits = (1u << 0) | (1u << 11);
constexpr uint16_t kRawImagerB = 1u << 2;
constexpr uint16_t kCoderLatch = 1u << 3;
constexpr uint16_t kCoderChannelMask = 0x7u << 8;
constexpr uint32_t kRawBlock = 512;
constexpr uint32_t kRawLastPieceBelow = 65025; // a remainder under this goes in one transfer
constexpr uint32_t kLargestCount = 0x3FFFFFF;
constexpr uint32_t kEventBytes = 8;

int selectCoder(uint8_t channel)
{
    return modifyEcu(kControlWord, kCoderChannelMask, uint16_t(channel << 8));
}

} // namespace

QD_EXPORT int32_t BX(GetProcessedImage)(BriselHandle, uint8_t type, uint8_t* destination)
{
    if ((type != 1 && type != 2) || !destination)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        const bool read = receive(type == 1 ? kProcessedType1In : kProcessedType2In, destination,
                                  BRISEL_PROCESSED_IMAGE_BYTES);
        if (!read && kVariant.checksEveryTransfer)
            return BRISEL_FAILED;
        uint16_t flags = 0;
        if (readEcu(kCurrentError, flags) != BRISEL_OK)
            return BRISEL_FAILED;
        const uint16_t first = type == 1 ? 1u << 8 : 1u << 9;
        const uint16_t second = type == 1 ? 1u << 10 : 1u << 11;
        if (flags & first)
            return BRISEL_FIFO_FLAG_FIRST;
        if (flags & second)
            return BRISEL_FIFO_FLAG_SECOND;
        // An image that never came is no image, whatever the flags say.
        return read ? BRISEL_OK : BRISEL_FAILED;
    });
}

QD_EXPORT int32_t BX(GetProcessedImageFifoLevel)(BriselHandle, uint8_t type, uint8_t* level)
{
    if (type != 1 && type != 2)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        uint16_t value = 0;
        if (readEcu(type == 1 ? 14 : 16, value) != BRISEL_OK)
            return BRISEL_FAILED;
        if (level)
            *level = uint8_t(value & 0xFF);
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(ResetProcessedImageFifos)(BriselHandle)
{
    return guarded([&] {
        Lock lock(libraryLock());
        uint16_t word = 0;
        if (readEcu(kControlWord, word) != BRISEL_OK)
            return BRISEL_FAILED;
        const int set = writeEcu(kControlWord, word | kFifoResetBits);
        const int command = sendUnreplied({kResetFifos});
        if (set != BRISEL_OK)
            return BRISEL_FAILED; // the clearing write only follows a setting write that went out
        if (writeEcu(kControlWord, uint16_t(word & ~kFifoResetBits)) != BRISEL_OK || command != BRISEL_OK)
            return BRISEL_FAILED;
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(WaitEventImageProcessed)(BriselHandle)
{
    return guarded([&] {
        Lock lock(libraryLock(), std::defer_lock);
        if (kVariant.locksUnrepliedPackets)
            lock.lock();
        uint8_t event[kEventBytes];
        const bool arrived = receive(kEventIn, event, kEventBytes);
        return (!arrived && kVariant.eventFailureReported) ? BRISEL_STATUS_TIMEOUT : BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(GetRawImage)(BriselHandle, uint8_t imager, uint8_t* destination, uint32_t length)
{
    if (imager != 1 && imager != 2)
        return BRISEL_BAD_ARGUMENT;
    if (!destination && length)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        if (modifyEcu(kControlWord, kRawImagerB, imager == 2 ? kRawImagerB : 0) != BRISEL_OK)
            return BRISEL_FAILED;
        uint16_t error = 0;
        if (readEcu(kCurrentError, error) != BRISEL_OK) {
            if (kVariant.checksEveryTransfer)
                return BRISEL_FAILED;
        } else if (error != 0) {
            platform::log("error %02X\n", error);
        }
        uint16_t ready = 0;
        if (readEcu(kRawReady, ready) != BRISEL_OK)
            return BRISEL_FAILED;
        if (!(ready & (imager == 1 ? 1u << 1 : 1u << 2)))
            return BRISEL_NOT_READY;
        if (writeEcu(kRawLength, uint16_t(length / kRawBlock)) != BRISEL_OK)
            return BRISEL_FAILED;
        for (uint32_t at = 0; at < length;) {
            const uint32_t left = length - at;
            const uint32_t piece = left < kRawLastPieceBelow ? left : BRISEL_RAW_TRANSFER_BYTES;
            if (!receive(kRawImageIn, destination + at, piece))
                return BRISEL_FAILED;
            at += piece;
        }
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(LaunchTrigger)(BriselHandle, uint8_t a, uint8_t kind, uint8_t b)
{
    uint8_t x = 0, y = 0;
    switch (kind) {
    case 2: x = 0x10; y = 1; break;
    case 3: x = 0x12; y = a == b ? 1 : 5; break;
    case 4: x = 0x12; y = 3; break;
    default: return BRISEL_BAD_ARGUMENT; // no packet is defined for other kinds
    }
    return guarded([&] {
        Lock lock(libraryLock());
        sendPacket({kSoftwareTrigger, x, a, y});
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(GetCoderPosition)(BriselHandle, uint8_t bank, int32_t* c0, int32_t* c1, int32_t* c2)
{
    if (bank > 1)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        uint16_t word = 0;
        if (readEcu(kControlWord, word) != BRISEL_OK)
            return BRISEL_FAILED;
        if (writeEcu(kControlWord, uint16_t(word & ~kCoderLatch)) != BRISEL_OK
            || writeEcu(kControlWord, uint16_t(word | kCoderLatch)) != BRISEL_OK)
            return BRISEL_FAILED;
        uint32_t counts[3]{};
        for (int k = 0; k < 3; ++k) {
            if (selectCoder(uint8_t(bank * 3 + k)) != BRISEL_OK)
                return BRISEL_FAILED;
            for (int j = 0; j < 4; ++j) {
                uint16_t byte = 0;
                if (readEcu(kCoderData, byte) != BRISEL_OK)
                    return BRISEL_FAILED;
                counts[k] |= uint32_t(byte & 0xFF) << (8 * j);
            }
        }
        int32_t* out[3] = {c0, c1, c2};
        for (int k = 0; k < 3; ++k)
            if (out[k])
                *out[k] = int32_t(counts[k]);
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(SetCoderPosition)(BriselHandle, uint8_t bank, int32_t c0, int32_t c1, int32_t c2)
{
    const uint32_t counts[3] = {uint32_t(c0), uint32_t(c1), uint32_t(c2)};
    if (bank > 1)
        return BRISEL_BAD_ARGUMENT;
    for (uint32_t c : counts)
        if (c > kLargestCount)
            return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        for (int k = 0; k < 3; ++k) {
            if (selectCoder(uint8_t(bank * 3 + k)) != BRISEL_OK)
                return BRISEL_FAILED;
            for (int j = 0; j < 4; ++j)
                if (writeEcu(kCoderData, uint16_t((counts[k] >> (8 * j)) & 0xFF)) != BRISEL_OK)
                    return BRISEL_FAILED;
        }
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(GetCoderFilterPeriod)(BriselHandle, uint8_t bank, uint8_t* period)
{
    if (bank > 1)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        uint16_t value = 0;
        if (readEcu(bank == 0 ? 18 : 20, value) != BRISEL_OK)
            return BRISEL_FAILED;
        if (period)
            *period = uint8_t(value & 0xFF);
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(SetCoderFilterPeriod)(BriselHandle, uint8_t bank, uint8_t period)
{
    if (bank > 1)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        return writeEcu(bank == 0 ? 18 : 20, period);
    });
}
