// Exports: sensor power, acquisition and sensor modes, trigger configuration and the imagers' settings.
#include "devices/brisel/brisel_exports.h"
#include "platform/log.h"

#include <cstdio>
#include <vector>

using namespace brisel;

namespace {

// Control word bits.
constexpr uint16_t kSensorPower = 1u << 1;
constexpr uint16_t kTriggerKind2 = 1u << 4;
constexpr uint16_t kMode3Bits = (1u << 5) | (1u << 11);
constexpr uint16_t kMode0Bit = 1u << 12;
constexpr uint16_t kModeMask = kTriggerKind2 | kMode3Bits | kMode0Bit;
// Trigger configuration bits.
constexpr uint16_t kTriggerSourceBits = 0x3;
constexpr uint16_t kTriggerInPolarity = 1u << 2;
constexpr uint16_t kTriggerOutPolarity = 1u << 3;
constexpr uint8_t kTriggerPulseWidth = 26;
// Focus laser.
constexpr uint8_t kFocusHigh = 54;
constexpr uint8_t kFocusLow = 56;
constexpr uint8_t kFocusStatus = 59;
constexpr uint8_t kFocusReady = 1u << 1;
constexpr uint16_t kFocusLargest = 4095;
constexpr uint8_t kLargestDelay = 0xFF;

bool writableImager(uint8_t imager) { return imager >= kPageImagerA && imager <= kPageBoth; }
bool readableImager(uint8_t imager) { return imager == kPageImagerA || imager == kPageImagerB; }

int32_t writeImager(uint8_t imager, uint8_t reg, uint8_t value)
{
    if (!writableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] { return writeHead(reg, imager, value); });
}

// A 16-bit head value written high register first, then low.
int write16(uint8_t highReg, uint8_t lowReg, uint8_t page, uint16_t value)
{
    Lock lock(libraryLock());
    if (const int r = writeHead(highReg, page, uint8_t(value >> 8)); r != 0)
        return r;
    return writeHead(lowReg, page, uint8_t(value & 0xFF));
}

int read16(uint8_t highReg, uint8_t lowReg, uint8_t page, uint16_t* out)
{
    Lock lock(libraryLock());
    uint8_t high = 0, low = 0;
    if (const int r = readHead(highReg, page, high); r != 0)
        return r;
    if (const int r = readHead(lowReg, page, low); r != 0)
        return r;
    if (out)
        *out = uint16_t(high << 8 | low);
    return 0;
}

// A transfer register set to 3, then blocks of `block` bytes to `dataReg`.
int blockUpload(uint8_t page, uint8_t transferReg, uint8_t dataReg, const uint8_t* data, int size, int block)
{
    Lock lock(libraryLock());
    if (const int r = writeHead(transferReg, page, 3); r != 0)
        return r;
    for (int at = 0; at < size; at += block)
        if (const int r = writeHead(dataReg, page, data + at, uint8_t(block)); r != 0)
            return r;
    return 0;
}

int blockDownload(uint8_t page, uint8_t transferReg, uint8_t readReg, uint8_t* data, int size)
{
    Lock lock(libraryLock());
    if (const int r = writeHead(transferReg, page, 3); r != 0)
        return r;
    for (int i = 0; i < size; ++i)
        if (const int r = readHead(readReg, page, data[i]); r != 0)
            return r;
    return 0;
}

struct Integration {
    uint16_t time, delay, value;
};

int setIntegration(const Integration& a, const Integration& b)
{
    Lock lock(libraryLock());
    return firstFailure({
        [&] { return writeEcu(10, a.value); },
        [&] { return writeEcu(12, b.value); },
        [&] { return write16(98, 96, kPageImagerA, a.time); },
        [&] { return write16(98, 96, kPageImagerB, b.time); },
        [&] { return writeHead(20, kPageImagerA, uint8_t(a.delay)); },
        [&] { return writeHead(20, kPageImagerB, uint8_t(b.delay)); },
    });
}

// Batched entries.
void headEntry(std::vector<uint8_t>& p, uint8_t reg, uint8_t page, uint8_t value)
{
    p.insert(p.end(), {kBatchEntryHead, reg, page, value});
}
void ecuEntry(std::vector<uint8_t>& p, uint8_t reg, uint16_t value)
{
    p.insert(p.end(), {kWriteEcuRegister, reg, uint8_t(value >> 8), uint8_t(value & 0xFF)});
}
void timeEntries(std::vector<uint8_t>& p, uint16_t timeA, uint16_t timeB)
{
    headEntry(p, 98, kPageImagerA, uint8_t(timeA >> 8));
    headEntry(p, 96, kPageImagerA, uint8_t(timeA & 0xFF));
    headEntry(p, 98, kPageImagerB, uint8_t(timeB >> 8));
    headEntry(p, 96, kPageImagerB, uint8_t(timeB & 0xFF));
}

