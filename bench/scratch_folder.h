// A benchmark's private folder under $TMPDIR, with the registry hives inside it, removed at the end.
#pragma once

#include "platform/registry.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace quenda_bench {

// Made on construction, removed with everything in it on destruction. While it lives, the process's
// registry hives are files inside it (settings written by the code measured stay out of the user's
// own), and are put back where they were afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* name = "quenda-bench")
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        previous_ = platform::registryFolders();
        if (!path_.empty())
            platform::setRegistryFolders(path_ + "/user", path_ + "/machine");
    }
    ~ScratchFolder()
    {
        platform::setRegistryFolders(previous_.first, previous_.second);
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::pair<std::string, std::string> previous_;
};

} // namespace quenda_bench
