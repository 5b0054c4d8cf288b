// libusb-1.0 loaded at run time from the system's library folders, with the functions our USB backends call.
#pragma once

#include <libusb-1.0/libusb.h>

#include <memory>

namespace platform {

class DynamicLibrary;

// The folders libusb-1.0 is looked for in, in order; never a bare name, so no search path or
// current directory can substitute another library.
inline constexpr const char* kLibusbPaths[] = {
    "/usr/lib/x86_64-linux-gnu/libusb-1.0.so.0",
    "/usr/lib/aarch64-linux-gnu/libusb-1.0.so.0",
    "/usr/lib/i386-linux-gnu/libusb-1.0.so.0", // the 32-bit driver's
    "/usr/lib/libusb-1.0.so.0",
    "/usr/local/lib/libusb-1.0.so.0",
};

struct LibusbFunctions {
    decltype(&libusb_init) init = nullptr;
    decltype(&libusb_exit) exit = nullptr;
    decltype(&libusb_get_device_list) getDeviceList = nullptr;
    decltype(&libusb_free_device_list) freeDeviceList = nullptr;
    decltype(&libusb_get_device_descriptor) getDeviceDescriptor = nullptr;
    decltype(&libusb_get_active_config_descriptor) getActiveConfigDescriptor = nullptr;
    decltype(&libusb_free_config_descriptor) freeConfigDescriptor = nullptr;
    decltype(&libusb_open) open = nullptr;
    decltype(&libusb_close) close = nullptr;
    decltype(&libusb_claim_interface) claimInterface = nullptr;
    decltype(&libusb_release_interface) releaseInterface = nullptr;
    decltype(&libusb_reset_device) resetDevice = nullptr;
    decltype(&libusb_bulk_transfer) bulkTransfer = nullptr;
    decltype(&libusb_interrupt_transfer) interruptTransfer = nullptr;
    decltype(&libusb_get_version) getVersion = nullptr;
};

// The loaded library, its functions and one context of its own.
struct Libusb {
    std::unique_ptr<DynamicLibrary> library;
    LibusbFunctions fn;
    libusb_context* context = nullptr;
    ~Libusb();
};

enum class LibusbLoad { loaded, libraryMissing, functionMissing };

// Loads libusb-1.0 and makes a context; null (and why in `result`) when that fails.
std::unique_ptr<Libusb> loadLibusb(LibusbLoad& result);

} // namespace platform
