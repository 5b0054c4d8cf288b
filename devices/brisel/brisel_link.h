// The library's one device and lock, and the command packets over it: ECU and head registers, replies, batches.
#pragma once

#include "devices/brisel/brisel_variant.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>

namespace platform {
class UsbDevice;
}

namespace brisel {

// Endpoints of the control unit.
enum Endpoint : int {
    kCommandOut = 1,
    kReplyIn = 2,
    kEventIn = 3,
    kRawImageIn = 4,
    kProcessedType1In = 5,
    kProcessedType2In = 6,
};

// Opcodes of the command packets.
enum Opcode : uint8_t {
    kWriteEcuRegister = 0x01,
    kSensorLink = 0x02,
    kTriggerSource = 0x03,
    kAcquisitionMode = 0x05,
    kDigitalOutputs = 0x06,
    kSoftwareTrigger = 0x07,
    kWriteVolatile = 0x08,
    kResetFifos = 0x09,
    kEcuFlashWrite = 0x0A,
    kEcuByteWrite = 0x0B,
    kBatchEntryHead = 0x0C,
    kBatch = 0x7F,
    kReadEcuRegister = 0x81,
    kReadHeadRegister = 0x82,
    kAutotest = 0x83,
    kPcbRevision = 0x85,
    kDigitalIo = 0x86,
    kEcuSoftVersion = 0x87,
    kReadVolatile = 0x88,
    kEcuFlashRead = 0x8A,
    kEcuByteRead = 0x8B,
    kWriteHeadRegisters = 0xC2,
};

// Head register pages.
enum Page : uint8_t { kPageFlash = 0, kPageImagerA = 1, kPageImagerB = 2, kPageBoth = 3 };

// ECU registers used by more than one export.
enum EcuRegister : uint8_t {
    kControlWord = 2,
    kRawReady = 4,
    kCurrentError = 6,
    kTriggerConfig = 8,
    kEcuFlashRelease = 22,
    kCoderData = 28,
    kRawLength = 34,
};

using Lock = std::unique_lock<std::recursive_mutex>;

// The process-wide lock around every exchange.
std::recursive_mutex& libraryLock();

// The device object: the one installed, else the simulated unit when the variant's environment
// variable says "simulated" and a simulated backend is linked in, else libusb-1.0.
platform::UsbDevice* device();
// Replaces the device object (tests); null makes the next device() choose again.
void installDevice(std::unique_ptr<platform::UsbDevice> device);
// What the shared library links in to serve QUENDA_..._USB=simulated.
using SimulatedBackend = std::function<std::unique_ptr<platform::UsbDevice>()>;
void setSimulatedBackend(SimulatedBackend backend);

// One packet on the command endpoint; false when the transfer fails (or there is no device).
bool sendPacket(const uint8_t* packet, uint32_t length);
bool sendPacket(std::initializer_list<uint8_t> packet);
// A packet without a reply: 0, or -1 when the variant checks every transfer and it failed.
int sendUnreplied(std::initializer_list<uint8_t> packet);
int sendUnreplied(const uint8_t* packet, uint32_t length);
// Exactly `length` bytes from an in endpoint; false otherwise.
bool receive(int endpoint, uint8_t* data, uint32_t length);

// A command and its reply of `length` bytes: 0 or -1.
int exchange(std::initializer_list<uint8_t> command, uint8_t* reply, uint32_t length);

int readEcu(uint8_t reg, uint16_t& value);  // 0 or -1
int writeEcu(uint8_t reg, uint16_t value);  // 0, or -1 (checking variant, failed send)
// Read, replace the bits of `mask` by `bits`, write back: 0 or -1.
int modifyEcu(uint8_t reg, uint16_t mask, uint16_t bits);

// Head registers: the reply's status (0 success), or -1 when the reply fails.
int writeHead(uint8_t reg, uint8_t page, const uint8_t* data, uint8_t count);
int writeHead(uint8_t reg, uint8_t page, uint8_t value);
int readHead(uint8_t reg, uint8_t page, uint8_t& value);

// Runs the steps in order and returns the first non-zero result (0 when all succeeded).
int firstFailure(std::initializer_list<std::function<int()>> steps);

// Milliseconds of sleep; tests replace it so that no test waits.
void sleepMs(int ms);
void setSleeper(std::function<void(int)> sleeper);

} // namespace brisel
