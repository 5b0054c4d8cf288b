// ClientConnection: the one client's socket on the event loop, its reassembly and its queued sends.
#pragma once

#include "server/message_assembler.h"
#include "server/message_sink.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace server {

class ClientConnection : public QObject, public MessageSink {
public:
    using Dispatch = MessageAssembler::Dispatch;
    // Takes the accepted, connected descriptor. `dispatch` runs each whole request; `closed` is
    // called once when the client leaves, breaks the connection or sends a length out of bounds.
    ClientConnection(int descriptor, Dispatch dispatch, std::function<void()> closed);
    ~ClientConnection() override;

    // Frames and sends: what the socket does not take at once waits, in order, behind the bytes
    // already waiting, and goes out as the socket drains (never interleaved, never nested). Past
    // kMostQueuedBytes the call waits for the client to read, without running other handlers; a
    // client that reads nothing for kStallSeconds is dropped. Once closed, messages are dropped.
    void send(const uint8_t* payload, size_t length) override;

    static constexpr size_t kMostQueuedBytes = 256u << 20;
    static constexpr int kStallSeconds = 30;

    bool isOpen() const { return descriptor_ >= 0; }
    // Bytes waiting for the socket to take them.
    size_t queuedBytes() const { return queue_.size() - queueHead_; }
    // Closes the socket and reports it (once).
    void close();

private:
    void onReadable();
    void onWritable();
    // Sends from the queue what the socket takes now; false when the connection broke.
    bool flushQueue();
    bool waitForRoom();

    int descriptor_;
    Dispatch dispatch_;
    std::function<void()> closed_;
    MessageAssembler assembler_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::vector<uint8_t> receiveBuffer_;
    std::vector<uint8_t> queue_;  // framed bytes not yet taken by the socket, from queueHead_
    size_t queueHead_ = 0;
};

} // namespace server
