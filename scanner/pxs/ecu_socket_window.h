// What the control-unit link needs of its socket window: connect, notifications, receive, send, readiness waits.
#pragma once

#include "platform/qt/socket_notifier.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pxs {

// The notifications the link asks for: all four, or all but reads while a decode pass runs.
namespace socket_event {
using namespace platform::socket_event;
constexpr unsigned kArmed = kRead | kOutOfBand | kAccept | kClose; // 45
constexpr unsigned kDuringDecode = kOutOfBand | kAccept | kClose;  // 44
} // namespace socket_event

// One socket window: the socket it owns and the notifications it relays to its parent
// window as message 37899. The production form is CWinsock; tests and fuzz targets feed
// bytes through their own.
class EcuSocketWindow {
public:
    virtual ~EcuSocketWindow() = default;

    // Connects to the unit; false after the failure was logged and shown to the user.
    virtual bool Connect(const std::string& address, const std::string& port) = 0;
    virtual bool HasSocket() const = 0;
    // Which notifications the parent receives from now on (0 without a socket).
    virtual int AsyncSelect(unsigned mask) = 0;
    // Bytes received (> 0), 0 when the peer closed, -1 when nothing is there or on an error.
    virtual long Receive(uint8_t* buffer, size_t capacity) = 0;
    // The platform's send result: bytes sent or -1; 0 without a socket.
    virtual long Send(const uint8_t* bytes, size_t length) = 0;
    // Readiness waits on the socket: > 0 ready, 0 timed out or no socket, < 0 error.
    virtual int WaitReadable(int milliseconds) = 0;
    virtual int WaitWritable(int milliseconds) = 0;
    virtual void CloseSocket() = 0;
    // The system's descriptor of the socket, -1 without one (or for a socket in memory).
    virtual int Descriptor() const { return -1; }
};

} // namespace pxs
