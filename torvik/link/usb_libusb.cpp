// The libusb-1.0 backend: instance numbers over the attached arms, bulk pipes on the endpoint's two directions.
#include "torvik/link/usb_libusb.h"

#include "platform/libusb_library.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace torvik {
namespace {

// Errors as the vendor library reports them.
constexpr uint32_t kErrorTimeout = 121;
constexpr uint32_t kErrorGeneral = 31;

// Kept per thread, so a failure on a reading thread does not replace the error a writing thread is
// about to fetch. Successful calls do not reset it; it means something only right after a failure.
thread_local uint32_t t_lastError = 0;

// "vid_04d8&pid_feab" -> 0x04d8, 0xfeab.
bool parseDevice(const char* text, uint16_t& vid, uint16_t& pid)
{
    const std::string_view s = text ? text : "";
    const size_t v = s.find("vid_");
    const size_t p = s.find("pid_");
    if (v == std::string_view::npos || p == std::string_view::npos)
        return false;
    // At most four characters are passed on, so the hexadecimal parse ends with the ID whatever
    // follows it.
    vid = uint16_t(std::strtoul(std::string(s.substr(v + 4, 4)).c_str(), nullptr, 16));
    pid = uint16_t(std::strtoul(std::string(s.substr(p + 4, 4)).c_str(), nullptr, 16));
    return true;
}

// "\MCHP_EP1" -> endpoint number 1.
int endpointNumber(const char* endpoint)
{
    const std::string_view s = endpoint ? endpoint : "";
    const size_t ep = s.find("EP");
    return ep == std::string_view::npos ? -1 : std::atoi(std::string(s.substr(ep + 2)).c_str());
}

// An arm that was unplugged and an instance that was not found give the same invalid-handle error.
// Codes without a case of their own, such as a busy interface, become the general error.
uint32_t errorOf(int code)
{
    switch (code) {
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND: return kUsbErrorInvalidHandle;
    case LIBUSB_ERROR_TIMEOUT: return kErrorTimeout;
    default: return kErrorGeneral;
    }
}

// Pipes are numbers handed out by open(). Each maps to an instance and an endpoint address, and
// the pipes of one instance share a single libusb handle, counted in Device::pipes. The mutex
// guards both maps and the pipe counter.
class LibusbApi final : public UsbApi {
public:
    // Members are initialised in the order of their declaration, so `usb_` must stay declared
    // before `fn_` and `context_`, which are read through it.
    explicit LibusbApi(std::unique_ptr<platform::Libusb> usb) : usb_(std::move(usb)), fn_(usb_->fn), context_(usb_->context) {}
    // Handles still open are closed here, while the function table is alive; `usb_` is destroyed
    // only after this body has run.
    ~LibusbApi() override
    {
        std::lock_guard lock(mutex_);
        pipes_.clear();
        for (auto& [instance, device] : devices_)
            closeDevice(device);
    }

    uint32_t getDllVersion() override
    {
        const libusb_version* v = fn_.getVersion();
        // Major goes to the top byte, minor to the next and micro to the low 16 bits: 1.0.26 gives
        // 0x0100001A.
        return v ? (uint32_t(v->major) << 24) | (uint32_t(v->minor) << 16) | v->micro : 0;
    }

    uint32_t getDeviceCount(const char* device) override
    {
        uint32_t count = 0;
        forEachMatching(device, [&](libusb_device*, uint32_t) {
            ++count;
            // Answering false keeps the walk going, so the matching devices are all counted.
            return false;
        });
        return count;
    }

    Pipe open(uint32_t instance, const char* device, const char* endpoint, uint32_t direction, uint32_t) override
    {
        const int number = endpointNumber(endpoint);
        // The endpoint number has four bits in a USB endpoint address, hence 0 to 15. The -1 of a
        // name without "EP" is refused here too.
        if (number < 0 || number > 15 || direction > 1) {
            t_lastError = kErrorGeneral;
            return kInvalidPipe;
        }
        std::lock_guard lock(mutex_);
        Device* opened = openDevice(instance, device);
        if (!opened)
            return kInvalidPipe;
        ++opened->pipes;
        const Pipe pipe = nextPipe_++;
        // The direction is the top bit of the address: endpoint 1 becomes 0x81 for the read pipe
        // and 0x01 for the write pipe.
        pipes_[pipe] = PipeEntry{instance, uint8_t(number | (direction == kUsbReadPipe ? LIBUSB_ENDPOINT_IN : 0))};
        return pipe;
    }

    bool write(Pipe pipe, const void* data, uint32_t length, uint32_t* sent, uint32_t timeoutMs) override
    {
        // libusb takes one non-const buffer type for both directions. The direction comes from the
        // endpoint address stored by open(), not from this call, so `pipe` must be a write pipe.
        return transfer(pipe, const_cast<void*>(data), length, sent, timeoutMs, false);
    }
    bool read(Pipe pipe, void* data, uint32_t length, uint32_t* received, uint32_t timeoutMs) override
    {
        return transfer(pipe, data, length, received, timeoutMs, false);
    }
    bool readInt(Pipe pipe, void* data, uint32_t length, uint32_t* received, uint32_t timeoutMs) override
    {
        return transfer(pipe, data, length, received, timeoutMs, true);
    }