int sendBatch(std::vector<uint8_t>& p)
{
    p.push_back(kBatch);
    Lock lock(libraryLock(), std::defer_lock);
    if (kVariant.locksUnrepliedPackets)
        lock.lock();
    // The batch carries no reply: nothing tells whether it arrived.
    sendPacket(p.data(), uint32_t(p.size()));
    return BRISEL_OK;
}

} // namespace

QD_EXPORT int32_t BX(GetSensorPowerState)(BriselHandle, uint8_t* on)
{
    return guarded([&] {
        uint16_t word = 0;
        if (readEcu(kControlWord, word) != BRISEL_OK)
            return BRISEL_FAILED;
        if (on)
            *on = (word & kSensorPower) ? 1 : 0;
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(SetSensorPowerState)(BriselHandle, uint8_t on)
{
    return guarded([&] { return modifyEcu(kControlWord, kSensorPower, on == 1 ? kSensorPower : 0); });
}

QD_EXPORT int32_t BX(SetModeAcquisition)(BriselHandle, uint8_t mode, uint8_t triggerKind)
{
    if (mode > 3 || triggerKind > 2)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        uint16_t bits = triggerKind == 2 ? kTriggerKind2 : 0;
        if (mode == 3)
            bits |= kMode3Bits;
        if (mode == 0)
            bits |= kMode0Bit;
        if (modifyEcu(kControlWord, kModeMask, bits) != BRISEL_OK)
            return BRISEL_FAILED;
        if (sendUnreplied({kAcquisitionMode, mode}) != BRISEL_OK)
            return BRISEL_FAILED;
        return writeHead(64, kPageBoth, mode);
    });
}

QD_EXPORT int32_t BX(SetModeSensor)(BriselHandle, uint8_t imager, uint8_t kind)
{
    if (kind > 2 || !writableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        const int status = writeHead(24, imager, kind);
        if (kind == 1 && status == 0)
            return writeHead(24, imager, 0); // kind 1 is a pulse
        return status;
    });
}

QD_EXPORT int32_t BX(SetModeTest)(BriselHandle, uint8_t on)
{
    if (on > 1)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] { return writeHead(68, kPageBoth, on); });
}

QD_EXPORT int32_t BX(SetTriggerSource)(BriselHandle, uint8_t source, uint8_t channel)
{
    if (source > 2 || channel > 3)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        if (sendUnreplied({kTriggerSource, source == 0 ? uint8_t(0) : channel}) != BRISEL_OK)
            return BRISEL_FAILED;
        return modifyEcu(kTriggerConfig, kTriggerSourceBits, source);
    });
}

QD_EXPORT int32_t BX(SetTriggerInPolarity)(BriselHandle, uint8_t polarity)
{
    return guarded([&] {
        Lock lock(libraryLock());
        uint16_t config = 0;
        if (readEcu(kTriggerConfig, config) != BRISEL_OK)
            return BRISEL_FAILED;
        if (polarity > 1)
            return BRISEL_BAD_ARGUMENT;
        config = uint16_t(polarity ? config | kTriggerInPolarity : config & ~kTriggerInPolarity);
        return writeEcu(kTriggerConfig, config);
    });
}

QD_EXPORT int32_t BX(SetTriggerOutWaveform)(BriselHandle, uint8_t polarity, uint16_t width)
{
    return guarded([&] {
        Lock lock(libraryLock());
        uint16_t config = 0;
        if (readEcu(kTriggerConfig, config) != BRISEL_OK)
            return BRISEL_FAILED;
        if (polarity > 1)
            return BRISEL_BAD_ARGUMENT;
        config = uint16_t(polarity ? config | kTriggerOutPolarity : config & ~kTriggerOutPolarity);
        if (writeEcu(kTriggerConfig, config) != BRISEL_OK)
            return BRISEL_FAILED;
        platform::log(polarity ? "POL inverse\n" : "POL normale\n");
        return writeEcu(kTriggerPulseWidth, width);
    });
}

QD_EXPORT int32_t BX(ResetUartToSensor)(BriselHandle)
{
    return guarded([&] {
        if (sendUnreplied({kSensorLink, 2}) != BRISEL_OK)
            return BRISEL_FAILED;
        sleepMs(100);
        return sendUnreplied({kSensorLink, 0});
    });
}

