// Tests of the data folder at its three levels.
#include "framework/config/hardware_path.h"
#include "framework/config/config_settings.h"

#include "temp_registry.h"

#include "platform/paths.h"
#include "platform/text.h"

using HardwarePath = TempRegistry;

// Level 1 is the company folder, level 0 adds the version and level 2 adds the sensor name below
// that. An unknown level such as 7 is treated as level 0.
TEST_F(HardwarePath, LevelsOfTheDefaultFolder)
{
    const std::string base = platform::nativePath(platform::dataHomeFolder()) + "/Quenda Technologies";
    EXPECT_EQ(QD_GetHardwarePath(1), platform::fromUtf8(base));
    EXPECT_EQ(QD_GetHardwarePath(0), platform::fromUtf8(base + "/v20.2.0"));
    EXPECT_EQ(QD_GetHardwarePath(2), platform::fromUtf8(base + "/v20.2.0/PXS"));
    EXPECT_EQ(QD_GetHardwarePath(7), QD_GetHardwarePath(0));
    EXPECT_EQ(QD_GetTouchProbeIniPath(), platform::fromUtf8(base + "/v20.2.0/QDTouchProbe.ini"));
}

TEST_F(HardwarePath, StoredFolderIsSharedByAllInstances)
{
    // The value sits directly under the company key, with no version in the path. Its length is in
    // bytes: 12 characters and the terminator, two bytes each, make 26.
    ASSERT_EQ(machine().setValue(u"SOFTWARE\\Quenda Technologies", u"HardwarePath", platform::kRegSz,
                                 u"\\\\srv\\Quenda\0", 26),
              platform::RegistryStatus::Ok);
    // Instance 4 has its own version key in the registry, yet the folder must not carry an
    // instance suffix.
    SetRegistryInstance(4);
    ASSERT_TRUE(QD_SetConfigSensor(u"Harlen"));
    EXPECT_EQ(QD_GetHardwarePath(1), u"//srv/Quenda") << "backslashes become separators";
    EXPECT_EQ(QD_GetHardwarePath(2), u"//srv/Quenda/v20.2.0/Harlen") << "always the plain version";
    EXPECT_TRUE(user().keyExists(u"Software\\Quenda Technologies"));
    SetRegistryInstance(0);
    EXPECT_EQ(QD_GetHardwarePath(0), u"//srv/Quenda/v20.2.0");
    ASSERT_TRUE(QD_SetHardwarePath(u"/opt/q"));
    EXPECT_EQ(QD_GetHardwarePath(1), u"/opt/q");
}
