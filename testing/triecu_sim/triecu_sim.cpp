// The simulated TriECU board, written from its register table and data packet layout.
#include "testing/triecu_sim/triecu_sim.h"

#include "platform/udp_socket.h"

namespace triecusim {

namespace {
// Plays the board from two directions. Commands reach handle() on the serving thread, which
// changes registers and answers, while trigger() latches the counts on the caller's thread and may
// send a data packet. Both share the registers, counts and fault settings under mutex_.
// sendPacket() takes that mutex itself, so it must be called with the mutex released. Packets go
// to the address of the last commander, at the port in the upper half of register 11, and every
// multi-byte number travels high byte first.
uint32_t word(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void putWord(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
} // namespace

TriEcuSim::TriEcuSim()
{
    data_ = platform::UdpSocket::open();
    stranger_ = platform::UdpSocket::open();
    data_->bind({platform::kLoopback, 0});
    stranger_->bind({0x7F000002, 0});
    registers_[0] = 0x0203; // firmware 2.3
    registers_[1] = 0x0105; // embedded software 1.5
    registers_[2] = 0x01020304;
    registers_[3] = 0; // off
    // Comes last: the registers above are filled without the lock, which holds only while no
    // serving thread exists.
    startServing();
}

TriEcuSim::~TriEcuSim() { stopServing(); }

void TriEcuSim::setReplyFault(ReplyFault f, int count)
{
    std::lock_guard g(mutex_);
    replyFault_ = f;
    replyFaultCount_ = count;
}

void TriEcuSim::setCount(int channel, int64_t count)
{
    std::lock_guard g(mutex_);
    // Changes the live count only. Packets and register reads show it after the next latch.
    counts_[channel] = count;
}

int64_t TriEcuSim::count(int channel) const
{
    std::lock_guard g(mutex_);
    return counts_[channel];
}

void TriEcuSim::setInputs(uint8_t input, uint8_t second)
{
    std::lock_guard g(mutex_);
    input_ = input;
    second_ = second;
    // The input byte is mirrored into bits 8 to 15 and the low byte stays: input 0x2A over 0x0003
    // gives 0x2A03.
    registers_[9] = (registers_[9] & 0xFF) | uint32_t(input) << 8;
}

void TriEcuSim::setPacketFault(PacketFault f, int count)
{
    std::lock_guard g(mutex_);
    packetFault_ = f;
    packetFaultCount_ = count;
}

uint32_t TriEcuSim::triggerCounter() const
{
    std::lock_guard g(mutex_);
    return triggers_;
}

uint32_t TriEcuSim::packetsSent() const
{
    std::lock_guard g(mutex_);
    return sent_;
}

bool TriEcuSim::powered() const { return reg(3) & 0x10; }

Bytes TriEcuSim::packet() const
{
    std::lock_guard g(mutex_);
    return buildPacket();
}

// Expects the mutex to be held. The layout is 12 header bytes, six 8-byte counts and two trailing
// bytes, 62 in all. Channel i has its high word at 12 + 8i and its low word at 16 + 8i, so channel
// 5 ends at byte 59.
Bytes TriEcuSim::buildPacket() const
{
    Bytes p(62, 0);
    p[0] = 'Q';
    p[1] = 'T';
    p[2] = 'E';
    putWord(&p[4], 0xA5A50001); // status
    putWord(&p[8], triggers_);
    for (int i = 0; i < 6; ++i) {
        putWord(&p[12 + 8 * i], static_cast<uint32_t>(uint64_t(latched_[i]) >> 32));
        putWord(&p[16 + 8 * i], static_cast<uint32_t>(latched_[i]));
    }
    p[60] = input_;
    p[61] = second_;
    return p;
}

void TriEcuSim::trigger()
{
    bool send;
    {
        std::lock_guard g(mutex_);
        ++triggers_;
        // Latching the whole array under the lock gives a packet six counts from the same moment.
        latched_ = counts_;
        // Mode code 1 with parameter 0 and output enabled: one packet per trigger.
        send = registers_[13] == 1 && registers_[45] == 0 && (registers_[12] & 1);
    }
    if (send)
        sendPacket();
}

void TriEcuSim::sendPacket()
{
    Bytes p;
    PacketFault fault = PacketFault::None;
    uint16_t port;
    uint32_t host;
    {
        std::lock_guard g(mutex_);
        p = buildPacket();
        if (packetFaultCount_ > 0) {
            fault = packetFault_;
            --packetFaultCount_;
        }
        port = static_cast<uint16_t>(registers_[11] >> 16);
        host = hostAddress_;
        // Counts packets built, including those that are then dropped, held back or left unsent
        // because no port is set.
        ++sent_;
    }
    if (port == 0)
        return;
    switch (fault) {
    case PacketFault::Short: p.pop_back(); break;
    case PacketFault::Long: p.push_back(0); break;
    case PacketFault::WrongMagic: p[2] = 'X'; break;
    default: break;
    }
    if (fault == PacketFault::Drop)
        return;
    if (fault == PacketFault::Delay) {
        std::lock_guard g(mutex_);
        // There is room for one held packet, so a second delay in a row replaces the first.
        delayed_ = p;
        return;
    }
    platform::UdpSocket& from = fault == PacketFault::FromStranger ? *stranger_ : *data_;
    from.sendTo(p.data(), p.size(), {host, port});
    if (fault == PacketFault::Duplicate)
        from.sendTo(p.data(), p.size(), {host, port});
    Bytes late;
    {
        std::lock_guard g(mutex_);
        // The swap empties the store under the lock, so a held packet goes out once. It leaves
        // after the current packet, which reverses their order.
        late.swap(delayed_);
    }
    if (!late.empty())
        data_->sendTo(late.data(), late.size(), {host, port});
}

void TriEcuSim::handle(const uint8_t* d, size_t n, uint32_t fromAddress, uint16_t fromPort)
{
    Bytes r;
    bool sendOne = false;
    {
        std::lock_guard g(mutex_);
        logCommand(d, n);
        hostAddress_ = fromAddress;
        if (n == 4 && d[0] == 3) {
            registers_[3] &= ~1u;
            r = {4, 0, 0, 0};
        } else if ((n == 8 || n == 12) && d[0] == 5) {
            const uint32_t number = word(d + 4);
            r.assign(12, 0);
            r[0] = 6;
            r[1] = d[1];
            putWord(&r[4], number);
            if (d[1] == 1 && n == 12) {
                const uint32_t value = word(d + 8);
                const uint32_t old = registers_[number];
                uint32_t stored = value;
                // For example, writing 4 and then 0 to a board whose register is 0 leaves 0x10,
                // powered on. The host cannot set bit 0x10 directly, since the last branch keeps
                // the old state.
                if (number == 3) {
                    // The power line: a pulse switches an off board on, holding it switches it off.
                    if ((value & 4) && (old & 0x10))
                        stored &= ~0x10u;
                    else if (!(value & 4) && (old & 4) && !(old & 0x10))
                        stored |= 0x10;
                    else
                        stored = (stored & ~0x10u) | (old & 0x10);
                    stored &= ~8u; // the flush is done at once
                }
                if (number == 9)
                    stored = (value & 0xFF) | uint32_t(input_) << 8; // inputs are the board's
                // Only the change from 0 to 1 latches, so writing the bit again while it is set
                // keeps the old latch.
                if (number == 31 && (value & 0x40) && !(old & 0x40))
                    latched_ = counts_;
                // Runs after the latch above, so a write of 0x7F over 0 latches the old counts
                // before new ones are loaded. Channel 2 loads its low word from register 36 and
                // its high word from 37.
                if (number == 31 && (value & 0x7F) == 0x7F && (old & 0x7F) != 0x7F)
                    for (int i = 0; i < 6; ++i)
                        counts_[i] = int64_t(uint64_t(registers_[33 + 2 * i]) << 32 | registers_[32 + 2 * i]);
                registers_[number] = stored;
                // The answer echoes the value sent, which can differ from the one stored: a write
                // of 8 to register 3 is answered with 8 but reads back without that bit.
                putWord(&r[8], value);
                sendOne = (number == 14 && value == 1 && registers_[13] == 3) ||
                          (number == 12 && value == 1 && registers_[45] == 0x10000000);
            } else if (d[1] == 0 && n == 8) {
                uint32_t value = registers_[number];
                // These registers show the latch, not the store. Register 49 is channel (49 - 46)
                // / 2 = 1, and being odd it gives the high word.
                if (number >= 46 && number <= 57) {
                    const int channel = (number - 46) / 2;
                    const uint64_t c = static_cast<uint64_t>(latched_[channel]);
                    value = (number % 2 == 0) ? uint32_t(c) : uint32_t(c >> 32);
                }
                putWord(&r[8], value);
            } else {
                r[0] = 0xEE;
            }
        } else {
            // Anything else is logged but gets no answer, and it uses up no reply fault.
            return;
        }
        if (replyFaultCount_ > 0) {
            --replyFaultCount_;
            switch (replyFault_) {
            // The command has already taken effect. Returning here also skips a packet it may have
            // asked for.
            case ReplyFault::Silent: return;
            case ReplyFault::Short: r.pop_back(); break;
            case ReplyFault::WrongCode: r[0] = 7; break;
            case ReplyFault::WrongRegister: r[7] ^= 1; break;
            case ReplyFault::None: break;
            }
        }
    }
    // The answer leaves before any packet the command asked for.
    command_->sendTo(r.data(), r.size(), {fromAddress, fromPort});
    if (sendOne) {
        {
            std::lock_guard g(mutex_);
            ++triggers_;
            latched_ = counts_;
        }
        sendPacket();
    }
}

} // namespace triecusim
