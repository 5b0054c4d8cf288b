// API_HarlenP3 exports: open and close, status, versions and the single-register settings.
#include "devices/harlenp3/frame_reception.h"
#include "devices/harlenp3/harlen_exports.h"
#include "platform/log.h"
#include "devices/harlenp3/harlen_wire.h"
#include "platform/named_event.h"
#include "platform/net_icmp.h"
#include "platform/net_neighbour.h"

#include <cstdio>

using namespace harlen;

namespace {

// These are bits of head register 3. prepareDevice reads the register once at open and settles
// these bits, and Harlen_Close sets the standby bit again. The update bit is the same bit 0 that
// the flash exports test before they erase or write.
constexpr uint32_t kBitUpdate = 1u << 0;
constexpr uint32_t kBitRestarted = 1u << 1;
constexpr uint32_t kBitStandby = 1u << 2;
constexpr uint32_t kBitOpened = 1u << 30;

// ICMP echo until the device answers: 10 s, or 70 s once the network has answered with an error.
bool deviceAnswersEcho(uint32_t address)
{
    // The limit is checked after each try, so at least one echo goes out even on a slow machine.
    // If a silent device uses up the full 2000 ms of each echo, a round takes about 2.5 s and the
    // 10 s limit allows four. One error status raises the limit for the rest of the loop, and
    // nothing lowers it again.
    Environment& env = environment();
    std::string error;
    std::unique_ptr<platform::EchoProbe> probe = env.openProbe(&error);
    if (!probe) {
        // Without ICMP the register read that follows is the reachability check.
        platform::log("API_HarlenP3: %s; opening without the echo check\n", error.c_str());
        return true;
    }
    std::unique_ptr<platform::NeighbourTable> neighbours = env.openNeighbours();
    char payload[32] = "Data Buffer";
    const int64_t start = env.nowMs();
    int64_t limit = 10000;
    do {
        if (neighbours)
            neighbours->refresh(address);
        const platform::EchoResult r = probe->echo(address, payload, sizeof payload, 2000);
        if (r == platform::EchoResult::Reply)
            return true;
        env.sleepMs(500);
        if (r == platform::EchoResult::ErrorStatus)
            limit = 70000;
    } while (env.nowMs() - start < limit);
    return false;
}

std::unique_ptr<HarlenDevice> createHandle(const platform::UdpEndpoint& device, uint16_t dataPort, uint16_t discoveryPort,
                                           uint32_t sendTimeoutMs, uint32_t receiveTimeoutMs)
{
    // The handle owns both sockets, so each early return closes whatever was opened. A null result
    // means that a socket could not be created or that the data port could not be bound.
    auto d = std::make_unique<HarlenDevice>();
    d->commandSocket = platform::UdpSocket::open();
    d->dataSocket = platform::UdpSocket::open();
    if (!d->commandSocket || !d->dataSocket)
        return nullptr;
    d->device = device;
    d->discoveryPort = discoveryPort;
    // The clamp comes before the narrowing to int. Without it a caller's 0xFFFFFFFF would turn
    // into -1; with it the timeout becomes 600000 ms, ten minutes.
    d->replyTimeoutMs = static_cast<int>(std::min<uint32_t>(receiveTimeoutMs, 600000));
    d->commandSocket->setSendTimeout(static_cast<int>(std::min<uint32_t>(sendTimeoutMs, 600000)));
    d->commandSocket->setReceiveTimeout(d->replyTimeoutMs);
    // No address reuse on the command socket: it takes a port of the system's choosing, and a port shared
    // by reuse lets any later socket binding it with reuse receive the head's replies in its place.
    if (dataPort != 0) {
        // A data port of 0 skips this whole block and leaves the data socket unbound. Address
        // reuse has to be set before the bind, since it has no effect on a bind already made.
        d->dataSocket->setReceiveTimeout(20);
        d->dataSocket->setReuseAddress(true);
        d->receiveBufferGranted = d->dataSocket->setReceiveBuffer(static_cast<int>(kFrameBufferSize));
        if (d->receiveBufferGranted < static_cast<int>(kFrameBufferSize))
            platform::log("API_HarlenP3: the system grants a receive buffer of %d bytes, less than one frame (%zu); "
                         "frames may be lost (raise net.core.rmem_max)\n",
                         d->receiveBufferGranted, kFrameBufferSize);
        if (!d->dataSocket->bind({platform::kAnyAddress, dataPort})) {
            platform::log("API_HarlenP3: cannot bind the data port %u\n", dataPort);
            return nullptr;
        }
    }
    return d;
}

// Open steps 4 to 6, under the lock.
bool prepareDevice(HarlenDevice& d, uint16_t dataPort)
{
    Environment& env = environment();
    uint32_t read = 0;
    if (readRegister(d, 3, read) != 0)
        return false;
    // Each write below starts from working, not from read, so a later write keeps what an earlier
    // one changed. A head found with 0x4 gets 0x40000004 first and then 0x40000000: marked open,
    // then taken out of standby. The conditions test read, the state the head was found in.
    uint32_t working = read;
    int last = 0;
    if (read & kBitUpdate) {
        exchange(d, modeSwitch(0));
        env.sleepMs(3000);
        working = (working & ~kBitUpdate) | kBitRestarted;
        last = writeRegister(d, 3, working);
        env.sleepMs(10000);
    }
    if (!(read & kBitOpened)) {
        working |= kBitOpened;
        last = writeRegister(d, 3, working);
    }
    // Standby is left only if the write before it, if there was one, succeeded.
    if ((read & kBitStandby) && last == 0) {
        working &= ~kBitStandby;
        last = writeRegister(d, 3, working);
    }
    if (last != 0)
        return false;
    // The data port sits in the upper half of register 15, so port 5000 goes in as 0x13880000. The
    // mask leaves the lower half alone, where the threshold, filter, dead pixel and mode settings
    // live. Port 0 leaves the register as it is.
    if (dataPort != 0 && modifyRegister(d, 15, 0xFFFF0000u, uint32_t(dataPort) << 16) != 0)
        return false;
    // The value is thrown away. The read only proves that the sensor behind the head answers
    // before the open is reported as done.
    uint8_t r73 = 0;
    return readSensor(d, 73, r73) == 0;
}

} // namespace