QD_EXPORT int32_t BX(SetCmosSensorDelay)(BriselHandle, uint8_t imager, uint8_t value) { return writeImager(imager, 20, value); }
QD_EXPORT int32_t BX(SetLaserState)(BriselHandle, uint8_t imager, uint8_t on) { return writeImager(imager, 32, on); }
QD_EXPORT int32_t BX(SetFlashDelay)(BriselHandle, uint8_t imager, uint8_t value) { return writeImager(imager, 34, value); }
QD_EXPORT int32_t BX(SetPowerLaser)(BriselHandle, uint8_t imager, uint8_t power) { return writeImager(imager, 40, power); }
QD_EXPORT int32_t BX(SetLaserMode)(BriselHandle, uint8_t imager, uint8_t mode) { return writeImager(imager, 42, mode); }
QD_EXPORT int32_t BX(SetScalerVertical)(BriselHandle, uint8_t imager, uint8_t value) { return writeImager(imager, 108, value); }
QD_EXPORT int32_t BX(SetIoTTL)(BriselHandle, uint8_t value) { return writeImager(kPageImagerA, 48, value); }
QD_EXPORT int32_t BX(SetIoLED)(BriselHandle, uint8_t on) { return writeImager(kPageImagerA, 50, on); }

QD_EXPORT int32_t BX(SetIntegrationValues)(BriselHandle, uint8_t imager, uint16_t time)
{
    if (!writableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] { return write16(98, 96, imager, time); });
}

QD_EXPORT int32_t BX(GetIntegrationValues)(BriselHandle, uint8_t imager, uint16_t* time)
{
    if (!readableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] { return read16(99, 97, imager, time); });
}

QD_EXPORT int32_t BX(SetSizeAcquisition)(BriselHandle, uint8_t imager, uint16_t first, uint16_t second)
{
    if (first < 1 || first > 1020 || second == 0 || !writableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        if (const int r = write16(102, 100, imager, first); r != 0)
            return r;
        return write16(106, 104, imager, second);
    });
}

QD_EXPORT int32_t BX(GetSizeAcquisition)(BriselHandle, uint8_t imager, uint16_t* first, uint16_t* second)
{
    if (!readableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        if (const int r = read16(103, 101, imager, first); r != 0)
            return r;
        return read16(107, 105, imager, second);
    });
}

QD_EXPORT int32_t BX(SetRawImageFirstColumn)(BriselHandle, uint8_t imager, uint16_t column)
{
    if (!writableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] { return write16(76, 74, imager, column); });
}

QD_EXPORT int32_t BX(GetRawImageFirstColumn)(BriselHandle, uint8_t imager, uint16_t* column)
{
    if (!readableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] { return read16(77, 75, imager, column); });
}

QD_EXPORT int32_t BX(SetLutThresholds)(BriselHandle, uint8_t imager, uint8_t first, uint8_t second)
{
    if (!writableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        if (const int r = writeHead(112, imager, first); r != 0)
            return r;
        return writeHead(114, imager, second);
    });
}

QD_EXPORT int32_t BX(GetLutThresholds)(BriselHandle, uint8_t imager, uint8_t* first, uint8_t* second)
{
    if (!readableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        uint8_t a = 0, b = 0;
        if (const int r = readHead(113, imager, a); r != 0)
            return r;
        if (const int r = readHead(115, imager, b); r != 0)
            return r;
        if (first)
            *first = a;
        if (second)
            *second = b;
        return 0;
    });
}

QD_EXPORT int32_t BX(SetLutParameters)(BriselHandle, uint8_t imager, const uint8_t lut[256])
{
    if (!writableImager(imager) || !lut)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] { return blockUpload(imager, 80, 82, lut, BRISEL_LUT_BYTES, 32); });
}

QD_EXPORT int32_t BX(GetLutParameters)(BriselHandle, uint8_t imager, uint8_t lut[256])
{
    if (!readableImager(imager) || !lut)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] { return blockDownload(imager, 80, 83, lut, BRISEL_LUT_BYTES); });
}

QD_EXPORT int32_t BX(SetFilterCoeff)(BriselHandle, uint8_t imager, const uint8_t coefficients[11])
{
    if (!writableImager(imager) || !coefficients)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        return blockUpload(imager, 84, 86, coefficients, BRISEL_FILTER_COEFFICIENTS, BRISEL_FILTER_COEFFICIENTS);
    });
}

QD_EXPORT int32_t BX(GetFilterCoeff)(BriselHandle, uint8_t imager, uint8_t coefficients[11])
{
    if (!readableImager(imager) || !coefficients)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] { return blockDownload(imager, 84, 87, coefficients, BRISEL_FILTER_COEFFICIENTS); });
}

