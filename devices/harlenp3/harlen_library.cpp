// API_HarlenP3 internals: settings, the command exchange and the receive thread.
#include "devices/harlenp3/harlen_library.h"
#include "platform/log.h"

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

Library& library()
{
    static Library l;
    return l;
}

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
    return writeRegister(d, reg, (v & ~mask) | (bits & mask));
}

namespace {

// Counts the senders of what the strangers' socket holds; true when the head's data port is among them.
bool tallyStrangers(HarlenDevice& d)
{
    d.strangersCountedAt = int64_t(platform::tickCount64());
    platform::UdpEndpoint from[kReceiveBatch];
    bool headsDatagram = false;
    long taken = 0;
    // A bounded number at a time, so that a flood never holds up a frame: what it leaves waits for
    // the next count, and what the socket has no room for is counted as dropped.
    for (int round = 0; round < 4; ++round) {
        const long n = d.strangerSocket->takeSenders(from);
        taken += std::max(n, 0L);
        for (long i = 0; i < n; ++i) {
            if (from[i].address != d.device.address)
                d.traffic.foreignData++;
            else if (from[i].port != d.headDataPort)
                d.traffic.foreignPortData++;
            else
                headsDatagram = true;
        }
        if (n < long(std::size(from)))
            break;
    }
    // The system drops only while its queue is full, so a count that took nothing has nothing new
    // to read (but for a bad checksum, read with the next stranger).
    const int64_t drops = taken > 0 ? d.strangerSocket->droppedCount() : -1;
    if (drops >= 0) {
        d.traffic.foreignDropped += uint32_t(uint32_t(drops) - d.strangerDrops);
        d.strangerDrops = uint32_t(drops);
    }
    return headsDatagram;
}

// Undoes connectToHead, counting what the strangers' socket still holds.
void disconnectFromHead(HarlenDevice& d)
{
    if (!d.strangerSocket)
        return;
    tallyStrangers(d);
    // The strangers' socket goes first: while both take every sender's, either could take the head's.
    d.strangerSocket.reset();
    d.dataSocket->disconnect();
}

// Lets the system sort the head's datagrams from the others' once the head's data port is known.
void connectToHead(HarlenDevice& d)
{
    if (d.strangerSocket || d.headDataPort == 0 || d.headConnectionRefused)
        return;
    const uint16_t local = d.dataSocket->localPort();
    std::unique_ptr<platform::UdpSocket> strangers = platform::UdpSocket::open();
    if (local == 0 || !strangers || !strangers->setReuseAddress(true))
        return;
    // Connected first: a stranger's datagram that comes before the strangers' socket is bound is
    // dropped by the system, where the other order could hand the strangers' socket the head's.
    if (!d.dataSocket->connect({d.device.address, d.headDataPort}))
        return;
    if (!strangers->bind({platform::kAnyAddress, local})) {
        d.dataSocket->disconnect();
        return;
    }
    d.strangerDrops = uint32_t(std::max<int64_t>(strangers->droppedCount(), 0));
    d.strangerSocket = std::move(strangers);
    d.strangersCountedAt = int64_t(platform::tickCount64());
}

void countStrangers(HarlenDevice& d)
{
    if (d.strangerSocket && tallyStrangers(d)) {
        // The head sends to a local address or a broadcast the connected socket does not take:
        // back to one socket taking everything, each datagram with its sender.
        platform::log("%s", "API_HarlenP3: the head's datagrams miss the connected data socket; taking every sender's\n");
        disconnectFromHead(d);
        d.headConnectionRefused = true;
    }
}

// Counts the strangers now and then, and whenever a wait on the data socket ended with nothing.
// `now`: the tick count, read lately by the caller.
void countStrangersIfDue(HarlenDevice& d, bool waited, int64_t now)
{
    if (d.strangerSocket && (waited || now - d.strangersCountedAt >= kStrangerCountMs))
        countStrangers(d);
}

// One frame reception, from the arming event to "HarlenEventAcqComplete".
void receiveFrame(HarlenDevice& d, uint32_t inactivityLimitMs)
{
    Library& lib = library();
    lib.receiving = true;
    const int64_t limit = std::max<uint32_t>(inactivityLimitMs, 1000);
    FrameAssembler assembler(d.frame.data(), d.frame.size(), lib.book);
    const uint8_t mode = d.mode;
    assembler.begin(mode, d.subMode);
    // Stream frames run to thousands of datagrams, each cheaper on a connected socket. An own-format
    // frame is a few, where the system call a frame that counting the strangers apart costs outweighs
    // what it spares: those take every sender's datagrams on the data socket.
    const bool stream = mode >= 3;
    if (!stream)
        disconnectFromHead(d);
    int64_t last = int64_t(platform::tickCount64());
    // Until the head's data port is known, the first datagram of the head's address names the port
    // this frame comes from; only a frame that completes teaches it.
    uint16_t framePort = d.headDataPort;
    bool strangersCounted = false;
    while (!assembler.finished()) {
        const int64_t now = int64_t(platform::tickCount64());
        const int64_t idle = now - last;
        if (idle > limit)
            break;
        int wait = static_cast<int>(std::min<int64_t>(d.dataWaitMs, limit - idle + 1));
        // While the head is silent the strangers are still counted, at least this often.
        if (d.strangerSocket)
            wait = std::min(wait, kIdleWaitMs);
        // Stream payloads that continue the frame in order are received straight into their place.
        platform::DatagramPlacement place;
        size_t offset = 0;
        const bool placing = assembler.nextPlacement(d.receiveBatch.capacity(), offset, place.stride);
        if (placing) {
            place.header = kStreamHeader;
            place.begin = d.frame.data() + offset;
            place.end = d.frame.data() + d.frame.size();
        }
        const long got = d.dataSocket->receiveBatch(d.receiveBatch, wait, placing ? &place : nullptr);
        countStrangersIfDue(d, got < 0, now);
        if (got < 0)
            continue;
        bool taken = false;
        platform::DatagramBatch::Datagram g;
        while (!assembler.finished() && d.receiveBatch.next(g)) {
            if (g.from.address != d.device.address) {
                d.traffic.foreignData++;
                continue;
            }
            if (framePort == 0)
                framePort = g.from.port;
            if (g.from.port != framePort) {
                // Another program of the head, or a stray copy: never part of a frame.
                d.traffic.foreignPortData++;
                continue;
            }
            taken = true;
            if (g.placed) {
                if (g.length <= d.receiveBatch.capacity() &&
                    assembler.acceptInPlace(g.data, g.length, size_t(g.placed - d.frame.data()), g.placedLength))
                    continue;
                // Out of order, lost before it, or not a payload: this datagram and the rest are
                // made whole before anything is written where they were placed.
                d.receiveBatch.gatherRest(&g);
            }
            if (g.length > d.receiveBatch.capacity()) {
                d.traffic.oversizedData++;
                continue;
            }
            assembler.accept(g.data, g.length);
        }
        if (taken)
            last = int64_t(platform::tickCount64());
        // The strangers that came before the frame are counted by its end: here, once its first
        // datagrams are in, while the head most often still sends the rest.
        if (!strangersCounted) {
            strangersCounted = true;
            countStrangers(d);
        }
    }
    // What this reception leaves unread is the next one's, whole in the batch, not in this frame.
    d.receiveBatch.gatherRest(nullptr);
    assembler.end();
    const int result = assembler.result();
    if (result == 0) {
        d.headDataPort = framePort;
        if (stream)
            connectToHead(d);
    }
    if (result == HARLEN_BAD_REPLY)
        platform::log("%s", "=> ERROR!\n");
    else if (result == HARLEN_FRAME_TIMEOUT)
        platform::log("%s", "=> TIMEOUT!\n");
    lib.book.previousFailed = result != 0;
    d.frameComplete = assembler.complete();
    d.frameBytes = static_cast<uint32_t>(assembler.frameBytes());
    d.frameNumber = assembler.frameNumber();
    // The size reported is always what Harlen_GetImage will copy (sub-modes 1 and 2
    // complete a frame and still end by time-out).
    if (assembler.complete())
        lib.reportedSize = d.frameBytes.load();
    lib.receptionResult = result;
    lib.receiving = false;
    lib.events.acqComplete->set();
}

} // namespace

