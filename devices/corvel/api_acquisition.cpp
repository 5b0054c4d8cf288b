// API_Corvel exports: acquisition mode, launch and wait, frame copies, picture size and trigger.
#include "devices/corvel/corvel_exports.h"
#include "platform/clock.h"
#include "platform/named_event.h"

#include <algorithm>
#include <cstring>

using namespace corvel;

namespace {

// Sensor window of the full frame, as every acquisition mode starts with it.
void setFullWindow(CorvelDevice& d)
{
    // Overwrites the window and the horizontal blanking that an earlier Corvel_SetPictureSize may
    // have left.
    writeRegister(d, reg::WindowColumn, 1);
    writeRegister(d, reg::WindowRow, 4);
    writeRegister(d, reg::WindowHeight, 480);
    writeRegister(d, reg::WindowWidth, 752);
    writeRegister(d, reg::HorizontalBlanking, 48);
}

// Lets a frame in progress finish, sets up or stops reception, then takes over the mode the unit
// itself reports. A mode in neither group sends no write and only refreshes acquisitionMode.
int32_t setMode(CorvelDevice& d, uint8_t mode)
{
    Environment& env = environment();
    auto receiving = [&d] {
        std::lock_guard guard(d.frameLock);
        return d.assembly.receiving();
    };
    // Waits at most 100 x 10 ms, about a second. Each check takes frameLock only briefly, so the
    // receive thread can go on and complete the frame during the sleeps.
    for (int i = 0; i < 100 && receiving(); ++i)
        env.sleepMs(10);
    if (receiving())
        return CORVEL_FAILED;
    d.frameEvent->reset();
    if (mode == CORVEL_MODE_RAW || mode == CORVEL_MODE_PROCESSED || mode == CORVEL_MODE_RAW_SOURCE2) {
        // The receive thread starts before the unit is told to change mode, so a receiver is there
        // when frames begin.
        startReceiveThread(d);
        setFullWindow(d);
        const bool source2 = mode == CORVEL_MODE_RAW_SOURCE2;
        command(d, cmd::AcquisitionSource, source2 ? 2 : 0);
        // The second source is no mode of its own for the unit: it is the raw mode with
        // acquisition source 2.
        command(d, cmd::WriteMode, source2 ? CORVEL_MODE_RAW : mode);
    } else if (mode == CORVEL_MODE_STOPPED || mode == CORVEL_MODE_OFF) {
        if (d.thread.joinable()) {
            stopReceiveThread(d);
            env.sleepMs(200);
        }
    }
    Frame reply{};
    // checkFrame and Corvel_SetPictureSize depend on this value, so it comes from byte 4 of the
    // reply, not from the argument. A failed read leaves 0.
    d.acquisitionMode = command(d, cmd::ReadMode, 0, &reply) == kOk ? reply[4] : 0;
    env.sleepMs(200);
    return CORVEL_OK;
}

int32_t checkFrame(uint32_t mode, uint32_t datagrams, uint32_t bytes, uint16_t rawStart)
{
    if (wholeFrame(mode, datagrams, bytes, library().height))
        return CORVEL_OK;
    // The last strip (columns 721 to 752) may come a few rows short.
    if (rawStart == kLastRawStart && bytes > 14880)
        return CORVEL_OK;
    return CORVEL_FAILED;
}

// Copies whatever the assembly holds at that moment, so the caller should first have CORVEL_OK
// from Corvel_WaitForImageReady. The destination must have room for size bytes. frameLock is taken
// inside the handle's lock, the same order as in Corvel_LaunchAcquisition.
int32_t copyFrame(CorvelDevice* h, void* destination, size_t size)
{
    if (!destination)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        std::lock_guard guard(d.frameLock);
        std::memcpy(destination, d.assembly.data(), size);
        return CORVEL_OK;
    });
}

} // namespace

QD_EXPORT int32_t Corvel_SetModeAcquisition(CorvelDevice* h, uint8_t mode)
{
    return locked(h, [&](CorvelDevice& d) { return setMode(d, mode); });
}

QD_EXPORT int32_t Corvel_LaunchAcquisition(CorvelDevice* h)
{
    return locked(h, [](CorvelDevice& d) {
        {
            // Event, assembly, port and launch time change together under frameLock, so the
            // receive thread never sees a mixture of two launches.
            std::lock_guard guard(d.frameLock);
            // A signal left by a frame that came after its wait gave up is not this launch's.
            d.frameEvent->reset();
            d.assembly.launch();
            d.framePort = 0;
            d.launchedAt = int64_t(platform::tickCount64());
        }
        // Sent only after the assembly is armed; the other way round, the first datagrams could
        // arrive before it expects them.
        return command(d, cmd::Launch, 1);
    });
}

