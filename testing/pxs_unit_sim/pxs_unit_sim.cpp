// The simulated control unit: command framing, the unit's answers, lines on request, faults on demand.
#include "testing/pxs_unit_sim/pxs_unit_sim.h"

#include "platform/clock.h"
#include "platform/tcp_stream.h"

#include <chrono>
#include <cstring>

namespace testing_sim {

namespace {

// Plays the device end of a command link over TCP for tests. A background thread accepts one
// client at a time, cuts the received bytes into frames with PxsCommandLength and passes them to
// handle, which updates the shared state and queues a reply. Queued replies, and raw bytes that a
// test adds to the same queue, leave at the start of the thread's next round. The state, the
// queue, the fault switches and the record of received frames are shared with the test threads
// under one lock. The message builders need no running unit, so tests can also use them alone.
constexpr uint8_t kCmd = 0xFD;
constexpr uint8_t kMsg = 0xFE;

} // namespace

// Low byte first: 0x1234 is appended as 34 12.
void AppendU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Copies the eight bytes as they lie in memory, so the order is the host's; it agrees with the
// low-byte-first integers on a little-endian machine.
void AppendDouble(std::vector<uint8_t>& out, double v)
{
    uint8_t b[8];
    std::memcpy(b, &v, 8);
    out.insert(out.end(), b, b + 8);
}

std::vector<uint8_t> PxsMessage(uint8_t code, std::initializer_list<uint8_t> body)
{
    std::vector<uint8_t> m{kMsg, code};
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

// With the 483 words of PxsLineWords the message has 2 + 48 + 1 + 2 + 966 = 1019 bytes. The word
// count travels in 16 bits, so a list must stay below 65536 words.
std::vector<uint8_t> PxsProfileMessage(const double counters[6], uint8_t trigger, const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> m{kMsg, 135};
    for (int i = 0; i < 6; ++i)
        AppendDouble(m, counters[i]);
    m.push_back(trigger);
    AppendU16(m, static_cast<uint16_t>(words.size()));
    for (uint16_t w : words)
        AppendU16(m, w);
    return m;
}

std::vector<uint8_t> PxsTouchProbeMessage(uint8_t status, const double positions[6])
{
    std::vector<uint8_t> m{kMsg, 152, status};
    // For a non-zero status the message ends after three bytes and positions is not read; with
    // status 0 it has 51 bytes.
    if (status == 0)
        for (int i = 0; i < 6; ++i)
            AppendDouble(m, positions[i]);
    return m;
}

std::vector<uint16_t> PxsLineWords(const std::function<uint16_t(int)>& value, uint32_t sum, uint16_t endCount)
{
    std::vector<uint16_t> words;
    for (int c = 1; c <= 480; ++c) {
        const uint16_t v = value(c);
        // A point: bit 15, the value's field (bits 5 to 14) non-zero.
        words.push_back(v == 0 ? 0xFFE0 : static_cast<uint16_t>(0x8000 | v));
    }
    // The sum is split into two ten-bit halves, high half first: 5000 gives 4 and 904, so the
    // words are 0x6804 and 0x6F88. Bits of the sum above the twentieth are dropped.
    words.push_back(static_cast<uint16_t>(0x6800 | ((sum / 1024) & 0x3FF)));
    words.push_back(static_cast<uint16_t>(0x6C00 | (sum % 1024)));
    words.push_back(static_cast<uint16_t>(0x7000 | (endCount & 0x1FF)));
    return words;
}

// The result may exceed n: it is the length the frame will have, and the caller must wait until
// that many bytes are there. Only the bytes that decide the length are read, each after a check
// that it has arrived.
long PxsCommandLength(const uint8_t* b, size_t n)
{
    if (n < 2)
        return 0;
    if (b[0] != kCmd)
        return -1;
    auto need = [n](size_t at) { return n > at; };
    switch (b[1]) {
    case 1: case 2: case 6: case 9: case 10: case 21: case 49: case 81: case 113: case 114: case 120: case 121:
    case 138: case 140: case 151:
        return 2;
    case 3: case 5: case 8: case 11: case 20: case 40: case 42: case 46: case 47: case 48: case 58: case 105:
    case 119: case 127: case 131: case 150:
        return 3;
    case 4: case 15: case 101:
        return 4;
    case 104: return 6;
    case 13: return 22;
    case 50: return 258;
    case 55: return 20;
    case 109: case 110: case 111: case 123: case 124: return 66;
    case 112: return 418;
    case 118: return 27;
    case 125: return 67;
    // A two-byte head, a 32-bit count and four bytes per entry: a count of 2 gives 14 bytes, and
    // the largest accepted count, 149, gives 602. The limit also keeps stray bytes read as a huge
    // count from making the caller wait for data that never comes.
    case 7: {
        if (n < 6)
            return 0;
        const uint32_t count = b[2] | b[3] << 8 | b[4] << 16 | static_cast<uint32_t>(b[5]) << 24;
        return count > 149 ? -1 : static_cast<long>(6 + 4 * count);
    }
    case 12:
        if (!need(2))
            return 0;
        return b[2] == 33 ? 4 : 3;
    case 54:
        if (!need(2))
            return 0;
        return b[2] == 1 ? 288 : b[2] == 2 ? 3 : b[2] == 3 ? 12 : -1;
    // The third byte counts the bytes that follow it, so a count of 5 makes a frame of 8 bytes.
    case 80: case 201: case 204:
        if (!need(2))
            return 0;
        return 3 + b[2];
    case 126:
        if (!need(3))
            return 0;
        return b[3] == 1 ? 4 : 5;
    case 130:
        if (!need(2))
            return 0;
        return b[2] == 4 ? 5 : b[2] == 1 ? 6 : b[2] == 3 ? 4 : b[2] == 5 ? 3 : -1;
    case 191:
        if (!need(2))
            return 0;
        return b[2] == 1 ? 12 : (b[2] == 4 || b[2] == 22) ? 3 : b[2] == 23 ? 57 : -1;
    // Four bytes, a name of b[3] bytes, then a four-byte file size. A five-letter name gives 13
    // bytes, with the size at offsets 9 to 12. The file's content is not part of this length.
    case 200:
        if (!need(3))
            return 0;
        return 8 + b[3];
    case 205:
        if (!need(3))
            return 0;
        return 4 + b[3];
    default:
        return -1;
    }
}

// The table starts as the identity, each entry equal to its index. The thread starts last because
// serve uses the listener, and because the state is filled here without the lock. If listening
// fails, port() returns 0.
PxsUnitSim::PxsUnitSim()
{
    for (int i = 0; i < 256; ++i)
        state_.lut[i] = static_cast<uint8_t>(i);
    listener_ = platform::TcpListener::listen(platform::resolveIpv4("127.0.0.1").value_or(0x7F000001u), 0);
    port_ = listener_ ? listener_->localPort() : 0;
    thread_ = std::thread([this] { serve(); });
}

// The thread must be joined before the members it uses are destroyed. It sees the flag between its
// short waits, though a send in progress may delay it.
PxsUnitSim::~PxsUnitSim()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

// Returns a copy taken under the lock, so changing the result does not change the unit; update
// does that.
PxsUnitSim::State PxsUnitSim::state()
{
    std::lock_guard g(lock_);
    return state_;
}

// The callback runs with the lock held. It must not call state(), frames() or another locking
// method of this object, since the mutex is not recursive.
void PxsUnitSim::update(const std::function<void(State&)>& change)
{
    std::lock_guard g(lock_);
    change(state_);
}

void PxsUnitSim::refuseNext()
{
    std::lock_guard g(lock_);
    refuseNext_ = true;
}

void PxsUnitSim::ignoreNext()
{
    std::lock_guard g(lock_);
    ignoreNext_ = true;
}

void PxsUnitSim::splitIntoBytes(bool on)
{
    std::lock_guard g(lock_);
    split_ = on;
}

// Stays armed until a message is taken for sending, whether that is an answer or bytes from
// sendRaw. A value of 0 suppresses that message entirely.
void PxsUnitSim::stallAfter(size_t bytes)
{
    std::lock_guard g(lock_);
    stallAfter_ = static_cast<long>(bytes);
}

void PxsUnitSim::sendRaw(const std::vector<uint8_t>& bytes)
{
    std::lock_guard g(lock_);
    outgoing_.push_back(bytes);
}

void PxsUnitSim::closeConnection()
{
    std::lock_guard g(lock_);
    closeRequested_ = true;
}

std::vector<Frame> PxsUnitSim::frames(size_t count, int timeoutMs)
{
    std::unique_lock g(lock_);
    // A timeout is not reported: the list may then hold fewer than count frames, so callers must
    // check its size. With count 0 the condition already holds and the call returns without
    // waiting.
    framesChanged_.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return frames_.size() >= count; });
    return frames_;
}

