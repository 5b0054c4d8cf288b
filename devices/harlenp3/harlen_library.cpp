// API_HarlenP3 internals: settings, the library's state and the command exchange.
#include "devices/harlenp3/harlen_library.h"
#include "devices/harlenp3/frame_reception.h" // the library's unfinished reception

#include "devices/harlenp3/harlen_wire.h"
#include "platform/clock.h"
#include "platform/net_icmp.h"
#include "platform/named_event.h"
#include "platform/net_neighbour.h"
#include "platform/udp_exchange.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace harlen {

namespace {

// Holds the process's one Environment and one Library as function statics and turns register
// access into single request-reply exchanges. readRegister() and writeRegister() get a Command
// from the wire code, exchange() sends it on the device's command socket and checks the reply, and
// the sensor and modify functions build on those two. Failure codes pass up unchanged, and an
// output argument is written only on success.
Environment systemEnvironment()
{
    Environment e;
    e.openProbe = [](std::string* error) { return platform::openIcmpEchoProbe(error); };
    e.openNeighbours = [] { return platform::openNeighbourTable(); };
    e.sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    e.nowMs = [] { return int64_t(platform::tickCount64()); };
    return e;
}

} // namespace

Settings Settings::fromEnvironment()
{
    Settings s;
    if (const char* a = std::getenv("QUENDA_HARLEN_ADDRESS"))
        s.deviceAddress = a;
    s.commandPort = platform::portFromEnvironment("QUENDA_HARLEN_COMMAND_PORT", "API_HarlenP3");
    s.dataPort = platform::portFromEnvironment("QUENDA_HARLEN_DATA_PORT", "API_HarlenP3");
    const int discovery = platform::portFromEnvironment("QUENDA_HARLEN_DISCOVERY_PORT", "API_HarlenP3");
    // Anything not above zero keeps the default 3956: unlike the two ports above, this field is
    // unsigned and has no -1 for unset.
    if (discovery > 0)
        s.discoveryPort = static_cast<uint16_t>(discovery);
    return s;
}

Environment& environment()
{
    static Environment e = systemEnvironment();
    return e;
}

void resetEnvironment() { environment() = systemEnvironment(); }

// acqStopped alone is created with true, since no receive thread exists yet; reset() clears it
// along with the other three.
ReceiveEvents::ReceiveEvents()
    : acq(platform::Event::create(platform::EventReset::Automatic, false)),
      acqComplete(platform::Event::create(platform::EventReset::Automatic, false)),
      stopAcq(platform::Event::create(platform::EventReset::Automatic, false)),
      acqStopped(platform::Event::create(platform::EventReset::Automatic, true))
{
}

void ReceiveEvents::reset()
{
    acq->reset();
    acqComplete->reset();
    stopAcq->reset();
    acqStopped->reset();
}

// Defaulted here, where frame_reception.h is included: destroying the unique_ptr to Reception
// needs the complete type, which the header only declares.
Library::Library() = default;
Library::~Library() = default;

Library& library()
{
    static Library l;
    return l;
}

// Compares addresses and never dereferences `h`, so a closed handle can be asked about; without
// the null test, null would equal an empty `device`.
bool isOpen(const HarlenDevice* h) { return h && h == library().device.get(); }

int exchange(HarlenDevice& d, const Command& c, std::vector<uint8_t>* reply)
{
    std::vector<uint8_t> buffer(std::max<size_t>(c.replySize, 16));
    if (!platform::exchangeDatagram(*d.commandSocket, d.device, c.request, std::span(buffer).first(c.replySize),
                                    d.replyTimeoutMs, d.traffic.foreignReplies))
        return HARLEN_FAILED;
    const int check = checkReply(c, buffer.data());
    if (check == 0 && reply)
        reply->assign(buffer.begin(), buffer.begin() + c.replySize);
    return check;
}

int readRegister(HarlenDevice& d, uint32_t reg, uint32_t& value)
{
    std::vector<uint8_t> reply;
    const int r = exchange(d, registerRead(reg), &reply);
    if (r == 0)
        value = replyValue(reply.data());
    return r;
}

int writeRegister(HarlenDevice& d, uint32_t reg, uint32_t value) { return exchange(d, registerWrite(reg, value)); }

int readSensor(HarlenDevice& d, uint32_t n, uint8_t& value)
{
    uint32_t v = 0;
    const int r = readRegister(d, kSensorRegister + n, v);
    if (r == 0)
        value = static_cast<uint8_t>(v);
    return r;
}

int writeSensor(HarlenDevice& d, uint32_t n, uint8_t value) { return writeRegister(d, kSensorRegister + n, value); }

int modifyRegister(HarlenDevice& d, uint32_t reg, uint32_t mask, uint32_t bits)
{
    uint32_t v = 0;
    if (const int r = readRegister(d, reg, v))
        return r;
    // Bits outside the mask survive: 0xF0 with mask 0x0F and bits 0x35 becomes 0xF5. Another write
    // between the two exchanges would be undone.
    return writeRegister(d, reg, (v & ~mask) | (bits & mask));
}

} // namespace harlen
