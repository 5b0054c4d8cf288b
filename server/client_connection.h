// ClientConnection: the one client's socket on the event loop, its reassembly and its queued sends.
#pragma once

#include "server/message_assembler.h"
#include "server/message_sink.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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

    // Frames and queues one message behind those already waiting; the connection's writer thread
    // hands them to the socket in order (never interleaved, never nested), so the kernel's copy of
    // a pushed line overlaps the toolkit's work on the next one. Past kMostQueuedBytes the call
    // waits for the client to read, without running other handlers; a client that reads nothing
    // for kStallSeconds is dropped. Once closed, messages are dropped.
    void send(const uint8_t* payload, size_t length) override;

    static constexpr size_t kMostQueuedBytes = 256u << 20;
    static constexpr int kStallSeconds = 30;

    bool isOpen() const { return descriptor_ >= 0; }
    // Bytes waiting for the socket to take them.
    size_t queuedBytes() const;
    // Closes the socket and reports it (once).
    void close();

private:
    void onReadable();
    // The writer thread: takes the queue whole and sends it; reports a broken connection to the
    // event loop's thread.
    void writeLoop();
    bool sendAll(const std::vector<uint8_t>& bytes);
    void stopWriter();

    int descriptor_;
    Dispatch dispatch_;
    std::function<void()> closed_;
    MessageAssembler assembler_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::vector<uint8_t> receiveBuffer_;

    // Shared with the writer thread, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uint8_t> queue_;  // framed messages not yet handed to the writer
    size_t writing_ = 0;          // bytes the writer holds and is sending
    bool stopping_ = false;
    bool broken_ = false;
    std::thread writer_;
};

} // namespace server
