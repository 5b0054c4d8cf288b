// A scratch file of the fuzz process, for targets whose reader takes a path: each input replaces it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fuzzing {

// "/tmp/<stem>.XXXXXX", created once per process.
inline const std::string& scratchFile(const char* stem)
{
    static const std::string path = [stem] {
        std::string name = std::string("/tmp/") + stem + ".XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
        return name;
    }();
    return path;
}

} // namespace fuzzing
