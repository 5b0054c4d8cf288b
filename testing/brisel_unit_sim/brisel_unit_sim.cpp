// The simulated control unit: packets parsed by the command tables, registers, FIFOs, coders and both flashes.
#include "testing/brisel_unit_sim/brisel_unit_sim.h"

#include <algorithm>
#include <cstring>

namespace briselsim {
namespace {

// Simulates the control unit at the level of USB transfers. SimulatedUsbDevice locks the unit and
// passes each transfer on; endpoint 1 runs a command packet at once, and its answer waits in
// replies_ for a read of endpoint 2, while events, raw images and processed frames leave by the
// other endpoints. Commands reach ECU registers, head registers and two SerialFlash objects, each
// of which collects a command between select() and release(). Tests steer faults and statuses
// through public members and read the logs of transfers, packets and writes.
uint32_t address24(const Bytes& c) { return uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3]; }

bool startsWith(const Bytes& c, std::initializer_list<uint8_t> prefix)
{
    return c.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), c.begin());
}

// Head registers whose value reads back at the next number.
bool readsBackAbove(uint8_t reg)
{
    switch (reg) {
    case 20: case 24: case 32: case 34: case 40: case 42: case 74: case 76: case 88: case 96: case 98:
    case 100: case 102: case 104: case 106: case 108: case 112: case 114:
        return true;
    default:
        return false;
    }
}

// Holds the unit's lock for the whole of each call, so a command with all its effects is finished
// before another thread that takes the lock sees the unit.
class SimulatedUsbDevice final : public platform::UsbDevice {
public:
    // The caller shall guarantee that the unit remains valid as long as the device exists.
    explicit SimulatedUsbDevice(BriselUnit& unit) : unit_(unit) {}

    bool open(uint8_t index) override
    {
        std::lock_guard lock(unit_.lock());
        // An attempt with the wrong index also clears the flag, closing a unit that was open.
        unit_.open = index == unit_.deviceIndex;
        return unit_.open;
    }
    bool isOpen() const override
    {
        std::lock_guard lock(unit_.lock());
        return unit_.open;
    }
    void close() override
    {
        std::lock_guard lock(unit_.lock());
        unit_.open = false;
    }
    bool reset() override
    {
        std::lock_guard lock(unit_.lock());
        // Counted even when the unit is closed and the call returns false.
        ++unit_.resets;
        return unit_.open;
    }
    bool transfer(int endpoint, uint8_t* data, uint32_t& length) override
    {
        std::lock_guard lock(unit_.lock());
        return unit_.transfer(endpoint, data, length);
    }
    void setTimeout(int endpoint, uint32_t milliseconds) override
    {
        std::lock_guard lock(unit_.lock());
        if (endpoint >= 0 && size_t(endpoint) < unit_.timeouts.size())
            unit_.timeouts[size_t(endpoint)] = milliseconds;
    }

private:
    BriselUnit& unit_;
};

} // namespace

// Starts a new command but leaves buffer_ alone, so data loaded under one select can be programmed
// under a later one.
void SerialFlash::select()
{
    selected_ = true;
    command_.clear();
}

void SerialFlash::write(uint8_t byte)
{
    if (!selected_)
        return;
    command_.push_back(byte);
    if (command_[0] == 0x84 && command_.size() > 4) {
        // The opcode and three address bytes come first, so the fifth byte lands at buffer_[0].
        // The address sent is ignored, and bytes past the page size are dropped.
        const size_t at = command_.size() - 5;
        if (at < pageBytes_)
            buffer_[at] = byte;
    } else if (command_[0] == 0xE8 && command_.size() == 4) {
        // The address is complete with the fourth byte; read() moves it on from here.
        readAddress_ = address24(command_);
    } else if (command_ == Bytes{0x3D, 0x2A, 0x7F, 0xCF}) {
        ++protectionErases;
        command_.clear(); // the next sequence follows within the same select
    } else if (startsWith(command_, {0x3D, 0x2A, 0x7F, 0xFC})) {
        // The fourth byte completes the opcode and empties the old protection bytes; each later
        // byte is appended.
        if (command_.size() == 4)
            protection.clear();
        else
            protection.push_back(byte);
    }
}

