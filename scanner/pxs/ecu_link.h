// CQD_EcuLink: the connection to the control unit: socket window, receive buffer, typed reads, sends, ECU.LOG.
#pragma once

#include "scanner/pxs/ecu_socket_window.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace pxs {

// Typed values of the unit's message bodies (this design's own numbering).
namespace value_type {
constexpr int kBool = 0;   // 1 byte, delivered as a 32-bit 0 or 1
constexpr int kByte = 1;   // also 7
constexpr int kWord = 2;   // 16-bit little-endian; also 8
constexpr int kLong = 3;   // 32-bit little-endian; also 4 and 6
constexpr int kDouble = 5; // 8 bytes
constexpr int kBytes = 9;  // n bytes, n given by the caller
} // namespace value_type

// The link's error state.
namespace link_error {
constexpr uint8_t kHealthy = 0;
constexpr uint8_t kNoSocketWindow = 1;
constexpr uint8_t kUnknownType = 4;
constexpr uint8_t kRetriesExhausted = 6;
constexpr uint8_t kClosedByUnit = 100;
} // namespace link_error

// How long the link waits for the rest of a message. A unit that stops in the middle of a
// message breaks the link after `maxTries` receives that brought nothing, each after one
// readiness wait of `readinessWaitMs` and a pause of (tries x pauseStepMs) milliseconds,
// which bounds the host thread's wait to a few seconds.
struct EcuLinkTimings {
    int maxTries = 100;
    int readinessWaitMs = 30;
    int pauseStepMs = 1;
    int firstReceiveWaitMs = 1000;
};

struct EcuLinkSettings {
    std::string address;       // the unit's configured address (host name or dotted quad)
    std::string port = "23";
    bool logging = false;      // ECU.LOG and the console echo
    std::string logFolder;     // where ECU.LOG is written; empty: the current folder
    EcuLinkTimings timings;
};

using SocketWindowFactory = std::function<std::unique_ptr<EcuSocketWindow>()>;

class CQD_EcuLink {
public:
    static constexpr size_t kBufferSize = 4096;

    // `createSocketWindow` makes a socket window under the frame window for each connection.
    CQD_EcuLink(SocketWindowFactory createSocketWindow, EcuLinkSettings settings);
    ~CQD_EcuLink();
    CQD_EcuLink(const CQD_EcuLink&) = delete;
    CQD_EcuLink& operator=(const CQD_EcuLink&) = delete;

    // Connects to the configured address; on failure the box was shown and no socket window is left.
    bool Connect();
    void Close();
    void CreateSocketWindow();
    bool HasSocketWindow() const { return socketWindow_ != nullptr; }
    EcuSocketWindow* SocketWindow() const { return socketWindow_.get(); }

    // The first receive of a decode pass: read notifications off, one wait, one receive. The count held.
    int32_t ReceiveFirst();
    // Re-arms the four notifications (the end of every decode pass).
    void ArmNotifications();
    // Receives until `size` bytes (at most the buffer) are held, or once when !untilComplete.
    void Fill(size_t size, bool untilComplete);
    // One typed value from the front of the buffer; the destination is left alone when the link breaks.
    bool Read(void* destination, int type, int n = 0);
    // Up to n raw bytes; the number copied.
    size_t ReadBlock(void* destination, size_t n);
    // The first held byte without consuming it; -1 when none is held.
    int PeekHeld(size_t offset = 0) const;
    // Drops `n` held bytes from the front.
    void Consume(size_t n);

    long Send(const uint8_t* bytes, size_t length);
    void ResetBuffer();
    void SetError(uint8_t state) { errorState_ = state; }
    uint8_t ErrorState() const { return errorState_; }
    bool IsBroken() const { return errorState_ != link_error::kHealthy; }
    bool IsEmpty() const { return count_ == 0; }
    int32_t Count() const { return count_; }
    int WaitReadable(int milliseconds);
    int WaitWritable(int milliseconds);
    bool WriteLog(const std::string& text);

    const EcuLinkSettings& Settings() const { return settings_; }

private:
    size_t receiveInto(size_t limit);
    void openLog();

    SocketWindowFactory createSocketWindow_;
    EcuLinkSettings settings_;
    std::unique_ptr<EcuSocketWindow> socketWindow_;
    uint8_t buffer_[kBufferSize] = {};
    int32_t count_ = 0;
    uint8_t errorState_ = link_error::kHealthy;
    std::FILE* logFile_ = nullptr;
};

// Size in bytes of a typed value; -1 for an unknown type.
int ValueSize(int type, int n);

} // namespace pxs
