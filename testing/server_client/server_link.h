// ServerLink: a client's TCP connection to QuendaServer, with its own message framing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server_client {

using Bytes = std::vector<uint8_t>;

// Messages both ways: a 32-bit little-endian total length (counting its own 4 bytes), then the
// payload, whose first byte is the opcode. Blocking socket, waits bounded by time-outs.
class ServerLink {
public:
    ServerLink() = default;
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    // Connects to 127.0.0.1:port; false (with errorText()) when nobody listens.
    bool connect(uint16_t port);
    void close();
    bool isOpen() const { return socket_ >= 0; }

    // Frames and sends one payload.
    bool send(const Bytes& payload);
    // Sends bytes as they are (for split or malformed messages).
    bool sendRaw(const uint8_t* data, size_t size);
    bool sendRaw(const Bytes& bytes) { return sendRaw(bytes.data(), bytes.size()); }

    // The next whole message's payload; nothing on time-out or when the server closed the
    // connection (closedByServer() then tells which).
    std::optional<Bytes> receive(int timeoutMs);
    bool closedByServer() const { return closed_; }
    const std::string& errorText() const { return error_; }

private:
    bool fill(size_t count, int timeoutMs);

    int socket_ = -1;
    Bytes buffer_;          // received bytes up to held_; those before consumed_ are handed out
    size_t held_ = 0;
    size_t consumed_ = 0;
    bool closed_ = false;
    std::string error_;
};

// One framed message, written out byte by byte.
Bytes frame(const Bytes& payload);

} // namespace server_client