namespace {

// Builds the device completely in a local pointer and hands it to the library only at the end, so
// a failure on the way leaves the library without a device and a later open can try again. The
// library lock is held throughout, including the echo wait, which may last over a minute.
HarlenDevice* openDevice(const char* address, uint16_t commandPort, uint16_t dataPort, uint32_t sendTimeoutMs, uint32_t receiveTimeoutMs)
{
    Library& lib = library();
    std::lock_guard<std::recursive_mutex> guard(lib.lock);
    if (lib.device)
        return reinterpret_cast<HarlenDevice*>(~uintptr_t(0));
    if (!address)
        return nullptr;
    const Settings settings = Settings::fromEnvironment();
    // The echo goes to the caller's address, while commands go to the address from the settings if
    // one is given. The caller's address must therefore parse even when it is overridden.
    const std::optional<uint32_t> probeAddress = platform::parseIpv4(address);
    const std::optional<uint32_t> deviceAddress =
        settings.deviceAddress.empty() ? probeAddress : platform::parseIpv4(settings.deviceAddress);
    if (!probeAddress || !deviceAddress) {
        platform::log("API_HarlenP3: not an IPv4 address: %s\n",
                     probeAddress ? settings.deviceAddress.c_str() : address);
        return nullptr;
    }
    // A negative port in the settings means no override. 0 is a real override, and for the data
    // port it means no bind.
    if (settings.commandPort >= 0)
        commandPort = static_cast<uint16_t>(settings.commandPort);
    if (settings.dataPort >= 0)
        dataPort = static_cast<uint16_t>(settings.dataPort);

    if (!deviceAnswersEcho(*probeAddress))
        return nullptr;
    std::unique_ptr<HarlenDevice> d =
        createHandle({*deviceAddress, commandPort}, dataPort, settings.discoveryPort, sendTimeoutMs, receiveTimeoutMs);
    if (!d || !prepareDevice(*d, dataPort))
        return nullptr;

    // The bookkeeping, the leftover datagrams and the events are all cleared before the thread
    // starts, so that it does not take up anything from an earlier session. The drain ends at the
    // first receive that returns a negative value; an empty datagram returns 0 and the loop goes
    // on.
    lib.book.open();
    lib.receptionResult = 0;
    lib.reportedSize = 0;
    uint8_t scratch[kDatagramSize];
    while (d->dataSocket->receive(scratch, sizeof scratch, nullptr, 20) >= 0) {
    }

    lib.events.reset();
    lib.inactivityLimitMs = sendTimeoutMs;
    try {
        // The thread keeps a raw pointer to the device. It stays valid through the move below,
        // because moving a unique_ptr changes the owner and not the object's address.
        lib.receiveThread = std::thread(runReceiveThread, d.get(), sendTimeoutMs);
    } catch (...) {
        return nullptr;
    }
    lib.threadRunning = true;
    lib.device = std::move(d);
    // Published last: exports such as Harlen_WaitForImageReady compare their handle with current
    // without taking the lock, and must not accept it before the rest is in place.
    lib.current = lib.device.get();
    return lib.device.get();
}

} // namespace