uint8_t SerialFlash::read()
{
    if (!selected_ || command_.empty())
        return 0xFF;
    // Each status read counts as one poll: with busyLeft_ at 3, three reads give 0x00 and the
    // fourth gives 0x80.
    if (command_[0] == 0xD7) {
        if (busyForever)
            return 0x00;
        if (busyLeft_ > 0) {
            --busyLeft_;
            return 0x00;
        }
        return 0x80;
    }
    // Data starts after eight bytes: the opcode, three of address and four more whose values do
    // not matter.
    if (command_[0] == 0xE8 && command_.size() >= 8) {
        const uint32_t page = readAddress_ / stride_;
        const uint32_t offset = readAddress_ % stride_;
        auto it = pages_.find(page);
        const uint8_t value = (it != pages_.end() && offset < pageBytes_) ? it->second[offset] : 0xFF;
        // Pages lie stride_ apart but hold only pageBytes_ bytes, so the address jumps the gap.
        // With 264-byte pages in a stride of 512, 263 would be followed by 512.
        readAddress_ = offset + 1 >= pageBytes_ ? (page + 1) * stride_ : readAddress_ + 1;
        return value;
    }
    return 0xFF;
}

void SerialFlash::release()
{
    // Programming happens at release, not while bytes arrive. The whole page is replaced by
    // buffer_, including bytes left there by earlier loads, and the flash then reports busy for
    // busyPolls status reads.
    if (selected_ && command_.size() >= 4 && command_[0] == 0x83) {
        const uint32_t address = address24(command_);
        pages_[pageOf(address)] = Bytes(buffer_.begin(), buffer_.begin() + pageBytes_);
        programmed.push_back(address);
        busyLeft_ = busyPolls;
    }
    selected_ = false;
    command_.clear();
}

Bytes SerialFlash::page(uint32_t address) const
{
    auto it = pages_.find(pageOf(address));
    // A page that was never stored reads as erased, all 0xFF.
    return it == pages_.end() ? Bytes(pageBytes_, 0xFF) : it->second;
}

// Stores a page directly, with no busy time and no entry in programmed. Short input is filled up
// with 0xFF and long input is cut at the page size.
void SerialFlash::setPage(uint32_t address, const Bytes& bytes)
{
    Bytes page(pageBytes_, 0xFF);
    std::copy(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), pageBytes_), page.begin());
    pages_[pageOf(address)] = page;
}

// Crosses from page to page as read() does, but keeps its own position, so a command in progress
// is not disturbed.
Bytes SerialFlash::readAt(uint32_t address, size_t length) const
{
    Bytes out;
    uint32_t page = address / stride_, offset = address % stride_;
    while (out.size() < length) {
        const Bytes p = this->page(page * stride_);
        out.push_back(offset < pageBytes_ ? p[offset] : 0xFF);
        if (++offset >= pageBytes_) {
            ++page;
            offset = 0;
        }
    }
    return out;
}

BriselUnit::BriselUnit()
{
    ecu[kEcuControl] = 1u << 1; // head powered
    // Both pages start alike. Version bytes hold the major number from bit 3 and the minor in the
    // low three bits: 2.1 with the flag in bit 7 is 0x91, and 3.2 is 0x1A.
    for (int p = 1; p <= 2; ++p) {
        head[size_t(p)][27] = (1u << 7) | (2u << 3) | 1; // FPGA 2.1, flag set
        head[size_t(p)][29] = (3u << 3) | 2;             // software 3.2
        head[size_t(p)][53] = 102;                       // 30 degrees
    }
    head[0][59] = 1u << 1; // focus laser ready
}

std::unique_ptr<platform::UsbDevice> BriselUnit::device() { return std::make_unique<SimulatedUsbDevice>(*this); }

bool BriselUnit::transfer(int endpoint, uint8_t* data, uint32_t& length)
{
    // Logged before any fault, with the length the caller asked for. A faulted transfer does not
    // reach deliver(), so a command that fails here is not carried out.
    transfers.push_back({endpoint, length});
    if (!transferFaulted(endpoint))
        return deliver(endpoint, data, length);
    // A reply that never arrived is gone: the next command's reply is not this one.
    if (endpoint == 2 && !replies_.empty())
        replies_.pop_front();
    length = 0;
    return false;
}

