// The client's socket: non-blocking reads into the assembler, sends straight to the socket or queued behind it.
#include "server/client_connection.h"

#include "platform/log.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace server {

namespace {

constexpr size_t kReceiveChunk = 64 * 1024;

} // namespace

ClientConnection::ClientConnection(int descriptor, Dispatch dispatch, std::function<void()> closed)
    : descriptor_(descriptor), dispatch_(std::move(dispatch)), closed_(std::move(closed)),
      readNotifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read)),
      receiveBuffer_(kReceiveChunk)
{
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, this, [this] { onReadable(); });
    writer_ = std::thread([this] { writeLoop(); });
}

ClientConnection::~ClientConnection()
{
    stopWriter();
    readNotifier_.reset();
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void ClientConnection::stopWriter()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable())
        writer_.join();
}

void ClientConnection::close()
{
    if (descriptor_ < 0)
        return;
    readNotifier_->setEnabled(false);
    stopWriter();
    ::close(descriptor_);
    descriptor_ = -1;
    queue_.clear();
    queuedBytes_ = 0;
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
        platform::messageBox(
            nullptr, std::string_view(QCoreApplication::translate("QuendaServer", "Socket error!").toStdString()),
            std::string_view("QuendaServer"), platform::MB_OK);
    }
    close();
}

size_t ClientConnection::queuedBytes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return queuedBytes_ + writing_;
}

size_t ClientConnection::copiedBuilt() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return copiedBuilt_;
}

void ClientConnection::appendCopy(const uint8_t* framed, size_t framedLength, const uint8_t* payload, size_t length)
{
    if (queue_.empty() || queue_.back().built) {
        queue_.emplace_back();
        if (!spareRuns_.empty()) {
            queue_.back().bytes = std::move(spareRuns_.back());
            spareRuns_.pop_back();
        }
    }
    std::vector<uint8_t>& run = queue_.back().bytes;
    run.insert(run.end(), framed, framed + framedLength);
    run.insert(run.end(), payload, payload + length);
    queuedBytes_ += framedLength + length;
}

void ClientConnection::send(const uint8_t* payload, size_t length)
{
    if (descriptor_ < 0)
        return;
    const uint32_t total = uint32_t(length + kLengthBytes);
    std::unique_lock<std::mutex> lock(mutex_);
    if (broken_ || stopping_)
        return;
    appendCopy(reinterpret_cast<const uint8_t*>(&total), kLengthBytes, payload, length);
    queued(lock);
}

void ClientConnection::sendBuilt(OutgoingMessage& message)
{
    if (descriptor_ < 0 || !message)
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (broken_ || stopping_)
        return;
    const size_t held = builtOut_ + spareBuilt_.size();
    if (spareBuilt_.empty() && (held >= kMostBuiltMessages || builtHeld_ + message.touched() > kMostBuiltBytes)) {
        appendCopy(message.framed(), message.framedLength(), nullptr, 0);
        ++copiedBuilt_;
    } else {
        const size_t capacity = message.capacity();
        queuedBytes_ += message.framedLength();
        builtHeld_ += message.touched();
        queue_.push_back(Segment{{}, std::move(message)});
        ++builtOut_;
        message = OutgoingMessage();
        // The storage sent last: likely still in the caches of the core that fills it.
        while (!spareBuilt_.empty() && !message) {
            builtHeld_ -= spareBuilt_.back().touched();
            if (spareBuilt_.back().capacity() >= capacity)
                message = std::move(spareBuilt_.back());
            spareBuilt_.pop_back();
        }
    }
    queued(lock);
}

void ClientConnection::queued(std::unique_lock<std::mutex>& lock)
{
    // A napping writer finds the message when its nap ends: no wake-up per line while lines stream.
    if (!napping_)
        changed_.notify_all();
    if (queuedBytes_ <= kMostQueuedBytes)
        return;
    // The client reads slower than lines come: wait for it on the writer alone, no handler runs.
    const bool drained = changed_.wait_for(lock, std::chrono::seconds(kStallSeconds),
                                           [this] { return broken_ || queuedBytes_ <= kMostQueuedBytes / 2; });
    if (!drained || broken_) {
        lock.unlock();
        if (!drained)
            platform::log("The client read nothing for %d s: connection closed\n", kStallSeconds);
        close();
    }
}

void ClientConnection::writeLoop()
{
    std::vector<Segment> sending;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Right after a send, short naps: while lines stream the next one is near, and waking the writer
        // for each would cost the sender a system call (on a virtual machine, more than the line's send).
        napping_ = true;
        for (int nap = 0; nap < kNaps && queue_.empty() && !stopping_; ++nap)
            changed_.wait_for(lock, kNap);
        napping_ = false;
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_ || broken_)
            return;
        sending.swap(queue_);  // both lists keep their capacity
        writing_ = queuedBytes_;
        queuedBytes_ = 0;
        lock.unlock();
        const bool sent = sendSegments(sending);
        lock.lock();
        writing_ = 0;
        // What was sent keeps its storage for what comes next: no allocation per line.
        for (Segment& segment : sending) {
            if (segment.built) {
                --builtOut_;
                spareBuilt_.push_back(std::move(segment.built));
            } else if (spareRuns_.size() < 2) {
                segment.bytes.clear();
                spareRuns_.push_back(std::move(segment.bytes));
            }
        }
        sending.clear();
        changed_.notify_all();
        if (!sent) {
            broken_ = true;
            queue_.clear();
            queuedBytes_ = 0;
            // The connection is closed on the event loop's thread, where its owner lives.
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
            return;
        }
    }
}

bool ClientConnection::sendSegments(const std::vector<Segment>& segments)
{
    constexpr size_t kMostPieces = 64;
    size_t next = 0;  // the first segment not wholly sent
    size_t done = 0;  // bytes of it already sent
    while (next < segments.size()) {
        iovec pieces[kMostPieces];
        size_t count = 0;
        for (size_t k = next; k < segments.size() && count < kMostPieces; ++k, ++count) {
            const size_t skip = k == next ? done : 0;
            pieces[count].iov_base = const_cast<uint8_t*>(segments[k].data() + skip);
            pieces[count].iov_len = segments[k].size() - skip;
        }
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = count;
        const ssize_t sent = ::sendmsg(descriptor_, &message, MSG_NOSIGNAL);
        if (sent > 0) {
            done += size_t(sent);
            while (next < segments.size() && done >= segments[next].size())
                done -= segments[next++].size();
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd watch{descriptor_, POLLOUT, 0};
            ::poll(&watch, 1, 100);
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_)
                return false;
            continue;
        }
        size_t left = segments[next].size() - done;
        for (size_t k = next + 1; k < segments.size(); ++k)
            left += segments[k].size();
        platform::log("Send failed (%s): %zu bytes abandoned\n", std::strerror(errno), left);
        return false;
    }
    return true;
}

} // namespace server
