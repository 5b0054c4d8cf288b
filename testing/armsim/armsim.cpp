// armsim's arm: the packet command replies, the frame bytes and the serial register answers.
#include "testing/armsim/armsim.h"

namespace armsim {
namespace {

// The low 23 bits go out lowest byte first, and the reference mark takes the free top bit of the
// third byte. Count 0x012345 gives 45 23 01, or 45 23 81 when marked; -1 unmarked gives FF FF 7F.
void putCount(std::vector<uint8_t>& out, size_t at, int32_t count, bool mark)
{
    const uint32_t v = uint32_t(count) & 0x7FFFFFu;
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
    out[at + 2] = uint8_t(((v >> 16) & 0x7F) | (mark ? 0x80 : 0));
}

void putWord(std::vector<uint8_t>& out, size_t at, uint16_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

} // namespace

ArmState ArmSim::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

// Needs no lock, since the length depends on the request alone. Zero (0xFF) means a known command
// without a reply, while nullopt means an unknown one; packetReply answers both with an empty
// vector.
std::optional<int> ArmSim::replyLength(const std::vector<uint8_t>& request)
{
    if (request.empty())
        return std::nullopt;
    switch (request[0]) {
    case 0x00: return 3;
    case 0x01: return 5;
    case 0x11: case 0x12: case 0x13: case 0x15: case 0x35: case 0x50: return 2;
    case 0x14: return 5;
    case 0x32: return 6;
    case 0x33: return 48;
    case 0x34: return request.size() >= 3 ? int(request[2]) : 48;
    case 0x41: return 7;
    case 0xFF: return 0;
    default: return std::nullopt;
    }
}

// The caller must hold mutex_, which is not recursive: packetReply builds frames under its own
// lock and would deadlock through frame(). Byte 32 is not assigned and stays 0.
std::vector<uint8_t> ArmSim::frameLocked() const
{
    std::vector<uint8_t> f(51, 0);
    f[0] = '4';
    for (size_t i = 0; i < 6; ++i)
        putCount(f, 1 + 3 * i, state_.axes[i], state_.axisMarks[i]);
    f[19] = state_.buttons;
    putWord(f, 20, state_.temperatures[0]);
    f[22] = state_.segment1;
    for (size_t i = 0; i < 3; ++i)
        putCount(f, 23 + 3 * i, state_.extra[i], state_.extraMarks[i]);
    putWord(f, 33, state_.temperatures[1]);
    f[35] = state_.segment2;
    for (size_t i = 0; i < 3; ++i)
        putCount(f, 36 + 3 * i, state_.accessory[i], state_.accessoryMarks[i]);
    f[45] = state_.accessoryButtons;
    putWord(f, 46, state_.temperatures[2]);
    f[48] = state_.batteryLow;
    f[49] = state_.batteryHigh;
    f[50] = state_.probe;
    return f;
}

std::vector<uint8_t> ArmSim::frame() const
{
    std::lock_guard lock(mutex_);
    return frameLocked();
}

std::vector<uint8_t> ArmSim::packetReply(const std::vector<uint8_t>& request)
{
    std::lock_guard lock(mutex_);
    // Logged before any check, so requests() also shows unknown and malformed packets.
    requests_.push_back(request);
    const std::optional<int> length = replyLength(request);
    // Byte 1 must equal the whole packet's size, code and length byte included. With the default
    // state, {0x00, 2} passes and is answered {0x00, 5, 2}.
    if (!length || request.size() < 2 || request[1] != request.size())
        return {};
    std::vector<uint8_t> reply(size_t(*length), 0);
    if (reply.empty())
        return reply;
    reply[0] = request[0];
    switch (request[0]) {
    case 0x00:
        reply[1] = state_.firmwareMinor;
        reply[2] = state_.firmwareMajor;
        break;
    case 0x01:
        // A shorter identity leaves zeros behind it, and a longer one is cut to four characters.
        for (size_t i = 0; i < 4 && i < state_.identity.size(); ++i)
            reply[1 + i] = uint8_t(state_.identity[i]);
        break;
    case 0x12: reply[1] = state_.capabilities; break;
    case 0x14:
        for (size_t i = 0; i < 4; ++i)
            reply[1 + i] = state_.batteryLevels[i];
        break;
    case 0x15:
        for (size_t i = 0; i < 4; ++i)
            state_.batteryLevels[i] = request[2 + i];
        break;
    case 0x32:
        for (size_t i = 0; i < 3; ++i)
            state_.busCounts[i] = request[2 + i];
        reply[1] = state_.referenced ? 2 : 0;
        break;
    case 0x33: {
        if (request[2] != 0)
            state_.mode = request[2];
        // Frame bytes 1 to 47 fill the reply after its code; the battery and probe bytes from 48
        // on are left out.
        const std::vector<uint8_t> f = frameLocked();
        std::copy(f.begin() + 1, f.begin() + 48, reply.begin() + 1);
        break;
    }
    case 0x34: {
        const std::vector<uint8_t> f = frameLocked();
        // The shorter of reply and frame bounds the copy: a requested length of 20 brings frame
        // bytes 1 to 19, and one above 51 leaves zeros at the end.
        std::copy(f.begin() + 1, f.begin() + long(std::min<size_t>(reply.size(), f.size())), reply.begin() + 1);
        break;
    }
    case 0x35: state_.enabledChannel = request[2]; break;
    case 0x41:
        for (size_t i = 0; i < 3; ++i)
            putWord(reply, 1 + 2 * i, state_.adcReferences[i]);
        break;
    default: break;
    }
    return reply;
}

std::vector<std::vector<uint8_t>> ArmSim::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

// Only the two logs are emptied; the arm's state, queued faults and a half-received serial
// transaction stay.
void ArmSim::clearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
    serialLog_.clear();
}

// Queues one entry per exchange to be spoiled, taken in the order injected. The replies built here
// ignore the queue, so the transport has to call takeFault and act on it.
void ArmSim::injectFault(Fault fault, int times, int delayMs)
{
    std::lock_guard lock(mutex_);
    for (int i = 0; i < times; ++i)
        faults_.push_back({fault, delayMs});
}

std::optional<ArmSim::PendingFault> ArmSim::takeFault()
{
    std::lock_guard lock(mutex_);
    if (faults_.empty())
        return std::nullopt;
    PendingFault f = faults_.front();
    faults_.pop_front();
    return f;
}

// Runs under feedSerial's lock. Each axis is read through three one-byte registers: with axes[0]
// at 0x012345, offsets 0x22, 0x20 and 0xC2 give 45, 23 and 01. The reference marks are not merged
// in, and an unknown offset reads 0.
uint8_t ArmSim::serialRegister(uint8_t offset) const
{
    static constexpr uint8_t kLow[6] = {0x22, 0x42, 0x62, 0x82, 0xA2, 0x92};
    static constexpr uint8_t kMiddle[6] = {0x20, 0x40, 0x60, 0x80, 0xA0, 0x90};
    static constexpr uint8_t kHigh[6] = {0xC2, 0x10, 0x30, 0x50, 0x70, 0xB0};
    for (size_t i = 0; i < 6; ++i) {
        const uint32_t v = uint32_t(state_.axes[i]);
        if (offset == kLow[i])
            return uint8_t(v);
        if (offset == kMiddle[i])
            return uint8_t(v >> 8);
        if (offset == kHigh[i])
            return uint8_t(v >> 16);
    }
    if (offset == 0xE0)
        return state_.buttons;
    if (offset == 0xF0)
        return state_.accessoryButtons;
    return 0;
}

// Outside a list, bytes are taken in pairs: the first gets no answer and the second gets two
// bytes, so answers match bytes received in number.
std::vector<uint8_t> ArmSim::feedSerial(uint8_t byte)
{
    std::lock_guard lock(mutex_);
    serialLog_.push_back(byte);
    if (inList_) {
        if (byte == serialBase_) {
            inList_ = false;
            return {0};
        }
        // The register's offset is the distance from the list's base, modulo 256: with base 0x10,
        // byte 0x32 reads offset 0x22.
        return {serialRegister(uint8_t(byte - serialBase_))};
    }
    if (!serialFirst_) {
        serialFirst_ = byte;
        return {};
    }
    const uint8_t a = *serialFirst_;
    const uint8_t c = byte;
    serialFirst_.reset();
    // The cast makes the comparison wrap: for c = 0xFF, c + 1 is 256 as an int, which no byte
    // could equal.
    if (a == uint8_t(c + 1)) { // a register list: base + 1, base, registers, base
        inList_ = true;
        serialBase_ = c;
        return {0, 0};
    }
    if (a == 0x04 && c == 0x00) {
        ++state_.serialResets;
        return {0x04, 0x00};
    }
    if (a == uint8_t(c + 0xE0))
        return {state_.serialMarkStatus, 0};
    return {0, 0};
}

std::vector<uint8_t> ArmSim::serialBytes() const
{
    std::lock_guard lock(mutex_);
    return serialLog_;
}

} // namespace armsim
