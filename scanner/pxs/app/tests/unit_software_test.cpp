// The unit's start-up files as the plug-in writes them, byte for byte, and the names it accepts.
#include "scanner/pxs/app/unit_software.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Pins down the exact batch texts, name rules and file helpers that the rest of the program takes
// from unit_software.h. The first test compares whole strings, so a changed space, letter case or
// CR LF in a builder makes it fail. The second runs a table of names through the DOS name check.
// The third builds a real temporary folder named after the process id, reads it through the
// listing, first-line and checksum helpers, then removes it.
const std::string kAutoexecHead =
    "REM Autoexec d'origine CoreModule\r\n@ECHO OFF\r\nLH C:\\DOS\\SMARTDRV.EXE\r\nPROMPT $p$g\r\nPATH C:\\DOS\r\n"
    "SET TEMP=C:\\TMP\r\nMODE CON CODEPAGE PREPARE=((850) C:\\DOS\\EGA.CPI)\r\nMODE CON CODEPAGE SELECT=850\r\n"
    "LH KEYB FR,,C:\\DOS\\KEYBOARD.SYS\r\nLH c:\\Dos\\Doskey\r\n\r\nREM Pour Pellix en mode normal\r\n\r\n"
    "del preset.txt\r\ndel C:\\exec*.bat\r\ndel pecut*.exe\r\ndel pellix.bit\r\n";

TEST(UnitSoftware, StartUpFilesForTheFactoryProgram)
{
    EXPECT_EQ(pxs::UnitAutoexecText("PECUT05"),
              kAutoexecHead + "Copy C:\\PECUT05\\PECUT05.EXE C:\\\r\nCopy C:\\PECUT05\\PELLIX.BIT C:\\\r\ncall loop.bat\r\n");
    // An empty name selects both factory programs, in the order 01 then 05, with each program
    // followed by its own PELLIX.BIT.
    EXPECT_EQ(pxs::UnitAutoexecText(""), kAutoexecHead +
                                             "Copy C:\\PECUT01\\PECUT01.EXE C:\\\r\nCopy C:\\PECUT01\\PELLIX.BIT C:\\\r\n"
                                             "Copy C:\\PECUT05\\PECUT05.EXE C:\\\r\nCopy C:\\PECUT05\\PELLIX.BIT C:\\\r\n"
                                             "call loop.bat\r\n");
    const std::string loopHead = "C:\r\nCD\\ATON\r\nLSL\r\nNE2000\r\nODIPKT\r\nCD\\\r\n:AGAIN\r\nC:\r\nCD\\\r\n";
    const std::string loopTail = "C:\r\nCD\\\r\nCALL EXEC.BAT\r\nGOTO AGAIN\r\n";
    EXPECT_EQ(pxs::UnitLoopText("PECUT05"), loopHead + "PECUT05\r\n" + loopTail);
    EXPECT_EQ(pxs::UnitLoopText(""), loopHead + "PECUT01\r\nPECUT05\r\n" + loopTail);
    EXPECT_EQ(pxs::UnitExecText("PECUT12.EXE"),
              ":DEBUT\r\nC:\r\nCD\\\r\nPECUT12.EXE\r\nIF EXIST EXEC2.BAT CALL EXEC2.BAT\r\nGOTO DEBUT\r\n");
}

TEST(UnitSoftware, PlainDosNames)
{
    struct Case {
        const char* name;
        bool withExtension;
        bool plain;
    };
    // The same name can pass or fail depending on the flag: PECUT05.EXE is plain only when an
    // extension is allowed. The rejected rows cover a name over eight characters, a four-letter
    // extension, a path separator and characters that would start another batch command.
    const Case cases[] = {
        {"PECUT05", false, true},     {"PECUT05.EXE", true, true},  {"PELLIX.BIT", true, true},
        {"PECUT05.EXE", false, false}, {"", false, false},          {"TOOLONGNAME", false, false},
        {"..", true, false},          {"A\\B", false, false},       {"X&DEL", false, false},
        {"PE CUT", false, false},     {"A.EXEC", true, false},      {"P\r\nDEL *.*", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pxs::IsPlainDosName(c.name, c.withExtension), c.plain) << c.name;
}

TEST(UnitSoftware, ProgramsOfAFolderAndFirstLines)
{
    const auto folder = std::filesystem::temp_directory_path() / ("pxs-unit-" + std::to_string(::getpid()));
    // The directory's name matches both prefix and suffix, so only the regular-file test can keep
    // it out of the result.
    std::filesystem::create_directories(folder / "Pecut99.exe"); // a folder is no program
    for (const char* name : {"PECUT12.EXE", "pecut05.exe", "PELLIX.BIT", "notes.txt"})
        std::ofstream(folder / name) << "x\r\nsecond\r\n";
    // The expected order ignores case; a plain byte sort would put the upper-case PECUT12.EXE
    // first.
    EXPECT_EQ(pxs::FindPecutPrograms(folder.string()), (std::vector<std::string>{"pecut05.exe", "PECUT12.EXE"}));
    EXPECT_EQ(pxs::FirstLine((folder / "notes.txt").string()), "x");
    EXPECT_EQ(pxs::FirstLine((folder / "missing").string()), "");
    uint32_t crc = 0;
    uint64_t size = 0;
    ASSERT_TRUE(pxs::FileCrc32((folder / "notes.txt").string(), &crc, &size));
    // One letter, CR LF, six letters and CR LF make 1 + 2 + 6 + 2 = 11 bytes, which shows that
    // line ends are counted as stored.
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(crc, 0xE0B91FB2u);
    std::filesystem::remove_all(folder);
}

} // namespace
