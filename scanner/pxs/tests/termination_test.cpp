// The termination handler in a child process: the unit's socket gets its close command and is
// closed, the process ends with code 3; a withdrawn socket is left alone.
#include "scanner/pxs/termination.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

// Forks a child that publishes one end of a socket pair (withdrawn again when asked) and dies of
// SIGTERM; answers the child's exit code and what arrived at the other end.
int runChild(bool withdraw, std::vector<unsigned char>* received)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return -100;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pair[1]);
        pxs::InstallTerminationHandler();
        pxs::PublishUnitSocket(pair[0]);
        if (withdraw)
            pxs::WithdrawUnitSocket(pair[0]);
        ::raise(SIGTERM);
        ::_exit(99); // not reached when the handler runs
    }
    ::close(pair[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    unsigned char buffer[16];
    ssize_t got;
    while ((got = ::recv(pair[1], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
        received->insert(received->end(), buffer, buffer + got);
    ::close(pair[1]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Termination, TheUnitsSocketIsToldToCloseAndTheProcessEndsWithCode3)
{
    std::vector<unsigned char> received;
    EXPECT_EQ(runChild(false, &received), 3);
    EXPECT_EQ(received, (std::vector<unsigned char>{0xFD, 140}));
}

TEST(Termination, AWithdrawnSocketIsLeftAlone)
{
    std::vector<unsigned char> received;
    EXPECT_EQ(runChild(true, &received), 3);
    EXPECT_TRUE(received.empty());
}

} // namespace
