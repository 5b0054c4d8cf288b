// POSIX implementation of the UDP socket stand-in.
#include "platform/udp_socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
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

bool UdpSocket::waitReadable(int waitMs)
{
    const int wait = waitMs >= 0 ? waitMs : receiveTimeoutMs_;
    pollfd p{fd_, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, wait);
    } while (r < 0 && errno == EINTR);
    if (r == 0) {
        timedOut_ = true;
        lastError_ = ETIMEDOUT;
        return false;
    }
    if (r < 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

template <class Take>
long UdpSocket::takeOrWait(Take take, int waitMs)
{
    long n = take();
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!waitReadable(waitMs))
            return -1;
        n = take();
    }
    if (n < 0) {
        lastError_ = errno;
        timedOut_ = errno == EAGAIN || errno == EWOULDBLOCK;
        return -1;
    }
    return n;
}

long UdpSocket::receive(void* buffer, size_t capacity, UdpEndpoint* from, int waitMs)
{
    timedOut_ = false;
    sockaddr_in sa{};
    auto take = [&]() -> ssize_t {
        socklen_t len = sizeof sa;
        // MSG_TRUNC makes an oversized datagram visible instead of silently cut.
        return ::recvfrom(fd_, buffer, capacity, MSG_TRUNC | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), &len);
    };
    // While datagrams stream in, one system call each; the wait only when none is there.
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
    std::vector<iovec> vectors;
    std::vector<sockaddr_in> sources;
    size_t taken = 0; // datagrams of the last receive
    size_t read = 0;  // of those, handed out by next()
};

DatagramBatch::DatagramBatch(size_t count, size_t capacity) : slots_(std::make_unique<Slots>()), capacity_(capacity)
{
    count = std::max<size_t>(count, 1);
    slots_->bytes.resize(count * capacity);
    slots_->headers.resize(count);
    slots_->vectors.resize(count);
    slots_->sources.resize(count);
    for (size_t i = 0; i < count; ++i)
        slots_->vectors[i] = {slots_->bytes.data() + i * capacity, capacity};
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
    out.from = {ntohl(s.sources[i].sin_addr.s_addr), ntohs(s.sources[i].sin_port)};
    return true;
}

size_t DatagramBatch::pending() const { return slots_->taken - slots_->read; }

void DatagramBatch::clear() { slots_->taken = slots_->read = 0; }

long UdpSocket::receiveBatch(DatagramBatch& batch, int waitMs)
{
    timedOut_ = false;
    DatagramBatch::Slots& s = *batch.slots_;
    if (s.read < s.taken)
        return long(s.taken - s.read);
    s.taken = s.read = 0;
    auto take = [&]() -> int {
        for (size_t i = 0; i < s.headers.size(); ++i) {
            msghdr& h = s.headers[i].msg_hdr;
            h = {};
            h.msg_name = &s.sources[i];
            h.msg_namelen = sizeof s.sources[i];
            h.msg_iov = &s.vectors[i];
            h.msg_iovlen = 1;
        }
        // MSG_TRUNC: each msg_len is the datagram's full length, as receive() returns.
        return ::recvmmsg(fd_, s.headers.data(), unsigned(s.headers.size()), MSG_TRUNC | MSG_DONTWAIT, nullptr);
    };
    const long n = takeOrWait(take, waitMs);
    if (n < 0)
        return -1;
    s.taken = size_t(n);
    return n;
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
