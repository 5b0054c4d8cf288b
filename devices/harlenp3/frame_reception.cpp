// API_HarlenP3 frame reception: the strangers' count, the reception loop and who runs it.
#include "devices/harlenp3/frame_reception.h"

#include "devices/harlenp3/harlen_wire.h"
#include "devices/harlenp3/include/api_harlenp3.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/named_event.h"

#include <algorithm>
#include <mutex>

namespace harlen {

namespace {

int64_t now() { return int64_t(platform::tickCount64()); }

bool ownFormat(uint8_t mode) { return mode == 1 || mode == 2; }

// Counts the senders of what the strangers' socket holds; true when the head's data port is among them.
bool tallyStrangers(HarlenDevice& d)
{
    d.strangersCountedAt = now();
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
    d.strangersCountedAt = now();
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

} // namespace

Reception::Reception(HarlenDevice& d, uint32_t inactivityLimitMs, int64_t startedAt)
    : d_(d), limit_(std::max<uint32_t>(inactivityLimitMs, 1000)), assembler_(d.frame.data(), d.frame.size(), library().book),
      stream_(d.mode >= 3), last_(startedAt), framePort_(d.headDataPort)
{
    library().receiving = true;
    assembler_.begin(d.mode, d.subMode);
    // Stream frames run to thousands of datagrams, each cheaper on a connected socket. An own-format
    // frame is a few, where the system call a frame that counting the strangers apart costs outweighs
    // what it spares: those take every sender's datagrams on the data socket.
    if (!stream_)
        disconnectFromHead(d);
}

bool Reception::run(int64_t deadline)
{
    HarlenDevice& d = d_;
    while (!assembler_.finished()) {
        const int64_t at = now();
        const int64_t idle = at - last_;
        if (idle > limit_)
            break;
        if (at >= deadline)
            return false;
        int wait = static_cast<int>(std::min<int64_t>({d.dataWaitMs, limit_ - idle + 1, deadline - at}));
        // While the head is silent the strangers are still counted, at least this often.
        if (d.strangerSocket)
            wait = std::min(wait, kIdleWaitMs);
        // Stream payloads that continue the frame in order are received straight into their place.
        platform::DatagramPlacement place;
        size_t offset = 0;
        const bool placing = assembler_.nextPlacement(d.receiveBatch.capacity(), offset, place.stride);
        if (placing) {
            place.header = kStreamHeader;
            place.begin = d.frame.data() + offset;
            place.end = d.frame.data() + d.frame.size();
        }
        const long got = d.dataSocket->receiveBatch(d.receiveBatch, wait, placing ? &place : nullptr);
        countStrangersIfDue(d, got < 0, at);
        if (got < 0)
            continue;
        bool taken = false;
        platform::DatagramBatch::Datagram g;
        while (!assembler_.finished() && d.receiveBatch.next(g)) {
            if (g.from.address != d.device.address) {
                d.traffic.foreignData++;
                continue;
            }
            if (framePort_ == 0)
                framePort_ = g.from.port;
            if (g.from.port != framePort_) {
                // Another program of the head, or a stray copy: never part of a frame.
                d.traffic.foreignPortData++;
                continue;
            }
            taken = true;
            if (g.placed) {
                if (g.length <= d.receiveBatch.capacity() &&
                    assembler_.acceptInPlace(g.data, g.length, size_t(g.placed - d.frame.data()), g.placedLength))
                    continue;
                // Out of order, lost before it, or not a payload: this datagram and the rest are
                // made whole before anything is written where they were placed.
                d.receiveBatch.gatherRest(&g);
            }
            if (g.length > d.receiveBatch.capacity()) {
                d.traffic.oversizedData++;
                continue;
            }
            assembler_.accept(g.data, g.length);
        }
        if (taken)
            last_ = now();
        // The strangers that came before the frame are counted by its end: here, once its first
        // datagrams are in, while the head most often still sends the rest.
        if (!strangersCounted_) {
            strangersCounted_ = true;
            countStrangers(d);
        }
    }
    return true;
}

void Reception::finish(bool signal)
{
    HarlenDevice& d = d_;
    Library& lib = library();
    // What this reception leaves unread is the next one's, whole in the batch, not in this frame.
    d.receiveBatch.gatherRest(nullptr);
    assembler_.end();
    const int result = assembler_.result();
    if (result == 0) {
        d.headDataPort = framePort_;
        if (stream_)
            connectToHead(d);
    }
    if (result == HARLEN_BAD_REPLY)
        platform::log("%s", "=> ERROR!\n");
    else if (result == HARLEN_FRAME_TIMEOUT)
        platform::log("%s", "=> TIMEOUT!\n");
    lib.book.previousFailed = result != 0;
    d.frameComplete = assembler_.complete();
    d.frameBytes = static_cast<uint32_t>(assembler_.frameBytes());
    d.frameNumber = assembler_.frameNumber();
    // The size reported is always what Harlen_GetImage will copy (sub-modes 1 and 2
    // complete a frame and still end by time-out).
    if (assembler_.complete())
        lib.reportedSize = d.frameBytes.load();
    lib.receptionResult = result;
    lib.handover = Handover::None;
    lib.receiving = false;
    if (signal)
        lib.events.acqComplete->set();
}

void awaitWaiter()
{
    Library& lib = library();
    lib.armedAt = now();
    lib.handover = Handover::Awaiting;
}

bool receiveAsWaiter(HarlenDevice& d, uint32_t waitMs, int& result)
{
    Library& lib = library();
    if (lib.handover != Handover::Awaiting)
        return false;
    std::unique_lock<std::mutex> hold(lib.receptionLock);
    if (lib.handover != Handover::Awaiting || lib.current.load() != &d)
        return false;
    lib.handover = Handover::Taken;
    lib.receivedByWaiter++;
    auto r = std::make_unique<Reception>(d, lib.inactivityLimitMs, lib.armedAt);
    if (!r->run(now() + waitMs)) {
        // The wait's limit came first: the thread goes on with the frame, as it would have had it
        // received it from the start, and signals its end to a later wait.
        lib.unfinished = std::move(r);
        hold.unlock();
        lib.events.acq->set();
        result = HARLEN_FRAME_TIMEOUT;
        return true;
    }
    r->finish(false);
    result = lib.receptionResult;
    return true;
}

namespace {

// The thread takes up an own-format reception whose waiter is late (or never comes), so that it
// ends by its frame or its time-out as if the thread had had it from the launch.
void receiveForLateWaiter(HarlenDevice& d, uint32_t inactivityLimitMs)
{
    Library& lib = library();
    if (lib.handover != Handover::Awaiting || now() - lib.armedAt < kIdleWaitMs)
        return;
    std::lock_guard<std::mutex> hold(lib.receptionLock);
    if (lib.handover != Handover::Awaiting)
        return;
    lib.handover = Handover::Taken;
    Reception r(d, inactivityLimitMs, lib.armedAt);
    r.run();
    r.finish(true);
}

} // namespace

void forgetReceptions()
{
    Library& lib = library();
    std::lock_guard<std::mutex> hold(lib.receptionLock);
    lib.unfinished.reset();
    lib.handover = Handover::None;
    lib.receiving = false;
}

void runReceiveThread(HarlenDevice* d, uint32_t inactivityLimitMs)
{
    Library& lib = library();
    ReceiveEvents& e = lib.events;
    platform::Event* const wakers[2] = {e.stopAcq.get(), e.acq.get()};
    for (;;) {
        receiveForLateWaiter(*d, inactivityLimitMs);
        platform::WaitOutcome w;
        if (ownFormat(d->mode)) {
            // Own-format frames are received by their waiter: the thread stays off the data socket,
            // so the kernel wakes the waiter alone with the frame's first datagram. What comes
            // between receptions waits in the socket for the next one.
            // (A reception that holds the lock disconnects on its own; the thread never waits for it.)
            if (lib.handover == Handover::None && lib.receptionLock.try_lock()) {
                disconnectFromHead(*d);
                lib.receptionLock.unlock();
            }
            w = platform::Event::waitForAny(wakers, uint32_t(kIdleWaitMs));
            if (w.status == platform::WaitStatus::Timeout)
                continue;
        } else {
            // Between receptions the thread waits on the data socket while it holds no datagram, and
            // looks at the events when one comes or the wait ends: a launch arms it without waking
            // it, the frame's first datagram does. Datagrams that come unarmed stay held for the next
            // reception, as they would in the socket, and the thread then waits for the events alone.
            w = platform::Event::waitForAny(wakers, 0);
            if (w.status == platform::WaitStatus::Timeout) {
                bool wait = true;
                {
                    std::lock_guard<std::mutex> hold(lib.receptionLock);
                    if (d->receiveBatch.pending() == 0) {
                        const long got = d->dataSocket->receiveBatch(d->receiveBatch, kIdleWaitMs);
                        const bool timedOut = got < 0 && d->dataSocket->lastErrorWasTimeout();
                        countStrangersIfDue(*d, timedOut, now());
                        wait = got < 0 && !timedOut;
                    } else {
                        countStrangersIfDue(*d, false, now());
                    }
                }
                if (!wait)
                    continue;
                // Datagrams held, or a socket that fails at once: the events alone, and now and
                // then the strangers' count and a launch whose waiter is late.
                w = platform::Event::waitForAny(wakers, uint32_t(kIdleWaitMs));
                if (w.status == platform::WaitStatus::Timeout)
                    continue;
            }
        }
        if (w.status != platform::WaitStatus::Signaled || w.index == 0)
            break;
        std::lock_guard<std::mutex> hold(lib.receptionLock);
        // A waiter's reception cut short by its wait goes on; otherwise a stream launch armed this.
        std::unique_ptr<Reception> r = std::move(lib.unfinished);
        if (!r)
            r = std::make_unique<Reception>(*d, inactivityLimitMs, now());
        r->run();
        r->finish(true);
    }
    // A launch armed just before the close never ran.
    forgetReceptions();
    e.acqStopped->set();
}

} // namespace harlen
