// CWinsock: the socket window of the control-unit link over a real TCP socket.
#pragma once

#include "scanner/pxs/ecu_socket_window.h"

#include "platform/qt/message_window.h"

#include <memory>

namespace platform {
class TcpStream;
class SocketNotifier;
} // namespace platform

namespace pxs {

// Lives on the thread of its parent window (the plug-in frame window, which must outlive it):
// the socket's notifications arrive on its own message window as 37899 and are sent on to the parent.
class CWinsock final : public EcuSocketWindow {
public:
    // How long a connection attempt may take.
    static constexpr int kConnectTimeoutMs = 23000;

    explicit CWinsock(platform::WindowHandle parent);
    ~CWinsock() override;

    bool Connect(const std::string& address, const std::string& port) override;
    bool HasSocket() const override { return stream_ != nullptr; }
    int AsyncSelect(unsigned mask) override;
    long Receive(uint8_t* buffer, size_t capacity) override;
    long Send(const uint8_t* bytes, size_t length) override;
    int WaitReadable(int milliseconds) override;
    int WaitWritable(int milliseconds) override;
    void CloseSocket() override;

    // The socket's descriptor, -1 without one (the short parameter of its notifications).
    int Descriptor() const override;

private:
    platform::WindowHandle parent_;
    std::unique_ptr<platform::MessageWindow> window_;
    std::unique_ptr<platform::TcpStream> stream_;
    std::unique_ptr<platform::SocketNotifier> notifier_;
};

} // namespace pxs