bool BriselUnit::transferFaulted(int endpoint)
{
    // The number of transfers still to fail on this endpoint. While it lasts, failAfter does not
    // count down.
    if (auto f = failTransfers.find(endpoint); f != failTransfers.end() && f->second > 0) {
        --f->second;
        return true;
    }
    // Lets the given number of transfers pass, then fails one and is removed: with 2, the third
    // transfer fails and the fourth passes.
    if (auto f = failAfter.find(endpoint); f != failAfter.end() && f->second-- == 0) {
        failAfter.erase(f);
        return true;
    }
    return false;
}

// On entry length is the size offered, on return the bytes moved. With nothing queued a read fails
// at once instead of waiting for the time-out.
bool BriselUnit::deliver(int endpoint, uint8_t* data, uint32_t& length)
{
    if (!open) {
        length = 0;
        return false;
    }
    switch (endpoint) {
    case 1:
        command(Bytes(data, data + length));
        return true;
    case 2: {
        if (replies_.empty()) {
            length = 0;
            return false;
        }
        const Bytes r = std::move(replies_.front());
        replies_.pop_front();
        // One transfer takes one whole reply; bytes beyond the caller's length are lost, not kept
        // for the next read.
        length = uint32_t(std::min<size_t>(length, r.size()));
        std::memcpy(data, r.data(), length);
        return true;
    }
    case 3:
        if (pendingEvents <= 0) {
            length = 0;
            return false;
        }
        --pendingEvents;
        std::memset(data, 0, std::min<uint32_t>(length, 8));
        length = std::min<uint32_t>(length, 8);
        return true;
    case 4: {
        // Control bit 2 picks which of the two raw images is read.
        const Bytes& image = raw[(ecu[kEcuControl] >> 2) & 1];
        const size_t left = rawAt_ < image.size() ? image.size() - rawAt_ : 0;
        length = uint32_t(std::min<size_t>(length, left));
        std::memcpy(data, image.data() + rawAt_, length);
        // Successive transfers continue through the image: 1000 bytes read in blocks of 400 come
        // as 400, 400 and 200, and the next read fails with length 0.
        rawAt_ += length;
        return length > 0;
    }
    case 5:
    case 6: {
        auto& fifo = fifos[size_t(endpoint - 5)];
        if (fifo.empty()) {
            length = 0;
            return false;
        }
        const Bytes image = std::move(fifo.front());
        fifo.pop_front();
        length = uint32_t(std::min<size_t>(length, image.size()));
        std::memcpy(data, image.data(), length);
        return true;
    }
    default:
        length = 0;
        return false;
    }
}

// Each head read by command 0x82 and each head write uses up one scripted status, in order; when
// none are left the answer is 0, success.
uint8_t BriselUnit::nextStatus()
{
    if (headStatuses.empty())
        return 0;
    const uint8_t s = headStatuses.front();
    headStatuses.pop_front();
    return s;
}

