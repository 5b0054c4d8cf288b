// A thin IPv4 TCP stream and listener: non-blocking connect with a wait, sends, receives, readiness waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

// The original platform's socket error numbers, which peers' logs and messages show.
namespace wsa {
constexpr int kWouldBlock = 10035;
constexpr int kNetworkDown = 10050;
constexpr int kConnectionAborted = 10053;
constexpr int kConnectionReset = 10054;
constexpr int kNotConnected = 10057;
constexpr int kTimedOut = 10060;
constexpr int kConnectionRefused = 10061;
constexpr int kHostUnreachable = 10065;
} // namespace wsa

// The one mapping from a POSIX errno to the original platform's socket error number;
// an errno without a counterpart keeps its own value.
int socketErrorFromErrno(int errnoValue);

// A host name or dotted quad to a host-order IPv4 address; nothing when it does not resolve.
std::optional<uint32_t> resolveIpv4(std::string_view hostOrAddress);

class TcpStream {
public:
    // Connects to `address`:`port` (host order), waiting at most `timeoutMs`. Null on failure, with
    // the socket error number in `error` when given. The stream is left non-blocking.
    static std::unique_ptr<TcpStream> connect(uint32_t address, uint16_t port, int timeoutMs, int* error = nullptr);
    ~TcpStream();
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    // Bytes sent (possibly fewer than asked), or -1 (see lastError()). `dontRoute` asks for
    // MSG_DONTROUTE, as the control-unit link's sends do.
    long send(const void* data, size_t size, bool dontRoute = false);
    // Sends everything, waiting for room at most `timeoutMs` each time the socket is full.
    bool sendAll(const void* data, size_t size, int timeoutMs);
    // Bytes received, 0 when the peer closed, -1 when nothing is there now or on an error.
    long receive(void* buffer, size_t capacity);
    // Readiness waits: 1 ready, 0 timed out, -1 error.
    int waitReadable(int timeoutMs) const;
    int waitWritable(int timeoutMs) const;
    // Whether the peer closed (0) or reset the connection, without consuming data:
    // 1 data waiting, 0 closed, -1 nothing now, -2 reset or failed (lastError()).
    int peek();
    bool setNoDelay(bool on);

    int fd() const { return fd_; }
    int lastError() const { return lastError_; }

    explicit TcpStream(int fd);

private:
    int fd_;
    int lastError_ = 0;
};

class TcpListener {
public:
    // Listens on `address`:`port` (port 0: the system chooses); null on failure.
    static std::unique_ptr<TcpListener> listen(uint32_t address, uint16_t port);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    uint16_t localPort() const;
    // The next connection, waiting at most `timeoutMs`; null when none came.
    std::unique_ptr<TcpStream> accept(int timeoutMs);

private:
    explicit TcpListener(int fd);
    int fd_;
};

} // namespace platform
