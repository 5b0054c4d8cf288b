// Whole reads and writes on POSIX file descriptors, retried across signals.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends everything up to the end of the file; false on a read error.
bool readToEnd(int fd, std::string& bytes);
// Writes every byte; false on a write error or when nothing more can be written.
bool writeAll(int fd, std::string_view bytes);

} // namespace platform
