// The host's registers by number: named settings of each family, read-only ones, private registers per client.
#include "core/registers.h"

#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/tests/temp_registry.h"
#include "framework/config/window_placement.h"
#include "platform/text.h"

#include <cstring>
#include <string>

namespace {

using Registers = TempRegistry;
// Reads and writes the host's registers by number through the core functions, with TempRegistry as
// the fixture beneath. Three tables of cases take the DWORD, bool and text families through the
// same path: read the default, write another value, read again. The later tests cover read-only
// and unknown numbers, private registers, text sizes, folder paths and window placements. Outputs
// are mostly preset to a value the read should not give, so that a read which stores nothing can
// be told from one which stores a default.
constexpr uint32_t kClient = 42;

// One DWORD register: what it reads before any write, and whether a write changes it.
struct DwordCase {
    int32_t number;
    uint32_t defaultValue;
    bool writable;
};

TEST_F(Registers, DwordRegistersReadTheirDefaultAndRoundTripWhenWritable)
{
    const DwordCase cases[] = {{6, 1, true}, {34, 0, true}, {50, 0, false}, {63, 2, true}, {65, 3, true},
                               {87, 1, false}};
    for (const DwordCase& c : cases) {
        SCOPED_TRACE(c.number);
        // 12345 is none of the defaults, so a read that leaves the output alone fails the next
        // check.
        uint32_t value = 12345;
        core::ReadRegisterDword(c.number, &value, kClient);
        EXPECT_EQ(value, c.defaultValue);
        // 4 differs from each default in the table, so the second read tells the cases apart:
        // register 6 goes from 1 to 4, while register 50 stays at 0.
        core::WriteRegisterDword(c.number, 4, kClient);
        core::ReadRegisterDword(c.number, &value, kClient);
        EXPECT_EQ(value, c.writable ? 4u : c.defaultValue);
    }
}

struct BoolCase {
    int32_t number;
    bool defaultValue;
    bool writable;
};

TEST_F(Registers, BoolRegistersReadTheirDefaultAndRoundTripWhenWritable)
{
    const BoolCase cases[] = {{1, true, true},   {3, false, true},  {8, true, true},   {16, false, false},
                              {21, true, true},  {22, false, true}, {25, false, false},
                              {26, true, true},  {29, true, false}, {48, false, true}, {73, false, false},
                              {88, false, true}};
    for (const BoolCase& c : cases) {
        SCOPED_TRACE(c.number);
        // Starts as the opposite of the default, so the check passes only if the read really
        // stored a value.
        bool value = !c.defaultValue;
        core::ReadRegisterBool(c.number, &value, nullptr, nullptr, kClient);
        EXPECT_EQ(value, c.defaultValue);
        // Writes the opposite of the default: register 1 gets 0 and then reads false, while
        // read-only register 29 gets 0 and still reads true.
        core::WriteRegisterBool(c.number, c.defaultValue ? 0 : 1, kClient);
        core::ReadRegisterBool(c.number, &value, nullptr, nullptr, kClient);
        EXPECT_EQ(value, c.writable ? !c.defaultValue : c.defaultValue);
    }
}

// Text registers also hold numbers in text form, such as "250", and are compared character by
// character.
struct TextCase {
    int32_t number;
    const char* defaultValue;
    bool writable;
};

// Reads a text register into a buffer filled with 'x' and closed by a zero in its last byte. An
// output that was not written or not terminated then shows up as a run of 'x' instead of being
// read past the end. The size is only passed on as the limit, so it must not exceed 512.
std::string readText(int32_t number, uint16_t size = 512, const int32_t* level = nullptr)
{
    char text[512];
    std::memset(text, 'x', sizeof text);
    text[sizeof text - 1] = 0;
    core::ReadRegisterString(number, text, size, level, kClient);
    return text;
}

TEST_F(Registers, TextRegistersReadTheirDefaultAndRoundTripWhenWritable)
{
    const TextCase cases[] = {{0, "250", true},       {10, "Z", true},       {19, "PH10.HDR", true},
                              {38, "USB", true},      {39, "US", true},      {47, "<Default>", true},
                              {51, "20.0", false},    {52, "0.3", false},    {53, "standard", true},
                              {78, "PXS", true},      {79, "24.999", true}};
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(readText(c.number), c.defaultValue);
        // "123" is no default in the table, so a read-only register that took the write would be
        // noticed.
        core::WriteRegisterString(c.number, "123", nullptr, kClient);
        EXPECT_EQ(readText(c.number), c.writable ? "123" : c.defaultValue);
    }
}

