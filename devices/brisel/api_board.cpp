// Exports: the board, the control unit's information and I/O, the head's information.
#include "devices/brisel/brisel_exports.h"
#include "platform/log.h"
#include "platform/usb_device.h"

#include <cstdio>

using namespace brisel;

namespace {

constexpr uint8_t kApiMajor = 0;
constexpr uint8_t kApiMinor = 2;
constexpr BriselHandle kOpenHandle = 0;
constexpr uint8_t kHighestIndex = 15;

// One command with a reply of `length` bytes; `use` takes the reply on success.
template <class Use>
int32_t query(std::initializer_list<uint8_t> command, uint32_t length, Use&& use)
{
    uint8_t reply[5]{};
    if (exchange(command, reply, length) != BRISEL_OK)
        return BRISEL_FAILED;
    use(reply);
    return BRISEL_OK;
}

template <class Use>
int32_t ecuRegister(uint8_t reg, Use&& use)
{
    uint16_t value = 0;
    if (readEcu(reg, value) != BRISEL_OK)
        return BRISEL_FAILED;
    use(value);
    return BRISEL_OK;
}

// A head register of imager A's page into `out`; the reply's status.
int32_t headByte(uint8_t reg, uint8_t* out)
{
    uint8_t value = 0;
    const int status = readHead(reg, kPageImagerA, value);
    if (status == 0 && out)
        *out = value;
    return status;
}

template <class T>
void put(T* out, T value)
{
    if (out)
        *out = value;
}

} // namespace

QD_EXPORT BriselHandle BX(OpenBoard)(uint8_t index)
{
    return platform::exportBarrier(BriselHandle(BRISEL_HANDLE_CLOSED), [&]() -> BriselHandle {
        Lock lock(libraryLock());
        platform::UsbDevice* d = device();
        if (index > kHighestIndex || !d || !d->open(index)) {
            platform::log("Board not open\n");
            return BRISEL_HANDLE_CLOSED;
        }
        if (kVariant.eventTimeoutMs)
            d->setTimeout(kEventIn, kVariant.eventTimeoutMs);
        platform::log("Board open\n");
        return kOpenHandle;
    }, kVariant.name);
}

QD_EXPORT int32_t BX(CloseBoard)(BriselHandle handle)
{
    return guarded([&] {
        Lock lock(libraryLock());
        platform::UsbDevice* d = device();
        if (handle != kOpenHandle || !d || !d->isOpen())
            return BRISEL_FAILED;
        d->close();
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(UsbReset)(BriselHandle)
{
    return guarded([&] {
        Lock lock(libraryLock(), std::defer_lock);
        if (kVariant.locksUnrepliedPackets)
            lock.lock();
        if (platform::UsbDevice* d = device())
            d->reset();
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(GetApiVersion)(uint8_t* major, uint8_t* minor)
{
    put(major, kApiMajor);
    put(minor, kApiMinor);
    return BRISEL_OK;
}

QD_EXPORT int32_t BX(GetAutotestStatus)(BriselHandle, uint8_t* status)
{
    return guarded([&] { return query({kAutotest}, 2, [&](const uint8_t* r) { put(status, r[1]); }); });
}

QD_EXPORT int32_t BX(GetPCBRevision)(BriselHandle, uint8_t* revision)
{
    return guarded([&] { return query({kPcbRevision}, 2, [&](const uint8_t* r) { put(revision, r[1]); }); });
}

QD_EXPORT int32_t BX(GetEcuInput)(BriselHandle, uint8_t* inputs)
{
    return guarded([&] { return query({kDigitalIo}, 2, [&](const uint8_t* r) { put(inputs, uint8_t(r[1] >> 4)); }); });
}

QD_EXPORT int32_t BX(GetEcuOutput)(BriselHandle, uint8_t* outputs)
{
    return guarded(
        [&] { return query({kDigitalIo}, 2, [&](const uint8_t* r) { put(outputs, uint8_t(r[1] & 0x0F)); }); });
}

QD_EXPORT int32_t BX(GetEcuSoftVersion)(BriselHandle, uint8_t* major, uint8_t* minor)
{
    return guarded([&] {
        return query({kEcuSoftVersion}, 3, [&](const uint8_t* r) {
            put(major, r[1]);
            put(minor, r[2]);
        });
    });
}

QD_EXPORT int32_t BX(GetEcuVolatile)(BriselHandle, uint32_t* value)
{
    return guarded([&] {
        return query({kReadVolatile}, 5, [&](const uint8_t* r) {
            put(value, uint32_t(r[1]) | uint32_t(r[2]) << 8 | uint32_t(r[3]) << 16 | uint32_t(r[4]) << 24);
        });
    });
}

QD_EXPORT int32_t BX(SetEcuVolatile)(BriselHandle, uint32_t value)
{
    return guarded([&] {
        Lock lock(libraryLock(), std::defer_lock);
        if (kVariant.locksUnrepliedPackets)
            lock.lock();
        return sendUnreplied({kWriteVolatile, uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)});
    });
}

QD_EXPORT int32_t BX(SetEcuOutput)(BriselHandle, uint8_t outputs)
{
    if (outputs > 15)
        return BRISEL_BAD_ARGUMENT;
    return guarded([&] {
        Lock lock(libraryLock());
        return sendUnreplied({kDigitalOutputs, outputs});
    });
}

QD_EXPORT int32_t BX(GetEcuFpgaVersion)(BriselHandle, uint8_t* low, uint8_t* high)
{
    return guarded([&] {
        return ecuRegister(0, [&](uint16_t v) {
            put(low, uint8_t(v & 0xFF));
            put(high, uint8_t(v >> 8));
        });
    });
}

QD_EXPORT int32_t BX(GetCurrentError)(BriselHandle, uint16_t* error)
{
    return guarded([&] { return ecuRegister(kCurrentError, [&](uint16_t v) { put(error, v); }); });
}

QD_EXPORT int32_t BX(GetTriggerRefused)(BriselHandle, uint8_t* count)
{
    return guarded([&] { return ecuRegister(32, [&](uint16_t v) { put(count, uint8_t(v & 0xFF)); }); });
}

QD_EXPORT int32_t BX(GetCmdCrcError)(BriselHandle, uint8_t* count)
{
    return guarded([&] { return headByte(23, count); });
}

QD_EXPORT int32_t BX(GetIoTemperature)(BriselHandle, uint8_t* raw)
{
    return guarded([&] { return headByte(53, raw); });
}

QD_EXPORT int32_t BX(GetSensorStatus)(BriselHandle, uint8_t* status)
{
    return guarded([&] { return headByte(31, status); });
}

QD_EXPORT int32_t BX(GetSensorFpgaVersion)(BriselHandle, uint8_t* major, uint8_t* minor, uint8_t* flag)
{
    return guarded([&] {
        uint8_t v = 0;
        const int status = headByte(27, &v);
        if (status == 0) {
            put(flag, uint8_t(v >> 7));
            put(major, uint8_t((v >> 3) & 0x0F));
            put(minor, uint8_t(v & 0x07));
        }
        return status;
    });
}

QD_EXPORT int32_t BX(GetSensorSoftVersion)(BriselHandle, uint8_t* major, uint8_t* minor)
{
    return guarded([&] {
        uint8_t v = 0;
        const int status = headByte(29, &v);
        if (status == 0) {
            put(major, uint8_t(v >> 3));
            put(minor, uint8_t(v & 0x07));
        }
        return status;
    });
}
