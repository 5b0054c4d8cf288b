// A thin IPv4 UDP socket: send, receive with a wait, the options the device libraries set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// An IPv4 address and port, both in host order.
struct UdpEndpoint {
    uint32_t address = 0;
    uint16_t port = 0;
    bool operator==(const UdpEndpoint&) const = default;
};

// Dotted-quad text to a host-order address; nothing for anything else.
std::optional<uint32_t> parseIpv4(std::string_view text);
// A port number from an environment variable: -1 when unset or empty; a value that is not a
// port is reported on standard error (naming `library`) and also gives -1.
int portFromEnvironment(const char* variable, const char* library);
constexpr uint32_t kLoopback = 0x7F000001u;
constexpr uint32_t kAnyAddress = 0;

// Buffers for several datagrams taken with one system call (UdpSocket::receiveBatch), and the
// datagrams the last call took. The datagrams are read one by one with next(); those not read yet
// stay held until they are, so a reader that stops midway loses none.
class DatagramBatch {
public:
    // `count` buffers (at least 1) of `capacity` bytes each.
    DatagramBatch(size_t count, size_t capacity);
    ~DatagramBatch();
    DatagramBatch(const DatagramBatch&) = delete;
    DatagramBatch& operator=(const DatagramBatch&) = delete;

    struct Datagram {
        const uint8_t* data;  // valid until the next receiveBatch into this batch
        size_t length;        // the datagram's full length, more than capacity() when it was cut
        UdpEndpoint from;     // on a connected socket, once the kernel filters by sender: its peer
        // With a placement (receiveBatch): the datagram's bytes from the placement's `header` on, up
        // to `placedLength` of them, are at `placed` and not in `data`, which holds the rest at their
        // own offsets. Null when the datagram is whole in `data`.
        uint8_t* placed = nullptr;
        size_t placedLength = 0;
    };
    // The next datagram not yet read, or false when all are read.
    bool next(Datagram& out);
    // Datagrams taken and not read yet.
    size_t pending() const;
    size_t capacity() const { return capacity_; }
    // Drops the datagrams not read yet.
    void clear();
    // Copies the placed bytes of the datagram last read and of every datagram not read yet back
    // into the batch, so that each is whole in its `data` (and `out` is updated so). Needed before
    // anything is written where those datagrams were placed. `out`: the datagram last read, or null.
    void gatherRest(Datagram* out);

private:
    friend class UdpSocket;
    struct Slots;
    std::unique_ptr<Slots> slots_;
    size_t capacity_;
};

// Where receiveBatch puts the datagrams' contents: of the i-th datagram taken, the first `header`
// bytes go to the batch, the next up to `stride` bytes to `begin + i * stride` (never at or past
// `end`), anything after them back to the batch. Lets a receiver take payloads straight into their
// place in a larger buffer when it can tell beforehand where they will go.
struct DatagramPlacement {
    size_t header = 0;       // at most the batch's capacity
    uint8_t* begin = nullptr;
    size_t stride = 0;       // at most the batch's capacity less `header`
    uint8_t* end = nullptr;
};

// Receives on one thread at a time (a wait is the socket's own receive time-out while it runs);
// sends may come from any thread.
class UdpSocket {
public:
    // Nothing when the system refuses a socket.
    static std::unique_ptr<UdpSocket> open();
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool bind(UdpEndpoint local);
    // Connects the socket to `peer`: from then on the kernel hands it only the datagrams `peer`
    // sends to the local address the route to `peer` leaves from, and sends without an address go
    // to `peer`. receiveBatch stops taking each datagram's sender once it has found the socket's
    // queue empty since the connection (what came before may be anyone's) and reports `peer` as
    // the sender instead. A connected socket also hears of the errors the network reports for its
    // peer (an unreachable port: ECONNREFUSED), each failing one receive. False (lastError) when
    // the system refuses; the socket is then as before. On the receiving thread, or before it runs.
    bool connect(UdpEndpoint peer);
    // Undoes connect(): the socket takes every sender's datagrams again, each with its sender. A
    // port named at bind() stays bound; one the system chose (port 0) is given up. False
    // (lastError) when the system refuses. Same thread as connect().
    bool disconnect();
    // The peer of connect(), nothing when not connected.
    std::optional<UdpEndpoint> peer() const { return peer_; }
    // The bound port (the system's choice after binding port 0 or the first send).
    uint16_t localPort() const;
    bool setReuseAddress(bool on);
    bool setSendTimeout(int ms);
    // The wait used by receive() when it is given no wait of its own.
    bool setReceiveTimeout(int ms);
    // Asks for a kernel receive buffer of `bytes`; returns what the kernel granted
    // (Linux reports twice the usable size; this returns the usable part), or -1.
    int setReceiveBuffer(int bytes);

    // Bytes sent, or -1.
    long sendTo(const void* data, size_t size, UdpEndpoint to);

    // Receives one datagram into `buffer`, waiting at most `waitMs` (negative: the
    // receive time-out set above). Returns the datagram's full length, which may be
    // more than `capacity` (the excess is discarded), 0 for an empty datagram, and
    // -1 when nothing came in time or the receive failed (see lastErrorWasTimeout).
    long receive(void* buffer, size_t capacity, UdpEndpoint* from, int waitMs = -1);
    // Takes as many datagrams as are waiting, up to the batch's count, with one system call,
    // waiting at most `waitMs` (negative: the receive time-out) for the first. A batch that still
    // holds unread datagrams is left as it is and their number returned, so none is overwritten.
    // Returns the number of datagrams to read, or -1 as receive() does. With `placement`, the
    // datagrams newly taken are placed as it says (none for datagrams handed back unread). On a
    // connected socket each call also looks, without taking, whether the queue is empty, until it
    // once is (see connect()).
    long receiveBatch(DatagramBatch& batch, int waitMs = -1, const DatagramPlacement* placement = nullptr);
    // Takes the datagrams waiting, without waiting, up to out.size() of them, keeping only their
    // senders (the contents are discarded). Returns how many were taken (0 when none was waiting)
    // or -1 on a failure (lastError). Receives on the receiving thread only.
    long takeSenders(std::span<UdpEndpoint> out);
    // The system's running count of datagrams it dropped for this socket (its queue full, a bad
    // checksum), which wraps at 2^32; -1 when the system does not say. From any thread.
    int64_t droppedCount() const;
    bool lastErrorWasTimeout() const { return timedOut_; }
    int lastError() const { return lastError_; }

    // The socket's pending error (SO_ERROR), 0 when none; reading it clears it.
    int pendingError();

private:
    explicit UdpSocket(int fd);
    // Calls `take(flags)` (a receive, -1 with errno set on failure): without waiting when the wait
    // is 0, else blocking up to it. The count taken, or -1 with the error kept.
    template <class Take>
    long takeOrWait(Take take, int waitMs);

    int fd_;
    std::optional<UdpEndpoint> peer_;
    bool sendersUntilEmpty_ = false; // connected, but the queue may still hold others' datagrams
    int receiveTimeoutMs_ = -1;
    int appliedWaitMs_ = -1; // the socket's receive time-out as last set (-1: none, the default)
    bool timedOut_ = false;
    int lastError_ = 0;
};

} // namespace platform
