// The client's socket: non-blocking reads into the assembler, sends straight to the socket or queued behind it.
#include "server/client_connection.h"

#include "platform/log.h"
#include "platform/message_box.h"

#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {

namespace {

constexpr size_t kReceiveChunk = 64 * 1024;

} // namespace

ClientConnection::ClientConnection(int descriptor, Dispatch dispatch, std::function<void()> closed)
    : descriptor_(descriptor), dispatch_(std::move(dispatch)), closed_(std::move(closed)),
      readNotifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read)),
      writeNotifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Write)),
      receiveBuffer_(kReceiveChunk)
{
    writeNotifier_->setEnabled(false);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, this, [this] { onReadable(); });
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, this, [this] { onWritable(); });
}

ClientConnection::~ClientConnection()
{
    readNotifier_.reset();
    writeNotifier_.reset();
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void ClientConnection::close()
{
    if (descriptor_ < 0)
        return;
    readNotifier_->setEnabled(false);
    writeNotifier_->setEnabled(false);
    ::close(descriptor_);
    descriptor_ = -1;
    queue_.clear();
    queueHead_ = 0;
    if (closed_)
        closed_();
}

void ClientConnection::onReadable()
{
    if (descriptor_ < 0)
        return;
    const ssize_t count = ::recv(descriptor_, receiveBuffer_.data(), receiveBuffer_.size(), MSG_DONTWAIT);
    if (count > 0) {
        // Copied at once: a nested read (a toolkit call pumping the loop) may reuse the buffer.
        if (assembler_.receive(receiveBuffer_.data(), size_t(count), dispatch_) == MessageAssembler::Result::Refused)
            close();
        return;
    }
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (count < 0) {
        platform::log("Socket error! (%s)\n", std::strerror(errno));
        platform::messageBox(nullptr, std::string_view("Socket error!"), std::string_view("QuendaServer"), platform::MB_OK);
    }
    close();
}

void ClientConnection::send(const uint8_t* payload, size_t length)
{
    if (descriptor_ < 0)
        return;
    const uint32_t total = uint32_t(length + kLengthBytes);
    size_t taken = 0;
    if (queue_.size() == queueHead_) {
        iovec parts[2] = {{const_cast<uint32_t*>(&total), kLengthBytes}, {const_cast<uint8_t*>(payload), length}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        const ssize_t sent = ::sendmsg(descriptor_, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            platform::log("Send failed (%s): message of %u bytes abandoned\n", std::strerror(errno), total);
            return;
        }
        taken = sent > 0 ? size_t(sent) : 0;
        if (taken == total)
            return;
    }
    const auto* header = reinterpret_cast<const uint8_t*>(&total);
    if (taken < kLengthBytes)
        queue_.insert(queue_.end(), header + taken, header + kLengthBytes);
    const size_t payloadTaken = taken > kLengthBytes ? taken - kLengthBytes : 0;
    queue_.insert(queue_.end(), payload + payloadTaken, payload + length);
    writeNotifier_->setEnabled(true);
    if (queue_.size() - queueHead_ > kMostQueuedBytes && !waitForRoom())
        close();
}

bool ClientConnection::flushQueue()
{
    while (queueHead_ < queue_.size()) {
        const ssize_t sent =
            ::send(descriptor_, queue_.data() + queueHead_, queue_.size() - queueHead_, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            queueHead_ += size_t(sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            break;
        platform::log("Send failed (%s): %zu queued bytes abandoned\n", std::strerror(errno), queue_.size() - queueHead_);
        queue_.clear();
        queueHead_ = 0;
        return false;
    }
    if (queueHead_ == queue_.size()) {
        queue_.clear();
        queueHead_ = 0;
        writeNotifier_->setEnabled(false);
    } else if (queueHead_ > queue_.size() / 2) {
        queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(queueHead_));
        queueHead_ = 0;
    }
    return true;
}

void ClientConnection::onWritable()
{
    if (descriptor_ >= 0 && !flushQueue())
        close();
}

bool ClientConnection::waitForRoom()
{
    // Waits on this socket alone: no other handler runs meanwhile, so no send nests in this one.
    auto lastProgress = std::chrono::steady_clock::now();
    while (queue_.size() - queueHead_ > kMostQueuedBytes / 2) {
        pollfd watch{descriptor_, POLLOUT, 0};
        if (::poll(&watch, 1, 100) > 0) {
            const size_t before = queue_.size() - queueHead_;
            if (!flushQueue())
                return false;
            if (queue_.size() - queueHead_ < before)
                lastProgress = std::chrono::steady_clock::now();
        }
        if (std::chrono::steady_clock::now() - lastProgress > std::chrono::seconds(kStallSeconds)) {
            platform::log("The client read nothing for %d s: connection closed\n", kStallSeconds);
            return false;
        }
    }
    return true;
}

} // namespace server
