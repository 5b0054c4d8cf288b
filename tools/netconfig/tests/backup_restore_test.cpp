// The backup file read back and restored into a recorded machine: every line form the writer uses,
// and the lines a backup never holds refused.
#include "tools/netconfig/backup_restore.h"

#include "tools/netconfig/reg_backup.h"
#include "tools/netconfig/settings_tree.h"

#include <gtest/gtest.h>

namespace netconfig {
namespace {

// Backup text is written with RegBackup, parsed by readRegBackup into a list of keys with their
// values, and applied by restoreBackup to a RecordedSettingsTree that the test fills itself. The
// parser is tested alone first, with text that must read back unchanged and with text it must
// refuse by line number. The last test then runs the whole path from writer to parser to restore.
// Values are checked by index, so the order in which a test writes them is part of what it checks.
const std::string kKey = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0003";
const std::string kTcpip = "SYSTEM\\CurrentControlSet\\services\\Tcpip\\Parameters\\Interfaces\\{SCN}";

TEST(NetconfigRestore, WhatTheWriterWritesReadsBack)
{
    RegBackup backup;
    ASSERT_TRUE(backup.beginFile(kKey));
    backup.stringValue("*SpeedDuplex", "1");
    backup.stringValue("ITR", "say \"hi\" C:\\x");
    backup.stringValue("VlanID", "a\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Evil]");
    backup.absentValue("*TCPChecksumOffloadIPv4");
    ASSERT_TRUE(backup.beginKey(kTcpip));
    backup.dwordValue("EnableDHCP", 0x1234abcd);
    backup.multiStringValue("IPAddress", {"10.0.0.5", "10.0.0.6"});
    // An empty list is read back as an absent value, not as an empty multi-string, so a restore
    // deletes the value.
    backup.multiStringValue("SubnetMask", {});

    std::string crlf;
    // A second copy with Windows line ends has to parse to the same result. The line break inside
    // VlanID must still come back as one "\r\n" after this conversion.
    for (char c : backup.text())
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {backup.text(), crlf}) {
        std::vector<BackupKey> keys;
        size_t bad = 0;
        ASSERT_TRUE(readRegBackup(text, keys, bad)) << bad;
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].path, kKey);
        ASSERT_EQ(keys[0].values.size(), 4u);
        EXPECT_EQ(keys[0].values[1].text, "say \"hi\" C:\\x");
        // The text after the line break looks like a key header. It must stay data, which is also
        // why exactly two keys are expected above.
        EXPECT_EQ(keys[0].values[2].text, "a\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Evil]");
        EXPECT_EQ(keys[0].values[3].kind, BackupValue::Kind::Absent);
        ASSERT_EQ(keys[1].values.size(), 3u);
        EXPECT_EQ(keys[1].values[0].dword, 0x1234abcdu);
        EXPECT_EQ(keys[1].values[1].strings, (std::vector<std::string>{"10.0.0.5", "10.0.0.6"}));
        EXPECT_EQ(keys[1].values[2].kind, BackupValue::Kind::Absent);
    }
}

TEST(NetconfigRestore, LinesABackupNeverHoldsAreRefusedByNumber)
{
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    const std::pair<std::string, size_t> cases[] = {
        {"REGEDIT4\n", 1},
        {"", 1},
        {header + "\"ITR\"=\"1\"\n", 3}, // a value before any key
        {header + "[HKEY_CURRENT_USER\\Software]\n", 3},
        {header + "[HKEY_LOCAL_MACHINE\\" + kKey + "]\n\"ITR\"=hex:00,01\n", 4},
        {header + "[HKEY_LOCAL_MACHINE\\" + kKey + "]\n\"ITR\"=dword:123\n", 4},
        {header + "[HKEY_LOCAL_MACHINE\\" + kKey + "]\n\"ITR\"=\"open\n", 4},
        {header + "[HKEY_LOCAL_MACHINE\\" + kKey + "]\n\"IPAddress\"=hex(7):3x,00\n", 4},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        std::vector<BackupKey> keys;
        size_t bad = 0;
        EXPECT_FALSE(readRegBackup(text, keys, bad));
        EXPECT_EQ(bad, line);
    }
}

TEST(NetconfigRestore, OldValuesGoBackAndAbsentOnesAreDeleted)
{
    RecordedSettingsTree tree;
    // The old state differs from the backup in each value, and VlanID exists beforehand, so that
    // its deletion can be seen.
    tree.setString(kKey, "*SpeedDuplex", "0");
    tree.setString(kKey, "VlanID", "0");
    tree.setDword(kTcpip, "EnableDHCP", 0);
    tree.setMultiString(kTcpip, "IPAddress", {"192.168.100.1"});
    RegBackup backup;
    backup.beginFile(kKey);
    backup.stringValue("*SpeedDuplex", "4");
    backup.absentValue("VlanID");
    backup.beginKey(kTcpip);
    backup.dwordValue("EnableDHCP", 1);
    backup.multiStringValue("IPAddress", {"10.0.0.5"});
    backup.beginKey("SYSTEM\\Missing");
    std::vector<BackupKey> keys;
    size_t bad = 0;
    ASSERT_TRUE(readRegBackup(backup.text(), keys, bad));

    const auto outcome = restoreBackup(tree, keys);
    EXPECT_FALSE(outcome.restored); // the missing key
    EXPECT_EQ(outcome.failures, (std::vector<std::string>{"cannot open for writing: SYSTEM\\Missing"}));
    const auto* adapter = tree.find(kKey);
    EXPECT_EQ(adapter->values.at("*SpeedDuplex").text, "4");
    EXPECT_EQ(adapter->values.count("VlanID"), 0u);
    EXPECT_EQ(tree.find(kTcpip)->values.at("EnableDHCP").dword, 1u);
    EXPECT_EQ(tree.find(kTcpip)->values.at("IPAddress").strings, (std::vector<std::string>{"10.0.0.5"}));

    tree.key(kTcpip).writable = false;
    // The half-open range picks keys[1] alone, the Tcpip key. It holds two values, yet one failure
    // is expected: a key that cannot be opened for writing is reported once, not once for each
    // value.
    const auto refused = restoreBackup(tree, std::vector<BackupKey>(keys.begin() + 1, keys.begin() + 2));
    EXPECT_EQ(refused.failures.size(), 1u);
}

} // namespace
} // namespace netconfig
