// AddressSanitizer defaults of the Qt test program: the suppression file beside this source.
#include <cstddef>

// Taken by the sanitizer before it is set up, so plain loops and no library calls.
// ASAN_OPTIONS from the environment still win for every flag they name. Qt's X
// connection trips a false report under strict string checks (see qt-asan.supp).
extern "C" __attribute__((visibility("default"), used, no_sanitize("address", "undefined"))) const char*
__asan_default_options()
{
    static char options[4096];
    if (options[0])
        return options;
    const char prefix[] = "suppressions=";
    const char file[] = "qt-asan.supp";
    const char* source = __FILE__;
    std::size_t dirLength = 0;
    for (std::size_t i = 0; source[i]; ++i)
        if (source[i] == '/')
            dirLength = i + 1;
    if (sizeof prefix + dirLength + sizeof file > sizeof options)
        return "";
    std::size_t n = 0;
    for (std::size_t i = 0; prefix[i]; ++i)
        options[n++] = prefix[i];
    for (std::size_t i = 0; i < dirLength; ++i)
        options[n++] = source[i];
    for (std::size_t i = 0; i < sizeof file; ++i)
        options[n++] = file[i];
    return options;
}

// Setting the suppression file above displaces the one named in LSAN_OPTIONS, so
// the leaks of the system's GL, X and D-Bus libraries (testing/lsan-gl.supp) are
// suppressed here as well.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libGLX\nleak:libGLX_mesa\nleak:libGL.so\nleak:libEGL\nleak:libgallium\nleak:swrast_dri\n"
           "leak:libLLVM\nleak:libdbus\nleak:libfontconfig\nleak:libX11\nleak:libxcb\n";
}