    bool close(Pipe pipe) override
    {
        std::lock_guard lock(mutex_);
        auto it = pipes_.find(pipe);
        if (it == pipes_.end()) {
            t_lastError = kUsbErrorInvalidHandle;
            return false;
        }
        // The device is looked up before the erase, because `it` is invalid afterwards.
        auto device = devices_.find(it->second.instance);
        pipes_.erase(it);
        // The handle goes with its last pipe: with a write and a read pipe open, the first close
        // lowers the count to 1 and the second releases the arm.
        if (device != devices_.end() && --device->second.pipes == 0) {
            closeDevice(device->second);
            devices_.erase(device);
        }
        return true;
    }

    uint32_t lastError() override { return t_lastError; }

private:
    struct Device {
        libusb_device_handle* handle = nullptr;
        int pipes = 0;
    };
    struct PipeEntry {
        uint32_t instance;
        uint8_t endpoint;
    };

    // Calls visit(device, index) for each attached device of the string until it answers true.
    template <typename Visit>
    void forEachMatching(const char* device, Visit visit)
    {
        uint16_t vid = 0, pid = 0;
        if (!parseDevice(device, vid, pid))
            return;
        libusb_device** list = nullptr;
        // A negative result is an error: the loop then does not run and there is no list to free.
        const ssize_t n = fn_.getDeviceList(context_, &list);
        uint32_t index = 0;
        for (ssize_t i = 0; i < n; ++i) {
            libusb_device_descriptor d{};
            if (fn_.getDeviceDescriptor(list[i], &d) != 0 || d.idVendor != vid || d.idProduct != pid)
                continue;
            // The index advances on matching devices only, so instance 1 is the second arm however
            // many other devices lie between.
            if (visit(list[i], index++))
                break;
        }
        if (n >= 0)
            fn_.freeDeviceList(list, 1);
    }

    // Finds the instance's open handle or opens one and claims interface 0. The caller holds the
    // mutex and counts the pipe itself.
    Device* openDevice(uint32_t instance, const char* device)
    {
        if (auto it = devices_.find(instance); it != devices_.end())
            return &it->second;
        libusb_device_handle* handle = nullptr;
        // Stays in place when no device has the wanted index, so a missing instance is reported as
        // an invalid handle.
        int status = LIBUSB_ERROR_NOT_FOUND;
        forEachMatching(device, [&](libusb_device* d, uint32_t index) {
            if (index != instance)
                return false;
            status = fn_.open(d, &handle);
            return true;
        });
        // A handle whose interface cannot be claimed is of no use, so it is closed at once and no
        // entry is made for it.
        if (status == 0 && fn_.claimInterface(handle, 0) != 0) {
            fn_.close(handle);
            status = LIBUSB_ERROR_BUSY;
        }
        if (status != 0) {
            t_lastError = errorOf(status);
            return nullptr;
        }
        Device& entry = devices_[instance];
        entry.handle = handle;
        return &entry;
    }

    void closeDevice(Device& device)
    {
        if (!device.handle)
            return;
        fn_.releaseInterface(device.handle, 0);
        fn_.close(device.handle);
        device.handle = nullptr;
    }

    bool transfer(Pipe pipe, void* data, uint32_t length, uint32_t* done, uint32_t timeoutMs, bool interrupt)
    {
        libusb_device_handle* handle = nullptr;
        uint8_t endpoint = 0;
        {
            // The lock covers the lookup only. Held during the transfer, it would make a write
            // wait until a read on the other pipe had data or timed out.
            std::lock_guard lock(mutex_);
            auto it = pipes_.find(pipe);
            auto device = it == pipes_.end() ? devices_.end() : devices_.find(it->second.instance);
            if (device == devices_.end()) {
                t_lastError = kUsbErrorInvalidHandle;
                return false;
            }
            handle = device->second.handle;
            endpoint = it->second.endpoint;
        }
        int transferred = 0;
        // libusb takes a timeout of 0 as no time limit.
        const int status = (interrupt ? fn_.interruptTransfer : fn_.bulkTransfer)(
            handle, endpoint, static_cast<unsigned char*>(data), int(length), &transferred, timeoutMs);
        // Stored before the status is examined, since a transfer that timed out may have moved
        // part of the data.
        if (done)
            *done = uint32_t(transferred);
        if (status != 0) {
            t_lastError = errorOf(status);
            return false;
        }
        return true;
    }

    std::unique_ptr<platform::Libusb> usb_; // the library and its context, ended last
    const platform::LibusbFunctions& fn_;
    libusb_context* context_;
    std::mutex mutex_;
    std::map<uint32_t, Device> devices_;
    std::map<Pipe, PipeEntry> pipes_;
    // Numbers only go up and are not reused, so a closed pipe's number is not found again and
    // fails with the invalid-handle error.
    Pipe nextPipe_ = 1;
};

} // namespace

std::unique_ptr<UsbApi> loadLibusbApi(int& result)
{
    platform::LibusbLoad load{};
    auto usb = platform::loadLibusb(load);
    if (!usb) {
        // A load failure other than a missing library is reported as a missing function.
        result = load == platform::LibusbLoad::libraryMissing ? kUsbLibraryMissing : kUsbFunctionMissing;
        return nullptr;
    }
    result = kUsbLoaded;
    return std::make_unique<LibusbApi>(std::move(usb));
}

} // namespace torvik