QD_EXPORT int32_t BX(SetFilterDivider)(BriselHandle, uint8_t imager, uint8_t divider)
{
    return writeImager(imager, 88, divider);
}

QD_EXPORT int32_t BX(GetFilterDivider)(BriselHandle, uint8_t imager, uint8_t* divider)
{
    if (!readableImager(imager))
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        uint8_t v = 0;
        const int status = readHead(89, imager, v);
        if (status == 0 && divider)
            *divider = v;
        return status;
    });
}

QD_EXPORT int32_t BX(SetFocusLaser)(BriselHandle, uint8_t which, uint16_t value)
{
    if ((which != 1 && which != 2) || value > kFocusLargest)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        uint8_t status = 0;
        if (const int r = readHead(kFocusStatus, kPageFlash, status); r != 0)
            return r;
        if (status & kFocusReady) {
            if (const int r = writeHead(kFocusHigh, kPageFlash, 240); r != 0)
                return r;
            if (const int r = writeHead(kFocusLow, kPageFlash, 12); r != 0)
                return r;
        }
        sleepMs(1);
        if (const int r = readHead(kFocusStatus, kPageFlash, status); r != 0)
            return r;
        if (!(status & kFocusReady))
            return BRISEL_NOT_READY;
        if (const int r = writeHead(kFocusHigh, kPageFlash, uint8_t((which == 2 ? 16 : 0) + (value >> 8))); r != 0)
            return r;
        return writeHead(kFocusLow, kPageFlash, uint8_t(value & 0xFF));
    });
}

QD_EXPORT int32_t BX(SetIntegrationParameters)(BriselHandle, uint16_t timeA, uint16_t delayA, uint16_t valueA,
                                               uint16_t timeB, uint16_t delayB, uint16_t valueB)
{
    // The head holds the delay in one byte: a longer one is refused rather than cut.
    if (delayA > kLargestDelay || delayB > kLargestDelay)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] { return setIntegration({timeA, delayA, valueA}, {timeB, delayB, valueB}); });
}

QD_EXPORT int32_t BX(SetAcquisitionParameters)(BriselHandle, uint16_t timeA, uint16_t delayA, uint16_t valueA,
                                               uint16_t timeB, uint16_t delayB, uint16_t valueB,
                                               uint8_t threshold1A, uint8_t threshold2A, uint8_t threshold1B,
                                               uint8_t threshold2B, uint8_t powerA, uint8_t powerB)
{
    if (delayA > kLargestDelay || delayB > kLargestDelay)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        return firstFailure({
            [&] { return setIntegration({timeA, delayA, valueA}, {timeB, delayB, valueB}); },
            [&] { return writeHead(112, kPageImagerA, threshold1A); },
            [&] { return writeHead(114, kPageImagerA, threshold2A); },
            [&] { return writeHead(112, kPageImagerB, threshold1B); },
            [&] { return writeHead(114, kPageImagerB, threshold2B); },
            [&] { return writeHead(40, kPageImagerA, powerA); },
            [&] { return writeHead(40, kPageImagerB, powerB); },
        });
    });
}

QD_EXPORT int32_t BX(PostIntegrationParameters)(BriselHandle, uint16_t timeA, uint16_t valueA, uint16_t timeB,
                                                uint16_t valueB)
{
    return guarded([&] {
        std::vector<uint8_t> p{kBatch};
        timeEntries(p, timeA, timeB);
        ecuEntry(p, 10, valueA);
        ecuEntry(p, 12, valueB);
        return sendBatch(p);
    });
}

QD_EXPORT int32_t BX(PostAcquisitionParameters)(BriselHandle, uint16_t timeA, uint16_t valueA, uint16_t timeB,
                                                uint16_t valueB, uint8_t threshold1A, uint8_t threshold2A,
                                                uint8_t threshold1B, uint8_t threshold2B, uint8_t powerA,
                                                uint8_t powerB)
{
    return guarded([&] {
        std::vector<uint8_t> p{kBatch};
        timeEntries(p, timeA, timeB);
        headEntry(p, 112, kPageImagerA, threshold1A);
        headEntry(p, 114, kPageImagerA, threshold2A);
        headEntry(p, 112, kPageImagerB, threshold1B);
        headEntry(p, 114, kPageImagerB, threshold2B);
        headEntry(p, 40, kPageImagerA, powerA);
        headEntry(p, 40, kPageImagerB, powerB);
        ecuEntry(p, 10, valueA);
        ecuEntry(p, 12, valueB);
        return sendBatch(p);
    });
}
