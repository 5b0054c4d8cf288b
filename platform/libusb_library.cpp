// libusb-1.0 loaded at run time: the fixed folders, the bound functions, the context.
#include "platform/libusb_library.h"

#include "platform/dynamic_library.h"
#include "platform/text.h"

namespace platform {
namespace {

// Finds libusb in a fixed list of paths, binds its functions into a table and starts one context,
// all owned by the returned object. The order matters: the library must be loaded before binding,
// and everything bound before init is called. On failure the half-built object is destroyed on
// return, so its destructor must cope with a missing context.
bool bindAll(DynamicLibrary& lib, LibusbFunctions& fn)
{
    bool ok = lib.bind(fn.init, "libusb_init");
    // The call stands before `&& ok`, so it runs even after an earlier bind has failed.
    ok = lib.bind(fn.exit, "libusb_exit") && ok;
    ok = lib.bind(fn.getDeviceList, "libusb_get_device_list") && ok;
    ok = lib.bind(fn.freeDeviceList, "libusb_free_device_list") && ok;
    ok = lib.bind(fn.getDeviceDescriptor, "libusb_get_device_descriptor") && ok;
    ok = lib.bind(fn.getActiveConfigDescriptor, "libusb_get_active_config_descriptor") && ok;
    ok = lib.bind(fn.freeConfigDescriptor, "libusb_free_config_descriptor") && ok;
    ok = lib.bind(fn.open, "libusb_open") && ok;
    ok = lib.bind(fn.close, "libusb_close") && ok;
    ok = lib.bind(fn.claimInterface, "libusb_claim_interface") && ok;
    ok = lib.bind(fn.releaseInterface, "libusb_release_interface") && ok;
    ok = lib.bind(fn.resetDevice, "libusb_reset_device") && ok;
    ok = lib.bind(fn.bulkTransfer, "libusb_bulk_transfer") && ok;
    ok = lib.bind(fn.interruptTransfer, "libusb_interrupt_transfer") && ok;
    ok = lib.bind(fn.getVersion, "libusb_get_version") && ok;
    return ok;
}

} // namespace

Libusb::~Libusb()
{
    // This body runs before the members are destroyed, so the library is still loaded when exit is
    // called.
    if (context && fn.exit)
        fn.exit(context);
}

std::unique_ptr<Libusb> loadLibusb(LibusbLoad& result)
{
    auto usb = std::make_unique<Libusb>();
    for (const char* path : kLibusbPaths)
        if ((usb->library = DynamicLibrary::load(fromUtf8(path))))
            break;
    if (!usb->library) {
        result = LibusbLoad::libraryMissing;
        return nullptr;
    }
    // The short circuit keeps init from being called through a null pointer. A failing init is
    // reported as functionMissing too.
    if (!bindAll(*usb->library, usb->fn) || usb->fn.init(&usb->context) != 0) {
        // Cleared so that the destructor does not call exit after a failed init.
        usb->context = nullptr;
        result = LibusbLoad::functionMissing;
        return nullptr;
    }
    result = LibusbLoad::loaded;
    return usb;
}

} // namespace platform
