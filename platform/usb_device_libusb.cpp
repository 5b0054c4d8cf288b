// The libusb-1.0 backend of UsbDevice: devices counted by vendor and product, interface 0's endpoints in descriptor order.
#include "platform/libusb_library.h"
#include "platform/usb_device.h"

#include <mutex>
#include <vector>

namespace platform {
namespace {

// Finds the index-th USB device that passes the vendor and product filter, opens it and moves data
// through its endpoints, which callers number from 1. open rebuilds the endpoint table from
// interface 0 and closing empties it, while the time-outs also sit in a second table that closing
// leaves alone. One mutex guards the handle and both tables; openDevice and closeLocked expect
// their caller to hold it.
class LibusbDevice final : public UsbDevice {
public:
    LibusbDevice(std::unique_ptr<Libusb> usb, UsbDeviceFilter filter) : usb_(std::move(usb)), filter_(filter) {}
    // The libusb functions and context in usb_ are still alive here, since members are destroyed
    // after this body has run.
    ~LibusbDevice() override { close(); }

    bool open(uint8_t index) override
    {
        std::lock_guard lock(mutex_);
        closeLocked();
        libusb_device** list = nullptr;
        // A negative count is an error: the loop is then skipped and there is no list to free.
        const ssize_t n = usb_->fn.getDeviceList(usb_->context, &list);
        int seen = 0;
        for (ssize_t i = 0; i < n && !handle_; ++i) {
            libusb_device_descriptor d{};
            if (usb_->fn.getDeviceDescriptor(list[i], &d) != 0 || !matches(d))
                continue;
            // The index counts matching devices only: with index 1 the first match raises seen to
            // 1 and the second is opened. If that one fails to open, no later device takes its
            // place, because seen has passed the index.
            if (seen++ == index)
                openDevice(list[i]);
        }
        // The 1 drops the list's references to its devices; an opened handle holds its own, so the
        // device stays usable.
        if (n >= 0)
            usb_->fn.freeDeviceList(list, 1);
        return handle_ != nullptr;
    }

    bool isOpen() const override
    {
        std::lock_guard lock(mutex_);
        return handle_ != nullptr;
    }

    void close() override
    {
        std::lock_guard lock(mutex_);
        closeLocked();
    }

    bool reset() override
    {
        std::lock_guard lock(mutex_);
        return handle_ && usb_->fn.resetDevice(handle_) == 0;
    }

    bool transfer(int endpoint, uint8_t* data, uint32_t& length) override
    {
        libusb_device_handle* handle = nullptr;
        Endpoint ep{};
        {
            std::lock_guard lock(mutex_);
            if (!handle_ || endpoint < 1 || size_t(endpoint) > endpoints_.size()) {
                length = 0;
                return false;
            }
            handle = handle_;
            ep = endpoints_[size_t(endpoint) - 1];
        }
        int moved = 0;
        const auto call = ep.interrupt ? usb_->fn.interruptTransfer : usb_->fn.bulkTransfer;
        const int status = call(handle, ep.address, data, int(length), &moved, ep.timeoutMs);
        // Set on failure too, since a transfer that times out may have moved part of the data.
        length = uint32_t(moved);
        return status == 0;
    }

    void setTimeout(int endpoint, uint32_t milliseconds) override
    {
        std::lock_guard lock(mutex_);
        if (endpoint >= 1 && size_t(endpoint) <= endpoints_.size())
            endpoints_[size_t(endpoint) - 1].timeoutMs = milliseconds;
        // Stored whether or not a device is open, so the value survives a reopen; from endpoint 17
        // on it lasts only until the device is closed.
        if (endpoint >= 1 && size_t(endpoint) <= timeouts_.size())
            timeouts_[size_t(endpoint) - 1] = milliseconds;
    }

private:
    struct Endpoint {
        uint8_t address = 0;
        bool interrupt = false;
        uint32_t timeoutMs = kUsbDefaultTimeoutMs;
    };

    bool matches(const libusb_device_descriptor& d) const
    {
        return (filter_.vendor == 0 || d.idVendor == filter_.vendor)
            && (filter_.product == 0 || d.idProduct == filter_.product);
    }

    void openDevice(libusb_device* device)
    {
        libusb_device_handle* handle = nullptr;
        if (usb_->fn.open(device, &handle) != 0)
            return;
        libusb_config_descriptor* config = nullptr;
        if (usb_->fn.claimInterface(handle, 0) != 0 || usb_->fn.getActiveConfigDescriptor(device, &config) != 0) {
            usb_->fn.close(handle);
            return;
        }
        endpoints_.clear();
        if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
            const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
            for (int i = 0; i < alt.bNumEndpoints; ++i) {
                const libusb_endpoint_descriptor& e = alt.endpoint[i];
                // The low two bits hold the transfer type, 3 for interrupt and 2 for bulk;
                // transfer sends everything but interrupt through the bulk call.
                const bool interrupt = (e.bmAttributes & 3) == LIBUSB_TRANSFER_TYPE_INTERRUPT;
                const uint32_t timeout = size_t(i) < timeouts_.size() ? timeouts_[size_t(i)] : kUsbDefaultTimeoutMs;
                endpoints_.push_back({e.bEndpointAddress, interrupt, timeout});
            }
        }
        usb_->fn.freeConfigDescriptor(config);
        // Set last, so a failure above leaves handle_ null and open returns false.
        handle_ = handle;
    }

    void closeLocked()
    {
        if (!handle_)
            return;
        usb_->fn.releaseInterface(handle_, 0);
        usb_->fn.close(handle_);
        handle_ = nullptr;
        endpoints_.clear();
    }

    std::unique_ptr<Libusb> usb_;
    UsbDeviceFilter filter_;
    mutable std::mutex mutex_;
    libusb_device_handle* handle_ = nullptr; // owned: closed by closeLocked
    std::vector<Endpoint> endpoints_;
    // Time-outs set before an open, kept for the endpoints it finds.
    std::vector<uint32_t> timeouts_ = std::vector<uint32_t>(16, kUsbDefaultTimeoutMs);
};

} // namespace

std::unique_ptr<UsbDevice> openLibusbDevices(UsbDeviceFilter filter)
{
    LibusbLoad result{};
    auto usb = loadLibusb(result);
    if (!usb)
        return nullptr;
    return std::make_unique<LibusbDevice>(std::move(usb), filter);
}

} // namespace platform