QD_EXPORT int32_t Corvel_WaitForImageReady(CorvelDevice* h, uint32_t* datagrams, uint32_t* bytes)
{
    // This shared pointer keeps the device alive through the wait, even if another thread closes
    // the handle meanwhile.
    std::shared_ptr<CorvelDevice> device;
    const int32_t found = locked(h, [&](CorvelDevice& d) {
        device = library().open.at(&d);
        return CORVEL_OK;
    });
    if (found != CORVEL_OK)
        return found;
    // The wait holds the handle, not the lock: other threads' commands go on meanwhile.
    return platform::exportBarrier(CORVEL_FAILED, [&] {
        CorvelDevice& d = *device;
        const platform::WaitStatus w = d.frameEvent->wait(kReceiveTimeoutMs);
        uint32_t count = 0, size = 0;
        {
            // Resetting the event, expiring the frame and reading both counts happen under one
            // lock, so the counts belong to the same frame state. They are handed out after a
            // time-out too.
            std::lock_guard guard(d.frameLock);
            d.frameEvent->reset();
            // Given up: the frame, should it still come, must not answer the next launch's wait.
            if (w != platform::WaitStatus::Signaled)
                d.assembly.expire();
            count = d.assembly.datagrams();
            size = d.assembly.bytes();
        }
        if (datagrams)
            *datagrams = count;
        if (bytes)
            *bytes = size;
        // The receive thread ends a frame that got nothing after the same 500 ms the wait allows: whichever
        // timer fires first, no datagram came, and the answer is the time-out, never a bad frame.
        if (w != platform::WaitStatus::Signaled || count == 0)
            return int32_t(CORVEL_FRAME_TIMEOUT);
        return checkFrame(d.acquisitionMode, count, size, d.rawStart);
    });
}

QD_EXPORT int32_t Corvel_GetProcessedImage(CorvelDevice* h, void* destination)
{
    return copyFrame(h, destination, CORVEL_PROCESSED_FRAME_BYTES);
}

QD_EXPORT int32_t Corvel_GetRawImage(CorvelDevice* h, void* destination)
{
    return copyFrame(h, destination, CORVEL_RAW_STRIP_BYTES);
}

QD_EXPORT int32_t Corvel_SetRawImageStart(CorvelDevice* h, uint16_t column)
{
    return locked(h, [&](CorvelDevice& d) {
        // A column out of range is moved to the nearest limit, not refused: 0 is sent as 1.
        const uint16_t c = std::clamp<uint16_t>(column, 1, kLastRawStart);
        const int r = command(d, cmd::WriteRawStart, c);
        // rawStart changes only once the unit has accepted the column, because checkFrame uses it
        // to decide whether a short last strip is allowed.
        if (r == kOk)
            d.rawStart = c;
        return r;
    });
}

QD_EXPORT int32_t Corvel_GetRawImageStart(CorvelDevice* h, uint16_t* column)
{
    if (!column)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        Frame reply{};
        const int r = command(d, cmd::ReadRawStart, 0, &reply);
        if (r == kOk)
            *column = replyValue(reply);
        return r;
    });
}

QD_EXPORT int32_t Corvel_SetPictureSize(CorvelDevice* h, int32_t start, int32_t size)
{
    return locked(h, [&](CorvelDevice& d) {
        if (d.acquisitionMode != CORVEL_MODE_PROCESSED)
            return CORVEL_FAILED;
        // The sign of size picks the direction: a negative size sets that many rows from start,
        // while zero or a positive one sets columns. A size of -100 means 100 rows, and -10 is
        // raised to 64.
        if (size < 0) {
            // Negating in 64 bits keeps the most negative int32_t from overflowing. A window that
            // would run past the last row is shifted back so that it ends exactly there.
            const int32_t rows = std::clamp<int64_t>(-int64_t(size), 64, kMaxRows);
            const int32_t first = start <= 0 ? 1 : (int64_t(start) + rows - 1 > kMaxRows ? kMaxRows + 1 - rows : start);
            writeRegister(d, reg::WindowRow, uint16_t(first));
            // checkFrame passes this height to wholeFrame, so the expected frame size has to
            // follow the window. It belongs to the library, not to the single device.
            library().height = uint32_t(rows);
            writeRegister(d, reg::WindowHeight, uint16_t(rows));
            writeRegister(d, reg::VerticalBlanking, 4);
        } else {
            const int32_t width = std::clamp<int32_t>(size, 64, kSensorLines);
            const int32_t first =
                start <= 0 ? 1 : (int64_t(start) + width - 1 > kSensorLines ? kSensorLines + 1 - width : start);
            writeRegister(d, reg::WindowColumn, uint16_t(first));
            writeRegister(d, reg::WindowWidth, uint16_t(width));
            // Narrow windows get more blanking, so width and blanking add up to 660: a width of 64
            // gets 596. From 617 columns on it stays at the minimum of 43.
            writeRegister(d, reg::HorizontalBlanking, uint16_t(std::max(660 - width, 43)));
        }
        return CORVEL_OK;
    });
}

QD_EXPORT int32_t Corvel_SetTriggerSignal(CorvelDevice* h, uint8_t signal, uint16_t delayUs)
{
    return locked(h, [&](CorvelDevice& d) {
        // The delay is sent in steps of 10 us, rounded down: 25 us becomes 2. Only a wrong echo
        // ends the call here; after any other result the signal is still sent, and its result is
        // the answer.
        if (command(d, cmd::TriggerDelay, uint16_t(delayUs / 10)) == kWrongEcho)
            return kWrongEcho;
        return command(d, cmd::TriggerSignal, signal);
    });
}
