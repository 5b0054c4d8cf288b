// API_Corvel internals: settings, the command exchange, the socket set-up and the receive thread.
#include "devices/corvel/corvel_library.h"
#include "devices/corvel/include/api_corvel.h"

#include "platform/clock.h"
#include "platform/named_event.h"
#include "platform/udp_exchange.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <vector>

namespace corvel {

namespace {

// Opens, configures and drives the UDP link to a head. Register helpers build on `command`, which
// goes through `exchange`; all take the library's recursive lock, so a multi-step access stays
// whole while its inner steps lock again. Each device also has a receive thread that takes
// datagrams from the socket of the current mode, passes them to the frame assembly under
// `frameLock`, and sets `frameEvent` when a frame completes or times out. The thread reads no data
// until `configureSockets` has marked the data sockets ready.
Environment systemEnvironment()
{
    Environment e;
    e.sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return e;
}

int64_t nowMs() { return int64_t(platform::tickCount64()); }

constexpr int kDataReceiveBuffer = 1000000;
constexpr int kSleepPeriodMs = 10;
// The thread checks its state at least this often while it waits for datagrams.
constexpr int kReceiveSliceMs = 20;

} // namespace

Settings Settings::fromEnvironment()
{
    Settings s;
    if (const char* a = std::getenv("QUENDA_CORVEL_ADDRESS"))
        s.deviceAddress = a;
    s.devicePort = platform::portFromEnvironment("QUENDA_CORVEL_DEVICE_PORT", "API_Corvel");
    s.stripPort = platform::portFromEnvironment("QUENDA_CORVEL_STRIP_PORT", "API_Corvel");
    s.framePort = platform::portFromEnvironment("QUENDA_CORVEL_FRAME_PORT", "API_Corvel");
    s.localPort = platform::portFromEnvironment("QUENDA_CORVEL_LOCAL_PORT", "API_Corvel");
    return s;
}

Environment& environment()
{
    static Environment e = systemEnvironment();
    return e;
}

// Assigns into the same static object, so references already obtained from `environment()` stay
// valid.
void resetEnvironment() { environment() = systemEnvironment(); }

Library& library()
{
    static Library l;
    return l;
}

// The pointer is only compared with the map's keys, never dereferenced, so a handle already closed
// can be tested too.
bool isOpen(const CorvelDevice* h) { return h && library().open.count(const_cast<CorvelDevice*>(h)) != 0; }

int exchange(CorvelDevice& d, const Frame& request, Frame* reply)
{
    std::lock_guard guard(library().lock);
    Frame answer{};
    if (!platform::exchangeDatagram(*d.commandSocket, d.device, request, answer, d.commandTimeoutMs, d.foreignReplies))
        return kNoReply;
    // The reply is handed out before its echo is judged, so a caller gets the bytes on
    // `kWrongEcho` too; `readRegister` relies on this.
    if (reply)
        *reply = answer;
    return echoes(answer, request[1]) ? kOk : kWrongEcho;
}

int readRegister(CorvelDevice& d, uint8_t reg, uint16_t& value)
{
    // Held over both commands: another thread's select between them would make the read answer for
    // a different register.
    std::lock_guard guard(library().lock);
    if (command(d, cmd::SelectRegister, reg) != kOk)
        return kWrongEcho;
    Frame reply{};
    const int r = command(d, cmd::ReadRegister, value, &reply);
    if (r == kNoReply)
        return kNoReply;
    value = replyValue(reply); // also on a wrong echo
    return r;
}

int writeRegister(CorvelDevice& d, uint8_t reg, uint16_t value)
{
    std::lock_guard guard(library().lock);
    if (command(d, cmd::SelectRegister, reg) != kOk)
        return kWrongEcho;
    return command(d, cmd::WriteRegister, value) == kOk ? kOk : kNoReply;
}

int modifyRegister(CorvelDevice& d, uint8_t reg, uint16_t mask, uint16_t bits)
{
    std::lock_guard guard(library().lock);
    uint16_t v = 0;
    if (const int r = readRegister(d, reg, v))
        return r;
    // Bits of `bits` outside `mask` are ignored. With v = 0x0325, mask = 0x00F0 and bits = 0x0050,
    // 0x0305 | 0x0050 gives 0x0355.
    return writeRegister(d, reg, uint16_t((v & ~mask) | (bits & mask)));
}

bool configureSockets(CorvelDevice& d, uint16_t stripPort, uint16_t framePort, uint16_t localPort, const char** failure)
{
    d.stripSocket->setReceiveBuffer(kDataReceiveBuffer);
    d.stripSocket->setReceiveTimeout(kReceiveTimeoutMs);
    d.stripSocket->setReuseAddress(true);
    d.stripSocket->bind({platform::kAnyAddress, stripPort}); // as the head's firmware expects: result ignored

    d.frameSocket->setReceiveBuffer(kDataReceiveBuffer);
    d.frameSocket->setReceiveTimeout(kReceiveTimeoutMs);
    d.frameSocket->setReuseAddress(true);
    if (!d.frameSocket->bind({platform::kAnyAddress, framePort})) {
        *failure = "Corvel SetLink2 FAILED\n";
        return false;
    }
    // Set only once both data sockets are set up; until then `receiveOnce` sleeps instead of
    // reading them.
    d.dataSocketsReady = true;

    d.commandSocket->setReceiveTimeout(d.commandTimeoutMs);
    d.commandSocket->setReuseAddress(true);
    if (!d.commandSocket->bind({platform::kAnyAddress, localPort})) {
        *failure = "Corvel SetTimeOut FAILED\n";
        return false;
    }
    return true;
}


// Both counts must match. At 480 rows a processed frame is 481 / 128 + 1 = 4 datagrams and 4 * 480
// + 8 = 1928 bytes: three of 512 and one of 392.
bool wholeFrame(uint32_t mode, uint32_t datagrams, uint32_t bytes, uint32_t height)
{
    if (mode == CORVEL_MODE_PROCESSED)
        return datagrams == processedDatagrams(height) && bytes == processedFrameBytes(height);
    if (mode == CORVEL_MODE_RAW || mode == CORVEL_MODE_RAW_SOURCE2)
        return datagrams == kRawDatagrams && bytes == kFrameBufferBytes;
    return false;
}

namespace {

void drain(platform::UdpSocket& s, std::vector<uint8_t>& buffer)
{
    // A zero time-out takes only what is already queued. An empty datagram returns 0 and must not
    // end the loop, hence `>= 0`.
    while (s.receive(buffer.data(), buffer.size(), nullptr, 0) >= 0) {
    }
}

// One wait for a datagram of the current mode; the assembly and the event as the outcome says.
void receiveOnce(CorvelDevice& d, std::vector<uint8_t>& buffer)
{
    // One snapshot serves the whole turn, so a datagram is assembled by the rules of the socket it
    // came from even if an export changes the mode meanwhile.
    const uint32_t mode = d.acquisitionMode;
    platform::UdpSocket* socket = nullptr;
    auto isDataMode = [](uint32_t m) { return m == 1 || m == 2 || m == 4; };
    if (mode == 1 || mode == 4)
        socket = d.stripSocket.get();
    else if (mode == 2)
        socket = d.frameSocket.get();
    long n = -1;
    platform::UdpEndpoint from;
    if (socket && d.dataSocketsReady) {
        n = socket->receive(buffer.data(), buffer.size(), &from, kReceiveSliceMs);
        if (n >= 0 && from.address != d.device.address) {
            d.foreignData++;
            return;
        }
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSleepPeriodMs));
    }
    // Taken only after the wait, so exports needing the assembly are not held up for a whole
    // receive slice.
    std::lock_guard guard(d.frameLock);
    if (n >= 0) {
        // Another program of the head, or a stray copy, is never part of a frame.
        uint16_t& known = d.headDataPort[socket == d.frameSocket.get() ? 1 : 0];
        if (known == 0 && d.framePort == 0 && d.assembly.awaiting())
            d.framePort = from.port;
        // Still 0 when no port is learned and no launch is waiting; the datagram then passes on to
        // `accept`, which counts it as late.
        const uint16_t expected = known ? known : d.framePort;
        if (expected != 0 && from.port != expected) {
            d.foreignPortData++;
            return;
        }
        const size_t size = std::min<size_t>(size_t(n), buffer.size());
        d.lastDatagramAt = nowMs();
        const uint32_t height = library().height;
        if (d.assembly.accept(buffer.data(), size, mode, processedFrameBytes(height))) {
            // `accept` also ends a frame on a short datagram, so the port is learned only when the
            // counts prove the frame whole. `known` is a reference, so this stores into
            // `headDataPort`.
            if (known == 0 && wholeFrame(mode, d.assembly.datagrams(), d.assembly.bytes(), height))
                known = d.framePort;
            d.frameEvent->set();
        }
        return;
    }
    // Without a data socket every wait is a time-out; with one, a frame ends when nothing came for
    // the receive time-out since its launch or its last datagram.
    // (A mode changed to a data mode during the sleep is served from the next turn on.)
    const bool expired = socket ? nowMs() - std::max(d.launchedAt, d.lastDatagramAt) >= kReceiveTimeoutMs
                                : !isDataMode(d.acquisitionMode);
    // `timeOut` is true only while a frame is pending, so idle turns after the first expiry do not
    // set the event again.
    if (expired && d.assembly.timeOut())
        d.frameEvent->set();
}

