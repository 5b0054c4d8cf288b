// The client's side of the server's framing: length prefix, reassembly of replies from the stream.
#include "testing/server_client/server_link.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server_client {

namespace {

// Turns a TCP byte stream into whole messages and back. Sending puts a length in front of the
// payload and repeats until all bytes are gone. Receiving lets fill() gather bytes in one buffer,
// first for the length and then for the whole message, and copies the payload out. `consumed_` and
// `held_` mark the unread part of that buffer, which survives a time-out, so a half-received
// message is completed by a later call.
constexpr uint32_t kLongestReply = 16u << 20;  // above the largest line record (8.7 MB)
constexpr size_t kReadBlock = 256 * 1024;       // several pushed lines per read

// Shifts give the same value on any host: the bytes 5, 1, 0, 0 make 5 + 256 = 261.
uint32_t littleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

// The length counts its own four bytes, so a payload of 3 bytes is sent behind 7, 0, 0, 0.
Bytes frame(const Bytes& payload)
{
    const uint32_t length = uint32_t(payload.size() + 4);
    Bytes bytes{uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

ServerLink::~ServerLink() { close(); }

bool ServerLink::connect(uint16_t port)
{
    close();
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket_ < 0 || ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // The error text is made before close(), which could change errno.
        error_ = std::string("connect: ") + std::strerror(errno);
        close();
        return false;
    }
    // Requests and position answers are small; without this, Nagle's algorithm could hold them
    // back.
    const int noDelay = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    closed_ = false;
    // Bytes left from an earlier connection are dropped, or they would be read as the start of a
    // new message.
    consumed_ = held_ = 0;
    return true;
}

void ServerLink::close()
{
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
}

bool ServerLink::send(const Bytes& payload) { return sendRaw(frame(payload)); }

// One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error instead of a SIGPIPE that would end the process.
bool ServerLink::sendRaw(const uint8_t* data, size_t size)
{
    while (socket_ >= 0 && size > 0) {
        const ssize_t sent = ::send(socket_, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            error_ = std::string("send: ") + std::strerror(errno);
            return false;
        }
        data += sent;
        size -= size_t(sent);
    }
    return socket_ >= 0;
}

// Makes at least `count` unread bytes available. Bytes already held satisfy it even after the
// socket closed, so messages received before the close still come out.
bool ServerLink::fill(size_t count, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (held_ - consumed_ < count) {
        if (socket_ < 0)
            return false;
        // Room for a large block behind what is held; what was consumed moves out first.
        if (consumed_ > 0 && held_ + kReadBlock > buffer_.size()) {
            std::memmove(buffer_.data(), buffer_.data() + consumed_, held_ - consumed_);
            held_ -= consumed_;
            consumed_ = 0;
        }
        const size_t needed = std::max(held_ + kReadBlock, consumed_ + count);
        if (buffer_.size() < needed)
            buffer_.resize(needed);
        // The socket is blocking, so MSG_DONTWAIT is what leaves the waiting to poll() and its
        // time-out.
        const ssize_t got = ::recv(socket_, buffer_.data() + held_, buffer_.size() - held_, MSG_DONTWAIT);
        if (got > 0) {
            held_ += size_t(got);
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            closed_ = true;
            close();
            return false;
        }
        // Nothing waiting: wait for more, up to the time-out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0)
            return false;
        pollfd watch{socket_, POLLIN, 0};
        const int ready = ::poll(&watch, 1, int(left.count()));
        if (ready == 0 || (ready < 0 && errno != EINTR))
            return false;
    }
    return true;
}

std::optional<Bytes> ServerLink::receive(int timeoutMs)
{
    if (!fill(4, timeoutMs))
        return std::nullopt;
    const uint32_t length = littleEndian32(buffer_.data() + consumed_);
    // The smallest message is 4 length bytes and an opcode. After a wrong length the next
    // message's start is unknown, so the connection is given up.
    if (length < 5 || length > kLongestReply) {
        error_ = "a reply of length " + std::to_string(length);
        close();
        return std::nullopt;
    }
    if (!fill(length, timeoutMs))
        return std::nullopt;
    // The pointer is taken after the second fill(), which may move or reallocate the buffer.
    const uint8_t* message = buffer_.data() + consumed_;
    Bytes payload(message + 4, message + length);
    consumed_ += length;
    if (consumed_ == held_)
        consumed_ = held_ = 0;
    return payload;
}

} // namespace server_client