void PxsUnitSim::clearFrames()
{
    std::lock_guard g(lock_);
    frames_.clear();
}

// Called with the lock held.
void PxsUnitSim::answer(const std::vector<uint8_t>& bytes)
{
    outgoing_.push_back(bytes);
}

// Queues nothing unless an acquisition is running and a test has supplied line words, so a request
// can go unanswered by design of the state.
void PxsUnitSim::answerLine()
{
    if (!state_.acquisitionRunning || state_.lineWords.empty())
        return;
    answer(PxsProfileMessage(state_.counters, 1, state_.lineWords));
    ++state_.linesSent;
}

void PxsUnitSim::handle(const Frame& f)
{
    // With the lock held.
    frames_.push_back(f);
    // The frame is recorded before the fault switches are looked at, so frames() also shows
    // commands that were ignored or refused.
    framesChanged_.notify_all();
    // Each switch clears itself after one command. With both armed, the first command is ignored
    // and the second refused. Neither command reaches the switch below, so the state stays
    // unchanged.
    if (ignoreNext_) {
        ignoreNext_ = false;
        return;
    }
    if (refuseNext_) {
        refuseNext_ = false;
        answer({0xFF});
        return;
    }
    State& s = state_;
    const uint8_t code = f[1];
    // The reply starts as 0xFE and the command's own code. Cases that break add their body to it;
    // cases that return send no such reply.
    std::vector<uint8_t> m{kMsg, code};
    switch (code) {
    case 1: AppendU16(m, s.release); break;
    case 2: AppendU16(m, s.sensorState); break;
    case 5:
        s.sensorState = f[2];
        // With the default release 18 the reply carries a body byte; below 18, or at 65535, it is
        // the bare two-byte acknowledgement.
        if (s.release >= 18 && s.release != 65535)
            m.push_back(1);
        break;
    case 6: m.push_back(s.firmware); break;
    case 7: {
        const uint32_t n = f[2] | f[3] << 8 | f[4] << 16 | static_cast<uint32_t>(f[5]) << 24;
        s.deadPixels.clear();
        // Entry i lies at offset 6 + 4 * i, column first and then row, both low byte first. The
        // size test keeps the reads inside the frame.
        for (uint32_t i = 0; i < n && 6 + 4 * i + 3 < f.size(); ++i)
            s.deadPixels.emplace_back(uint16_t(f[6 + 4 * i] | f[7 + 4 * i] << 8),
                                      uint16_t(f[8 + 4 * i] | f[9 + 4 * i] << 8));
        ++s.deadPixelCommands;
        break;
    }
    case 13: s.automaticVideoSettings = f[2]; break;
    case 9: AppendU16(m, s.date[0]); AppendU16(m, s.date[1]); AppendU16(m, s.date[2]); break;
    case 21: m.push_back(s.input); break;
    case 40: s.laserPower = f[2]; m.push_back(1); break;
    case 42: s.halfIntegration = f[2]; m.push_back(1); break;
    case 50: std::memcpy(s.lut, &f[2], 256); m.push_back(1); break;
    case 46: break;
    case 49: {
        // The camera image as CONTINUOUS_VIDEO, then the unit's end of mode.
        std::vector<uint8_t> image{kMsg, 137};
        image.resize(2 + 1078 + 640 * 480);
        for (size_t i = 0; i < 1078; ++i)
            image[2 + i] = static_cast<uint8_t>(i);
        // A test image is used only if it has exactly 307200 bytes. Otherwise the rows carry their
        // number modulo 256, so row 256 is filled with 0 again.
        if (s.image.size() == 640 * 480)
            std::memcpy(&image[2 + 1078], s.image.data(), s.image.size());
        else
            for (size_t row = 0; row < 480; ++row)
                std::memset(&image[2 + 1078 + row * 640], static_cast<int>(row & 0xFF), 640);
        ++s.bitmapsSent;
        answer(image);
        // The image is already queued, so replacing m makes the end-of-mode message follow it, in
        // place of a reply with code 49.
        m = {kMsg, 131, 1, 0};
        break;
    }
    case 54:
        m.push_back(f[2]);
        // Subcommand 1 stores the table from offsets 30 to 285 and the two settings behind it,
        // ending the 288-byte frame. Subcommand 2 reports the stored values, also in 288 bytes: 4
        // + 26 + 256 + 2.
        if (f[2] == 1) {
            m.push_back(1);
            std::memcpy(s.lut, &f[30], 256);
            s.halfIntegration = f[286];
            s.laserPower = f[287];
        } else if (f[2] == 2) {
            m.push_back(0);
            m.insert(m.end(), s.zoran, s.zoran + 26);
            m.insert(m.end(), s.lut, s.lut + 256);
            m.push_back(s.halfIntegration);
            m.push_back(s.laserPower);
        }
        break;
    case 80: case 81: m.push_back(1); break;
    case 109: case 110: case 111: m.push_back(1); break;
    case 113:
        m.push_back(s.driverDetected ? 1 : 0);
        m.push_back(s.driverFlag ? 1 : 0);
        m.push_back(static_cast<uint8_t>(s.driverName.size()));
        m.insert(m.end(), s.driverName.begin(), s.driverName.end());
        m.push_back(0);
        break;
    case 114:
        m.push_back(s.driverInstalled ? 1 : 0);
        m.push_back(static_cast<uint8_t>(s.driverName.size()));
        m.insert(m.end(), s.driverName.begin(), s.driverName.end());
        break;
    case 118: case 119: case 120: case 123: m.push_back(0); break;
    case 121: for (double v : s.axisPositions) AppendDouble(m, v); break;
    case 125: m.push_back(0); break;
    case 126: m.push_back(0); m.push_back(0); break;
    case 127:
        m.push_back(f[2]);
        if (f[2] == 1)
            for (int a = 0; a < 8; ++a)
                AppendDouble(m, 1.5 * a);
        else if (f[2] == 2)
            for (int a = 0; a < 8; ++a)
                m.push_back(static_cast<uint8_t>(a));
        else if (f[2] == 0) {
            // Each axis takes four doubles and three bytes, 35 in all. The values differ by axis
            // and position, so a mix-up shows: axis 3 has 3, 13, 23 and 33.
            for (int a = 0; a < 8; ++a) {
                for (int k = 0; k < 4; ++k)
                    AppendDouble(m, 10.0 * k + a);
                m.push_back('A');
                m.push_back(static_cast<uint8_t>(a));
                m.push_back(static_cast<uint8_t>(7 - a));
            }
            m.push_back(1);
            m.push_back(2);
            m.push_back(1);
        }
        break;
    case 130:
        m.push_back(f[2]);
        m.push_back(1);
        s.acquisitionRunning = true;
        break;
    case 131:
        s.acquisitionRunning = false;
        m.push_back(f[2]);
        m.push_back(0);
        break;
    case 138:
        answerLine();
        return;
    case 140: return;
    case 10: break;
    case 191:
        m.push_back(f[2]);
        if (f[2] == 4)
            for (double v : s.counters)
                AppendDouble(m, v);
        else if (f[2] == 22)
            m.push_back(s.presetDone ? 1 : 0);
        break;
    case 200: {
        const uint8_t n = f[3];
        uploadName_.assign(reinterpret_cast<const char*>(&f[4]), n);
        // Only the announcement is handled here; serve moves the following bytes into the file
        // while this counter is above zero. Clearing the entry first replaces an earlier file of
        // that name and leaves an empty one for size 0.
        uploadRemaining_ = f[4 + n] | f[5 + n] << 8 | f[6 + n] << 16 | static_cast<uint32_t>(f[7 + n]) << 24;
        s.files[uploadName_].clear();
        m.push_back(0);
        break;
    }
    case 201: {
        const std::string name(reinterpret_cast<const char*>(&f[3]), f[2]);
        const auto it = s.files.find(name);
        const std::vector<uint8_t> content = it == s.files.end() ? std::vector<uint8_t>{} : it->second;
        // A missing name gives status 1 and size 0; an existing but empty file gives status 0 and
        // size 0.
        m.push_back(it == s.files.end() ? 1 : 0);
        AppendU32(m, static_cast<uint32_t>(content.size()));
        m.insert(m.end(), content.begin(), content.end());
        break;
    }
    case 204: return;
    case 150:
        s.touchProbeRunning = true;
        s.touchProbeMode = f[2];
        break;
    case 151: s.touchProbeRunning = false; break;
    case 205:
        AppendU16(m, 0);
        AppendU16(m, 0);
        AppendU32(m, static_cast<uint32_t>(s.commandOutput.size()));
        m.insert(m.end(), s.commandOutput.begin(), s.commandOutput.end());
        break;
    default: break; // acknowledgement without a body
    }
    answer(m);
}