void runReceiveThread(HarlenDevice* d, uint32_t inactivityLimitMs)
{
    ReceiveEvents& e = library().events;
    platform::Event* const wakers[2] = {e.stopAcq.get(), e.acq.get()};
    for (;;) {
        // Between receptions the thread waits on the data socket while it holds no datagram, and
        // looks at the events when one comes or the wait ends: a launch arms it without waking
        // it, the frame's first datagram does. Datagrams that come unarmed stay held for the next
        // reception, as they would in the socket, and the thread then waits for the events alone.
        platform::WaitOutcome w = platform::Event::waitForAny(wakers, 0);
        if (w.status == platform::WaitStatus::Timeout) {
            const bool held = d->receiveBatch.pending() > 0;
            if (!held) {
                const long got = d->dataSocket->receiveBatch(d->receiveBatch, kIdleWaitMs);
                const bool timedOut = got < 0 && d->dataSocket->lastErrorWasTimeout();
                countStrangersIfDue(*d, timedOut, int64_t(platform::tickCount64()));
                if (got >= 0 || timedOut)
                    continue;
            } else {
                countStrangersIfDue(*d, false, int64_t(platform::tickCount64()));
            }
            // Datagrams held, or a socket that fails at once: the events alone.
            // While strangers are counted apart the wait ends now and then to count them.
            const bool forever = held && !d->strangerSocket;
            w = platform::Event::waitForAny(wakers, forever ? platform::kWaitInfinite : uint32_t(kIdleWaitMs));
            if (w.status == platform::WaitStatus::Timeout)
                continue;
        }
        if (w.status != platform::WaitStatus::Signaled || w.index == 0)
            break;
        receiveFrame(*d, inactivityLimitMs);
    }
    // A launch armed just before the close never ran.
    library().receiving = false;
    e.acqStopped->set();
}

} // namespace harlen
