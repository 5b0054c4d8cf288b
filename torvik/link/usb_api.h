// The arm's USB library as an interface of ours: the seven calls of the vendor's bulk-pipe API.
//
// An arm is an instance number among the devices of one vendor/product string; each endpoint is
// opened twice, direction 0 for the write pipe and 1 for the read pipe. Two backends exist:
// libusb-1.0 for real arms (usb_libusb.h) and an in-process simulated arm for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace torvik {

// The arm's device string and endpoint.
inline constexpr const char* kArmUsbDevice = "vid_04d8&pid_feab";
inline constexpr const char* kArmUsbEndpoint = "\\MCHP_EP1";
inline constexpr uint32_t kUsbWritePipe = 0;
inline constexpr uint32_t kUsbReadPipe = 1;
// lastError() of a pipe whose arm is gone (the platform's invalid-handle error).
inline constexpr uint32_t kUsbErrorInvalidHandle = 6;
// LoadUsbApi results.
inline constexpr int kUsbLoaded = 0;
inline constexpr int kUsbLibraryMissing = -1;
inline constexpr int kUsbFunctionMissing = -2;

class UsbApi {
public:
    using Pipe = intptr_t;
    static constexpr Pipe kInvalidPipe = -1;

    virtual ~UsbApi() = default;
    virtual uint32_t getDllVersion() = 0;
    // Devices of the vendor/product string that are attached now.
    virtual uint32_t getDeviceCount(const char* device) = 0;
    // kInvalidPipe when the instance is not there or the pipe cannot be opened.
    virtual Pipe open(uint32_t instance, const char* device, const char* endpoint, uint32_t direction,
                      uint32_t reserved) = 0;
    // Transfers of at most `length` bytes, each waiting up to `timeoutMs`. False on failure;
    // lastError() then tells why.
    virtual bool write(Pipe pipe, const void* data, uint32_t length, uint32_t* sent, uint32_t timeoutMs) = 0;
    virtual bool read(Pipe pipe, void* data, uint32_t length, uint32_t* received, uint32_t timeoutMs) = 0;
    virtual bool readInt(Pipe pipe, void* data, uint32_t length, uint32_t* received, uint32_t timeoutMs) = 0;
    virtual bool close(Pipe pipe) = 0;
    // The error of the last failed call on this thread (kUsbErrorInvalidHandle: the arm is gone).
    virtual uint32_t lastError() = 0;
};

// Makes the USB backend: sets `result` to kUsbLoaded, kUsbLibraryMissing or kUsbFunctionMissing
// and returns the backend (null unless loaded).
using UsbApiLoader = std::function<std::unique_ptr<UsbApi>(int& result)>;

// The loader LoadUsbApi uses: the libusb-1.0 backend unless a test installed another.
// Returns the previous loader; an empty function restores the libusb one.
UsbApiLoader setUsbApiLoader(UsbApiLoader loader);
UsbApiLoader currentUsbApiLoader();

} // namespace torvik
