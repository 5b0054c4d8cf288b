// Socket event notifications as window messages (the original platform's asynchronous select).
#pragma once

#include "platform/qt/message_window.h"

#include <cstdint>
#include <memory>

namespace platform {

class TcpStream;

// Event bits of the notifications, with the original values.
namespace socket_event {
constexpr unsigned kRead = 1;
constexpr unsigned kWrite = 2;
constexpr unsigned kOutOfBand = 4;
constexpr unsigned kAccept = 8;
constexpr unsigned kConnect = 16;
constexpr unsigned kClose = 32;
} // namespace socket_event

// Posts `message` to `window` with wParam = the socket's descriptor and lParam =
// event | error << 16, on the thread that created the notifier (which must run a Qt
// event loop or pump). Like the original: one read notification, then none until the
// owner calls select() again (after receiving); a close or reset is reported once, as
// the close event with the socket error number (0 for an orderly close). Out-of-band
// data, accepts and writes are not reported.
class SocketNotifier {
public:
    // `stream` is borrowed: it must outlive the notifier.
    SocketNotifier(TcpStream& stream, WindowHandle window, std::uint32_t message);
    ~SocketNotifier();
    SocketNotifier(const SocketNotifier&) = delete;
    SocketNotifier& operator=(const SocketNotifier&) = delete;

    // Which events are wanted from now on; re-arms the read notification.
    void select(unsigned mask);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
