// The proxy's three relays: commands to the device, replies to the library, the damaged data stream.
#include "testing/udp_device_sim/udp_proxy.h"

#include "platform/udp_socket.h"

namespace devicesim {

namespace {
// Stands between a library and a device, with one thread for each direction of traffic. The
// command thread notes the library's command and data ports and puts the proxy's own data port
// into the register write, so the device streams to the proxy. The reply thread restores the
// library's port, so the change stays hidden. The data thread drops, delays or duplicates packets
// on the way.
constexpr int kPollMs = 20;

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void PutWord(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

std::unique_ptr<platform::UdpSocket> Bound()
{
    auto s = platform::UdpSocket::open();
    s->bind({platform::kLoopback, 0});
    return s;
}
} // namespace

UdpProxy::UdpProxy(uint16_t deviceCommandPort, uint32_t dataPortRegister, StreamFaults faults)
    : m_DevicePort(deviceCommandPort), m_Register(dataPortRegister), m_Faults(faults), m_Front(Bound()),
      m_Back(Bound()), m_DataIn(Bound()), m_DataOut(Bound())
{
    // Both ports are read before the threads start, because the relays use them.
    m_FrontPort = m_Front->localPort();
    m_DataPort = m_DataIn->localPort();
    m_Threads[0] = std::thread([this] { Commands(); });
    m_Threads[1] = std::thread([this] { Replies(); });
    m_Threads[2] = std::thread([this] { Data(); });
}

UdpProxy::~UdpProxy()
{
    // Each relay wakes at least every 20 ms to look at this flag, so the joins end soon after.
    m_Stop = true;
    for (std::thread& t : m_Threads)
        t.join();
}

// A register write or a register reply naming the data-port register: its port bits changed.
void UdpProxy::RewritePort(std::vector<uint8_t>& d, long n, uint16_t from, uint16_t to) const
{
    if (n != 12 || (d[0] != 5 && d[0] != 6) || Word(&d[4]) != m_Register)
        return;
    const uint32_t value = Word(&d[8]);
    // A from of 0 matches any port. Only the upper 16 bits change: 0xC3500002 with a new port of
    // 0x4E20 becomes 0x4E200002.
    if (from == 0 || uint16_t(value >> 16) == from)
        PutWord(&d[8], (value & 0xFFFF) | uint32_t(to) << 16);
}

void UdpProxy::Commands()
{
    std::vector<uint8_t> d(70000);
    while (!m_Stop) {
        platform::UdpEndpoint from;
        const long n = m_Front->receive(d.data(), d.size(), &from, kPollMs);
        if (n < 0)
            continue;
        // Noted before forwarding, since the reply thread needs it as soon as the device answers.
        m_LibraryCommandPort = from.port;
        if (n == 12 && d[0] == 5 && d[1] == 1 && Word(&d[4]) == m_Register) {
            // The library's own port must be saved before the next line overwrites it in the
            // datagram.
            m_LibraryDataPort = uint16_t(Word(&d[8]) >> 16);
            RewritePort(d, n, 0, m_DataPort);
        }
        m_Back->sendTo(d.data(), size_t(n), {platform::kLoopback, m_DevicePort});
    }
}

void UdpProxy::Replies()
{
    std::vector<uint8_t> d(70000);
    while (!m_Stop) {
        const long n = m_Back->receive(d.data(), d.size(), nullptr, kPollMs);
        if (n < 0)
            continue;
        RewritePort(d, n, m_DataPort, m_LibraryDataPort);
        m_Front->sendTo(d.data(), size_t(n), {platform::kLoopback, m_LibraryCommandPort});
    }
}

void UdpProxy::Data()
{
    // A fixed seed gives the same sequence of draws in each run.
    std::mt19937 random(m_Faults.seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::vector<uint8_t> d(70000), held;
    uint32_t seen = 0;
    while (!m_Stop) {
        const long n = m_DataIn->receive(d.data(), d.size(), nullptr, kPollMs);
        if (n < 0)
            continue;
        const platform::UdpEndpoint to{platform::kLoopback, m_LibraryDataPort};
        const bool spared = seen++ < m_Faults.spare;
        // Drawn for spared packets too, so the nth packet gets the nth draw whatever the spare
        // count is.
        const double r = chance(random);
        // One draw is split into bands. With 0.1 for each fault, 0.05 drops, 0.15 delays, 0.25
        // duplicates and 0.5 passes the packet on once.
        if (!spared && r < m_Faults.drop) {
            ++m_Dropped;
        } else if (!spared && r < m_Faults.drop + m_Faults.delay && held.empty()) {
            held.assign(d.begin(), d.begin() + n);
            ++m_Delayed;
            continue;
        } else {
            m_DataOut->sendTo(d.data(), size_t(n), to);
            if (!spared && r < m_Faults.drop + m_Faults.delay + m_Faults.duplicate) {
                m_DataOut->sendTo(d.data(), size_t(n), to);
                ++m_Duplicated;
            }
        }
        // A held packet follows the next arrival, even when that one was dropped. If no more
        // arrive, it stays held.
        if (!held.empty()) {
            m_DataOut->sendTo(held.data(), held.size(), to);
            held.clear();
        }
    }
}

} // namespace devicesim
