// The USB backend loader: libusb-1.0 unless a test installed the simulated arm.
#include "torvik/link/usb_api.h"

#include "torvik/link/usb_libusb.h"

namespace torvik {
namespace {

UsbApiLoader& installed()
{
    static UsbApiLoader loader;
    return loader;
}

} // namespace

UsbApiLoader setUsbApiLoader(UsbApiLoader loader)
{
    UsbApiLoader previous = currentUsbApiLoader();
    installed() = std::move(loader);
    return previous;
}

UsbApiLoader currentUsbApiLoader()
{
    if (installed())
        return installed();
    return [](int& result) { return loadLibusbApi(result); };
}

} // namespace torvik
