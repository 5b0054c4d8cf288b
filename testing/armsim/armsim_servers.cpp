// armsim's pseudo-terminal and loopback TCP servers.
#include "testing/armsim/armsim_servers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace armsim {
namespace {

// Runs a simulated arm behind two transports, each with one background thread. PtyServer feeds the
// bytes read from the terminal's master side to the arm and writes back what it answers; TcpServer
// cuts whole requests out of a socket's stream, asks the arm for the reply and sends it with a
// filler byte. Both ask the arm for a pending fault just before sending, so the fault spoils that
// reply. Constructors start the thread last, when the descriptors are ready; destructors set
// stop_, join, then close. Waiting in steps of kPollMs lets the threads notice stop_.
constexpr int kPollMs = 20;

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a vanished peer into an
// error return instead of a SIGPIPE, which would end the test process.
bool writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Reads exactly size bytes unless the peer goes or the server stops.
bool readExact(int fd, uint8_t* data, size_t size, const std::atomic<bool>& stop)
{
    while (size > 0) {
        pollfd pfd{fd, POLLIN, 0};
        // The short time-out lets a silent peer be left within about 20 ms of stop being set; a
        // plain blocking recv could hold up the destructor's join.
        const int ready = ::poll(&pfd, 1, kPollMs);
        if (stop)
            return false;
        if (ready <= 0)
            continue;
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means that the peer closed its end; a partly read block is given up.
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

PtyServer::PtyServer(ArmSim& arm) : arm_(arm)
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        return;
    char name[128];
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
        ::close(master_);
        // Back to -1, so that ok() is false and the destructor does not close the descriptor
        // again.
        master_ = -1;
        return;
    }
    slavePath_ = name;
    slaveKeeper_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw from the start, so that nothing the driver writes before configuring is echoed.
    termios tio{};
    if (slaveKeeper_ >= 0 && ::tcgetattr(slaveKeeper_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slaveKeeper_, TCSANOW, &tio);
    }
    thread_ = std::thread([this] { run(); });
}

PtyServer::~PtyServer()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (slaveKeeper_ >= 0)
        ::close(slaveKeeper_);
    if (master_ >= 0)
        ::close(master_);
}

void PtyServer::run()
{
    bool hungUp = false;
    while (!stop_) {
        pollfd pfd{master_, POLLIN, 0};
        if (::poll(&pfd, 1, kPollMs) <= 0 || !(pfd.revents & POLLIN))
            continue;
        uint8_t in[256];
        const ssize_t n = ::read(master_, in, sizeof in);
        if (n <= 0) {
            // Pausing keeps a failing read from turning the loop into a busy one.
            sleepMs(kPollMs);
            continue;
        }
        std::vector<uint8_t> out;
        for (ssize_t i = 0; i < n; ++i) {
            // Answers to all the bytes of one read are joined, so a fault below hits the joined
            // block, not a single answer.
            const std::vector<uint8_t> answer = arm_.feedSerial(in[i]);
            out.insert(out.end(), answer.begin(), answer.end());
        }
        if (out.empty())
            continue;
        // Asked for only when there is something to send: the fault is not spent on silence, and
        // pop_back and out[0] have a byte to work on.
        if (auto fault = arm_.takeFault()) {
            switch (fault->fault) {
            case Fault::Delay: sleepMs(fault->delayMs); break;
            case Fault::ShortReply: out.pop_back(); break;
            case Fault::WrongEcho: out[0] ^= 0xFF; break;
            case Fault::DropLink:
            case Fault::CloseMidReply: hungUp = true; break;
            }
        }
        if (hungUp) {
            // The line stays silent: the driver's read runs into its time-out.
            hungUp = false;
            continue;
        }
        ssize_t done = 0;
        // A write may take only part of the block; on an error the rest is dropped.
        while (done < ssize_t(out.size())) {
            const ssize_t w = ::write(master_, out.data() + done, out.size() - size_t(done));
            if (w <= 0)
                break;
            done += w;
        }
    }
}

TcpServer::TcpServer(ArmSim& arm, uint16_t port) : arm_(arm)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return;
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The order matters: with port 0 the system picks the port at bind, and getsockname then
    // overwrites address with the real one for port_.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

TcpServer::~TcpServer()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
}

void TcpServer::run()
{
    while (!stop_) {
        pollfd pfd{listener_, POLLIN, 0};
        if (::poll(&pfd, 1, kPollMs) <= 0)
            continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ++accepted_;
        // Sends small replies at once instead of holding them until earlier data is acknowledged.
        const int yes = 1;
        ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // A dropped connection ends only serve(); the loop then accepts the driver's next one.
        serve(connection);
        ::close(connection);
    }
}

void TcpServer::serve(int connection)
{
    while (!stop_) {
        uint8_t head[2];
        if (!readExact(connection, head, 2, stop_))
            return;
        std::vector<uint8_t> request(head, head + 2);
        // The second byte counts the whole request, head included: 6 means four more bytes, while
        // 2 or less means that the head is all.
        if (head[1] > 2) {
            request.resize(head[1]);
            if (!readExact(connection, request.data() + 2, head[1] - 2u, stop_))
                return;
        }
        const std::optional<int> length = ArmSim::replyLength(request);
        // The arm gets the request before the length is tested, so one that has no reply still
        // reaches it.
        std::vector<uint8_t> reply = arm_.packetReply(request);
        if (!length)
            continue;
        // On the wire: the code, the filler, the payload (a reply of length 0 is the code alone).
        std::vector<uint8_t> wire;
        if (*length == 0) {
            wire.push_back(request[0]);
        } else if (!reply.empty()) {
            // A reply of code 7 with payload 1, 2 goes out as 7, 0xA5, 1, 2.
            wire.push_back(reply[0]);
            wire.push_back(kTcpFillerByte);
            wire.insert(wire.end(), reply.begin() + 1, reply.end());
        }
        if (auto fault = arm_.takeFault()) {
            switch (fault->fault) {
            case Fault::Delay: sleepMs(fault->delayMs); break;
            case Fault::ShortReply: wire.pop_back(); break;
            case Fault::WrongEcho: wire[0] ^= 0xFF; break;
            case Fault::DropLink: return;
            case Fault::CloseMidReply:
                // Half the bytes, rounded down, are sent: 3 of 7. Returning then makes run() close
                // the connection.
                writeAll(connection, wire.data(), wire.size() / 2);
                return;
            }
        }
        if (!writeAll(connection, wire.data(), wire.size()))
            return;
    }
}

} // namespace armsim
