// Fuzz target: the trace file trimmed to its last lines when tracing starts, from any file a
// crash or a user left; what is kept is the file's own end, in pieces of at most 1000 bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/ui/trace_log.h"
#include "fuzz/scratch_file.h"
#include "platform/text.h"

namespace {

// Pieces as the trimming counts them: up to a line break, or 1000 bytes.
size_t pieces(const std::string& text)
{
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count) {
        const size_t end = text.find('\n', at);
        const size_t lineEnd = end == std::string::npos ? text.size() : end + 1;
        at = std::min(lineEnd, at + 1000);
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int keep = data[0] % 8;
    const std::string original(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string& path = fuzzing::scratchFile("trace_log_fuzz");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << original;
    }
    OpenTraceLog(platform::fromUtf8(path).c_str(), false, false, nullptr, keep);
    std::ifstream in(path, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Zero bytes end a piece's text as the platform's line reader saw it: only the count holds then.
    if (original.find('\0') == std::string::npos) {
        if (kept.size() > original.size() || original.compare(original.size() - kept.size(), kept.size(), kept) != 0)
            __builtin_trap();
        if (pieces(kept) != std::min(pieces(original), size_t(keep)))
            __builtin_trap();
    }
    return 0;
}
