// The control unit's software files and batch texts.
#include "scanner/pxs/app/unit_software.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace pxs {

namespace {

// Checks names, lists matching files, builds the unit's three batch texts and reads a file's first
// line or checksum. The name checks and the text builders are separate: the builders insert the
// name they are given unchanged, so a caller has to check it beforehand. Each builder collects its
// lines without line ends and lets one helper add CR LF, the last line included. Nothing here
// keeps state between calls, and the builders touch no file.
bool plainPart(const std::string& part, size_t longest)
{
    if (part.empty() || part.size() > longest)
        return false;
    return std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

std::string lower(std::string s)
{
    // The unsigned char parameter matters because tolower is undefined for negative values, which
    // a plain char above 0x7F can have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string lines(const std::vector<std::string>& text)
{
    std::string out;
    for (const std::string& line : text)
        out += line + "\r\n";
    return out;
}

} // namespace

bool IsPlainDosName(const std::string& name, bool withExtension)
{
    const size_t dot = name.find('.');
    // Without an extension any dot is refused, so "PECUT05.EXE" fails here even though both of its
    // parts are plain.
    if (!withExtension)
        return dot == std::string::npos && plainPart(name, 8);
    if (dot == std::string::npos)
        return plainPart(name, 8);
    // The split is at the first dot, and a second dot lands in the extension, where plainPart
    // refuses it. "A.B.C" gives "A" and "B.C" and fails; "PECUT05." fails on its empty extension,
    // and ".." on its empty first part.
    return plainPart(name.substr(0, dot), 8) && plainPart(name.substr(dot + 1), 3);
}

bool IsPlainFolderName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](unsigned char c) { return c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F; });
}

std::vector<std::string> FilesOfFolder(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
    const std::string head = lower(prefix), tail = lower(suffix);
    std::vector<std::string> found;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception, so the caller gets an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error))
            continue;
        const std::string name = entry.path().filename().string();
        const std::string l = lower(name);
        // The length test comes first because it keeps the subtraction below from wrapping and
        // stops prefix and suffix from sharing characters. For "pecut" and ".exe" the shortest
        // match is "pecut.exe", 5 + 4 = 9 characters.
        if (l.size() >= head.size() + tail.size() && l.compare(0, head.size(), head) == 0 &&
            l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
            found.push_back(name);
    }
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    return found;
}

std::string UnitAutoexecText(const std::string& n)
{
    std::vector<std::string> text = {
        "REM Autoexec d'origine CoreModule",
        "@ECHO OFF",
        "LH C:\\DOS\\SMARTDRV.EXE",
        "PROMPT $p$g",
        "PATH C:\\DOS",
        "SET TEMP=C:\\TMP",
        "MODE CON CODEPAGE PREPARE=((850) C:\\DOS\\EGA.CPI)",
        "MODE CON CODEPAGE SELECT=850",
        "LH KEYB FR,,C:\\DOS\\KEYBOARD.SYS",
        "LH c:\\Dos\\Doskey",
        "",
        "REM Pour Pellix en mode normal",
        "",
        "del preset.txt",
        "del C:\\exec*.bat",
        "del pecut*.exe",
        "del pellix.bit",
    };
    // The name serves as both folder and program stem, so it is given without extension: "PECUT05"
    // yields C:\PECUT05\PECUT05.EXE.
    if (!n.empty()) {
        text.push_back("Copy C:\\" + n + "\\" + n + ".EXE C:\\");
        text.push_back("Copy C:\\" + n + "\\PELLIX.BIT C:\\");
    } else {
        for (const char* program : {"PECUT01", "PECUT05"}) {
            text.push_back(std::string("Copy C:\\") + program + "\\" + program + ".EXE C:\\");
            text.push_back(std::string("Copy C:\\") + program + "\\PELLIX.BIT C:\\");
        }
    }
    text.push_back("call loop.bat");
    return lines(text);
}

std::string UnitLoopText(const std::string& n)
{
    std::vector<std::string> text = {"C:", "CD\\ATON", "LSL", "NE2000", "ODIPKT", "CD\\", ":AGAIN", "C:", "CD\\"};
    // The program lines sit after the :AGAIN label, so they run again on every pass of the loop,
    // before EXEC.BAT is called.
    if (!n.empty()) {
        text.push_back(n);
    } else {
        text.push_back("PECUT01");
        text.push_back("PECUT05");
    }
    for (const char* line : {"C:", "CD\\", "CALL EXEC.BAT", "GOTO AGAIN"})
        text.push_back(line);
    return lines(text);
}

std::string UnitExecText(const std::string& program)
{
    return lines({":DEBUT", "C:", "CD\\", program, "IF EXIST EXEC2.BAT CALL EXEC2.BAT", "GOTO DEBUT"});
}

std::string FirstLine(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    // The file is opened in binary and getline removes just the LF, so the CR of a DOS line end is
    // still there.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool FileCrc32(const std::string& path, uint32_t* crc, uint64_t* size)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    uLong value = crc32(0L, Z_NULL, 0);
    uint64_t total = 0;
    char buffer[65536];
    // The last block usually fills the buffer only partly, which makes read report failure; gcount
    // keeps those bytes in the sum. A file of 70000 bytes is taken as 65536 and then 4464. An
    // empty file skips the loop and succeeds with size 0 and checksum 0.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        value = crc32(value, reinterpret_cast<const Bytef*>(buffer), uInt(in.gcount()));
        total += uint64_t(in.gcount());
    }
    *crc = uint32_t(value);
    *size = total;
    return true;
}

} // namespace pxs
