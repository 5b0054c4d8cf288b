// Where machine and head files live, and reading and writing them whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Object;
}

namespace core {

// The versioned data folder, a separator and the file name (the name alone without a folder).
std::u16string machineFilePath(const std::u16string& fileName);

// The file's bytes, or none when it cannot be opened.
std::optional<std::vector<uint8_t>> readFileBytes(const std::u16string& path);

// Replaces the file as a whole: the bytes go to a temporary file beside it, which then takes
// its name, so a failed write never leaves a truncated machine or head file behind.
bool writeFileBytes(const std::u16string& path, const std::vector<uint8_t>& bytes);

// The message box of a file that could not be created.
void showFileCreateError(const std::u16string& path);

// Writes `object` in its archive form, whole, as the machine file `fileName`; shows the box of
// a file that could not be created and answers false when it cannot be written.
bool storeMachineArchive(const std::u16string& fileName, platform::Object& object);

} // namespace core
