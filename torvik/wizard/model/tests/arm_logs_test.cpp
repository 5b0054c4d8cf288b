// The polling loop's logs and the event log: their lines, their timing on a given clock, unsafe arm names.
#include "torvik/wizard/model/arm_logs.h"
#include "torvik/wizard/model/event_log.h"

#include "wizard_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace torvik::wizard {
namespace {

// Runs the logs on a made-up clock, so that their timing is exact, and reads the written files
// back line by line. The log tests open a file in the fixture's folder, feed tick() with samples
// 100 ms apart, close the log and compare its lines. at() supplies the local times, and sample()
// gives fixed readings in which only the time and the battery value vary. The event log is tested
// apart, in memory.
std::tm at(int hour, int minute, int second)
{
    std::tm t{};
    // The structure counts years from 1900 and months from 0, so 126 is 2026 and 11 is December.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 19;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// A newline at the end of the text adds no empty entry, so the counts below are those of written
// lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class ArmLogsTest : public test::WizardFixture {
protected:
    std::u16string folder() const { return platform::fromUtf8(path("logs")); }
    LogSample sample(uint32_t ms, double raw)
    {
        LogSample s;
        s.nowMs = ms;
        // Only the seconds follow the clock: 105100 ms gives 45, and the minute stays at 0.
        s.localTime = at(10, 0, int(ms / 1000 % 60));
        s.batteryRaw = raw;
        s.position[0] = 1.5;
        s.position[1] = -2.25;
        s.position[2] = 3;
        // Eight different values from -5 to 65 make swapped columns visible.
        for (int i = 0; i < 8; ++i)
            s.counts[i] = i * 10 - 5;
        return s;
    }
};

TEST_F(ArmLogsTest, BatteryLogWritesAtTheFirstTickThenOncePerPeriod)
{
    ArmLogs logs;
    logs.batteryDelay = 5;
    EXPECT_EQ(logs.openBattery(folder(), at(9, 5, 0), u"4711", 2), u"_Battery log enabled delay 5sec");
    std::vector<std::string> shown;
    // A line is due once more than the period has passed: at 105.0 s exactly 5000 ms have gone by,
    // so it comes one step later.
    for (uint32_t ms = 100000; ms <= 111000; ms += 100)
        if (auto s = logs.tick(sample(ms, 742.7)))
            shown.push_back(s->time + " " + s->value);
    logs.close(at(10, 1, 0), false);
    ASSERT_EQ(shown.size(), 3u) << "at 100.0 s, 105.1 s and 110.2 s";
    // The raw value 742.7 is cut to 742, not rounded.
    EXPECT_EQ(shown[0], "10:00:40 742 (2 230)\n");
    const std::string file = path("logs/QuendaArm battery log 2026-12-19, 09-05 SN 4711.txt");
    const auto l = lines(readFile(file));
    // One heading and three readings.
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], "Quenda arm battery type: 2");
    EXPECT_EQ(l[1], "10:00:40\t14.51 742 2 230");
    EXPECT_EQ(l[2], "10:00:45\t14.51 742 2 230");
}

TEST_F(ArmLogsTest, FullReportLogStartsItsClockAtTheFirstTick)
{
    ArmLogs logs;
    logs.fullReport = true;
    EXPECT_EQ(logs.openFullReport(folder(), at(9, 5, 7), u"4711"), u"");
    // The tick at 1000 ms only starts the clock. Lines follow at 2100 and 3200 ms, each 1100 ms
    // after the last, and 3500 ms is too early for a third.
    for (uint32_t ms = 1000; ms <= 3500; ms += 100)
        logs.tick(sample(ms, 0));
    // The true flag ends the file with the connection error line.
    logs.close(at(9, 6, 0), true);
    const auto l = lines(readFile(path("logs/QuendaArm full report log 2026-12-19, 09-05 SN 4711.txt")));
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], "QuendaArm xls log:");
    EXPECT_EQ(l[1], ">starting at 2026-12-19, 09:05:07");
    EXPECT_EQ(l[2], "delay (ms)\tX\tY\tZ\tenc1\tenc2\tenc3\tenc4\tenc5\tenc6\tenc7\tenc8");
    EXPECT_EQ(l[3], "1100\t1.500\t-2.250\t3.000\t-5\t5\t15\t25\t35\t45\t55\t65");
    EXPECT_EQ(l[4], "1100\t1.500\t-2.250\t3.000\t-5\t5\t15\t25\t35\t45\t55\t65");
    EXPECT_EQ(l[5], ">connection error at 2026-12-19, 09:06:00");
}

TEST_F(ArmLogsTest, ArmNamesThatCouldLeaveTheFolderAreRefused)
{
    // Covers both kinds of slash, the parent folder, control characters and the empty name.
    for (const std::u16string name : {u"../4711", u"a/b", u"a\\b", u"..", u"bad\nname", u"\x7f", u""}) {
        EXPECT_FALSE(armLogPath(ArmLogKind::Battery, folder(), at(1, 2, 3), name));
        ArmLogs logs;
        logs.batteryDelay = 5;
        logs.fullReport = true;
        EXPECT_EQ(logs.openBattery(folder(), at(1, 2, 3), name, 1), u"_Error in Battery log");
        EXPECT_EQ(logs.openFullReport(folder(), at(1, 2, 3), name), u"_Error in Full report log");
        EXPECT_EQ(logs.batteryDelay, 0) << "that log is off";
        EXPECT_FALSE(logs.fullReport);
    }
    // The name is refused before anything is created, even the log folder.
    EXPECT_FALSE(std::filesystem::exists(path("logs")));
    EXPECT_EQ(armLogPath(ArmLogKind::FullReport, u"/x", at(1, 2, 3), u"Torvik 4711 v2"),
              u"/x/QuendaArm full report log 2026-12-19, 01-02 SN Torvik 4711 v2.txt");
}

TEST(EventLog, KeepsTheTwentyNewestNewestFirst)
{
    EventLog log;
    // The number of the line is also its second, so text and time can be checked together.
    for (int i = 1; i <= 25; ++i)
        log.add(platform::fromUtf8("line " + std::to_string(i)), at(8, 7, i));
    ASSERT_EQ(log.lines().size(), 20u);
    EXPECT_EQ(log.lines().front(), u"08.07.25: line 25");
    EXPECT_EQ(log.lines().back(), u"08.07.06: line 6");
}

} // namespace
} // namespace torvik::wizard
