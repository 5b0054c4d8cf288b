// CorvelSim: the head as its command table, sensor registers, DataFlash tunnel and data streams describe it.
#include "testing/corvel_sim/corvel_sim.h"

#include "testing/corvel_sim/corvel_frames.h"
#include "platform/udp_socket.h"

#include <algorithm>

namespace corvelsim {

namespace {
constexpr size_t kRawDatagram = 1024;
constexpr size_t kProcessedDatagram = 512;
// The dead-pixel table takes four pages from here, one for each byte of a 32-bit entry.
constexpr uint32_t kDeadPixelPage = 4866;
} // namespace

CorvelSim::CorvelSim(uint32_t flashPageSize) : flash_(flashPageSize)
{
    data_ = platform::UdpSocket::open();
    stranger_ = platform::UdpSocket::open();
    // Port 0 lets the system pick a free port, so several simulators can run side by side.
    data_->bind({platform::kLoopback, 0});
    stranger_->bind({0x7F000002, 0}); // another loopback address: not the head
    otherPort_ = platform::UdpSocket::open();
    otherPort_->bind({platform::kLoopback, 0});
    data_->setSendTimeout(1000);
    // Register 3 is the window height that stream() reads; it starts at the full 480 rows.
    sensor_[3] = 480;
    // Comes last because a command can reach handle() from here on, and that uses the sockets and
    // registers set up above.
    startServing();
}

// Serving must end here, while the members still exist: the base class destructor runs only after
// they are destroyed, and handle() uses them.
CorvelSim::~CorvelSim() { stopServing(); }

void CorvelSim::setDataPorts(uint16_t strip, uint16_t frame)
{
    std::lock_guard g(mutex_);
    stripPort_ = strip;
    framePort_ = frame;
}

void CorvelSim::setReplyFault(ReplyFault fault, uint8_t code, int count, int skip)
{
    std::lock_guard g(mutex_);
    fault_ = fault;
    faultCode_ = code;
    faultCount_ = count;
    faultSkip_ = skip;
}

void CorvelSim::setProcessedFrame(std::vector<uint8_t> bytes, std::vector<size_t> split)
{
    std::lock_guard g(mutex_);
    processed_ = std::move(bytes);
    split_ = std::move(split);
}

void CorvelSim::setRawStripBytes(size_t bytes)
{
    // Must not exceed 15360, the size of the strip that stream() cuts its datagrams from.
    std::lock_guard g(mutex_);
    rawBytes_ = bytes;
}

void CorvelSim::setRawPixels(RawPixels pixels)
{
    // The function runs with the mutex held, so it must read the head from its argument and not
    // through state() or reg(), which lock the same mutex.
    std::lock_guard g(mutex_);
    rawPixels_ = std::move(pixels);
}

void CorvelSim::setLaserLine(bool on)
{
    std::lock_guard g(mutex_);
    laserLine_ = on;
}

void CorvelSim::setStreamOnLaunch(bool on)
{
    std::lock_guard g(mutex_);
    streamOnLaunch_ = on;
}

void CorvelSim::sendFromOtherPort(const std::vector<uint8_t>& datagram)
{
    uint16_t port = 0;
    {
        std::lock_guard g(mutex_);
        port = head_.mode == 2 ? framePort_ : stripPort_;
    }
    otherPort_->sendTo(datagram.data(), datagram.size(), {platform::kLoopback, port});
}

void CorvelSim::setBeforeDatagram(std::function<void(size_t, const std::vector<uint8_t>&)> hook)
{
    std::lock_guard g(mutex_);
    beforeDatagram_ = std::move(hook);
}

// Runs on the calling thread, and so does the hook of setBeforeDatagram in this case.
void CorvelSim::streamNow() { stream(); }

void CorvelSim::sendFromStranger(const std::vector<uint8_t>& datagram)
{
    uint16_t port = 0;
    {
        std::lock_guard g(mutex_);
        port = framePort_;
    }
    stranger_->sendTo(datagram.data(), datagram.size(), {platform::kLoopback, port});
}

HeadState CorvelSim::state() const
{
    std::lock_guard g(mutex_);
    return head_;
}

uint16_t CorvelSim::reg(uint8_t n) const
{
    std::lock_guard g(mutex_);
    // A lookup with find adds no entry, so a register never written reads as 0 and stays absent
    // from the map.
    auto it = sensor_.find(n);
    return it == sensor_.end() ? 0 : it->second;
}

void CorvelSim::setReg(uint8_t n, uint16_t v)
{
    std::lock_guard g(mutex_);
    sensor_[n] = v;
}

void CorvelSim::setTemperatureCode(uint16_t code)
{
    std::lock_guard g(mutex_);
    temperature_ = code;
}

void CorvelSim::setVersions(uint8_t v1, uint8_t v2)
{
    std::lock_guard g(mutex_);
    version1_ = v1;
    version2_ = v2;
}

std::vector<uint32_t> CorvelSim::flashDeadPixels() const
{
    std::lock_guard g(mutex_);
    Bytes planes[4];
    for (uint32_t k = 0; k < 4; ++k)
        planes[k] = flash_.page(kDeadPixelPage + k);
    std::vector<uint32_t> entries;
    for (size_t i = 0; i < planes[0].size(); ++i) {
        // Byte i of each page forms entry i, first page highest: 01, 02, 03, 04 give 0x01020304.
        // The first zero entry ends the table; erased pages hold no zero, so they give one entry
        // of 0xFFFFFFFF for each byte of a page.
        const uint32_t e = uint32_t(planes[0][i]) << 24 | uint32_t(planes[1][i]) << 16 | uint32_t(planes[2][i]) << 8 | planes[3][i];
        if (e == 0)
            break;
        entries.push_back(e);
    }
    return entries;
}

bool CorvelSim::answer(uint8_t code, uint16_t v, uint16_t& out)
{
    // Codes that only write, and unknown ones, are thus still answered, with the value 0.
    out = 0;
    const uint8_t low = uint8_t(v);
    switch (code) {
    case 0x10: head_.source = v; break;
    case 0x12: ++head_.launches; break;
    case 0x14: ++head_.initialisations; break;
    case 0x1B: out = version1_; break;
    case 0x1D: out = version2_; break;
    case 0x20: head_.laserOn = low; break;
    case 0x22: head_.laserByExposure = low; break;
    case 0x24: head_.laserPower = low; break;
    case 0x26: head_.rposCode = v; break;
    case 0x27: out = head_.rposCode; break;
    case 0x28: head_.triggerDelayCode = v; break;
    case 0x2A: head_.triggerSignal = low; break;
    case 0x30: head_.led = low; break;
    case 0x33: out = temperature_; break;
    case 0x34: selected_ = low; break;
    // Registers take two commands: 0x34 chooses the number, then 0x36 writes or 0x37 reads. The
    // choice holds until the next 0x34.
    case 0x36: sensor_[selected_] = v; break;
    case 0x37: out = sensor_.count(selected_) ? sensor_[selected_] : 0; break;
    case 0x38: flash_.transfer(low); break;
    case 0x39: out = flash_.transfer(low); break;
    case 0x3A: flash_.transfer(uint8_t(v >> 8)); flash_.transfer(low); break;
    case 0x3B: {
        // The first transfer has its own statement because the order of two calls within one
        // expression is not fixed, and a swap would send the low byte first.
        const uint8_t first = flash_.transfer(uint8_t(v >> 8));
        out = uint16_t(first << 8 | flash_.transfer(low));
        break;
    }
    case 0x3C:
        // The release is what makes the flash carry out a program, erase or compare, so a
        // tunnelled command needs it at the end.
        if (v == 20)
            flash_.select();
        else
            flash_.release();
        break;
    case 0x40: return false; // restarts without a word
    // Reads and writes share one position that moves on by one each time, so a table just written
    // needs another 0x50 before it is read back from entry 0. The filter works the same way with
    // 0x54 and 11 entries.
    case 0x50: lutAt_ = 0; break;
    case 0x52: head_.lut[lutAt_++ % 256] = low; break;
    case 0x53: out = head_.lut[lutAt_++ % 256]; break;
    case 0x54: filterAt_ = 0; break;
    case 0x56: head_.filter[filterAt_++ % 11] = low; break;
    case 0x57: out = head_.filter[filterAt_++ % 11]; break;
    case 0x58: head_.divider = low; break;
    case 0x59: out = head_.divider; break;
    case 0x5A:
        if (v == 2)
            head_.deadPixelWords.clear();
        break;
    case 0x5C: head_.deadPixelWords.push_back(v); break;
    case 0x60: head_.mode = v; break;
    case 0x61: out = head_.mode; break;
    case 0x62: head_.ti = v; break;
    case 0x63: out = head_.ti; break;
    case 0x66: head_.riCode = v; break;
    case 0x67: out = head_.riCode; break;
    case 0x68: head_.rawStart = v; break;
    case 0x69: out = head_.rawStart; break;
    case 0x6D: out = 0; break;
    case 0x70: head_.thresholds = v; break;
    case 0x71: out = head_.thresholds; break;
    default: break;
    }
    return true;
}

void CorvelSim::handle(const uint8_t* d, size_t n, uint32_t fromAddress, uint16_t fromPort)
{
    std::vector<uint8_t> reply;
    bool launch = false;
    {
        // The lock covers only the decision about the reply. It must be gone before stream() runs
        // below, which takes the same mutex.
        std::lock_guard g(mutex_);
        logCommand(d, n);
        // A command is 0x55, code, value high, value low, a byte that is not checked, and 0xAA.
        if (n != 6 || d[0] != 0x55 || d[5] != 0xAA) {
            // Not a command frame: echoed with byte 1 in byte 2, as the head's raw channel answers.
            reply.assign(d, d + n);
            if (n >= 3)
                reply[2] = d[1];
        } else {
            const uint8_t code = d[1];
            uint16_t value = 0;
            if (!answer(code, uint16_t(d[2] << 8 | d[3]), value))
                return;
            // Reading the mode (0x61) while it is 2 gives 55 00 61 00 02 AA.
            reply = {0x55, 0x00, code, uint8_t(value >> 8), uint8_t(value), 0xAA};
            launch = code == 0x12 && streamOnLaunch_;
            // A count of -1 is never zero and never counted down, so the fault stays. With skip 2
            // and count 1, two matching replies go out intact and the third is faulty.
            if (fault_ != ReplyFault::None && faultCount_ != 0 && (faultCode_ == 0 || faultCode_ == code)) {
                if (faultSkip_ > 0) {
                    --faultSkip_;
                } else {
                    if (faultCount_ > 0)
                        --faultCount_;
                    // The command has already taken effect in answer(); only the reply is lost,
                    // and after a launch the frame as well.
                    if (fault_ == ReplyFault::Silent)
                        return;
                    if (fault_ == ReplyFault::WrongEcho)
                        reply[2] ^= 0xFF;
                    if (fault_ == ReplyFault::Short)
                        reply.pop_back();
                }
            }
        }
    }
    // The reply goes out before the frame data that a launch sets off.
    command_->sendTo(reply.data(), reply.size(), {fromAddress, fromPort});
    if (launch)
        stream();
}

void CorvelSim::stream()
{
    std::vector<std::vector<uint8_t>> datagrams;
    uint16_t port = 0;
    {
        std::lock_guard g(mutex_);
        // In modes other than 1 and 2 the list stays empty and nothing is sent.
        if (head_.mode == 2) {
            port = framePort_;
            // A height of 0 counts as 480, and larger values are cut to 480.
            const uint32_t rows = sensor_[3] ? std::min<uint32_t>(sensor_[3], 480) : 480;
            const std::vector<uint8_t> frame =
                !processed_.empty() ? processed_ : laserLine_ ? lineFrame(rows) : emptyFrame(rows);
            std::vector<size_t> split = split_;
            // A full frame has 480 * 4 + 8 = 1928 bytes, which gives datagrams of 512, 512, 512
            // and 392.
            if (split.empty())
                for (size_t at = 0; at < frame.size(); at += kProcessedDatagram)
                    split.push_back(std::min(kProcessedDatagram, frame.size() - at));
            size_t at = 0;
            for (size_t s : split) {
                // Sizes beyond the end of the frame are cut: 100 bytes split as 60, 60, 10 go out
                // as 60, 40 and 0. An empty datagram is still sent.
                const size_t take = std::min(s, frame.size() - std::min(at, frame.size()));
                datagrams.emplace_back(frame.begin() + ptrdiff_t(at), frame.begin() + ptrdiff_t(at + take));
                at += take;
            }
        } else if (head_.mode == 1) {
            port = stripPort_;
            // The start column counts from 1, with 0 taken as 1: a start of 33 covers sensor
            // columns 32 to 63.
            const uint32_t first = head_.rawStart ? head_.rawStart : 1;
            std::vector<uint8_t> strip(15360);
            for (uint32_t row = 0; row < 480; ++row)
                for (uint32_t c = 0; c < 32; ++c)
                    strip[row * 32 + c] = rawPixels_ ? rawPixels_(row, first - 1 + c, head_)
                                                     : uint8_t(row + first - 1 + c);
            // All 15360 bytes make 15 datagrams; a smaller setting ends early, the last datagram
            // holding what is left.
            for (size_t at = 0; at < rawBytes_; at += kRawDatagram)
                datagrams.emplace_back(strip.begin() + ptrdiff_t(at),
                                       strip.begin() + ptrdiff_t(std::min(at + kRawDatagram, rawBytes_)));
        }
    }
    std::function<void(size_t, const std::vector<uint8_t>&)> before;
    {
        // The hook is copied so that it can be called without the lock; it may then use members
        // that lock, such as state() or setReg(). The datagrams are already built, so such changes
        // affect later frames only.
        std::lock_guard g(mutex_);
        before = beforeDatagram_;
    }
    for (size_t i = 0; i < datagrams.size(); ++i) {
        if (before)
            before(i, datagrams[i]);
        data_->sendTo(datagrams[i].data(), datagrams[i].size(), {platform::kLoopback, port});
    }
}

} // namespace corvelsim
