// The simulated Harlen/P3 head, written from the wire tables: command replies, flash, frame bursts.
#include "testing/harlenp3_sim/harlenp3_sim.h"

#include "platform/udp_socket.h"

#include <algorithm>
#include <chrono>

namespace harlensim {

namespace {

// Plays the device end of a UDP protocol: handle() decodes a command, changes registers, flash or
// the dead-pixel list, and reply() sends the answer, bent by a fault if one is armed. Writing 1 to
// register 12 also runs the launch callback and then streamFrame(), which has buildFrame() make
// the datagrams and sends them with the requested damage. Frames go to the address of the latest
// command and to the port in the upper half of register 15. The state shared with the test's
// thread is kept under mutex_.
constexpr size_t kFlashSize = 16u << 20;
constexpr uint32_t kSensor = 4096;

uint32_t word(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void putWord(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// The block checksum, computed byte by byte: even offsets weigh 1, odd offsets 256.
uint16_t blockChecksum(const uint8_t* data, size_t n)
{
    // Bytes 01 02 03 sum to 1 + 512 + 3 = 516, so the result is 0xFFFF - 0x0204 = 0xFDFB. An odd
    // last byte counts as an even offset.
    uint64_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += (i % 2 == 0) ? data[i] : uint64_t(data[i]) * 256;
    // Carries are folded back in until none is left, as one pass can carry again: 0x1FFFF becomes
    // 0x10000, then 1.
    while (sum > 0xFFFF)
        sum = (sum >> 16) + (sum & 0xFFFF);
    return static_cast<uint16_t>(0xFFFF - sum);
}

} // namespace

HarlenP3Sim::HarlenP3Sim() : flash_(kFlashSize, 0xFF)
{
    discovery_ = platform::UdpSocket::open();
    data_ = platform::UdpSocket::open();
    stranger_ = platform::UdpSocket::open();
    otherPort_ = platform::UdpSocket::open();
    // Port 0 lets the system pick free ports, so several heads can run side by side. The discovery
    // port can be read back only after this bind.
    discovery_->bind({platform::kLoopback, 0});
    otherPort_->bind({platform::kLoopback, 0});
    data_->bind({platform::kLoopback, 0});
    stranger_->bind({0x7F000002, 0}); // another loopback address: not the head
    data_->setSendTimeout(1000);
    discoveryPort_ = discovery_->localPort();
    registers_[0] = 0x0102;
    registers_[1] = 0x0304;
    registers_[2] = 0x0506;
    registers_[3] = 0x80ffff08u | 0x4; // in standby
    registers_[9] = 0xA0;               // inputs 0b1010
    registers_[10] = 819;               // 29.99 degrees
    registers_[kSensor + 73] = 0x5A;
    registers_[kSensor + 126] = 0x14;   // 1300: 25 degrees
    registers_[kSensor + 127] = 0x05;
    // Serving starts last, because handle() and afterCommandWait() use the sockets and registers
    // set up above.
    startServing();
}

// Serving has to stop here and not in the base destructor, which runs only after this class's
// sockets, flash and callbacks are gone.
HarlenP3Sim::~HarlenP3Sim() { stopServing(); }

size_t HarlenP3Sim::discoveryRequests() const
{
    std::lock_guard g(mutex_);
    return discoveryRequests_;
}

void HarlenP3Sim::setReplyFault(ReplyFault fault, int count, int skip)
{
    std::lock_guard g(mutex_);
    replyFault_ = fault;
    replyFaultCount_ = count;
    replyFaultSkip_ = skip;
}

void HarlenP3Sim::setFrameData(Bytes data, size_t packetPayload)
{
    std::lock_guard g(mutex_);
    // Kept from frame to frame until replaced. A frame builder, or stuck pixels in a raw image,
    // overwrite this same buffer in buildFrame().
    frameData_ = std::move(data);
    packetPayload_ = packetPayload;
}

void HarlenP3Sim::setFrameBuilder(FrameBuilder build)
{
    std::lock_guard g(mutex_);
    builder_ = std::move(build);
}

void HarlenP3Sim::setOnLaunch(std::function<void(uint32_t)> onLaunch)
{
    std::lock_guard g(mutex_);
    onLaunch_ = std::move(onLaunch);
}

uint32_t HarlenP3Sim::launches() const
{
    std::lock_guard g(mutex_);
    return launches_;
}

void HarlenP3Sim::setNextFrameNumber(uint16_t n)
{
    std::lock_guard g(mutex_);
    frameNumber_ = n;
}

void HarlenP3Sim::setFaults(DatagramFaults faults, int frames)
{
    std::lock_guard g(mutex_);
    faults_ = std::move(faults);
    faultFrames_ = frames;
}

std::vector<Bytes> HarlenP3Sim::lastFrameDatagrams() const
{
    std::lock_guard g(mutex_);
    return lastFrame_;
}

Bytes HarlenP3Sim::expectedFrame() const
{
    std::lock_guard g(mutex_);
    Bytes frame;
    if (lastFrame_.empty())
        return frame;
    // The first byte tells the two formats apart: own-format frames open with 'Q', while a stream
    // packet opens with the high byte of a block word masked to 16 bits, which is 0. The packet
    // heads cut off below are 8 bytes for stream and 4 for own format; the payloads of header or
    // leader and trailer stay in the result.
    const bool stream = lastFrame_.front()[0] != 'Q';
    for (const Bytes& d : lastFrame_)
        frame.insert(frame.end(), d.begin() + (stream ? 8 : 4), d.end());
    return frame;
}

uint32_t HarlenP3Sim::framesSent() const
{
    std::lock_guard g(mutex_);
    return framesSent_;
}

void HarlenP3Sim::sendToHost(const Bytes& d)
{
    // The host sets its data port in the upper half of register 15: 0xC3500018 means port 50000,
    // and the lower bits choose the frame format.
    const uint16_t port = static_cast<uint16_t>(reg(15) >> 16);
    data_->sendTo(d.data(), d.size(), {hostAddress_, port});
}

void HarlenP3Sim::sendFromStranger(const Bytes& d)
{
    const uint16_t port = static_cast<uint16_t>(reg(15) >> 16);
    stranger_->sendTo(d.data(), d.size(), {hostAddress_, port});
}

void HarlenP3Sim::sendFromOtherPort(const Bytes& d)
{
    const uint16_t port = static_cast<uint16_t>(reg(15) >> 16);
    otherPort_->sendTo(d.data(), d.size(), {hostAddress_, port});
}

void HarlenP3Sim::sendToHostAt(uint32_t address, const Bytes& d)
{
    const uint16_t port = static_cast<uint16_t>(reg(15) >> 16);
    data_->sendTo(d.data(), d.size(), {address, port});
}

Bytes HarlenP3Sim::flash(uint32_t address, size_t size) const
{
    std::lock_guard g(mutex_);
    // The caller keeps address + size within the flash.
    return Bytes(flash_.begin() + address, flash_.begin() + address + size);
}

void HarlenP3Sim::setFlash(uint32_t address, const Bytes& data)
{
    std::lock_guard g(mutex_);
    std::copy(data.begin(), data.end(), flash_.begin() + address);
}

std::vector<uint32_t> HarlenP3Sim::erasedSectors() const
{
    std::lock_guard g(mutex_);
    return erased_;
}

std::vector<std::pair<uint32_t, uint16_t>> HarlenP3Sim::writtenBlocks() const
{
    std::lock_guard g(mutex_);
    return written_;
}

uint32_t HarlenP3Sim::checksumErrors() const
{
    std::lock_guard g(mutex_);
    return checksumErrors_;
}

std::vector<uint32_t> HarlenP3Sim::deadPixels() const
{
    std::lock_guard g(mutex_);
    return deadPixels_;
}

void HarlenP3Sim::setStuckPixels(std::vector<std::pair<uint16_t, uint16_t>> pixels)
{
    std::lock_guard g(mutex_);
    stuckPixels_ = std::move(pixels);
}

uint32_t HarlenP3Sim::rawImagesSent() const
{
    std::lock_guard g(mutex_);
    return rawImages_;
}

void HarlenP3Sim::afterCommandWait(std::vector<uint8_t>& buf)
{
    platform::UdpEndpoint from;
    const long n = discovery_->receive(buf.data(), buf.size(), &from, 0);
    // Only an 8-byte request with these two marks is counted and answered; other datagrams on this
    // port are read and dropped.
    if (n == 8 && buf[0] == 0x42 && buf[3] == 0x02) {
        {
            std::lock_guard g(mutex_);
            ++discoveryRequests_;
        }
        Bytes ack(256, 0);
        ack[2] = 0x00;
        ack[3] = 0x03; // discovery acknowledge
        // The request's last byte goes back in the answer, so the sender can match the two.
        ack[7] = buf[7];
        discovery_->sendTo(ack.data(), ack.size(), from);
    }
}

void HarlenP3Sim::reply(Bytes r, uint32_t toAddress, uint16_t toPort)
{
    ReplyFault fault = ReplyFault::None;
    {
        std::lock_guard g(mutex_);
        // Good replies are used up before faulty ones: count 2 and skip 1 give one good reply, two
        // faulty, then good ones again. A silent reply uses up the count too.
        if (replyFaultSkip_ > 0) {
            --replyFaultSkip_;
        } else if (replyFaultCount_ > 0) {
            fault = replyFault_;
            --replyFaultCount_;
        }
    }
    switch (fault) {
    case ReplyFault::Silent:
        return;
    case ReplyFault::Short:
        r.pop_back();
        break;
    case ReplyFault::Long:
        r.push_back(0);
        break;
    case ReplyFault::WrongCode:
        r[0] = 0x66;
        break;
    case ReplyFault::WrongEcho:
        // In register and flash answers byte 7 is the low byte of the register number or address.
        // A 4-byte answer has none and goes out unchanged, though the fault is spent.
        if (r.size() >= 8)
            r[7] ^= 1;
        break;
    case ReplyFault::None:
        break;
    }
    command_->sendTo(r.data(), r.size(), {toAddress, toPort});
}

void HarlenP3Sim::handle(const uint8_t* d, size_t n, uint32_t fromAddress, uint16_t fromPort)
{
    Bytes r;
    bool startFrame = false;
    {
        // This scope ends before reply() and streamFrame() are called, since both lock mutex_
        // themselves.
        std::lock_guard g(mutex_);
        logCommand(d, n);
        // Taken from each datagram before it is decoded, so even one that gets no answer moves the
        // target of later frames.
        hostAddress_ = fromAddress;
        if (n >= 8 && d[0] == 5) {
            // Register access: operation in byte 1, number in bytes 4 to 7, value in bytes 8 to
            // 11. 05 01 00 00, 00 00 00 0C, 00 00 00 01 writes 1 to register 12 and is answered by
            // the same bytes with 06 in front.
            const uint32_t number = word(d + 4);
            r.assign(12, 0);
            r[0] = 6;
            r[1] = d[1];
            putWord(r, 4, number);
            if (d[1] == 0 && n == 8) {
                putWord(r, 8, registers_[number]);
            } else if (d[1] == 1 && n == 12) {
                const uint32_t value = word(d + 8);
                // Registers from 4096 up hold one byte, but the answer echoes the whole value
                // sent. Writing 0x1234 is answered with 0x1234 and later reads back as 0x34.
                registers_[number] = number >= kSensor ? (value & 0xFF) : value;
                putWord(r, 8, value);
                // Only noted here; the frame is streamed after the lock is released and the answer
                // sent.
                startFrame = number == 12 && value == 1 && streamOnLaunch_;
            } else {
                // 0xEE in the first byte marks a refused command, here one whose length doesn't
                // fit its operation. The flash commands use it as well.
                r[0] = 0xEE;
            }
        } else if (n == 4 && d[0] == 3) {
            if (d[1] == 1)
                registers_[3] |= 1;
            else
                registers_[3] &= ~1u;
            r = {4, d[1], 0, 0};
        } else if (n >= 12 && d[0] == 7) {
            // Flash commands share a 12-byte head: operation in byte 1, length in bytes 2 and 3,
            // address in bytes 4 to 7 and, for a write, the checksum in bytes 8 and 9.
            const uint16_t length = static_cast<uint16_t>(d[2] << 8 | d[3]);
            const uint32_t address = word(d + 4);
            r.assign(d, d + 12);
            r[0] = 8;
            if (d[1] == 0 && n == 12) {
                // A read outside the flash is still answered at full length, with zeros for data
                // and the refusal code in front.
                r.resize(12 + size_t(length));
                if (size_t(address) + length <= flash_.size())
                    std::copy_n(flash_.begin() + address, length, r.begin() + 12);
                else
                    r[0] = 0xEE;
            } else if (d[1] == 1 && n == 12 + size_t(length)) {
                r.assign(d, d + n);
                r[0] = 8;
                // The checksum is tested before the range, so a damaged block counts as a checksum
                // error wherever it points, and leaves the flash as it was.
                const uint16_t sent = static_cast<uint16_t>(d[8] << 8 | d[9]);
                if (blockChecksum(d + 12, length) != sent) {
                    ++checksumErrors_;
                    r[0] = 0xEE;
                } else if (size_t(address) + length > flash_.size()) {
                    r[0] = 0xEE;
                } else {
                    // Writing 0xF0 over 0x0F therefore leaves 0x00; a block takes new content as
                    // sent only where the flash was erased.
                    for (size_t i = 0; i < length; ++i)
                        flash_[address + i] &= d[12 + i]; // flash bits only go from 1 to 0
                    written_.emplace_back(address, length);
                }
            } else if (d[1] == 2 && n == 12 && length == 1) {
                // Any address inside a 64 KiB sector erases all of it: 0x012345 clears from
                // 0x010000. The log keeps the address as it was sent.
                const uint32_t sector = address & ~0xFFFFu;
                if (sector < flash_.size()) {
                    std::fill_n(flash_.begin() + sector, 0x10000, 0xFF);
                    erased_.push_back(address);
                } else {
                    r[0] = 0xEE;
                }
            } else {
                r[0] = 0xEE;
            }
        } else if (n >= 4 && d[0] == 9 && n == 4 + 4 * size_t(d[2])) {
            // A new list replaces the old one. The count is a single byte, so one command carries
            // at most 255 entries, and a count of 0 empties the list.
            deadPixels_.clear();
            for (size_t i = 0; i < d[2]; ++i)
                deadPixels_.push_back(word(d + 4 + 4 * i));
            r.assign(d, d + n);
            r[0] = 10;
        } else {
            return; // not a command of this head
        }
    }
    // The answer leaves before the launch, so the host has its write acknowledged ahead of the
    // first frame datagram.
    reply(std::move(r), fromAddress, fromPort);
    if (startFrame) {
        std::function<void(uint32_t)> onLaunch;
        uint32_t number;
        {
            std::lock_guard g(mutex_);
            // Counted before the frame is built, so the builder sees the same number as the
            // callback, 1 for the first launch.
            number = ++launches_;
            onLaunch = onLaunch_;
        }
        // Run without the lock, so the callback may use this object's setters and getters, even to
        // change the frame about to be built.
        if (onLaunch)
            onLaunch(number);
        streamFrame();
    }
}

std::vector<Bytes> HarlenP3Sim::buildFrame()
{
    // Bits 3 to 5 of register 15 choose the format: codes 3 and 7 give stream packets, the others
    // own-format ones, typed 'S' for code 2 and 'R' otherwise.
    const uint32_t code = (registers_[15] >> 3) & 7;
    std::vector<Bytes> frame;
    // At least 1, or the loops that cut the data would never advance.
    const size_t chunk = std::max<size_t>(packetPayload_, 1);
    if (code == 3 || code == 7) {
        if (code == 3)
            ++rawImages_;
        if (code == 3 && !stuckPixels_.empty()) {
            constexpr size_t kColumns = 2048, kRows = 1088;
            frameData_.assign(kColumns * kRows, 0);
            const bool correcting = (registers_[15] & 4) != 0;
            for (const auto& [column, row] : stuckPixels_) {
                // The layout of a dead-pixel entry as the host sends it: column 5, row 3 is
                // 0x00030005.
                const uint32_t entry = uint32_t(row) << 16 | column;
                const bool corrected =
                    correcting && std::find(deadPixels_.begin(), deadPixels_.end(), entry) != deadPixels_.end();
                if (column < kColumns && row < kRows && !corrected)
                    frameData_[size_t(row) * kColumns + column] = 255;
            }
        }
        const uint32_t block = blockId_++;
        auto packet = [&](uint32_t format, uint32_t id, const uint8_t* p, size_t len) {
            Bytes b(8 + len);
            putWord(b, 0, block & 0xFFFF);
            // Format in the top byte, packet id in the lower 24 bits: the fifth data packet
            // carries 0x03000005. The leader has id 0 and the trailer the id after the last data
            // packet.
            putWord(b, 4, format << 24 | (id & 0xFFFFFF));
            std::copy_n(p, len, b.begin() + 8);
            frame.push_back(std::move(b));
        };
        Bytes leader(36, 0);
        leader[0] = 0x00;
        leader[2] = uint8_t(block);
        packet(1, 0, leader.data(), leader.size());
        uint32_t id = 1;
        // 2500 bytes at 1024 a packet go out as 1024, 1024 and 452, with ids 1 to 3. Empty data
        // leaves just leader and trailer.
        for (size_t at = 0; at < frameData_.size(); at += chunk, ++id)
            packet(3, id, frameData_.data() + at, std::min(chunk, frameData_.size() - at));
        const uint8_t trailer[8] = {0, 0, 0, 1, 0, 0, 0, uint8_t(block)};
        packet(2, id, trailer, sizeof trailer);
    } else {
        const uint16_t number = frameNumber_++;
        const uint8_t type = code == 2 ? 'S' : 'R';
        // The header has index 1 and the data starts at 2. Being one byte, the index goes from 255
        // to 0 in long frames.
        uint8_t index = 1;
        auto packet = [&](uint8_t t, const uint8_t* p, size_t len) {
            Bytes b(4 + len);
            b[0] = t;
            b[1] = index++;
            b[2] = uint8_t(number >> 8);
            b[3] = uint8_t(number);
            std::copy_n(p, len, b.begin() + 4);
            frame.push_back(std::move(b));
        };
        Bytes header{0xCA, 0xFE, uint8_t(number >> 8), uint8_t(number), 1, 2, 3, 4, 5, 6, 7, 8};
        // The builder runs while streamFrame() holds mutex_, unlike the launch callback, so it
        // must not call back into this object.
        if (builder_) {
            const Launch launch{launches_, uint16_t(registers_[27] >> 16), uint16_t(registers_[27]),
                                uint16_t(registers_[26] >> 16), uint16_t(registers_[26])};
            builder_(launch, header, frameData_);
            // Cut or padded with zeros, so the header payload stays 12 bytes whatever the builder
            // left in it.
            header.resize(12);
        }
        packet('Q', header.data(), header.size());
        for (size_t at = 0; at < frameData_.size(); at += chunk)
            packet(type, frameData_.data() + at, std::min(chunk, frameData_.size() - at));
        const uint8_t trailer[8] = {0xEE, 0xEE, uint8_t(number >> 8), uint8_t(number), 0, 0, 0, 0};
        packet('T', trailer, sizeof trailer);
    }
    return frame;
}

// The launch count doesn't move here, so a builder gets the number of the last launch again, or 0
// before the first.
void HarlenP3Sim::sendFrameNow() { streamFrame(); }

void HarlenP3Sim::setStreamOnLaunch(bool on)
{
    std::lock_guard g(mutex_);
    streamOnLaunch_ = on;
}

void HarlenP3Sim::streamFrame()
{
    DatagramFaults faults;
    uint16_t port;
    uint32_t host;
    {
        std::lock_guard g(mutex_);
        // Kept undamaged, so expectedFrame() gives the whole frame even when faults spoil what is
        // sent. It is built and counted in framesSent_ even if no port is set.
        lastFrame_ = buildFrame();
        ++framesSent_;
        if (faultFrames_ > 0) {
            faults = faults_;
            --faultFrames_;
        }
        port = static_cast<uint16_t>(registers_[15] >> 16);
        host = hostAddress_;
    }
    if (port == 0)
        return;
    // The frame is only read from here on (by this thread and by the getters).
    const std::vector<Bytes>& frame = lastFrame_;
    std::vector<Bytes> damaged;
    std::vector<std::pair<size_t, Bytes>> strays; // (position in the output, datagram)
    if (!faults.empty()) {
        for (size_t i = 0; i < frame.size(); ++i) {
            if (auto s = faults.strayBefore.find(i); s != faults.strayBefore.end())
                strays.emplace_back(damaged.size(), s->second(frame[i]));
            if (faults.drop.count(i))
                continue;
            Bytes d = frame[i];
            if (auto t = faults.truncateTo.find(i); t != faults.truncateTo.end())
                d.resize(std::min(d.size(), t->second));
            // Corruption comes after truncation, so an offset beyond the cut end changes nothing.
            if (auto c = faults.corruptByte.find(i); c != faults.corruptByte.end() && c->second < d.size())
                d[c->second] ^= 0xFF;
            damaged.push_back(d);
            if (faults.duplicate.count(i))
                damaged.push_back(d);
        }
        // Swaps refer to the datagrams as built; apply them on the output order.
        for (size_t i : faults.swapWithNext)
            if (i + 1 < damaged.size())
                std::swap(damaged[i], damaged[i + 1]);
    }
    const std::vector<Bytes>& out = faults.empty() ? frame : damaged;
    std::chrono::steady_clock::time_point last{};
    size_t nextStray = 0;
    for (size_t at = 0; at < out.size(); ++at) {
        for (; nextStray < strays.size() && strays[nextStray].first == at; ++nextStray)
            otherPort_->sendTo(strays[nextStray].second.data(), strays[nextStray].second.size(), {host, port});
        // Taken before the send, so the datagram can't arrive earlier than its recorded time.
        last = std::chrono::steady_clock::now();
        data_->sendTo(out[at].data(), out[at].size(), {host, port});
    }
    std::lock_guard g(mutex_);
    // Time and count change under one lock: who sees the new count in framesFinished() also gets
    // this frame's time.
    lastSentAt_ = last;
    ++framesFinished_;
}

uint32_t HarlenP3Sim::framesFinished() const
{
    std::lock_guard g(mutex_);
    return framesFinished_;
}

std::chrono::steady_clock::time_point HarlenP3Sim::lastFrameSentAt() const
{
    std::lock_guard g(mutex_);
    return lastSentAt_;
}

} // namespace harlensim
