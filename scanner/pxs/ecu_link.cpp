// The control-unit link: connection, receive buffer, typed reads and the connection log.
#include "scanner/pxs/ecu_link.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/ui_text.h"

#include <algorithm>
#include <cstring>

namespace pxs {

// Keeps one connection to the control unit and turns its byte stream into typed values, through a
// 4096-byte buffer whose front is the oldest unread byte. Connect makes the socket window, empties
// the buffer and arms the notifications. A decode pass then starts with ReceiveFirst, takes values
// with Read or ReadBlock and ends with ArmNotifications. Both readers call Fill when too few bytes
// are held, and Consume drops what they delivered. They share an error state: once it is not
// healthy, Fill receives nothing until ResetBuffer or SetError restores it.
int ValueSize(int type, int n)
{
    switch (type) {
    case 0:
    case 1:
    case 7: return 1;
    case 2:
    case 8: return 2;
    case 3:
    case 4:
    case 6: return 4;
    case 5: return 8;
    case 9: return n;
    default: return -1;
    }
}

CQD_EcuLink::CQD_EcuLink(SocketWindowFactory createSocketWindow, EcuLinkSettings settings)
    : createSocketWindow_(std::move(createSocketWindow)), settings_(std::move(settings))
{
    if (settings_.logging)
        openLog();
}

CQD_EcuLink::~CQD_EcuLink()
{
    if (socketWindow_)
        Close();
    if (logFile_)
        std::fclose(logFile_);
}

void CQD_EcuLink::openLog()
{
    const std::string path = settings_.logFolder.empty() ? std::string("ECU.LOG") : settings_.logFolder + "/ECU.LOG";
    // Append mode keeps the log of earlier connections; the banner below separates them.
    logFile_ = std::fopen(path.c_str(), "a");
    if (!logFile_)
        return;
    const std::string stars(80, '*');
    const platform::LocalTime t = platform::localTime();
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                                          "August", "September", "October", "November", "December"};
    char when[96];
    // The month counts from 1 and the table from 0: month 1 gives 12 % 12 = 0, month 12 gives 23 %
    // 12 = 11. The modulo also keeps a value out of range inside the table.
    std::snprintf(when, sizeof when, "%s, %s %02d, %d - %02d:%02d:%02d", kDays[t.dayOfWeek % 7],
                  kMonths[(t.month + 11) % 12], t.day, t.year, t.hour, t.minute, t.second);
    WriteLog(stars + "\n");
    WriteLog("************************* CREATE A NEW CONNECTION ******************************\n");
    WriteLog(stars + "\n");
    WriteLog(std::string("Time is : ") + when + "\n");
    WriteLog(stars + "\n");
    WriteLog("\n");
}

