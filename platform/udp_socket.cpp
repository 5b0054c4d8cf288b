// POSIX implementation of the UDP socket stand-in.
#include "platform/udp_socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

sockaddr_in toSockaddr(UdpEndpoint e)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(e.address);
    sa.sin_port = htons(e.port);
    return sa;
}

bool setTimeout(int fd, int option, int ms)
{
    timeval tv{};
    if (ms > 0) {
        tv.tv_sec = ms / 1000;
        tv.tv_usec = (ms % 1000) * 1000;
    }
    return setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) == 0;
}

} // namespace

int portFromEnvironment(const char* variable, const char* library)
{
    const char* v = std::getenv(variable);
    if (!v || !*v)
        return -1;
    char* end = nullptr;
    const long p = std::strtol(v, &end, 10);
    if (*end || p < 0 || p > 65535) {
        std::fprintf(stderr, "%s: ignoring %s=%s (not a port)\n", library, variable, v);
        return -1;
    }
    return static_cast<int>(p);
}

std::optional<uint32_t> parseIpv4(std::string_view text)
{
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    std::string copy(text);
    in_addr a{};
    if (inet_pton(AF_INET, copy.c_str(), &a) != 1)
        return std::nullopt;
    return ntohl(a.s_addr);
}

std::unique_ptr<UdpSocket> UdpSocket::open()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<UdpSocket>(new UdpSocket(fd));
}

UdpSocket::UdpSocket(int fd) : fd_(fd) {}

UdpSocket::~UdpSocket() { ::close(fd_); }

bool UdpSocket::bind(UdpEndpoint local)
{
    const sockaddr_in sa = toSockaddr(local);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

uint16_t UdpSocket::localPort() const
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return 0;
    return ntohs(sa.sin_port);
}

bool UdpSocket::setReuseAddress(bool on)
{
    const int v = on ? 1 : 0;
    return setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &v, sizeof v) == 0;
}

bool UdpSocket::connect(UdpEndpoint peer)
{
    const sockaddr_in sa = toSockaddr(peer);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        lastError_ = errno;
        return false;
    }
    peer_ = peer;
    sendersUntilEmpty_ = true;
    return true;
}

bool UdpSocket::disconnect()
{
    sockaddr none{};
    none.sa_family = AF_UNSPEC;
    if (::connect(fd_, &none, sizeof none) != 0) {
        lastError_ = errno;
        return false;
    }
    peer_.reset();
    sendersUntilEmpty_ = false;
    return true;
}

int64_t UdpSocket::droppedCount() const
{
    uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t len = sizeof info;
    if (getsockopt(fd_, SOL_SOCKET, SO_MEMINFO, info, &len) != 0 || len <= SK_MEMINFO_DROPS * sizeof info[0])
        return -1;
    return info[SK_MEMINFO_DROPS];
}

bool UdpSocket::setSendTimeout(int ms) { return setTimeout(fd_, SO_SNDTIMEO, ms); }

bool UdpSocket::setReceiveTimeout(int ms)
{
    // Waits are done with poll so that each receive can carry its own.
    receiveTimeoutMs_ = ms > 0 ? ms : -1;
    return true;
}

int UdpSocket::setReceiveBuffer(int bytes)
{
    if (setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0)
        return -1;
    auto granted = [this] {
        int v = 0;
        socklen_t len = sizeof v;
        // The kernel doubles the request for its own bookkeeping.
        return getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &v, &len) == 0 ? v / 2 : -1;
    };
    // Past net.core.rmem_max only a privileged process gets its request.
    if (granted() < bytes)
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
    return granted();
}

long UdpSocket::sendTo(const void* data, size_t size, UdpEndpoint to)
{
    const sockaddr_in sa = toSockaddr(to);
    const ssize_t n = ::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    if (n < 0) {
        lastError_ = errno;
        return -1;
    }
    return n;
}

template <class Take>
long UdpSocket::takeOrWait(Take take, int waitMs)
{
    const int wait = waitMs >= 0 ? waitMs : receiveTimeoutMs_;
    long n;
    if (wait == 0) {
        n = take(MSG_DONTWAIT);
    } else {
        // One blocking call waits and takes: the socket's own receive time-out bounds it, set
        // only when it changes (a negative wait is no time-out). The kernel counts it in clock
        // ticks and may end it up to a tick early: what is left is then waited for again.
        const auto until = wait > 0 ? std::chrono::steady_clock::now() + std::chrono::milliseconds(wait)
                                    : std::chrono::steady_clock::time_point{};
        int left = wait;
        for (;;) {
            if (left != appliedWaitMs_) {
                if (!setTimeout(fd_, SO_RCVTIMEO, left)) {
                    lastError_ = errno;
                    return -1;
                }
                appliedWaitMs_ = left;
            }
            n = take(0);
            if (n >= 0)
                break;
            const int err = errno;
            if (err != EINTR && err != EAGAIN && err != EWOULDBLOCK)
                break;
            if (wait < 0) {
                if (err == EINTR)
                    continue;
                break;
            }
            const auto rest = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (rest.count() <= 0) {
                errno = err == EINTR ? EAGAIN : err; // the wait is over: a time-out
                break;
            }
            left = int(rest.count());
        }
    }
    if (n < 0) {
        lastError_ = errno;
        timedOut_ = errno == EAGAIN || errno == EWOULDBLOCK;
        if (timedOut_)
            lastError_ = ETIMEDOUT;
        return -1;
    }
    return n;
}

