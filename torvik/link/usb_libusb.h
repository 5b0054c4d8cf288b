// The libusb-1.0 backend of the arm's USB interface, loaded at run time from the system's library folders.
#pragma once

#include "torvik/link/usb_api.h"

namespace torvik {

// libusb-1.0 comes from the system's folders only (platform/libusb_library.h).
// kUsbLibraryMissing when no file loads, kUsbFunctionMissing when one of the functions is
// missing, else kUsbLoaded and the backend.
std::unique_ptr<UsbApi> loadLibusbApi(int& result);

} // namespace torvik
