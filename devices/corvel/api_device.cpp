// API_Corvel exports: open and close, address, status, reset, versions and errors.
#include "devices/corvel/corvel_exports.h"
#include "platform/log.h"

#include <cstdio>

using namespace corvel;

namespace {

// Creates device handles and runs the device-level commands on them. Opening resolves an address,
// configures the sockets, initialises the head and only then puts the object in the shared library
// table, whose key is the raw pointer handed to the caller. Later calls go through locked with
// that pointer, and closing takes the entry out again. Addresses and ports found in the
// environment settings win over the caller's arguments, both at open and when the address is
// changed.
constexpr uint8_t kLibraryMajor = 1;
constexpr uint8_t kLibraryMinor = 3;

struct Ports {
    uint16_t device, strip, frame, local;
};

// A setting of zero or more replaces the argument and a negative one means unset: setting -1 with
// argument 5000 gives 5000, setting 6000 gives 6000. The local port has no argument, so it falls
// back to a constant.
Ports portsFor(const Settings& s, uint16_t devicePort, uint16_t stripPort, uint16_t framePort)
{
    auto pick = [](int setting, uint16_t argument) { return setting >= 0 ? uint16_t(setting) : argument; };
    return {pick(s.devicePort, devicePort), pick(s.stripPort, stripPort), pick(s.framePort, framePort),
            pick(s.localPort, CORVEL_LOCAL_COMMAND_PORT)};
}

std::optional<uint32_t> resolve(const Settings& s, const char* host)
{
    // A configured address is final: if it does not parse, the result is empty and host is not
    // tried.
    if (!s.deviceAddress.empty())
        return platform::parseIpv4(s.deviceAddress);
    return host ? platform::parseIpv4(host) : std::nullopt;
}

// Auto exposure and gain off, gain 16, HDR off, auto knee off.
void resetSensor(CorvelDevice& d)
{
    writeRegister(d, reg::AutoExposureGain, 0);
    writeRegister(d, reg::Gain, 16);
    // Mask with value 0 clears just this bit; it is the bit Corvel_GetHDREnable reads.
    modifyRegister(d, reg::OperationMode, 1u << 6, 0);
    modifyRegister(d, reg::ShutterControl, 1u << 8, 0);
}

CorvelDevice* openDevice(const char* host, uint16_t devicePort, uint16_t stripPort, uint16_t framePort,
                         uint16_t commandTimeoutMs)
{
    auto d = std::make_shared<CorvelDevice>();
    if (!d->commandSocket || !d->stripSocket || !d->frameSocket || !d->frameEvent)
        return CORVEL_INVALID_HANDLE;
    const Settings settings = Settings::fromEnvironment();
    const std::optional<uint32_t> address = resolve(settings, host);
    if (!address) {
        platform::log("%s", "Corvel SetIP FAILED\n");
        return CORVEL_INVALID_HANDLE;
    }
    // Address, ports and timeout must be in the object before the first command below, which uses
    // them.
    const Ports ports = portsFor(settings, devicePort, stripPort, framePort);
    d->device = {*address, ports.device};
    d->commandTimeoutMs = commandTimeoutMs;
    const char* failure = nullptr;
    if (!configureSockets(*d, ports.strip, ports.frame, ports.local, &failure)) {
        platform::log("%s", failure);
        return CORVEL_INVALID_HANDLE;
    }
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    const int init = command(*d, cmd::Initialise);
    resetSensor(*d);
    if (init != kOk) {
        platform::log("%s", "Corvel Init FAILED\n");
        return CORVEL_INVALID_HANDLE;
    }
    // The raw pointer is taken before the move, which leaves d empty. From here the table owns the
    // device.
    CorvelDevice* handle = d.get();
    lib.open.emplace(handle, std::move(d));
    return handle;
}

} // namespace

