// Test main that moves the test process into a user and network namespace of its own first, so that
// each test (one process each) sees its own links and holds CAP_NET_ADMIN there.
#include "tools/netconfig/tests/namespace/namespace.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace {

std::string g_refusal; // why there is no namespace; empty when there is one

bool writeFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

void enterNamespace()
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // Must happen while the process has a single thread.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        const int refused = errno;
        // Where user namespaces are barred, root may still have a network namespace of its own.
        if (::geteuid() == 0 && ::unshare(CLONE_NEWNET) == 0)
            return;
        g_refusal = std::string("the kernel refuses a user and network namespace (unshare: ") + std::strerror(refused) +
            ")";
        return;
    }
    writeFile("/proc/self/setgroups", "deny");
    if (!writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
        g_refusal = std::string("the user namespace's identity map cannot be written: ") + std::strerror(errno);
}

} // namespace

namespace netconfig::testing {

const std::string& namespaceRefusal() { return g_refusal; }

} // namespace netconfig::testing

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN); // a program that ends before reading its input
    enterNamespace();
    // No test reaches the machine's own NetworkManager: those that want one start a stand-in.
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quenda-no-system-bus", 1);
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
