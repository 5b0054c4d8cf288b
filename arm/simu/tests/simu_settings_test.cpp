// "QDSimu.ini": defaults, the 16-bit trigger duration, the round trip and what BeginArm reads.
#include "arm/simu/simu_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "arm/simu/simu_app.h"
#include "platform/text.h"

namespace {

// Gives each test its own folder, named after the process and the test, so an ini file written by
// one test is not found by another.
class SimuSettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("qdsimu_ini_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        // Takes the path from simuIniPath, so the file lies where a CQDSimuApp made with the same
        // folder looks for it.
        path_ = simu::simuIniPath(platform::fromUtf8(folder_.string()));
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next read.
    void write(const std::string& text) { std::ofstream(path_) << text; }

    std::filesystem::path folder_;
    std::string path_;
};

} // namespace

TEST_F(SimuSettingsFile, MissingFileOrKeysGiveTheDefaults)
{
    EXPECT_TRUE(path_.ends_with("/QDSimu.ini"));
    simu::SimuSettings s = simu::readSimulatorIni(path_);
    EXPECT_EQ(s.triggerDuration, 500);
    EXPECT_EQ(s.delayBetweenLines, 0);
    // The key is right but stands under another section, so its 7 must be ignored and the default
    // 500 stay.
    write("[Other]\nTrigger duration=7\n");
    s = simu::readSimulatorIni(path_);
    EXPECT_EQ(s.triggerDuration, 500);
}

TEST_F(SimuSettingsFile, ValuesAsTheFileGivesThem)
{
    // Holds the values as text, so that overflowing, half numeric and empty entries can be written
    // to the file too.
    struct Case {
        const char* duration;
        const char* delay;
        uint16_t expectedDuration;
        int32_t expectedDelay;
    };
    // A duration keeps its low 16 bits: 65536 becomes 0 and 70000 becomes 4464. A key that is
    // present but has no leading digits reads as 0, not as the default, so "abc" gives 0 and not
    // 500. The delay keeps its sign.
    const Case cases[] = {
        {"200", "15", 200, 15},
        {"65536", "-4", 0, -4},        // kept in 16 bits
        {"70000", "0", 70000 - 65536, 0},
        {"0x20", "12ms", 0, 12},        // decimal only: the text stops at the first non-digit
        {"abc", "", 0, 0},
    };
    for (const Case& c : cases) {
        write(std::string("[Arm parameters]\nTrigger duration=") + c.duration + "\nDelay between lines=" + c.delay +
              "\n");
        const simu::SimuSettings s = simu::readSimulatorIni(path_);
        EXPECT_EQ(s.triggerDuration, c.expectedDuration) << c.duration;
        EXPECT_EQ(s.delayBetweenLines, c.expectedDelay) << c.delay;
    }
}

TEST_F(SimuSettingsFile, WrittenValuesReadBack)
{
    ASSERT_TRUE(simu::writeSimulatorIni(path_, {1234, -7}));
    // Looks at the raw text as well as the values read back; a wrong key name used by both writer
    // and reader would otherwise go unnoticed.
    std::ifstream in(path_);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Arm parameters]"), std::string::npos);
    EXPECT_NE(text.find("Trigger duration=1234"), std::string::npos);
    EXPECT_NE(text.find("Delay between lines=-7"), std::string::npos);
    const simu::SimuSettings s = simu::readSimulatorIni(path_);
    EXPECT_EQ(s.triggerDuration, 1234);
    EXPECT_EQ(s.delayBetweenLines, -7);
    // The parent folder does not exist: writing must answer false and not create it.
    EXPECT_FALSE(simu::writeSimulatorIni((folder_ / "missing" / "QDSimu.ini").string(), {1, 1}));
}

TEST_F(SimuSettingsFile, BeginArmReadsTheFileAndThePositionsSleepTheDelay)
{
    write("[Arm parameters]\nTrigger duration=321\nDelay between lines=40\n");
    CQDSimuApp app(platform::fromUtf8(folder_.string()));
    EXPECT_EQ(app.TriggerDuration(), 500); // read on BeginArm, not before
    ASSERT_EQ(app.BeginArm(), 1);
    EXPECT_EQ(app.TriggerDuration(), 321);
    // Sixteen bits wide like the stored setting, because GetParameter writes through the address
    // it is given.
    uint16_t duration = 0;
    ASSERT_TRUE(app.GetParameter("TriggerDuration", &duration));
    EXPECT_EQ(duration, 321);
    const auto start = std::chrono::steady_clock::now();
    // Both pointers are null, so the call has no result to deliver but must still sleep. Only the
    // lower limit is checked, as a sleep may last longer than asked.
    ASSERT_EQ(app.GetCurrentPosition(nullptr, nullptr), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    app.EndArm();
}

TEST_F(SimuSettingsFile, NegativeDelayDoesNotSleep)
{
    write("[Arm parameters]\nDelay between lines=-1\n");
    CQDSimuApp app(platform::fromUtf8(folder_.string()));
    ASSERT_EQ(app.BeginArm(), 1);
    // The negative value is kept as read; it is only the sleep that leaves it out.
    EXPECT_EQ(app.DelayBetweenLines(), -1);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(app.GetCurrentPosition(nullptr, nullptr), 1);
    // The limit is generous for a slow machine, yet would catch a -1 taken as a huge unsigned
    // delay.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    app.EndArm();
}
