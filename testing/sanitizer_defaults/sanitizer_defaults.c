/* The address sanitizer's defaults for every program of the sanitized build (ASAN_OPTIONS still wins). */

/* intercept_tls_get_addr=0: this compiler's run-time takes a loaded library's thread-local block
 * that starts 16 bytes into a page for a block of an old C library, and reads its bounds from the
 * two words before it. Such blocks are ordinary heap blocks now; a small one starts there now and
 * then (about one in a hundred), and the two words are the heap's own record of it: at exit the
 * leak checker scans from a small address and its tracer dies ("Tracer caught signal 11") with
 * nothing checked. Any program that loads libraries with thread-locals (the plug-ins, Qt's platform
 * and GL libraries) was exposed, the same way on every run of one build. Without the guess the
 * blocks are still scanned: the dynamic linker allocates them, and what it allocates is reachable. */

/* The run-time looks the hook up in the program: it must be exported, whatever the build hides. */
__attribute__((visibility("default"))) const char* __asan_default_options(void);

const char* __asan_default_options(void)
{
    return "intercept_tls_get_addr=0";
}
