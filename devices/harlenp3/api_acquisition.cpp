// API_HarlenP3 exports: frame launch and delivery, acquisition mode, window, trigger, integration, processing.
#include "devices/harlenp3/frame_reception.h"
#include "devices/harlenp3/harlen_exports.h"
#include "devices/harlenp3/harlen_wire.h"
#include "platform/block_copy.h"
#include "platform/named_event.h"

#include <cmath>

using namespace harlen;

extern "C" int32_t Harlen_LaunchAcquisition(HarlenDevice* h, uint32_t /*timeoutMs: the open's limit stays*/)
{
    return locked(h, [](HarlenDevice& d) {
        Library& lib = library();
        if (d.mode == 0)
            return HARLEN_FAILED;
        // A reception still running would answer this launch with the previous frame.
        if (lib.receiving)
            return HARLEN_FAILED;
        d.frameComplete = false;
        lib.receptionResult = 0;
        lib.book.launched();
        if (d.mode >= 3)
            lib.book.streamState = StreamState::None;
        lib.events.acqComplete->reset();
        // The reception runs from the arming on, though it is taken up at the frame's first datagram:
        // a second launch is refused and no image handed out until it ends. A line frame's few
        // datagrams go to the caller that waits for them (no wake of the thread, then of the
        // waiter); the thread takes up an image frame, and a line frame whose waiter is late.
        lib.receiving = true;
        if (d.mode >= 3)
            lib.events.acq->set();
        else
            awaitWaiter();
        const int r = writeRegister(d, 12, 1);
        // A failed reply does not tell whether the head acted: the count goes back, unproven.
        if (r != 0)
            lib.book.launchFailed();
        return r;
    });
}

extern "C" int32_t Harlen_WaitForImageReady(HarlenDevice* h, uint32_t* size)
{
    Library& lib = library();
    if (!h || !size || h != lib.current.load())
        return HARLEN_BAD_ARGUMENT;
    if (!lib.threadRunning)
        return HARLEN_FAILED;
    *size = 0;
    int result = 0;
    if (receiveAsWaiter(*h, 5000, result)) {
        *size = lib.reportedSize;
        return result;
    }
    const bool ended = lib.events.acqComplete->wait(5000) == platform::WaitStatus::Signaled;
    *size = lib.reportedSize;
    // A wait that ran out is no frame, whatever the launch left in the result.
    return ended ? lib.receptionResult.load() : HARLEN_FRAME_TIMEOUT;
}

extern "C" int32_t Harlen_GetImage(HarlenDevice* h, void* destination)
{
    Library& lib = library();
    if (!h || !destination || h != lib.current.load())
        return HARLEN_BAD_ARGUMENT;
    if (!h->frameComplete || lib.receiving)
        return HARLEN_FAILED;
    // Copied clear of the slow case a malloc buffer meets against the page-aligned frame.
    platform::copyBlock(destination, h->frame.data(), h->frameBytes);
    return 0;
}

extern "C" int32_t Harlen_SetAcquisitionMode(HarlenDevice* h, uint8_t mode, uint8_t subMode)
{
    if (mode > 4 || subMode > 2)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        const bool stream = mode >= 3;
        uint32_t v14 = 0;
        const int read14 = readRegister(d, 14, v14);
        d.dataWaitMs = stream ? 5000 : 20;
        if (read14 != 0)
            return read14;
        uint32_t n14 = stream ? (v14 | 0x3F | 0x200) : ((v14 & ~0x1FFu) | 0x200);
        n14 |= 0xF000;
        if (n14 != v14)
            if (const int r = writeRegister(d, 14, n14))
                return r;
        if (const int r = writeSensor(d, 41, 1))
            return r;
        if (const int r = Harlen_SetHDRSlopes(&d, 3))
            return r;
        if (const int r = writeSensor(d, 89, 96))
            return r;
        if (const int r = writeSensor(d, 90, 116))
            return r;
        static constexpr uint8_t kModeCode[5] = {0, 1, 2, 3, 7};
        uint32_t v15 = 0;
        if (const int r = readRegister(d, 15, v15))
            return r;
        const uint32_t n15 = (v15 & ~0x38u) | uint32_t(kModeCode[mode]) << 3;
        if (n15 != v15)
            if (const int r = writeRegister(d, 15, n15))
                return r;
        if (stream) {
            // Wakes the head's stream channel; the answer is not used.
            const std::vector<uint8_t> discovery = discoveryRequest();
            if (d.commandSocket->sendTo(discovery.data(), discovery.size(), {d.device.address, d.discoveryPort}) == 8) {
                uint8_t reply[256];
                d.commandSocket->receive(reply, sizeof reply, nullptr, d.replyTimeoutMs);
            }
        }
        if (const int r = writeRegister(d, 11, stream ? 960 : 96))
            return r;
        if (const int r = writeRegister(d, 28, subMode))
            return r;
        d.mode = mode;
        d.subMode = subMode;
        return 0;
    });
}

