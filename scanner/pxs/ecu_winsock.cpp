// The control-unit link's socket window: connection with a time-out, notifications relayed to the frame window.
#include "scanner/pxs/ecu_winsock.h"
#include "scanner/pxs/termination.h"

#include "scanner/pxs/ecu_codes.h"

#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/ui_text.h"
#include "platform/qt/socket_notifier.h"
#include "platform/tcp_stream.h"

#include <cstdlib>
#include <string>

namespace pxs {

// Owns the TCP socket to the control unit and relays its notifications to the parent window. The
// notifier posts socket events to a private message window, whose handler sends them on to the
// parent. Connect builds the stream first, then the notifier that refers to it, and publishes the
// descriptor; CloseSocket undoes this in reverse order. Until a connection exists, the other calls
// return 0, or -1 for the descriptor.
CWinsock::CWinsock(platform::WindowHandle parent) : parent_(parent)
{
    window_ = std::make_unique<platform::MessageWindow>([this](const platform::WindowMessage& m) -> std::intptr_t {
        if (m.message == kSocketMessage)
            return platform::MessageWindow::send(parent_, m).value_or(0);
        return 0;
    });
}

// Destroying the members alone would close the socket but leave its descriptor published.
CWinsock::~CWinsock() { CloseSocket(); }

bool CWinsock::Connect(const std::string& addressText, const std::string& portText)
{
    size_t first = 0;
    while (first < addressText.size() && (addressText[first] == ' ' || addressText[first] == '\t'))
        ++first;
    const std::string address = addressText.substr(first);
    // Text without leading digits gives 0 and is refused by the range test, which also makes the
    // later cast to 16 bits lossless.
    const long port = std::strtol(portText.c_str(), nullptr, 10);
    if (address.empty() || port <= 0 || port > 65535)
        return false;

    // A dotted quad is parsed, anything else resolved as a host name.
    const std::optional<uint32_t> ip = platform::resolveIpv4(address);
    if (!ip) {
        platform::messageBox(nullptr,
                             platform::withArgument(platform::trText("PellixEcu", "Error: Connecting to %1."),
                                                    platform::fromUtf8(address)),
                             u"", platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    platform::log("Connecting to the ECU...\n");
    int error = 0;
    auto stream = platform::TcpStream::connect(*ip, static_cast<uint16_t>(port), kConnectTimeoutMs, &error);
    if (!stream) {
        platform::log("Connection FAILED!\n");
        platform::messageBox(nullptr,
                             platform::withArguments(platform::trText("PellixEcu", "Cannot connect to %1 on port %2"),
                                                     {platform::fromUtf8(address), platform::fromUtf8(portText)}),
                             u"", platform::MB_OK | platform::MB_ICONERROR | platform::MB_TOPMOST);
        return false;
    }
    platform::log("Connection SUCCESSFUL.\n");
    // Commands are small and each waits for its answer: no coalescing delay.
    stream->setNoDelay(true);
    // An earlier connection is given up only once the new one stands, so a failed attempt leaves
    // it working. It must go before the assignment, because its notifier still refers to the old
    // stream.
    CloseSocket();
    stream_ = std::move(stream);
    // The notifier is bound to the stream now held by the member, so it is made after the move.
    notifier_ = std::make_unique<platform::SocketNotifier>(*stream_, window_->handle(), kSocketMessage);
    PublishUnitSocket(stream_->fd());
    return true;
}

int CWinsock::AsyncSelect(unsigned mask)
{
    if (!notifier_)
        return 0;
    // The mask replaces the previous choice, which is how the link turns read notifications off
    // for a decode pass and on again.
    notifier_->select(mask);
    return 1;
}

long CWinsock::Receive(uint8_t* buffer, size_t capacity)
{
    // Without a stream the result is 0, the same as for a peer that closed.
    return stream_ ? stream_->receive(buffer, capacity) : 0;
}

long CWinsock::Send(const uint8_t* bytes, size_t length)
{
    return stream_ ? stream_->send(bytes, length, true) : 0;
}

int CWinsock::WaitReadable(int milliseconds) { return stream_ ? stream_->waitReadable(milliseconds) : 0; }

int CWinsock::WaitWritable(int milliseconds) { return stream_ ? stream_->waitWritable(milliseconds) : 0; }

void CWinsock::CloseSocket()
{
    // Withdrawn before the descriptor's number can be taken by another file.
    if (stream_)
        WithdrawUnitSocket(stream_->fd());
    // The notifier was built on the stream, so it is released while the stream still exists. Both
    // resets accept null, which lets this run twice or before any connection.
    notifier_.reset();
    stream_.reset();
}

int CWinsock::Descriptor() const { return stream_ ? stream_->fd() : -1; }

} // namespace pxs
