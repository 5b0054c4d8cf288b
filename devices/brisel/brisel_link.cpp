// The device object, its lock and the command packets over the USB transport.
#include "devices/brisel/brisel_link.h"

#include "devices/brisel/include/brisel_pellixii_api.h"
#include "platform/usb_device.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace brisel {
namespace {

// Owns the process's single USB device and turns register operations into command packets on it.
// The device is chosen on first use and then kept. Register calls build a packet and pass it to
// sendPacket, and those that expect an answer read it with receive while still holding the library
// lock. That lock is recursive because these calls nest: modifyEcu locks, then readEcu locks again
// through exchange, and device locks once more.
constexpr uint16_t kDefaultVendor = 0x04B4;

struct DeviceSlot {
    std::unique_ptr<platform::UsbDevice> device;
    // Set even when the choice gave no device, so a failed opening is not retried until
    // installDevice is called with null.
    bool chosen = false;
    SimulatedBackend simulated;
    std::function<void(int)> sleeper;
};

DeviceSlot& slot()
{
    static DeviceSlot s;
    return s;
}

uint16_t hexVariable(const char* name, uint16_t fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    // The whole text must be hexadecimal and fit 16 bits: "04B4" gives 0x04B4, while "12G4" and
    // "10000" give the fallback.
    return (*end == '\0' && value <= 0xFFFF) ? uint16_t(value) : fallback;
}

std::unique_ptr<platform::UsbDevice> chooseBackend()
{
    const char* choice = std::getenv(kVariant.backendVariable);
    if (choice && std::string_view(choice) == "simulated") {
        if (slot().simulated)
            return slot().simulated();
        // Asking for the simulated unit without a backend gives no device; it does not fall
        // through to real hardware.
        return nullptr;
    }
    return platform::openLibusbDevices({hexVariable("QUENDA_BRISEL_USB_VENDOR", kDefaultVendor),
                                        hexVariable("QUENDA_BRISEL_USB_PRODUCT", 0)});
}

// Turns a failed send into success in the variant that does not check every transfer; there a lost
// command shows up only through its reply, if it has one.
bool checked(bool ok) { return ok || !kVariant.checksEveryTransfer; }

} // namespace

std::recursive_mutex& libraryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// The pointer stays owned by the slot and is valid until installDevice replaces the device.
platform::UsbDevice* device()
{
    Lock lock(libraryLock());
    DeviceSlot& s = slot();
    if (!s.chosen) {
        s.device = chooseBackend();
        s.chosen = true;
    }
    return s.device.get();
}

void installDevice(std::unique_ptr<platform::UsbDevice> device)
{
    Lock lock(libraryLock());
    slot().device = std::move(device);
    slot().chosen = slot().device != nullptr;
}

// Takes effect at the next choice of device, so it has to be set before the first call to device.
void setSimulatedBackend(SimulatedBackend backend) { slot().simulated = std::move(backend); }

bool sendPacket(const uint8_t* packet, uint32_t length)
{
    platform::UsbDevice* d = device();
    if (!d)
        return false;
    // The transfer takes a mutable buffer, hence the copy. It also updates the byte count, and a
    // short transfer counts as a failure.
    std::vector<uint8_t> copy(packet, packet + length);
    uint32_t moved = length;
    return d->transfer(kCommandOut, copy.data(), moved) && moved == length;
}

bool sendPacket(std::initializer_list<uint8_t> packet)
{
    return sendPacket(packet.begin(), uint32_t(packet.size()));
}

int sendUnreplied(const uint8_t* packet, uint32_t length)
{
    return checked(sendPacket(packet, length)) ? BRISEL_OK : BRISEL_FAILED;
}

int sendUnreplied(std::initializer_list<uint8_t> packet)
{
    return sendUnreplied(packet.begin(), uint32_t(packet.size()));
}

bool receive(int endpoint, uint8_t* data, uint32_t length)
{
    platform::UsbDevice* d = device();
    if (!d)
        return false;
    uint32_t moved = length;
    return d->transfer(endpoint, data, moved) && moved == length;
}

int exchange(std::initializer_list<uint8_t> command, uint8_t* reply, uint32_t length)
{
    // Held from command to reply, so that another thread's exchange cannot slip in between and
    // take this reply.
    Lock lock(libraryLock());
    if (!checked(sendPacket(command)))
        return BRISEL_FAILED;
    return receive(kReplyIn, reply, length) ? BRISEL_OK : BRISEL_FAILED;
}

int readEcu(uint8_t reg, uint16_t& value)
{
    uint8_t reply[3]{};
    if (exchange({kReadEcuRegister, reg}, reply, 3) != BRISEL_OK)
        return BRISEL_FAILED;
    // The reply's status byte carries no meaning here: only the transfer counts.
    value = uint16_t(reply[1] | (reply[2] << 8));
    return BRISEL_OK;
}

int writeEcu(uint8_t reg, uint16_t value)
{
    return sendUnreplied({kWriteEcuRegister, reg, uint8_t(value & 0xFF), uint8_t(value >> 8)});
}

int modifyEcu(uint8_t reg, uint16_t mask, uint16_t bits)
{
    // The lock spans the read and the write, so a concurrent modifyEcu cannot lose its bits. With
    // 0x00F0 in the register, mask 0x0030 and bits 0x0010 write back 0x00D0; bits outside the mask
    // are ignored.
    Lock lock(libraryLock());
    uint16_t value = 0;
    if (readEcu(reg, value) != BRISEL_OK)
        return BRISEL_FAILED;
    return writeEcu(reg, uint16_t((value & ~mask) | (bits & mask)));
}

int writeHead(uint8_t reg, uint8_t page, const uint8_t* data, uint8_t count)
{
    std::vector<uint8_t> packet{kWriteHeadRegisters, reg, page, count};
    packet.insert(packet.end(), data, data + count);
    Lock lock(libraryLock());
    if (!checked(sendPacket(packet.data(), uint32_t(packet.size()))))
        return BRISEL_FAILED;
    uint8_t reply[2]{};
    if (!receive(kReplyIn, reply, 2))
        return BRISEL_FAILED;
    return reply[1];
}

int writeHead(uint8_t reg, uint8_t page, uint8_t value) { return writeHead(reg, page, &value, 1); }

int readHead(uint8_t reg, uint8_t page, uint8_t& value)
{
    uint8_t reply[3]{};
    if (exchange({kReadHeadRegister, reg, page}, reply, 3) != BRISEL_OK)
        return BRISEL_FAILED;
    // The caller's value changes only when the head reports status 0.
    if (reply[1] == 0)
        value = reply[2];
    return reply[1];
}

int firstFailure(std::initializer_list<std::function<int()>> steps)
{
    // Steps after the first failure are not run, so order them by dependency.
    for (const auto& step : steps)
        if (const int r = step(); r != 0)
            return r;
    return 0;
}

void sleepMs(int ms)
{
    if (slot().sleeper)
        slot().sleeper(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void setSleeper(std::function<void(int)> sleeper) { slot().sleeper = std::move(sleeper); }

} // namespace brisel