// Callers have two failure values to test: null when the open failed, and a pointer with all bits
// set when a device is already open. The second is not a handle, and the other exports must not be
// given it.
extern "C" HarlenDevice* Harlen_Open(const char* address, uint16_t commandPort, uint16_t dataPort,
                                     uint32_t sendTimeoutMs, uint32_t receiveTimeoutMs)
{
    return platform::exportBarrier(static_cast<HarlenDevice*>(nullptr), [&] {
        return openDevice(address, commandPort, dataPort, sendTimeoutMs, receiveTimeoutMs);
    });
}

extern "C" int32_t Harlen_Close(HarlenDevice* h)
{
    Library& lib = library();
    // A null, unknown or closed handle is a bad argument, as for every other export.
    if (!h || h != lib.current.load())
        return HARLEN_BAD_ARGUMENT;
    // The thread ends after the reception in progress, if any.
    lib.events.acqComplete->reset();
    // The join runs before the lock is taken, so the lock is not held while the thread finishes
    // its last reception.
    lib.events.stopAcq->set();
    if (lib.receiveThread.joinable())
        lib.receiveThread.join();
    lib.threadRunning = false;
    // A caller receiving its own frame ends it before the sockets go.
    forgetReceptions();
    std::lock_guard<std::recursive_mutex> guard(lib.lock);
    // Checked again because the first check ran without the lock, and another close may have
    // released the device since.
    if (!isOpen(h))
        return HARLEN_BAD_ARGUMENT;
    // The head goes into standby while the command socket still exists. The handle is released
    // whatever this returns, so it must not be used again even after an error.
    const int r = modifyRegister(*h, 3, kBitStandby, kBitStandby);
    lib.current = nullptr;
    lib.device.reset();
    return r;
}

// Gives 1 or 0 and no error codes: a bad handle and a failed read both come out as 0. For 1, bits
// 31, 23 to 8 and 3 must all be set, so 0x80FFFF0C passes and 0x80FFFF00 does not.
extern "C" int32_t Harlen_GetStatus(HarlenDevice* h)
{
    const int32_t r = locked(h, [](HarlenDevice& d) {
        uint32_t v = 0;
        if (readRegister(d, 3, v) != 0)
            return 0;
        return (v & 0x80ffff08u) == 0x80ffff08u ? 1 : 0;
    });
    return r == 1 ? 1 : 0;
}