void runReceiveThread(CorvelDevice& d, std::promise<void>& ready)
{
    // Room for any UDP datagram.
    std::vector<uint8_t> buffer(65536);
    drain(*d.frameSocket, buffer);
    drain(*d.stripSocket, buffer);
    {
        std::lock_guard guard(d.frameLock);
        d.assembly.clear();
    }
    ready.set_value();
    while (d.state != ThreadState::Stop) {
        if (d.state == ThreadState::Pause) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kSleepPeriodMs));
            continue;
        }
        receiveOnce(d, buffer);
    }
}

} // namespace

void startReceiveThread(CorvelDevice& d)
{
    if (d.thread.joinable())
        return;
    // Must precede the thread's creation: its loop ends as soon as it sees `Stop`, the initial
    // state.
    d.state = ThreadState::Run;
    std::promise<void> ready;
    std::future<void> started = ready.get_future();
    // The thread keeps a reference to the device, which must therefore outlive it; the destructor
    // joins it.
    d.thread = std::thread([&d, ready = std::move(ready)]() mutable { runReceiveThread(d, ready); });
    // The sockets are drained before the first launch can be answered.
    started.wait();
    environment().sleepMs(200);
}

void stopReceiveThread(CorvelDevice& d)
{
    // Set before the join, which otherwise would never return. The thread notices after its
    // current wait or sleep, and a repeated call finds nothing to join.
    d.state = ThreadState::Stop;
    if (d.thread.joinable())
        d.thread.join();
}

} // namespace corvel

CorvelDevice::CorvelDevice()
    : commandSocket(platform::UdpSocket::open()), stripSocket(platform::UdpSocket::open()),
      frameSocket(platform::UdpSocket::open()), frameEvent(platform::Event::create(platform::EventReset::Manual, false))
{
}

// The thread must end before the members go: it uses the sockets, and destroying a joinable
// `std::thread` terminates the process.
CorvelDevice::~CorvelDevice() { corvel::stopReceiveThread(*this); }
