// A USB device reached through its endpoint table: the device driver class library's device object as an interface of ours.
//
// A device is opened by its index among the attached devices of its kind; its endpoints are then
// numbered 1 to n in the order of the open interface's endpoint descriptors (0 is the control
// endpoint), and each transfer blocks until it is done or its endpoint's time-out has passed. Two
// backends exist: libusb-1.0 for real devices (openLibusbDevices below) and in-process simulated
// devices for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class UsbDevice {
public:
    virtual ~UsbDevice() = default;

    // Opens the device of index `index` (0 the first attached one); closes any device opened
    // before. False when no such device opens.
    virtual bool open(uint8_t index) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Resets the open device (a port reset); false when none is open or the reset fails.
    virtual bool reset() = 0;

    // One blocking transfer on endpoint `endpoint` (1 to the table's size): an out endpoint sends
    // `length` bytes of `data`, an in endpoint receives at most `length` bytes into it. `length`
    // becomes the byte count moved. False on failure, on a time-out or for an endpoint the open
    // device lacks.
    virtual bool transfer(int endpoint, uint8_t* data, uint32_t& length) = 0;
    // The time-out of one endpoint's transfers (every endpoint starts with kUsbDefaultTimeoutMs).
    virtual void setTimeout(int endpoint, uint32_t milliseconds) = 0;
};

inline constexpr uint32_t kUsbDefaultTimeoutMs = 10000;

// Which devices a libusb-backed UsbDevice counts: vendor and product identifiers, 0 for any.
struct UsbDeviceFilter {
    uint16_t vendor = 0;
    uint16_t product = 0;
};

// The libusb-1.0 backend; null when libusb-1.0 cannot be loaded from the system's folders.
std::unique_ptr<UsbDevice> openLibusbDevices(UsbDeviceFilter filter);

} // namespace platform
