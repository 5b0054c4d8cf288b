// POSIX implementation of the TCP stream stand-in.
#include "platform/tcp_stream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

sockaddr_in toSockaddr(uint32_t address, uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}

// Returns 1 when ready, 0 on time-out and -1 on error; a negative timeout counts as 0, not as an
// endless wait. Poll also reports errors and hang-ups, so 1 means only that the next call on the
// socket will tell more.
int pollOne(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return r < 0 ? -1 : 0;
        return 1;
    }
}

bool setNonBlocking(int fd)
{
    // The present flags are read first so that setting O_NONBLOCK keeps the others.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

} // namespace

// sendAll depends on the EWOULDBLOCK case to tell a full socket from a broken connection.
int socketErrorFromErrno(int e)
{
    switch (e) {
    case EWOULDBLOCK: return wsa::kWouldBlock;
    case ENETDOWN: return wsa::kNetworkDown;
    case ECONNABORTED: return wsa::kConnectionAborted;
    case ECONNRESET:
    case EPIPE: return wsa::kConnectionReset;
    case ENOTCONN: return wsa::kNotConnected;
    case ETIMEDOUT: return wsa::kTimedOut;
    case ECONNREFUSED: return wsa::kConnectionRefused;
    case EHOSTUNREACH:
    case ENETUNREACH: return wsa::kHostUnreachable;
    default: return e;
    }
}

std::optional<uint32_t> resolveIpv4(std::string_view text)
{
    if (text.empty() || text.size() > 255)
        return std::nullopt;
    // inet_pton and getaddrinfo need a terminated string, which a string_view does not promise.
    const std::string copy(text);
    in_addr a{};
    // A dotted quad is answered here without a name lookup.
    if (inet_pton(AF_INET, copy.c_str(), &a) == 1)
        return ntohl(a.s_addr);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(copy.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    // The AF_INET hint makes this cast valid. Only the first address found is used, and it is read
    // before the list is freed.
    const uint32_t address = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return address;
}

std::unique_ptr<TcpStream> TcpStream::connect(uint32_t address, uint16_t port, int timeoutMs, int* error)
{
    auto fail = [&](int e) -> std::unique_ptr<TcpStream> {
        if (error)
            *error = socketErrorFromErrno(e);
        return nullptr;
    };
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return fail(errno);
    // From here the stream owns the descriptor, so every failing return closes it. errno is handed
    // to fail() before that close could change it.
    std::unique_ptr<TcpStream> stream(new TcpStream(fd));
    if (!setNonBlocking(fd))
        return fail(errno);
    const sockaddr_in sa = toSockaddr(address, port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        // A non-blocking connect normally reports EINPROGRESS and finishes in the background;
        // another error is final.
        if (errno != EINPROGRESS)
            return fail(errno);
        if (pollOne(fd, POLLOUT, timeoutMs) != 1)
            return fail(ETIMEDOUT);
        // The socket turns writable when the attempt fails as well, so SO_ERROR has to tell
        // success (0) from, say, a refusal.
        int soError = 0;
        socklen_t len = sizeof soError;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
            return fail(errno);
        if (soError != 0)
            return fail(soError);
    }
    if (error)
        *error = 0;
    return stream;
}

// Takes ownership of `fd`, which the destructor closes.
TcpStream::TcpStream(int fd) : fd_(fd) {}

TcpStream::~TcpStream() { ::close(fd_); }

long TcpStream::send(const void* data, size_t size, bool dontRoute)
{
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE that could
    // end the process.
    const int flags = MSG_NOSIGNAL | (dontRoute ? MSG_DONTROUTE : 0);
    for (;;) {
        const ssize_t n = ::send(fd_, data, size, flags);
        if (n < 0 && errno == EINTR)
            continue;
        // lastError_ is set only on failure; a success leaves the earlier number, so read it only
        // after a -1.
        if (n < 0)
            lastError_ = socketErrorFromErrno(errno);
        return static_cast<long>(n);
    }
}

// The timeout starts anew for each wait, so the whole call may take longer than `timeoutMs`. On
// false, part of the data may already have been sent.
bool TcpStream::sendAll(const void* data, size_t size, int timeoutMs)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const long n = send(p, size);
        if (n > 0) {
            p += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        // Only a full socket is worth waiting for; other errors, a time-out or a failed wait end
        // the call.
        if (lastError_ != wsa::kWouldBlock || waitWritable(timeoutMs) != 1)
            return false;
    }
    return true;
}

long TcpStream::receive(void* buffer, size_t capacity)
{
    for (;;) {
        // MSG_DONTWAIT makes this one call non-blocking whatever the mode of the descriptor, which
        // may come from accept().
        const ssize_t n = ::recv(fd_, buffer, capacity, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            lastError_ = socketErrorFromErrno(errno);
        return static_cast<long>(n);
    }
}

int TcpStream::waitReadable(int timeoutMs) const { return pollOne(fd_, POLLIN, timeoutMs); }

int TcpStream::waitWritable(int timeoutMs) const { return pollOne(fd_, POLLOUT, timeoutMs); }

int TcpStream::peek()
{
    uint8_t byte = 0;
    for (;;) {
        // MSG_PEEK leaves the byte queued for the next receive().
        const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            return 1;
        if (n == 0)
            return 0;
        // Having nothing to read is no failure, so lastError_ stays untouched.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return -1;
        lastError_ = socketErrorFromErrno(errno);
        return -2;
    }
}

bool TcpStream::setNoDelay(bool on)
{
    const int v = on ? 1 : 0;
    return ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) == 0;
}

std::unique_ptr<TcpListener> TcpListener::listen(uint32_t address, uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return nullptr;
    // The listener owns the descriptor from here, so a failed bind or listen closes it on return.
    std::unique_ptr<TcpListener> listener(new TcpListener(fd));
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in sa = toSockaddr(address, port);
    // Up to about 4 connections may queue until accept() takes them.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 4) != 0)
        return nullptr;
    return listener;
}

TcpListener::TcpListener(int fd) : fd_(fd) {}

TcpListener::~TcpListener() { ::close(fd_); }

// Asks the socket itself, so after listening on port 0 it gives the port the system chose; 0 means
// the query failed.
uint16_t TcpListener::localPort() const
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return 0;
    return ntohs(sa.sin_port);
}

std::unique_ptr<TcpStream> TcpListener::accept(int timeoutMs)
{
    // The wait comes first because accept4 on this blocking socket has no time limit of its own.
    if (pollOne(fd_, POLLIN, timeoutMs) != 1)
        return nullptr;
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // The new stream takes over the descriptor and closes it independently of the listener.
    return std::make_unique<TcpStream>(fd);
}

} // namespace platform
