// Whole reads and writes on POSIX file descriptors.
#include "platform/fd_io.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

// Reads in chunks until read() answers 0. On an error the chunks already appended stay in bytes,
// whose earlier content is never cleared.
bool readToEnd(int fd, std::string& bytes)
{
    char buffer[16384];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

bool writeAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than offered, so each round continues at done: after 4096
        // of 10000 bytes, the next offers 5904.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace platform