bool CQD_EcuLink::WriteLog(const std::string& text)
{
    if (settings_.logging)
        platform::log("%s", text.c_str());
    // Having no open file counts as success, so false comes back only from the call whose write
    // failed.
    if (!logFile_)
        return true;
    // Flushing after each text keeps the log current on disk if the program stops abruptly. A
    // failure closes the file for good, so the message box appears once and not for each later
    // text.
    if (std::fputs(text.c_str(), logFile_) < 0 || std::fflush(logFile_) != 0) {
        std::fclose(logFile_);
        logFile_ = nullptr;
        platform::messageBox(nullptr, platform::trText("PellixEcu", "ECU.LOG: write error, the connection log is off"),
                             u"ECU.LOG", platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return true;
}

void CQD_EcuLink::CreateSocketWindow()
{
    // Calling an empty std::function would throw, so a missing factory gives a null window, which
    // Connect reports as failure. The assignment also destroys any socket window still held.
    socketWindow_ = createSocketWindow_ ? createSocketWindow_() : nullptr;
}

bool CQD_EcuLink::Connect()
{
    CreateSocketWindow();
    if (!socketWindow_)
        return false;
    if (!socketWindow_->Connect(settings_.address, settings_.port)) {
        platform::messageBox(nullptr,
                             platform::trText("PellixEcu", "Connection error code -1 (SOCKET_ERROR or INVALID_SOCKET)"),
                             u"", platform::MB_OK);
        Close();
        return false;
    }
    // Bytes held from an earlier connection are not the start of this one's stream.
    ResetBuffer();
    // Armed last, so that no read notification is asked for before the buffer and error state are
    // fresh.
    socketWindow_->AsyncSelect(socket_event::kArmed);
    return true;
}

void CQD_EcuLink::Close()
{
    if (!socketWindow_)
        return;
    socketWindow_->CloseSocket();
    socketWindow_.reset();
}

void CQD_EcuLink::ArmNotifications()
{
    if (socketWindow_)
        socketWindow_->AsyncSelect(socket_event::kArmed);
}

// Appends behind the held bytes, limited by both the free space and `limit`. A closed peer, an
// error and an empty socket all return 0, which Fill counts as a try that brought nothing.
size_t CQD_EcuLink::receiveInto(size_t limit)
{
    const size_t room = std::min(kBufferSize - static_cast<size_t>(count_), limit);
    if (!socketWindow_ || room == 0)
        return 0;
    const long n = socketWindow_->Receive(buffer_ + count_, room);
    if (n <= 0)
        return 0;
    count_ += static_cast<int32_t>(n);
    return static_cast<size_t>(n);
}

int32_t CQD_EcuLink::ReceiveFirst()
{
    if (!socketWindow_)
        return count_;
    // Read notifications stay off while the pass itself drains the socket; the caller must turn
    // them on again with ArmNotifications. The count returned includes bytes left from before.
    socketWindow_->AsyncSelect(socket_event::kDuringDecode);
    socketWindow_->WaitReadable(settings_.timings.firstReceiveWaitMs);
    receiveInto(kBufferSize);
    return count_;
}

void CQD_EcuLink::Fill(size_t size, bool untilComplete)
{
    const size_t wanted = std::min(size, kBufferSize);
    if (static_cast<size_t>(count_) >= wanted)
        return;
    // Counts receives in a row that brought nothing. Any byte received sets it back to 0, so a
    // slow unit that keeps sending does not break the link.
    int tries = 0;
    while (errorState_ == link_error::kHealthy) {
        if (tries >= settings_.timings.maxTries) {
            platform::log("NbEssaisRecv>=%d\n", settings_.timings.maxTries);
            errorState_ = link_error::kRetriesExhausted;
            break;
        }
        if (!socketWindow_) {
            platform::log("Plus de socket\n");
            errorState_ = link_error::kNoSocketWindow;
            break;
        }
        socketWindow_->WaitReadable(settings_.timings.readinessWaitMs);
        // Asks for the missing bytes and no more; whatever follows them stays in the socket for a
        // later call.
        if (receiveInto(wanted - static_cast<size_t>(count_)) > 0) {
            tries = 0;
            if (!untilComplete || static_cast<size_t>(count_) >= wanted)
                break;
            continue;
        }
        // The pause grows with each empty try and is skipped on the first. With the default
        // timings, 100 empty tries pause 1 + 2 + ... + 99 = 4950 ms, plus up to 100 x 30 = 3000 ms
        // of readiness waits.
        if (settings_.timings.pauseStepMs > 0 && tries > 0)
            platform::sleepMs(static_cast<uint32_t>(tries * settings_.timings.pauseStepMs));
        ++tries;
        platform::log("NbEssaisRecv++ => %d\n", tries);
    }
}

void CQD_EcuLink::Consume(size_t n)
{
    // Clamped, so dropping more than is held just empties the buffer. The ranges of the move can
    // overlap, which memmove allows and memcpy does not. The bytes vacated at the end are zeroed.
    n = std::min(n, static_cast<size_t>(count_));
    std::memmove(buffer_, buffer_ + n, static_cast<size_t>(count_) - n);
    count_ -= static_cast<int32_t>(n);
    std::memset(buffer_ + count_, 0, n);
}

int CQD_EcuLink::PeekHeld(size_t offset) const
{
    // -1 cannot be mistaken for data, since a held byte gives 0 to 255.
    return offset < static_cast<size_t>(count_) ? buffer_[offset] : -1;
}

bool CQD_EcuLink::Read(void* destination, int type, int n)
{
    const int size = ValueSize(type, n);
    // A negative `n` for raw bytes also lands here, and it breaks the link just as an unknown type
    // does.
    if (size < 0) {
        platform::log("Type passé en paramètre inconnu\n");
        errorState_ = link_error::kUnknownType;
        return false;
    }
    if (size == 0)
        return true;
    while (errorState_ == link_error::kHealthy) {
        if (count_ >= size) {
            if (type == value_type::kBool) {
                // One byte of the stream becomes four in the destination, so the caller must pass
                // a 32-bit variable. Any nonzero byte is delivered as 1.
                const uint32_t v = buffer_[0] != 0 ? 1 : 0;
                std::memcpy(destination, &v, sizeof v);
            } else if (type == 2 || type == 8) {
                // Built from single bytes, so the result does not depend on the host's byte order:
                // 0x34 then 0x12 gives 0x1234.
                const uint16_t v = static_cast<uint16_t>(buffer_[0] | buffer_[1] << 8);
                std::memcpy(destination, &v, sizeof v);
            } else if (type == 3 || type == 4 || type == 6) {
                const uint32_t v = static_cast<uint32_t>(buffer_[0]) | static_cast<uint32_t>(buffer_[1]) << 8 |
                                   static_cast<uint32_t>(buffer_[2]) << 16 | static_cast<uint32_t>(buffer_[3]) << 24;
                std::memcpy(destination, &v, sizeof v);
            } else {
                std::memcpy(destination, buffer_, static_cast<size_t>(size));
            }
            Consume(static_cast<size_t>(size));
            return true;
        }
        Fill(static_cast<size_t>(size), true);
    }
    return false;
}

size_t CQD_EcuLink::ReadBlock(void* destination, size_t n)
{
    auto* out = static_cast<uint8_t*>(destination);
    // Held bytes are delivered first, even when the link is already broken.
    size_t copied = std::min(n, static_cast<size_t>(count_));
    std::memcpy(out, buffer_, copied);
    Consume(copied);
    while (copied < n && errorState_ == link_error::kHealthy) {
        // A block may be larger than the buffer and then passes through it in pieces: 10000 bytes
        // with nothing held go as 4096, 4096 and 1808. If the link breaks, the part received is
        // still copied and the short count tells the caller.
        Fill(std::min(n - copied, kBufferSize), true);
        const size_t take = std::min(n - copied, static_cast<size_t>(count_));
        std::memcpy(out + copied, buffer_, take);
        Consume(take);
        copied += take;
    }
    return copied;
}

long CQD_EcuLink::Send(const uint8_t* bytes, size_t length)
{
    return socketWindow_ ? socketWindow_->Send(bytes, length) : 0;
}

void CQD_EcuLink::ResetBuffer()
{
    count_ = 0;
    std::memset(buffer_, 0, sizeof buffer_);
    // Clearing the buffer also clears the error; otherwise Fill and Read would refuse to work on a
    // new connection.
    errorState_ = link_error::kHealthy;
}

int CQD_EcuLink::WaitReadable(int milliseconds)
{
    return socketWindow_ ? socketWindow_->WaitReadable(milliseconds) : 0;
}

int CQD_EcuLink::WaitWritable(int milliseconds)
{
    return socketWindow_ ? socketWindow_->WaitWritable(milliseconds) : 0;
}

} // namespace pxs
