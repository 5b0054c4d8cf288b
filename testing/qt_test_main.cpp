// Test main for suites that need a QApplication: one application object for the whole run.
#include "platform/qt/gl_format.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <link.h>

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

// Under a loaded machine a connection to the virtual display now and then fails at
// once; Qt would abort the whole test program. Wait until a probe connection
// succeeds (bounded), so the application object finds the display.
void waitForDisplay()
{
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    if (connect && hasError && disconnect) {
        for (int attempt = 1; attempt <= 50; ++attempt) {
            errno = 0;
            void* connection = connect(nullptr, nullptr);
            const int error = hasError(connection);
            const int cause = errno;
            disconnect(connection);
            if (error == 0)
                break;
            std::fprintf(stderr, "display connection attempt %d failed (xcb error %d, %s); retrying\n", attempt,
                         error, std::strerror(cause));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    dlclose(xcb);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery) needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Fixed-function GL needs a compatibility context, chosen before the application exists.
    platform::useCompatibilityGlFormat();
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"))
        waitForDisplay();
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    keepLibrariesLoaded();
    return result;
}
