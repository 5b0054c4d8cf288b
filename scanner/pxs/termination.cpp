// The termination handler: what it does is limited to what a signal handler may call.
#include "scanner/pxs/termination.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace pxs {

namespace {

std::atomic<int> g_unitSocket{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

} // namespace

void PublishUnitSocket(int descriptor) { g_unitSocket.store(descriptor); }

void WithdrawUnitSocket(int descriptor)
{
    int expected = descriptor;
    g_unitSocket.compare_exchange_strong(expected, -1);
}

void HandleTermination(int)
{
    const int descriptor = g_unitSocket.exchange(-1);
    if (descriptor >= 0) {
        static const char kNote[] = "QDPXS::HandleTermination\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kNote, sizeof kNote - 1);
        // C_CLOSE_SOCKET: the unit closes its side and waits for the next connection.
        static const unsigned char kCloseSocket[] = {0xFD, 140};
        [[maybe_unused]] const ssize_t sent = ::send(descriptor, kCloseSocket, sizeof kCloseSocket, MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(descriptor);
    }
    ::_exit(3);
}

void InstallTerminationHandler()
{
    struct sigaction action {};
    action.sa_handler = &HandleTermination;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGTERM})
        ::sigaction(signal, &action, nullptr);
}

} // namespace pxs
