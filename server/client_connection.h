// ClientConnection: the one client's socket on the event loop, its reassembly and its queued sends.
#pragma once

#include "server/message_assembler.h"
#include "server/message_sink.h"

#include <QObject>

#include <chrono>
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
    // Queues the built message itself (no copy) and hands back spent storage when it has some (the
    // last sent, so few storages circulate while the socket keeps up). Once the storages
    // it holds, on their way or spent, reach kMostBuiltMessages or kMostBuiltBytes of payload held
    // in memory, it copies instead, so held storage stays bounded.
    void sendBuilt(OutgoingMessage& message) override;

    static constexpr size_t kMostQueuedBytes = 256u << 20;
    static constexpr int kStallSeconds = 30;
    static constexpr size_t kMostBuiltMessages = 256;
    static constexpr size_t kMostBuiltBytes = 64u << 20;
    // After a send the writer naps kNap at a time, up to kNaps times, before it sleeps until woken:
    // a message queued meanwhile waits at most kNap, and queueing it wakes no one.
    static constexpr std::chrono::microseconds kNap{100};
    static constexpr int kNaps = 10;

    bool isOpen() const { return descriptor_ >= 0; }
    // Bytes waiting for the socket to take them.
    size_t queuedBytes() const;
    // Built messages copied so far because the bound of held storage was reached (the writer lagged).
    size_t copiedBuilt() const;
    // Closes the socket and reports it (once).
    void close();

private:
    // A run of framed messages copied together, or one built message sent from its own storage.
    struct Segment {
        std::vector<uint8_t> bytes;
        OutgoingMessage built;
        const uint8_t* data() const { return built ? built.framed() : bytes.data(); }
        size_t size() const { return built ? built.framedLength() : bytes.size(); }
    };

    void onReadable();
    // Under mutex_: copies one framed message behind the queue's last copied run.
    void appendCopy(const uint8_t* framed, size_t framedLength, const uint8_t* payload, size_t length);
    // Under mutex_ (held by `lock`): wakes the writer; past kMostQueuedBytes waits for the client.
    void queued(std::unique_lock<std::mutex>& lock);
    // The writer thread: takes the queue whole and sends it; reports a broken connection to the
    // event loop's thread.
    void writeLoop();
    // Hands the segments to the socket in order, several per call; false once the connection broke.
    bool sendSegments(const std::vector<Segment>& segments);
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
    std::vector<Segment> queue_;  // framed messages not yet handed to the writer, in order
    size_t queuedBytes_ = 0;      // their bytes
    size_t writing_ = 0;          // bytes the writer holds and is sending
    size_t builtOut_ = 0;         // built messages queued or being written
    size_t builtHeld_ = 0;        // payload bytes those and the spare ones keep in memory
    size_t copiedBuilt_ = 0;      // built messages copied past the bound
    std::vector<OutgoingMessage> spareBuilt_;      // sent, their storage kept for the next ones
    std::vector<std::vector<uint8_t>> spareRuns_;  // sent copied runs, their capacity kept
    bool napping_ = false;  // the writer naps: queueing does not wake it
    bool stopping_ = false;
    bool broken_ = false;
    std::thread writer_;
};

} // namespace server
