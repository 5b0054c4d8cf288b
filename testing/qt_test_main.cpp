// Test main for suites that need a QApplication: one application object for the whole run.
#include <QApplication>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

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

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery) needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Fixed-function GL needs a compatibility context, chosen before the application exists.
    QSurfaceFormat format;
    format.setVersion(3, 0);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    keepLibrariesLoaded();
    return result;
}