QD_EXPORT CorvelDevice* Corvel_Open(const char* host, uint16_t devicePort, uint16_t stripPort, uint16_t framePort,
                                    uint16_t commandTimeoutMs)
{
    return platform::exportBarrier(
        CORVEL_INVALID_HANDLE, [&] { return openDevice(host, devicePort, stripPort, framePort, commandTimeoutMs); },
        "Corvel_Open");
}

QD_EXPORT int32_t Corvel_Close(CorvelDevice* h)
{
    // Declared outside the callback so that this reference keeps the device alive after its table
    // entry is erased and until its thread has stopped. It stays null when the callback did not
    // run.
    std::shared_ptr<CorvelDevice> closing;
    const int32_t r = locked(h, [&](CorvelDevice& d) {
        Library& lib = library();
        closing = lib.open.at(&d);
        lib.open.erase(&d);
        return CORVEL_OK;
    });
    // The thread is stopped outside the lock: it never takes it, but a wait may be holding the handle.
    if (closing)
        platform::exportBarrierVoid([&] { stopReceiveThread(*closing); });
    return r;
}

QD_EXPORT int32_t Corvel_SetNewAddress(CorvelDevice* h, const char* host, uint16_t devicePort, uint16_t stripPort,
                                       uint16_t framePort, uint16_t commandTimeoutMs)
{
    return locked(h, [&](CorvelDevice& d) {
        const Settings settings = Settings::fromEnvironment();
        // An address that does not resolve leaves the previous one in place, while the ports and
        // the timeout are still replaced.
        if (const std::optional<uint32_t> address = resolve(settings, host))
            d.device.address = *address;
        const Ports ports = portsFor(settings, devicePort, stripPort, framePort);
        d.device.port = ports.device;
        d.commandTimeoutMs = commandTimeoutMs;
        const char* failure = nullptr;
        configureSockets(d, ports.strip, ports.frame, ports.local, &failure); // results ignored, as at open
        return CORVEL_OK;
    });
}

QD_EXPORT int32_t Corvel_GetStatus(CorvelDevice* h)
{
    return locked(h, [](CorvelDevice& d) { return command(d, cmd::Status); });
}

// Success means only that the whole frame was sent.
QD_EXPORT int32_t Corvel_Reset(CorvelDevice* h, uint8_t value)
{
    return locked(h, [&](CorvelDevice& d) {
        const Frame f = byteCommand(cmd::Reset, value);
        // No reply is awaited: the head restarts.
        return d.commandSocket->sendTo(f.data(), f.size(), d.device) == long(f.size()) ? CORVEL_OK : CORVEL_NO_REPLY;
    });
}

QD_EXPORT int32_t Corvel_GetVersion(CorvelDevice* h, uint8_t* major1, uint8_t* minor1, uint8_t* major2,
                                    uint8_t* minor2, uint8_t* majorApi, uint8_t* minorApi)
{
    return locked(h, [&](CorvelDevice& d) {
        // One reply byte packs both numbers, major in the upper five bits and minor in the lower
        // three: 0x1A gives 3 and 2. A failed query reports 0 and 0, and null outputs are skipped.
        auto version = [&](uint8_t code, uint8_t* major, uint8_t* minor) {
            Frame reply{};
            const uint8_t b = command(d, code, 0, &reply) == kOk ? reply[4] : 0;
            if (major)
                *major = b >> 3;
            if (minor)
                *minor = b & 7;
        };
        version(cmd::Version1, major1, minor1);
        version(cmd::Version2, major2, minor2);
        if (majorApi)
            *majorApi = kLibraryMajor;
        if (minorApi)
            *minorApi = kLibraryMinor;
        return CORVEL_OK;
    });
}

QD_EXPORT int32_t Corvel_GetError(CorvelDevice* h, uint8_t* error)
{
    if (!error)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        Frame reply{};
        *error = command(d, cmd::Error, 0, &reply) == kOk ? reply[4] : 0;
        return CORVEL_OK;
    });
}

// Adding as unsigned makes overflow wrap instead of being undefined: 2147483647 + 1 gives
// -2147483648.
QD_EXPORT int32_t test(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