TEST_F(Registers, IntAndDoubleRegistersServeOnlyTheirNamedSettings)
{
    // A value that no int register here returns; it shows whether the output was written at all.
    int32_t value = -7;
    core::ReadRegisterInt(40, &value);
    EXPECT_EQ(value, 1);
    core::WriteRegisterInt(40, 9);
    core::ReadRegisterInt(40, &value);
    EXPECT_EQ(value, 9);
    core::WriteRegisterInt(20, 3); // read only
    core::ReadRegisterInt(20, &value);
    EXPECT_EQ(value, 0);
    // No private int registers: the output stays as it was.
    value = -7;
    // 327680 is 5 * 65536, the number that serves as private register 5 in the DWORD family.
    core::ReadRegisterInt(327680, &value);
    EXPECT_EQ(value, -7);

    double d = -1;
    core::ReadRegisterDouble(15, &d);
    EXPECT_DOUBLE_EQ(d, 0.25);
    core::ReadRegisterDouble(64, &d);
    EXPECT_DOUBLE_EQ(d, 0.6);
    // 0.375 is 3/8 and exact in binary, so the value read back can be compared for plain equality.
    core::WriteRegisterDouble(68, 0.375);
    core::ReadRegisterDouble(68, &d);
    EXPECT_EQ(d, 0.375);
    core::WriteRegisterDouble(15, 3.0);                  // read only
    core::ReadRegisterDouble(15, &d);
    EXPECT_DOUBLE_EQ(d, 0.25);
    d = -1;
    // 16 is a bool register; the double family does not know it and leaves the -1 in place.
    core::ReadRegisterDouble(16, &d);
    EXPECT_EQ(d, -1);
}

TEST_F(Registers, ReadOnlyAndUnknownNumbersStoreNothing)
{
    // Register 16 reads false by default. The write tries to set it, and the output below starts
    // as true, so a false can only come from the read.
    core::WriteRegisterBool(16, 1, kClient);
    bool colourMapping = true;
    core::ReadRegisterBool(16, &colourMapping, nullptr, nullptr, kClient);
    EXPECT_FALSE(colourMapping);
    // 43 names nothing in any family.
    uint32_t dword = 77;
    core::WriteRegisterDword(43, 5, kClient);
    core::ReadRegisterDword(43, &dword, kClient);
    EXPECT_EQ(dword, 77u);
    // An unknown text number gives an empty text, and with size 0 writes nothing.
    EXPECT_EQ(readText(43), "");
    // With size 0 there is no room even for the terminator, so the buffer must keep its text.
    char untouched[4] = {'a', 'b', 'c', 0};
    core::ReadRegisterString(43, untouched, 0, nullptr, kClient);
    EXPECT_STREQ(untouched, "abc");
    // Null outputs read nothing.
    core::ReadRegisterDword(6, nullptr, kClient);
    // Nothing is compared after these calls: the test holds if they return without touching the
    // null output.
    core::ReadRegisterBool(1, nullptr, nullptr, nullptr, kClient);
    core::ReadRegisterString(7, nullptr, 64, nullptr, kClient);
    // 74 is write only.
    core::WriteRegisterString(74, "busy", nullptr, kClient);
    EXPECT_EQ(readText(74), "");
}

TEST_F(Registers, AccentedNamesRoundTripAsUtf8)
{
    const char* name = "\xC3\xA9talon-\xC3\xBC.cal"; // "étalon-ü.cal"
    core::WriteRegisterString(7, name, nullptr, kClient);
    // Written as UTF-8 through the register and read as UTF-16 from the configuration: both ways
    // lead to the same setting.
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"\u00e9talon-\u00fc.cal");
    EXPECT_EQ(readText(7), name);
    // A text that does not fit with its terminator comes back empty, never cut inside a character.
    EXPECT_EQ(readText(7, 14), "");
    // The name takes 14 bytes: 2 for each accented letter and 10 for the others. With the
    // terminator it needs 15, so 14 is one too small.
    EXPECT_EQ(readText(7, 15), name);
}