void BriselUnit::command(const Bytes& p)
{
    packets.push_back(p);
    if (p.empty())
        return;
    // Bytes missing from a short packet read as 0.
    auto at = [&](size_t i) -> uint8_t { return i < p.size() ? p[i] : 0; };
    switch (p[0]) {
    // The value comes low byte first: 01 22 34 12 writes 0x1234 to register 0x22.
    case 0x01: writeEcu(at(1), uint16_t(at(2) | at(3) << 8)); break;
    case 0x81: {
        const uint16_t v = readEcu(at(1));
        reply({0x81, uint8_t(v & 0xFF), uint8_t(v >> 8)});
        break;
    }
    case 0xC2: {
        // The announced count is limited to the bytes that really follow the four-byte header.
        const size_t n = std::min<size_t>(at(3), p.size() > 4 ? p.size() - 4 : 0);
        reply({0xC2, writeHead(at(1), at(2), p.data() + 4, n)});
        break;
    }
    case 0x82: {
        const uint8_t status = nextStatus();
        // On a failing status readHead() is not called, so the read positions of tables and flash
        // do not move.
        const uint8_t value = status == 0 ? readHead(at(1), at(2)) : 0;
        reply({0x82, status, value});
        break;
    }
    case 0x83: reply({0x83, autotest}); break;
    case 0x85: reply({0x85, pcbRevision}); break;
    // Inputs fill the high half and outputs the low half: inputs 5 and outputs 3 give 0x53.
    case 0x86: reply({0x86, uint8_t(inputs << 4 | (outputs & 0x0F))}); break;
    case 0x87: reply({0x87, softMajor, softMinor}); break;
    case 0x88:
        reply({0x88, uint8_t(volatileWord), uint8_t(volatileWord >> 8), uint8_t(volatileWord >> 16),
               uint8_t(volatileWord >> 24)});
        break;
    case 0x08: volatileWord = uint32_t(at(1)) | uint32_t(at(2)) << 8 | uint32_t(at(3)) << 16 | uint32_t(at(4)) << 24; break;
    case 0x06: outputs = at(1) & 0x0F; break;
    case 0x05: acquisitionMode = at(1); break;
    case 0x03: triggerChannel = at(1); break;
    case 0x07:
        // The callback runs inside the transfer, so frames it queues are ready when the transfer
        // returns. Without a callback a trigger has no effect.
        if (onTrigger)
            onTrigger(*this, at(1), at(2), at(3));
        break;
    case 0x09:
        // Only the frames go; pendingEvents keeps its count.
        fifos[0].clear();
        fifos[1].clear();
        break;
    case 0x02: sensorLink = at(1); break;
    case 0x8B: reply({0x8B, byteSpace[uint16_t(at(1) << 8 | at(2))]}); break;
    case 0x0B: byteSpace[uint16_t(at(1) << 8 | at(2))] = at(3); break;
    case 0x0A:
        // There is no select command for this flash: the first byte after a release selects it.
        // The count keeps running over packets, so one flash command may span several, until a
        // write to ECU register 22 ends it.
        if (ecuFlashCommandBytes_ == 0)
            ecuFlash.select();
        for (size_t i = 0; i < at(1) && 2 + i < p.size(); ++i, ++ecuFlashCommandBytes_)
            ecuFlash.write(p[2 + i]);
        break;
    case 0x8A: {
        Bytes r{0x8A};
        for (size_t i = 0; i < at(1); ++i)
            r.push_back(ecuFlash.read());
        reply(std::move(r));
        break;
    }
    case 0x7F: batch(p); break;
    default: break;
    }
}

// Runs four-byte entries after the leading 0x7F until a closing 0x7F, an unknown code or fewer
// than four bytes. No reply is queued, and head statuses are dropped. ECU values are high byte
// first here, unlike command 0x01: 7F 01 22 12 34 7F writes 0x1234 to register 0x22.
void BriselUnit::batch(const Bytes& p)
{
    size_t i = 1;
    while (i + 3 < p.size() && p[i] != 0x7F) {
        if (p[i] == 0x0C)
            writeHead(p[i + 1], p[i + 2], &p[i + 3], 1);
        else if (p[i] == 0x01)
            writeEcu(p[i + 1], uint16_t(p[i + 2] << 8 | p[i + 3]));
        else
            break;
        i += 4;
    }
}

void BriselUnit::writeEcu(uint8_t reg, uint16_t value)
{
    // Logged before the range check, so writes to registers the unit does not hold are recorded
    // too.
    writes.push_back({ecuKey(reg), {uint8_t(value & 0xFF), uint8_t(value >> 8)}});
    if (reg >= ecu.size())
        return;
    const uint8_t channel = (ecu[kEcuControl] >> 8) & 7;
    switch (reg) {
    case kEcuControl: {
        const uint16_t old = ecu[kEcuControl];
        ecu[kEcuControl] = value;
        // Only a change of bit 3 from 0 to 1 copies the counts; all channels are latched together
        // and stay fixed while they are read out.
        if (!(old & (1u << 3)) && (value & (1u << 3)))
            latched_ = coders;
        // Switching to the other raw image starts it from its first byte.
        if ((old ^ value) & (1u << 2))
            rawAt_ = 0;
        // Any control write restarts the byte sequence of register 28, so the channel must be
        // chosen before its four bytes are moved.
        coderByte_ = 0;
        break;
    }
    case 22:
        ecuFlash.release();
        ecuFlashCommandBytes_ = 0;
        break;
    case 28:
        // Four writes set a count, low byte first; further writes and channels above 5 are
        // ignored. This changes coders, so readEcu() shows it only after the next latch.
        if (channel < 6 && coderByte_ < 4) {
            const int shift = 8 * coderByte_++;
            coders[channel] = (coders[channel] & ~(0xFFu << shift)) | uint32_t(value & 0xFF) << shift;
        }
        break;
    case 34:
        rawAt_ = 0;
        ecu[reg] = value;
        break;
    default:
        ecu[reg] = value;
        break;
    }
}

