// Tests of the per-client registers.
#include "framework/config/client_registers.h"

#include "temp_registry.h"

#include <cstring>

using ClientRegisters = TempRegistry;

TEST_F(ClientRegisters, RegisterLivesInTheClientSection)
{
    // Identifiers 0x50000 and 0x50E34 both reach register 5 (the upper 16 bits).
    for (uint32_t id : {0x50000u, 0x50E34u}) {
        // The client number names the section in hexadecimal: 4779 is 0x12AB, hence
        // Client000012AB. The whole identifier is stored, not just its lower half: 0x50E34 gives
        // the bytes 0x34, 0x0E, 5, 0.
        ASSERT_TRUE(QD_WritePrivateRegisterDword(id, 4779, static_cast<uint16_t>(id >> 16)));
        uint32_t type = 0;
        EXPECT_EQ(raw(user(), u"Private\\Client000012AB", u"QReg0005", &type),
                  (std::vector<uint8_t>{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 5, 0}));
    }
    uint32_t value = 0;
    QD_ReadPrivateRegisterDword(value, 4779, 5, 0);
    // Both identifiers went to the same register, so the second write replaced the first.
    EXPECT_EQ(value, 0x50E34u);
    QD_ReadPrivateRegisterDword(value, 4780, 5, 0);
    EXPECT_EQ(value, 0u) << "another client's register is another value";
}

TEST_F(ClientRegisters, TheReadingFormDecides)
{
    ASSERT_TRUE(QD_WritePrivateRegisterDword(7, 1, 2));
    // Starts at 1 so that the 0 expected below must come from the call: the register holds a
    // DWORD, which a bool read passes over for its default.
    uint8_t flag = 1;
    QD_ReadPrivateRegisterBool(flag, 1, 2, 0);
    EXPECT_EQ(flag, 0);
    uint32_t value = 0;
    QD_ReadPrivateRegisterDword(value, 1, 2, 0);
    EXPECT_EQ(value, 7u);
    ASSERT_TRUE(QD_WritePrivateRegisterBool(1, 1, 3));
    QD_ReadPrivateRegisterBool(flag, 1, 3, 0);
    EXPECT_EQ(flag, 1);
}

TEST_F(ClientRegisters, TextsMustFitTheBuffer)
{
    ASSERT_TRUE(QD_WritePrivateRegisterString("abc", 9, 1));
    char buffer[8];
    // Filled with 'x' so that the end of each text must have been written by the read.
    std::memset(buffer, 'x', sizeof buffer);
    // "abc" needs four bytes with its terminator. A size of 4 just holds it; a size of 3 gives an
    // empty text rather than a cut one.
    QD_ReadPrivateRegisterString(buffer, 4, 9, 1);
    EXPECT_STREQ(buffer, "abc");
    QD_ReadPrivateRegisterString(buffer, 3, 9, 1);
    EXPECT_STREQ(buffer, "");
    // Register 2 was never written, so the caller's default is returned, or an empty text when
    // none is passed.
    QD_ReadPrivateRegisterString(buffer, sizeof buffer, 9, 2, "dflt");
    EXPECT_STREQ(buffer, "dflt");
    QD_ReadPrivateRegisterString(buffer, sizeof buffer, 9, 2);
    EXPECT_STREQ(buffer, "");
}

// Written through the code page and read back through the same code page.
TEST_F(ClientRegisters, CodePageTextsComeBackUnchanged)
{
    // Single bytes above 0x7F: E9, 80 and 9C must be stored as U+00E9, U+20AC and U+0153, not as
    // the same numbers widened.
    const char text[] = "caf\xE9 \x80 \x9C";
    ASSERT_TRUE(QD_WritePrivateRegisterString(text, 9, 4));
    CQD_String stored;
    ReadRegistryString(u"v20.2.0", u"Private\\Client00000009", u"QReg0004", u"", stored, true);
    EXPECT_EQ(stored, u"caf\u00e9 \u20ac \u0153");
    char buffer[32];
    QD_ReadPrivateRegisterString(buffer, sizeof buffer, 9, 4);
    EXPECT_STREQ(buffer, text);
    // Planted directly as UTF-16, since the register's own setter takes bytes and could not
    // express these characters.
    plantText(user(), u"Private\\Client00000009", u"QReg0006", u"\u65e5\u672c");
    QD_ReadPrivateRegisterString(buffer, sizeof buffer, 9, 6);
    EXPECT_STREQ(buffer, "") << "no byte for these characters";
}

TEST_F(ClientRegisters, MachineSeededRegisterIsCopiedToTheUser)
{
    plantDword(machine(), u"Private\\Client00000001", u"QReg0001", 31);
    uint32_t value = 0;
    QD_ReadPrivateRegisterDword(value, 1, 1, 0);
    EXPECT_EQ(value, 31u);
    // The read itself made this copy; from then on the user's value is found first.
    EXPECT_TRUE(raw(user(), u"Private\\Client00000001", u"QReg0001").has_value());
}
