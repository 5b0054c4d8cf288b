// Test main for suites that need a QApplication: one application object for the whole run.
#include "platform/qt/gl_format.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include <dlfcn.h>
#include <link.h>
#include <signal.h>

namespace {

// The GL driver is unloaded when the application closes its display; the small
// leaks it keeps would then be reported from an unknown module, beyond the reach of
// the suppressions. Pinning every loaded library keeps their names in the reports.
void keepLibrariesLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// The virtual display's server resets whenever its last client leaves (unless it was started with
// -noreset); a client connecting meanwhile is refused, or dies of SIGPIPE writing its greeting to the
// closed connection. Connect first (bounded retries; SIGPIPE ignored meanwhile, so a closed
// connection is an error to retry) and keep that connection until the application object has its
// own: the server then has a client throughout and cannot reset under it.
class DisplayHold {
public:
    DisplayHold()
    {
        xcb_ = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!xcb_)
            return;
        using Connect = void* (*)(const char*, int*);
        using HasError = int (*)(void*);
        auto connect = reinterpret_cast<Connect>(dlsym(xcb_, "xcb_connect"));
        auto hasError = reinterpret_cast<HasError>(dlsym(xcb_, "xcb_connection_has_error"));
        disconnect_ = reinterpret_cast<Disconnect>(dlsym(xcb_, "xcb_disconnect"));
        if (!connect || !hasError || !disconnect_)
            return;
        struct sigaction ignore {}, previous {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &previous);
        for (int attempt = 1; attempt <= 50; ++attempt) {
            errno = 0;
            void* connection = connect(nullptr, nullptr);
            const int error = hasError(connection);
            const int cause = errno;
            if (error == 0) {
                connection_ = connection;
                break;
            }
            disconnect_(connection);
            std::fprintf(stderr, "display connection attempt %d failed (xcb error %d, %s); retrying\n", attempt,
                         error, std::strerror(cause));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        sigaction(SIGPIPE, &previous, nullptr);
    }
    ~DisplayHold()
    {
        if (connection_)
            disconnect_(connection_);
        if (xcb_)
            dlclose(xcb_);
    }
    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;

private:
    using Disconnect = void (*)(void*);
    void* xcb_ = nullptr;
    void* connection_ = nullptr;
    Disconnect disconnect_ = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery) needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Fixed-function GL needs a compatibility context, chosen before the application exists.
    platform::useCompatibilityGlFormat();
    std::optional<DisplayHold> display;
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"))
        display.emplace();
    QApplication app(argc, argv);
    display.reset();
    const int result = RUN_ALL_TESTS();
    keepLibrariesLoaded();
    return result;
}