void PxsUnitSim::serve()
{
    while (!stop_) {
        std::unique_ptr<platform::TcpStream> client = listener_ ? listener_->accept(50) : nullptr;
        if (!client)
            continue;
        ++connections_;
        // Without this the system could gather the single bytes of split mode into larger
        // segments.
        client->setNoDelay(true);
        std::vector<uint8_t> in;
        {
            std::lock_guard g(lock_);
            stalled_ = false;
        }
        bool open = true;
        while (open && !stop_) {
            // Outgoing first, so that answers are not held behind a blocked read.
            std::deque<std::vector<uint8_t>> out;
            bool split = false, close = false;
            long stallAfter = -1;
            {
                std::lock_guard g(lock_);
                // Taking the whole queue at once lets the sends run without the lock, so tests can
                // still read the state or queue bytes meanwhile.
                out.swap(outgoing_);
                split = split_;
                close = closeRequested_;
                closeRequested_ = false;
                stallAfter = stallAfter_;
            }
            for (auto& bytes : out) {
                size_t length = bytes.size();
                if (stallAfter >= 0) {
                    length = std::min<size_t>(length, static_cast<size_t>(stallAfter));
                    std::lock_guard g(lock_);
                    stalled_ = true;
                    stallAfter_ = -1;
                }
                if (split) {
                    for (size_t i = 0; i < length; ++i) {
                        client->sendAll(&bytes[i], 1, 1000);
                        platform::sleepMs(0);
                    }
                } else {
                    client->sendAll(bytes.data(), length, 5000);
                }
                // Messages taken in the same round after the cut one are dropped too; the
                // connection stays open.
                if (stallAfter >= 0)
                    break;
            }
            if (close)
                break;
            // The short wait bounds how long queued answers, a close request or the stop flag can
            // go unnoticed while the client is silent.
            if (client->waitReadable(5) != 1)
                continue;
            uint8_t buffer[4096];
            const long n = client->receive(buffer, sizeof buffer);
            if (n == 0) {
                open = false;
                break;
            }
            if (n < 0)
                continue;
            size_t taken = 0;
            {
                std::lock_guard g(lock_);
                // Bytes of an accepted upload come first.
                while (uploadRemaining_ > 0 && taken < static_cast<size_t>(n)) {
                    state_.files[uploadName_].push_back(buffer[taken++]);
                    --uploadRemaining_;
                }
            }
            in.insert(in.end(), buffer + taken, buffer + n);
            for (;;) {
                if (in.empty())
                    break;
                const long length = PxsCommandLength(in.data(), in.size());
                // An incomplete frame stays in the buffer and is tried again after the next
                // receive.
                if (length == 0 || (length > 0 && in.size() < static_cast<size_t>(length)))
                    break;
                if (length < 0) {
                    // Dropping one byte at a time lets the parser find the next frame start after
                    // unknown bytes.
                    in.erase(in.begin()); // not a frame start
                    continue;
                }
                const Frame frame(in.begin(), in.begin() + length);
                in.erase(in.begin(), in.begin() + length);
                std::lock_guard g(lock_);
                handle(frame);
                // The start of the file may have arrived in the same receive as its announcement.
                // Those bytes are already in the parse buffer and must be taken from there before
                // the loop reads them as commands.
                if (frame[1] == 200 && uploadRemaining_ > 0) {
                    // The announced file follows the announcement's answer.
                    while (uploadRemaining_ > 0 && !in.empty()) {
                        state_.files[uploadName_].push_back(in.front());
                        in.erase(in.begin());
                        --uploadRemaining_;
                    }
                }
            }
        }
    }
}

} // namespace testing_sim
