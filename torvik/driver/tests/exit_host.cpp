// A host that loads a Torvik driver, calls it and exits with the library still loaded (as most hosts do).
//
// Usage: torvik_driver_exit_host <library path>. Exits 0 when the exit went cleanly; a driver
// that ends its link after the link's own state was destroyed fails under the sanitizers.
#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 3;
    }
    auto axes = reinterpret_cast<int (*)()>(::dlsym(library, "VedeMaxAssi"));
    if (!axes || axes() != 8)
        return 4;
    return 0; // no dlclose
}