long UdpSocket::receive(void* buffer, size_t capacity, UdpEndpoint* from, int waitMs)
{
    timedOut_ = false;
    sockaddr_in sa{};
    auto take = [&](int flags) -> ssize_t {
        socklen_t len = sizeof sa;
        // MSG_TRUNC makes an oversized datagram visible instead of silently cut.
        return ::recvfrom(fd_, buffer, capacity, MSG_TRUNC | flags, reinterpret_cast<sockaddr*>(&sa), &len);
    };
    const long n = takeOrWait(take, waitMs);
    if (n < 0)
        return -1;
    if (from) {
        from->address = ntohl(sa.sin_addr.s_addr);
        from->port = ntohs(sa.sin_port);
    }
    return n;
}

struct DatagramBatch::Slots {
    std::vector<uint8_t> bytes;
    std::vector<mmsghdr> headers;
    std::vector<iovec> vectors; // three a datagram: to the batch, to its place, to the batch again
    std::vector<sockaddr_in> sources;
    size_t header = 0;          // of the placement of the last receive
    bool plainLayout = false;   // buffers and headers set for a receive without a placement
    bool namedLayout = true;    // headers set to take each datagram's sender
    std::optional<UdpEndpoint> peer; // the sender of every datagram of the last receive, when not taken
    size_t written = 0;         // headers the last system call filled in
    size_t taken = 0;           // datagrams of the last receive
    size_t read = 0;            // of those, handed out by next()

    // Bytes of datagram i at its place: what came beyond the header, up to the place's size.
    size_t placedLength(size_t i) const
    {
        const iovec& place = vectors[3 * i + 1];
        const size_t length = headers[i].msg_len;
        if (headers[i].msg_hdr.msg_iovlen == 1 || length <= header)
            return 0;
        return std::min(length - header, place.iov_len);
    }
};

DatagramBatch::DatagramBatch(size_t count, size_t capacity) : slots_(std::make_unique<Slots>()), capacity_(capacity)
{
    count = std::max<size_t>(count, 1);
    slots_->bytes.resize(count * capacity);
    slots_->headers.resize(count);
    slots_->vectors.resize(3 * count);
    slots_->sources.resize(count);
    for (size_t i = 0; i < count; ++i)
        slots_->vectors[3 * i] = {slots_->bytes.data() + i * capacity, capacity};
}

DatagramBatch::~DatagramBatch() = default;

bool DatagramBatch::next(Datagram& out)
{
    Slots& s = *slots_;
    if (s.read >= s.taken)
        return false;
    const size_t i = s.read++;
    out.data = s.bytes.data() + i * capacity_;
    out.length = s.headers[i].msg_len;
    out.from = s.peer ? *s.peer : UdpEndpoint{ntohl(s.sources[i].sin_addr.s_addr), ntohs(s.sources[i].sin_port)};
    out.placedLength = s.placedLength(i);
    out.placed = out.placedLength ? static_cast<uint8_t*>(s.vectors[3 * i + 1].iov_base) : nullptr;
    return true;
}

size_t DatagramBatch::pending() const { return slots_->taken - slots_->read; }

void DatagramBatch::clear() { slots_->taken = slots_->read = 0; }

void DatagramBatch::gatherRest(Datagram* out)
{
    Slots& s = *slots_;
    for (size_t i = s.read > 0 ? s.read - 1 : 0; i < s.taken; ++i) {
        if (s.headers[i].msg_hdr.msg_iovlen == 1)
            continue;
        if (const size_t n = s.placedLength(i))
            std::memcpy(s.bytes.data() + i * capacity_ + s.header, s.vectors[3 * i + 1].iov_base, n);
        s.headers[i].msg_hdr.msg_iovlen = 1;
    }
    if (out) {
        out->placed = nullptr;
        out->placedLength = 0;
    }
}