extern "C" int32_t Harlen_SetWindowSize(HarlenDevice* h, uint16_t column, uint16_t row, uint16_t width, uint16_t height)
{
    if (width == 0 || height == 0 || column + width > 2048 || row + height > 1088)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        writeRegister(d, 27, uint32_t(column) << 16 | row);
        return writeRegister(d, 26, uint32_t(width) << 16 | height);
    });
}

extern "C" int32_t Harlen_SetTriggerSignal(HarlenDevice* h, uint8_t polarity, uint16_t duration)
{
    if (polarity > 1)
        return HARLEN_BAD_ARGUMENT;
    const uint32_t code = polarity == 1 ? (duration ? 0x3F : 0x15) : (duration ? 0x2A : 0);
    return locked(h, [&](HarlenDevice& d) { return writeRegister(d, 6, uint32_t(duration) << 16 | code); });
}

extern "C" int32_t Harlen_SetIntegrationParameters(HarlenDevice* h, uint16_t ti, uint16_t ri, uint16_t rpos)
{
    return locked(h, [&](HarlenDevice& d) {
        Library& lib = library();
        if (ri != 0 || lib.lastRi != 0) {
            uint32_t v14 = 0;
            if (const int r = readRegister(d, 14, v14))
                return r;
            lib.lastRi = ri;
            if (const int r = writeRegister(d, 14, (v14 & 0xFFFF) | uint32_t(ri) << 16))
                return r;
        }
        const uint32_t position = static_cast<uint32_t>(std::lround(rpos + 0.47 * ti));
        if (const int r = writeRegister(d, 13, uint32_t(ti) << 16 | position))
            return r;
        uint32_t kp1 = ti / 100;
        uint32_t kp2 = uint32_t(ti) * 6 / 100;
        kp1 = std::max<uint32_t>(kp1, 1);
        if (kp2 <= kp1)
            kp2 = kp1 + 1;
        return writeRegister(d, 5, kp1 << 16 | kp2);
    });
}

extern "C" int32_t Harlen_SetThreshold(HarlenDevice* h, uint16_t threshold)
{
    if (threshold >= 1024)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) { return modifyRegister(d, 15, 0xFFC1, uint32_t(threshold) << 6 | 1); });
}

extern "C" int32_t Harlen_SetFilter(HarlenDevice* h, uint8_t count, const uint16_t* coefficients)
{
    if (count > 10 || !coefficients)
        return HARLEN_BAD_ARGUMENT;
    const bool on = count >= 2;
    if (on) {
        uint32_t sum = 0;
        for (int i = 0; i < count; ++i)
            sum += coefficients[i] * (i == 0 ? 1u : i <= 5 ? 2u : 4u);
        if (sum != 65536)
            return HARLEN_BAD_ARGUMENT;
    }
    return locked(h, [&](HarlenDevice& d) {
        // A failed read must not write a made-up register 15 (it also holds the data port).
        if (const int r = modifyRegister(d, 15, 0x2, on ? 0x2 : 0))
            return r;
        if (!on)
            return 0;
        for (int i = 0; i < 10; ++i)
            if (const int r = writeRegister(d, 16 + i, i < count ? coefficients[i] : 0))
                return r;
        return 0;
    });
}

extern "C" int32_t Harlen_SetDeadPixels(HarlenDevice* h, uint8_t count, const HarlenDeadPixel* list)
{
    if ((count == 0) != (list == nullptr) || count > 64)
        return HARLEN_BAD_ARGUMENT;
    uint32_t entries[64];
    for (int i = 0; i < count; ++i) {
        if (i > 0 && uint32_t(list[i].row) * 4096 + list[i].column <= uint32_t(list[i - 1].row) * 4096 + list[i - 1].column)
            return HARLEN_BAD_ARGUMENT;
        entries[i] = uint32_t(list[i].row) << 16 | list[i].column;
    }
    return locked(h, [&](HarlenDevice& d) {
        if (count == 0)
            return modifyRegister(d, 15, 0x4, 0);
        if (const int r = exchange(d, deadPixelList(entries, count)))
            return r;
        return modifyRegister(d, 15, 0x4, 0x4);
    });
}
