// The libusb-1.0 backend of the arm's USB interface, loaded at run time from the system's library folders.
#pragma once

#include "torvik/link/usb_api.h"

namespace torvik {

// The folders libusb-1.0 is looked for in, in order; never a bare name, so no search path or
// current directory can substitute another library.
inline constexpr const char* kLibusbPaths[] = {
    "/usr/lib/x86_64-linux-gnu/libusb-1.0.so.0",
    "/usr/lib/aarch64-linux-gnu/libusb-1.0.so.0",
    "/usr/lib/libusb-1.0.so.0",
    "/usr/local/lib/libusb-1.0.so.0",
};

// kUsbLibraryMissing when no file loads, kUsbFunctionMissing when one of the functions is
// missing, else kUsbLoaded and the backend.
std::unique_ptr<UsbApi> loadLibusbApi(int& result);

} // namespace torvik