long UdpSocket::receiveBatch(DatagramBatch& batch, int waitMs, const DatagramPlacement* placement)
{
    timedOut_ = false;
    DatagramBatch::Slots& s = *batch.slots_;
    if (s.read < s.taken)
        return long(s.taken - s.read);
    s.taken = s.read = 0;
    const size_t capacity = batch.capacity_;
    const bool placing = placement && placement->begin && placement->header <= capacity;
    s.header = placing ? placement->header : 0;
    // A connected socket's datagrams all come from its peer once the queue has held nothing
    // older than the connection: the kernel then need not write each sender.
    const bool named = !peer_ || sendersUntilEmpty_;
    // Without a placement the buffers and headers are the same each time: set once, until a
    // placement changes them. The kernel writes back only each taken datagram's name length.
    const bool unchanged = !placing && s.plainLayout && s.namedLayout == named;
    for (size_t i = 0; !unchanged && i < s.headers.size(); ++i) {
        iovec* v = &s.vectors[3 * i];
        uint8_t* const slot = s.bytes.data() + i * capacity;
        v[0] = {slot, capacity};
        msghdr& h = s.headers[i].msg_hdr;
        h = {};
        h.msg_name = named ? &s.sources[i] : nullptr;
        h.msg_iov = v;
        h.msg_iovlen = 1;
        if (!placing)
            continue;
        // The place gets what it can hold of the stride; the batch keeps the rest at its own offsets.
        const size_t stride = std::min(placement->stride, capacity - s.header);
        const size_t span = placement->end > placement->begin ? size_t(placement->end - placement->begin) : 0;
        const size_t offset = i * stride;
        const size_t room = offset < span ? std::min(stride, span - offset) : 0;
        v[0].iov_len = s.header;
        v[1] = {room ? placement->begin + offset : slot, room};
        v[2] = {slot + s.header + room, capacity - s.header - room};
        // The third part only when the place cannot take the rest of a full datagram.
        h.msg_iovlen = v[2].iov_len ? 3 : 2;
    }
    s.plainLayout = !placing;
    s.namedLayout = named;
    auto take = [&](int flags) -> int {
        for (size_t i = 0; named && i < (unchanged ? s.written : s.headers.size()); ++i)
            s.headers[i].msg_hdr.msg_namelen = sizeof s.sources[i];
        // MSG_TRUNC: each msg_len is the datagram's full length, as receive() returns. Only the
        // first is waited for; the call then takes what is there.
        const int n = ::recvmmsg(fd_, s.headers.data(), unsigned(s.headers.size()), MSG_TRUNC | MSG_WAITFORONE | flags, nullptr);
        s.written = n > 0 ? size_t(n) : 0;
        return n;
    };
    const long n = takeOrWait(take, waitMs);
    s.peer = named ? std::nullopt : peer_;
    if (sendersUntilEmpty_) {
        // Everything queued before the connection has been taken once the queue is seen empty,
        // here by a wait that ended with nothing or by a look without taking.
        char none;
        const bool empty = n < 0 ? timedOut_ : ::recv(fd_, &none, 0, MSG_PEEK | MSG_DONTWAIT) < 0 && errno == EAGAIN;
        sendersUntilEmpty_ = !empty;
    }
    if (n < 0)
        return -1;
    s.taken = size_t(n);
    return n;
}

long UdpSocket::takeSenders(std::span<UdpEndpoint> out)
{
    timedOut_ = false;
    constexpr size_t kChunk = 64;
    mmsghdr headers[kChunk];
    sockaddr_in sources[kChunk];
    if (out.empty())
        return 0;
    // The first alone, with the cheaper call: most often there is none.
    socklen_t length = sizeof sources[0];
    if (::recvfrom(fd_, nullptr, 0, MSG_TRUNC | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sources[0]), &length) < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        lastError_ = errno;
        return -1;
    }
    out[0] = {ntohl(sources[0].sin_addr.s_addr), ntohs(sources[0].sin_port)};
    size_t taken = 1;
    while (taken < out.size()) {
        const size_t want = std::min(kChunk, out.size() - taken);
        for (size_t i = 0; i < want; ++i) {
            headers[i].msg_hdr = {};
            headers[i].msg_hdr.msg_name = &sources[i];
            headers[i].msg_hdr.msg_namelen = sizeof sources[i];
        }
        // No buffer: each datagram is taken whole and its contents dropped.
        const int n = ::recvmmsg(fd_, headers, unsigned(want), MSG_TRUNC | MSG_DONTWAIT, nullptr);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            lastError_ = errno;
            return long(taken); // the first is taken: what came so far counts
        }
        for (int i = 0; i < n; ++i)
            out[taken + size_t(i)] = {ntohl(sources[i].sin_addr.s_addr), ntohs(sources[i].sin_port)};
        taken += size_t(n);
        if (size_t(n) < want)
            break;
    }
    return long(taken);
}

int UdpSocket::pendingError()
{
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        return errno;
    return err;
}

} // namespace platform