uint16_t BriselUnit::readEcu(uint8_t reg)
{
    switch (reg) {
    // Counts whole frames waiting, not words or bytes.
    case 14: return uint16_t(fifos[0].size());
    case 16: return uint16_t(fifos[1].size());
    case 28: {
        const uint8_t channel = (ecu[kEcuControl] >> 8) & 7;
        if (channel >= 6 || coderByte_ >= 4)
            return 0;
        // Four reads return the latched count low byte first: 0x01020304 comes as 04, 03, 02, 01,
        // and then 0 until the next control write.
        return uint16_t((latched_[channel] >> (8 * coderByte_++)) & 0xFF);
    }
    default: return reg < ecu.size() ? ecu[reg] : 0;
    }
}

uint8_t BriselUnit::writeHead(uint8_t reg, uint8_t page, const uint8_t* data, size_t n)
{
    writes.push_back({headKey(page, reg), Bytes(data, data + n)});
    const uint8_t status = nextStatus();
    // A failing status leaves the registers untouched, though the write is already logged. A page
    // above 3 is ignored and still reports success.
    if (status != 0 || n == 0 || page > 3)
        return status;
    if (page == 0) {
        // On page 0, register 62 selects the head flash with a non-zero value and releases it with
        // 0; register 60 streams bytes into it.
        if (reg == 62)
            data[0] ? headFlash.select() : headFlash.release();
        else if (reg == 60)
            for (size_t i = 0; i < n; ++i)
                headFlash.write(data[i]);
        else
            head[0][reg & 127] = data[0];
        return 0;
    }
    head[page][reg & 127] = data[0];
    // Page 3 writes to both pages 1 and 2; otherwise the loop runs once.
    const int first = page == 3 ? 1 : page, last = page == 3 ? 2 : page;
    for (int q = first; q <= last; ++q) {
        auto& regs = head[size_t(q)];
        switch (reg) {
        case 80: lutRead_[size_t(q)] = lutWrite_[size_t(q)] = 0; break;
        case 82: {
            Bytes& l = lut[size_t(q)];
            size_t& at = lutWrite_[size_t(q)];
            // Consecutive writes append: two of 64 bytes fill positions 0 to 127. After register
            // 80 has reset the position, old entries are overwritten in place and the table does
            // not shrink.
            l.resize(std::max(l.size(), at + n));
            std::copy(data, data + n, l.begin() + long(at));
            at += n;
            break;
        }
        case 84: filterRead_[size_t(q)] = 0; break;
        // Unlike the table behind register 82, one write replaces the whole filter.
        case 86: filter[size_t(q)].assign(data, data + n); break;
        case 92:
            // Value 2 starts an empty list, register 94 adds to it, and value 1 publishes it in
            // loadedDeadPixels; until then the earlier list stays visible.
            if (data[0] == 2)
                deadPixelLoad_[size_t(q)].clear();
            else if (data[0] == 1)
                loadedDeadPixels[size_t(q)] = deadPixelLoad_[size_t(q)];
            break;
        case 94: deadPixelLoad_[size_t(q)].insert(deadPixelLoad_[size_t(q)].end(), data, data + n); break;
        default:
            regs[reg & 127] = data[0];
            if (readsBackAbove(reg))
                regs[(reg + 1) & 127] = data[0];
            break;
        }
    }
    return 0;
}

uint8_t BriselUnit::readHead(uint8_t reg, uint8_t page)
{
    if (page > 3)
        return 0;
    if (page == 0 && reg == 61)
        return headFlash.read();
    if (reg == 83 && page) {
        auto& l = lut[page];
        // Each read moves one byte on, and past the end gives 0; a write to register 80 goes back
        // to the start.
        return lutRead_[page] < l.size() ? l[lutRead_[page]++] : 0;
    }
    if (reg == 87 && page) {
        auto& f = filter[page];
        // Works the same way, with register 84 setting the position back.
        return filterRead_[page] < f.size() ? f[filterRead_[page]++] : 0;
    }
    return head[page][reg & 127];
}

} // namespace briselsim
