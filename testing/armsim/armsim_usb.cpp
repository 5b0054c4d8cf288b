// armsim's USB backend: pipes over the bus's arms, replies queued by a write and taken by a read.
#include "testing/armsim/armsim_usb.h"

#include <chrono>
#include <cstring>
#include <map>
#include <string_view>
#include <thread>

namespace armsim {
namespace {

// Plays the driver's USB library over the arms of a UsbBus. The bus installs a loader that hands
// the driver a SimulatedUsb; the driver opens a write pipe and a read pipe to an instance, a write
// passes the packet to the arm and queues its reply, and the next read on that instance takes the
// reply, spoiled if the arm has a fault pending. Slots belong to the bus and are reached under its
// mutex, while pipes, queued replies and the last error belong to each backend.
constexpr uint32_t kErrorTimeout = 121;

class SimulatedUsb final : public torvik::UsbApi {
public:
    explicit SimulatedUsb(UsbBus& bus) : bus_(bus) {}

    uint32_t getDllVersion() override { return 0x01000000; }

    uint32_t getDeviceCount(const char* device) override
    {
        // A string_view must not be built from a null pointer, hence the fallback.
        if (std::string_view(device ? device : "") != torvik::kArmUsbDevice)
            return 0;
        std::lock_guard lock(bus_.mutex);
        uint32_t n = 0;
        for (const auto& slot : bus_.slots)
            n += slot.plugged ? 1 : 0;
        return n;
    }

    Pipe open(uint32_t instance, const char* device, const char* endpoint, uint32_t direction, uint32_t) override
    {
        std::lock_guard lock(bus_.mutex);
        if (std::string_view(device ? device : "") != torvik::kArmUsbDevice ||
            std::string_view(endpoint ? endpoint : "") != torvik::kArmUsbEndpoint || direction > 1 ||
            instance >= bus_.slots.size() || !bus_.slots[instance].plugged) {
            error_ = torvik::kUsbErrorInvalidHandle;
            return kInvalidPipe;
        }
        // Numbers only count up, so the number of a closed pipe is not given to a later one.
        const Pipe pipe = next_++;
        pipes_[pipe] = {instance, direction};
        return pipe;
    }

    bool write(Pipe pipe, const void* data, uint32_t length, uint32_t* sent, uint32_t) override
    {
        ArmSim* arm = armOf(pipe, torvik::kUsbWritePipe);
        if (!arm)
            return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        // Queued by instance, not by pipe, because the reply is fetched through another pipe than
        // the one written. A second write before a read replaces the first reply.
        pending_[pipes_[pipe].instance] = arm->packetReply(std::vector<uint8_t>(bytes, bytes + length));
        if (sent)
            *sent = length;
        return true;
    }

    bool read(Pipe pipe, void* data, uint32_t length, uint32_t* received, uint32_t) override
    {
        ArmSim* arm = armOf(pipe, torvik::kUsbReadPipe);
        if (!arm)
            return false;
        // Taken off the queue before the fault is looked at, so a spoiled or lost reply does not
        // turn up in a later read.
        std::vector<uint8_t> reply = std::move(pending_[pipes_[pipe].instance]);
        pending_.erase(pipes_[pipe].instance);
        if (auto fault = arm->takeFault()) {
            switch (fault->fault) {
            // The bus mutex is not held here, so other calls on the bus go on during the delay.
            case Fault::Delay: std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs)); break;
            case Fault::ShortReply:
                if (!reply.empty())
                    reply.pop_back();
                break;
            case Fault::WrongEcho:
                if (!reply.empty())
                    reply[0] ^= 0xFF;
                break;
            case Fault::DropLink:
            case Fault::CloseMidReply: {
                std::lock_guard lock(bus_.mutex);
                // The slot stays in the list, so the other arms keep their instance numbers. Later
                // reads and writes for this arm fail in armOf().
                bus_.slots[pipes_[pipe].instance].plugged = false;
                error_ = torvik::kUsbErrorInvalidHandle;
                return false;
            }
            }
        }
        // Also reached when ShortReply has cut a one-byte reply to nothing. A read of length 0
        // succeeds with no data.
        if (reply.empty() && length > 0) {
            // Nothing to send: the transfer times out.
            error_ = kErrorTimeout;
            if (received)
                *received = 0;
            return false;
        }
        // What does not fit is lost, as the queue entry is already gone: with length 8, a 10-byte
        // reply loses its last two bytes.
        const uint32_t n = std::min<uint32_t>(length, uint32_t(reply.size()));
        if (n > 0)
            std::memcpy(data, reply.data(), n);
        if (received)
            *received = n;
        return true;
    }

    bool readInt(Pipe pipe, void* data, uint32_t length, uint32_t* received, uint32_t timeoutMs) override
    {
        return read(pipe, data, length, received, timeoutMs);
    }

    bool close(Pipe pipe) override
    {
        // Looks at the pipe table only, so a pipe to an unplugged arm can still be closed; closing
        // it twice fails.
        if (pipes_.erase(pipe) == 0) {
            error_ = torvik::kUsbErrorInvalidHandle;
            return false;
        }
        return true;
    }

    uint32_t lastError() override { return error_; }

private:
    // Checks every read and write anew, so unplug() and detachAll() also act on pipes that are
    // already open. The mutex is released on return, which lets read() lock it again for DropLink.
    ArmSim* armOf(Pipe pipe, uint32_t direction)
    {
        auto it = pipes_.find(pipe);
        std::lock_guard lock(bus_.mutex);
        if (it == pipes_.end() || it->second.direction != direction || it->second.instance >= bus_.slots.size() ||
            !bus_.slots[it->second.instance].plugged) {
            error_ = torvik::kUsbErrorInvalidHandle;
            return nullptr;
        }
        return bus_.slots[it->second.instance].arm;
    }

    struct PipeEntry {
        uint32_t instance;
        uint32_t direction;
    };
    UsbBus& bus_;
    std::map<Pipe, PipeEntry> pipes_;
    std::map<uint32_t, std::vector<uint8_t>> pending_;
    Pipe next_ = 100;
    uint32_t error_ = 0;
};

} // namespace

// The position in slots is the instance number: the first arm attached is 0, and counting restarts
// after detachAll().
void UsbBus::attach(ArmSim& arm)
{
    std::lock_guard lock(mutex);
    slots.push_back({&arm, true});
}

void UsbBus::detachAll()
{
    std::lock_guard lock(mutex);
    slots.clear();
}

void UsbBus::unplug(int instance)
{
    std::lock_guard lock(mutex);
    if (instance >= 0 && size_t(instance) < slots.size())
        slots[size_t(instance)].plugged = false;
}

void UsbBus::install()
{
    // A second install would save the bus's own loader as previous_, and uninstall() would then
    // put that one back.
    if (installed_)
        return;
    previous_ = torvik::setUsbApiLoader([this](int& result) -> std::unique_ptr<torvik::UsbApi> {
        // A failure set by failLoad() is used up by one load; the next one succeeds. Each backend
        // made here refers to this bus and must not be used after it is destroyed.
        result = loadFailure_;
        loadFailure_ = torvik::kUsbLoaded;
        if (result != torvik::kUsbLoaded)
            return nullptr;
        return std::make_unique<SimulatedUsb>(*this);
    });
    installed_ = true;
}

void UsbBus::uninstall()
{
    if (!installed_)
        return;
    torvik::setUsbApiLoader(previous_);
    installed_ = false;
}

// The installed loader captures this, so it has to be replaced before the bus goes away.
UsbBus::~UsbBus()
{
    uninstall();
}

} // namespace armsim