TEST_F(Registers, PrivateRegistersBelongToOneClientAndIgnoreTheLowBits)
{
    // A private register's number stands in the upper 16 bits: 5 * 65536 = 327680.
    core::WriteRegisterDword(327680, 7, kClient); // register 5
    uint32_t value = 0;
    // 327683 is 327680 + 3; the low 16 bits are dropped, so it is register 5 again.
    core::ReadRegisterDword(327683, &value, kClient);
    EXPECT_EQ(value, 7u);
    // The place in the registry carries both numbers: client 42 as eight hexadecimal digits,
    // 0000002A, and the register as four, 0005.
    EXPECT_TRUE(raw(user(), u"Private\\Client0000002A", u"QReg0005").has_value());
    // Another client sees its own register 5, still unwritten.
    core::ReadRegisterDword(327680, &value, 43);
    // The output held 7 before this read, so an unwritten private DWORD stores 0, whereas the
    // unknown number 43 leaves its output as it was.
    EXPECT_EQ(value, 0u);

    core::WriteRegisterBool(6 << 16, 1, kClient);
    bool flag = false;
    core::ReadRegisterBool(6 << 16, &flag, nullptr, nullptr, kClient);
    EXPECT_TRUE(flag);
    // The flag is still true from the read above, so the false is stored by this call.
    core::ReadRegisterBool(6 << 16, &flag, nullptr, nullptr, 43);
    EXPECT_FALSE(flag);
    // A DWORD register read as bool is not a one-byte value: false.
    core::ReadRegisterBool(327680, &flag, nullptr, nullptr, kClient);
    EXPECT_FALSE(flag);

    core::WriteRegisterString(0x70000, "abc", nullptr, kClient);
    // "abc" needs four bytes with its terminator; a size of 3 gives an empty text, not "ab".
    EXPECT_EQ(readText(0x70000, 4), "abc");
    EXPECT_EQ(readText(0x70000, 3), "");
    char other[8] = "zz";
    core::ReadRegisterString(0x70000, other, sizeof other, nullptr, 43);
    EXPECT_STREQ(other, "");
}

TEST_F(Registers, DataFolderAndPathRegisters)
{
    // The level goes in by pointer, so each level needs a variable of its own.
    const int32_t levelOne = 1;
    EXPECT_EQ(readText(32, 512, &levelOne), platform::toUtf8(QD_GetHardwarePath(1)));
    const int32_t levelTwo = 2;
    EXPECT_EQ(readText(32, 512, &levelTwo), platform::toUtf8(QD_GetHardwarePath(2)));
    EXPECT_EQ(readText(84), platform::toUtf8(QD_GetTouchProbeIniPath()));
    EXPECT_EQ(readText(86), "v20.2.0");
    core::WriteRegisterString(32, "/tmp/elsewhere", nullptr, kClient);
    // The write passed no level, and it is the level 1 path that changed.
    EXPECT_EQ(QD_GetHardwarePath(1), u"/tmp/elsewhere");
}

TEST_F(Registers, WindowPlacementIsRegister89)
{
    QD_WindowPlacement placement{};
    placement.showCmd = 1;
    placement.rcNormalPosition = {10, 20, 300, 400};
    // For register 89 the text is the window's name and the extra pointer carries the placement.
    // It is read back through the bool family, whose result tells whether a placement was found.
    core::WriteRegisterString(89, "Scan", &placement, kClient);
    QD_WindowPlacement read{};
    bool complete = false;
    core::ReadRegisterBool(89, &complete, "Scan", &read, kClient);
    EXPECT_TRUE(complete);
    EXPECT_EQ(read.rcNormalPosition.right, 300);
    EXPECT_EQ(read.showCmd, 1u);
    core::WriteRegisterString(89, "Scan", nullptr, kClient); // forgets it
    // The flag was true from the first read, so this read must store the false itself.
    core::ReadRegisterBool(89, &complete, "Scan", &read, kClient);
    EXPECT_FALSE(complete);
}

} // namespace