// The registers do not follow the parameter order: register 0 fills v2, register 1 v1 and register
// 2 v3, each cut to its low 16 bits. Register 0 is read even when v2 is null, and its failure ends
// the call.
extern "C" int32_t Harlen_GetVersions(HarlenDevice* h, uint16_t* v1, uint16_t* v2, uint16_t* v3, uint16_t* libraryVersion)
{
    return locked(h, [&](HarlenDevice& d) {
        uint32_t v = 0;
        int r = readRegister(d, 0, v);
        if (r != 0)
            return r;
        if (v2)
            *v2 = static_cast<uint16_t>(v);
        if (v1 && (r = readRegister(d, 1, v)) == 0)
            *v1 = static_cast<uint16_t>(v);
        if (v3 && (r = readRegister(d, 2, v)) == 0)
            *v3 = static_cast<uint16_t>(v);
        if (libraryVersion)
            *libraryVersion = 256;
        return r;
    });
}

extern "C" int32_t Harlen_GetInput(HarlenDevice* h, uint8_t* inputs)
{
    if (!inputs)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        uint32_t v = 0;
        const int r = readRegister(d, 9, v);
        // Inputs are bits 4 to 7 of the register whose low four bits Harlen_SetOutput writes: 0xA5
        // gives 0xA. A failed read leaves the caller's value untouched.
        if (r == 0)
            *inputs = static_cast<uint8_t>((v >> 4) & 0xF);
        return r;
    });
}

extern "C" int32_t Harlen_SetOutput(HarlenDevice* h, uint8_t outputs)
{
    if (outputs > 15)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) { return writeRegister(d, 9, outputs); });
}

extern "C" int32_t Harlen_GetTemperature(HarlenDevice* h, double* head, double* sensor)
{
    if (!head)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) {
        if (sensor) {
            uint8_t low = 0, high = 0;
            // Two 8-bit sensor registers form one number. High 5 and low 20 make 1300, and (1300 -
            // 1200) * 0.25 gives 25.0.
            if (readSensor(d, 126, low) == 0)
                readSensor(d, 127, high);
            *sensor = ((int(high) << 8 | low) - 1200) * 0.25;
        }
        uint32_t v = 0;
        const int r = readRegister(d, 10, v);
        // The factor equals 150 / 4096, so a reading of 1024 gives 37.5.
        if (r == 0)
            *head = v * 0.03662109375;
        return r;
    });
}

extern "C" int32_t Harlen_SetDistanceIndicator(HarlenDevice* h, uint16_t code)
{
    return locked(h, [&](HarlenDevice& d) { return writeRegister(d, 7, code); });
}

extern "C" int32_t Harlen_SetViewfinder(HarlenDevice* h, uint8_t on)
{
    if (on > 1)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) { return writeRegister(d, 8, on); });
}

extern "C" int32_t Harlen_SetLaser(HarlenDevice* h, uint8_t state)
{
    if (state > 2)
        return HARLEN_BAD_ARGUMENT;
    // The state takes bits 8 and 9 of register 4 and the power the low byte, so each setter masks
    // its own bits and keeps the other's.
    return locked(h, [&](HarlenDevice& d) { return modifyRegister(d, 4, 0x300, uint32_t(state) << 8); });
}

extern "C" int32_t Harlen_SetLaserPower(HarlenDevice* h, uint32_t power)
{
    return locked(h, [&](HarlenDevice& d) { return modifyRegister(d, 4, 0xFF, power & 0xFF); });
}

// Reads a sensor register through readSensor, not one of the head's own 32-bit registers.
extern "C" int32_t Harlen_GetRegister(HarlenDevice* h, uint32_t n, uint8_t* value)
{
    if (!value)
        return HARLEN_BAD_ARGUMENT;
    return locked(h, [&](HarlenDevice& d) { return readSensor(d, n, *value); });
}
