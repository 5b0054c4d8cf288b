// termios serial port with total and interval read time-outs.
#include "torvik/link/serial_port.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace torvik {
namespace {

speed_t speedOf(uint32_t baud)
{
    // A rate that is not listed runs at 9600 instead of failing.
    switch (baud) {
    case 19200: return B19200;
    case 38400: return B38400;
    default: return B9600;
    }
}

} // namespace

std::unique_ptr<SerialPort> SerialPort::open(const std::string& device, OpenResult& result)
{
    // O_NONBLOCK keeps the open from waiting for a carrier signal and makes later reads and writes
    // return EAGAIN, which their loops handle together with poll.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result = OpenResult::CannotOpen;
        return nullptr;
    }
    // The lock is advisory: it refuses openers that also use flock. A path that is not a terminal
    // is turned down here too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !::isatty(fd)) {
        ::close(fd);
        result = OpenResult::CannotOpen;
        return nullptr;
    }
    result = OpenResult::Ok;
    return std::unique_ptr<SerialPort>(new SerialPort(fd));
}

SerialPort::~SerialPort()
{
    ::close(fd_);
}

bool SerialPort::configure(uint32_t baud, bool& readFailed)
{
    termios tio{};
    readFailed = ::tcgetattr(fd_, &tio) != 0;
    if (readFailed)
        return false;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // With both at 0 a read returns at once with what has arrived; the waiting is left to poll in
    // read().
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speedOf(baud));
    ::cfsetospeed(&tio, speedOf(baud));
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0)
        return false;
    ::tcflush(fd_, TCIOFLUSH);
    return true;
}

size_t SerialPort::write(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        // A write may take only part of the bytes, so the loop continues from done. When the
        // output buffer is full it waits up to 100 ms and tries again.
        const ssize_t n = ::write(fd_, p + done, size - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd pfd{fd_, POLLOUT, 0};
            ::poll(&pfd, 1, 100);
        } else {
            break;
        }
    }
    return done;
}

size_t SerialPort::read(void* data, size_t size)
{
    using Clock = std::chrono::steady_clock;
    auto* p = static_cast<uint8_t*>(data);
    // Ten bytes with the default time-outs give 20 x 10 + 1000 = 1200 ms. The 64-bit product keeps
    // a large size from wrapping.
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(uint64_t(timeouts_.totalMultiplier) * size + timeouts_.totalConstant);
    size_t done = 0;
    while (done < size) {
        auto now = Clock::now();
        if (now >= deadline)
            break;
        // The added millisecond keeps a remaining fraction, such as 0.4 ms, from becoming a zero
        // wait that spins.
        int wait = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
        // The interval counts only once a byte has arrived, so the first byte may use the whole
        // total time.
        if (done > 0 && timeouts_.interval > 0 && wait > int(timeouts_.interval))
            wait = int(timeouts_.interval);
        pollfd pfd{fd_, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            if (done > 0 && timeouts_.interval > 0)
                break; // the gap between two bytes ran out
            continue;
        }
        const ssize_t n = ::read(fd_, p + done, size - done);
        if (n > 0)
            done += size_t(n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break; // the other end is gone
    }
    return done;
}

} // namespace torvik
