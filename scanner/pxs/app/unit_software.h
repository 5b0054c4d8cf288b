// The control unit's software as the plug-in carries it: the files it may install, the unit's
// start-up batch files, and the names that may go into them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pxs {

// The first line of a start-up file another application wrote in place of the unit's own.
inline constexpr const char* kForeignAutoexecMarker = "rem --- Autoexec.bat genere par Meshara ---";

// A plain DOS file or folder name (eight characters at most of letters, digits, '_' and '-', and an
// extension of up to three): nothing in it can leave its folder or add a command to a batch file.
bool IsPlainDosName(const std::string& name, bool withExtension);

// One folder name on the PC: not empty, no separator, not "." or "..", no control character.
bool IsPlainFolderName(const std::string& name);

// The files of a folder whose names begin with `prefix` and end with `suffix`, case ignored, in
// name order (case ignored); folders are not listed.
std::vector<std::string> FilesOfFolder(const std::string& folder, const std::string& prefix, const std::string& suffix);

// The PECUT programs of a folder, in name order; the last is the one offered.
inline std::vector<std::string> FindPecutPrograms(const std::string& folder)
{
    return FilesOfFolder(folder, "pecut", ".exe");
}

// The unit's normal "C:\AutoExec.bat" and "C:\Loop.bat" for the factory program `factoryName`
// (empty: both programs the unit may hold), and "C:\EXEC.BAT" running `program`; CR LF line ends.
std::string UnitAutoexecText(const std::string& factoryName);
std::string UnitLoopText(const std::string& factoryName);
std::string UnitExecText(const std::string& program);

// The first line of a text file (without its line end); empty when it cannot be read.
std::string FirstLine(const std::string& path);

// CRC-32 (the zlib polynomial) of a file's bytes; false when it cannot be read.
bool FileCrc32(const std::string& path, uint32_t* crc, uint64_t* size);

} // namespace pxs
