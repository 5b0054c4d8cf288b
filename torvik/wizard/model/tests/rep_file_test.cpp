// REP files: the exact byte layout against lines written out here, the reader's round trip and its refusals.
#include "torvik/wizard/model/rep_file.h"

#include "torvik/link/arm_status.h"
#include "wizard_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace torvik::wizard {
namespace {

using test::WizardFixture;

class RepFileTest : public WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        loadArm(2);
        zones = std::make_unique<std::array<AcquisitionZone, kMaxReportZones>>();
        // The zones differ in type, count and base value, so a writer or reader that mixes them up
        // cannot pass.
        fillZone((*zones)[0], kZonePoint, 3, 100);
        fillZone((*zones)[1], kZoneBar, 2, 600);
        parameters.languageCode = 1;
        // 500.25 has an exact binary form, so it comes back from its six decimals unchanged.
        parameters.barLength = 500.25;
    }

    static void fillZone(AcquisitionZone& z, int type, int count, double base)
    {
        z.type = type;
        z.count = count;
        for (int p = 0; p < count; ++p) {
            for (int c = 0; c < 3; ++c) {
                // The small step per coordinate tests rounding to three decimals. In zone 0, point
                // 1 gives 51.2504, written as 51.250, and 51.2508, written as 51.251.
                z.positions[p][c] = base + p * 1.25 + c * 0.0004 - 50;
                z.temperatures[p][c] = 20.5 + c;
            }
            // Whole numbers with negative, zero and positive values; point 1, reading 2 is -3000 +
            // 17 + 2000 = -983. They are written without decimals and so survive the round trip
            // exactly.
            for (int a = 0; a < kAxisReadings; ++a)
                z.axes[p][a] = -3000 + p * 17 + a * 1000;
        }
    }

    // The text lines a REP file of these zones must hold, written out from the format.
    std::vector<std::string> expectedLines(int zoneCount) const
    {
        auto f = [](const char* format, auto... v) {
            char line[128];
            std::snprintf(line, sizeof line, format, v...);
            return std::string(line);
        };
        std::vector<std::string> l{"Calibra", "5", f("%i", zoneCount)};
        for (int z = 0; z < zoneCount; ++z) {
            const AcquisitionZone& zone = (*zones)[size_t(z)];
            l.push_back(f("---- Zona %i ----", z));
            l.push_back(f("%i", zone.count));
            l.push_back(f("%i", zone.type));
            // Each point takes 15 lines: its title, three coordinates, three temperatures and the
            // axis readings. A zone of 3 points is therefore 3 + 45 lines.
            for (int p = 0; p < zone.count; ++p) {
                l.push_back(f("---- Punto %i ----", p));
                for (int c = 0; c < 3; ++c)
                    l.push_back(f("%.3f", zone.positions[p][c]));
                for (int c = 0; c < 3; ++c)
                    l.push_back(f("%.3f", zone.temperatures[p][c]));
                for (int a = 0; a < kAxisReadings; ++a)
                    l.push_back(f("%.0f", zone.axes[p][a]));
            }
        }
        // Twelve closing lines: the title, six texts that read "?" when left unset, the language
        // code, a zero, and three values with the bar length in the middle.
        l.push_back("---- Parametri aggiuntivi ----");
        for (int i = 0; i < 6; ++i)
            l.push_back("?");
        l.insert(l.end(), {"1", "0", "0.000000", "500.250000", "0.000000"});
        return l;
    }

    // The text section of a file: what follows the TAB block, split at each line feed.
    static std::vector<std::string> textLines(const std::string& section)
    {
        std::vector<std::string> lines;
        std::string line;
        // The first character is the line feed between the TAB block and the text; kept, it would
        // give an empty first line. The section must not be empty, which the size check in the
        // test ensures before this is called.
        std::istringstream in(section.substr(1));
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }

    std::string writeReport(int zoneCount)
    {
        const std::string file = path("report.rep");
        // EXPECT is used because a function that returns a value cannot use ASSERT. Every call
        // writes to the same path, so a later report replaces the earlier one.
        EXPECT_EQ(WriteCalibrationReport(file, zoneCount, zones->data(), parameters), kRepWritten);
        return file;
    }

    std::unique_ptr<std::array<AcquisitionZone, kMaxReportZones>> zones;
    ReportParameters parameters;
};

TEST_F(RepFileTest, FileIsTheTabBlockThenLineFeedLines)
{
    for (int zoneCount : {0, 1, 2}) {
        SCOPED_TRACE(zoneCount);
        const std::string bytes = readFile(writeReport(zoneCount));
        const std::string tab = tabBytes(GetActiveArmRecord());
        ASSERT_GT(bytes.size(), tab.size());
        EXPECT_EQ(bytes.substr(0, tab.size()), tab) << "the active record and its two profiles first";
        const std::string section = bytes.substr(tab.size());
        EXPECT_EQ(section.front(), '\n');
        // Checked apart from the lines, because std::getline gives the same result with or without
        // a closing line feed.
        EXPECT_NE(section.back(), '\n');
        EXPECT_EQ(section.find('\r'), std::string::npos);
        EXPECT_EQ(textLines(section), expectedLines(zoneCount));
    }
    // 3 + 2 x 15 lines for the first zone's header and points.
    EXPECT_EQ(expectedLines(1).size(), 3u + 3 + 3 * 15 + 12);
}

TEST_F(RepFileTest, ReaderGivesBackZonesAndBarLengthWithoutTouchingTheLoadedArm)
{
    // Written before the loaded state is changed, so the file says "stylus 1" while memory says
    // "loaded probe". The checks below can then tell which of the two a name came from.
    const std::string file = writeReport(2);
    // The loaded state afterwards must be what it was, even though the file carries other records.
    GetProbeProfileRecord(0)->probeName = u"loaded probe";
    GetArmStatus()->batteryThresholds = {1, 2, 3};
    const ArmRecord activeBefore = GetActiveArmRecord();

    CalibrationReport report;
    ASSERT_EQ(ReadCalibrationReport(file, report), kRepRead);
    EXPECT_EQ(report.version, 5);
    EXPECT_EQ(report.zoneCount, 2);
    EXPECT_DOUBLE_EQ(report.parameters.barLength, 500.25);
    EXPECT_EQ(report.parameters.languageCode, 1);
    EXPECT_EQ(report.record.profileCount, 2);
    EXPECT_EQ(report.profiles[0].probeName, u"stylus 1");
    for (int z = 0; z < 2; ++z) {
        const AcquisitionZone& in = (*zones)[size_t(z)];
        const AcquisitionZone& out = (*report.zones)[size_t(z)];
        EXPECT_EQ(out.type, in.type);
        ASSERT_EQ(out.count, in.count);
        for (int p = 0; p < in.count; ++p) {
            for (int c = 0; c < 3; ++c) {
                // Half of the last written decimal, the most that rounding to three places can
                // shift a value.
                EXPECT_NEAR(out.positions[p][c], in.positions[p][c], 0.0005);
                EXPECT_NEAR(out.temperatures[p][c], in.temperatures[p][c], 0.0005);
            }
            for (int a = 0; a < kAxisReadings; ++a)
                EXPECT_EQ(out.axes[p][a], in.axes[p][a]);
        }
    }
    EXPECT_EQ(GetProbeProfileRecord(0)->probeName, u"loaded probe");
    EXPECT_EQ(GetArmStatus()->batteryThresholds, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(GetActiveArmRecord().name, activeBefore.name);
    EXPECT_EQ(GetActiveArmRecord().profileCount, activeBefore.profileCount);
}

TEST_F(RepFileTest, ReaderRefusalsLeaveTheReportAsItWas)
{
    const std::string good = readFile(writeReport(1));
    const size_t tab = tabBytes(GetActiveArmRecord()).size();
    const std::string text = good.substr(tab);
    // Only the first match is replaced, and std::string::replace throws if the text is not found,
    // so a case cannot pass by leaving the file intact. The patterns for the zone count include
    // the version line, to keep a bare 1 elsewhere from matching.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return good.substr(0, tab) + t;
    };
    struct Case {
        const char* what;
        std::string bytes;
        int code;
        std::u16string message;
    };
    // Each case spoils one thing in a good one-zone file, apart from the empty one. A bad TAB
    // block and a bad first line have separate codes but share one message.
    const Case cases[] = {
        {"no Calibra line", replaced("Calibra", "Calibre"), kRepFormatNotCompatible, u"_rep file format not compatible"},
        {"version 4", replaced("\n5\n", "\n4\n"), kRepVersionNotCompatible, u"_rep version not compatible"},
        {"zone count 3", replaced("\n5\n1\n", "\n5\n3\n"), kRepSequenceNotCompatible, u"_rep sequence not compatible"},
        {"zone count -1", replaced("\n5\n1\n", "\n5\n-1\n"), kRepSequenceNotCompatible, u"_rep sequence not compatible"},
        {"1001 points", replaced("---- Zona 0 ----\n3\n", "---- Zona 0 ----\n1001\n"), kRepSequenceNotCompatible,
         u"_rep sequence not compatible"},
        {"negative points", replaced("---- Zona 0 ----\n3\n", "---- Zona 0 ----\n-2\n"), kRepSequenceNotCompatible,
         u"_rep sequence not compatible"},
        {"TAB block cut short", good.substr(0, tab / 2), kRepTabBlockInvalid, u"_rep file format not compatible"},
        {"empty file", "", kRepTabBlockInvalid, u"_rep file format not compatible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("bad.rep");
        writeFile(file, c.bytes);
        CalibrationReport report;
        report.zoneCount = 1;
        (*report.zones)[0].count = 7;
        // A zone count of 7 points and a bar length of 12 are in none of these files, which carry
        // 3 points and 500.25. Finding them afterwards shows that a refusal leaves no half-read
        // values behind, even when the lines before the fault were good.
        report.parameters.barLength = 12;
        EXPECT_EQ(ReadCalibrationReport(file, report), c.code);
        EXPECT_EQ(repReadMessage(c.code), c.message);
        EXPECT_EQ(report.zoneCount, 1);
        EXPECT_EQ((*report.zones)[0].count, 7);
        EXPECT_EQ(report.parameters.barLength, 12);
    }
    CalibrationReport report;
    EXPECT_EQ(ReadCalibrationReport(path("missing.rep"), report), kRepCannotOpen);
    EXPECT_EQ(repReadMessage(kRepCannotOpen), u"_error opening rep file");
}

TEST_F(RepFileTest, ReaderIsLenientWhereTheFormatIs)
{
    const std::string good = readFile(writeReport(1));
    const size_t tab = tabBytes(GetActiveArmRecord()).size();
    struct Case {
        const char* what;
        std::string text;
        double barLength;
        int zones;
    };
    // In the zone without points the bar length line is "x" and reads as 0. The carriage return
    // case also has "t" for the closing title, so that line is skipped over without being
    // compared.
    const Case cases[] = {
        // A newer version is read; the bar length is the second of the three values.
        {"version 6", "\nCalibra\n6\n0\n---- Parametri aggiuntivi ----\na\nb\nc\nd\ne\nf\n0\n0\n7.5\n8.5\n9.5", 8.5, 0},
        // A section cut short reads the missing lines as empty: the numbers become 0.
        {"cut after the zone count", "\nCalibra\n5\n0", 0, 0},
        {"a zone with no points", "\nCalibra\n5\n1\n---- Zona 0 ----\n0\n2\n---- Parametri aggiuntivi ----\n"
                                  "?\n?\n?\n?\n?\n?\n0\n0\n0\nx\n0",
         0, 1},
        {"carriage returns", "\r\nCalibra\r\n5\r\n0\r\nt\r\n?\r\n?\r\n?\r\n?\r\n?\r\n?\r\n0\r\n0\r\n1\r\n2\r\n3", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("lenient.rep");
        // The TAB block is a good one in each case, so only the text section is put to the test.
        writeFile(file, good.substr(0, tab) + c.text);
        CalibrationReport report;
        ASSERT_EQ(ReadCalibrationReport(file, report), kRepRead);
        EXPECT_EQ(report.parameters.barLength, c.barLength);
        EXPECT_EQ(report.zoneCount, c.zones);
    }
}

TEST_F(RepFileTest, WriterRefusesWhatTheFormatCannotCarryAndKeepsTheOldFile)
{
    const std::string file = writeReport(1);
    const std::string before = readFile(file);
    ReportParameters longText = parameters;
    longText.texts[2] = std::string(100, 'x');
    ReportParameters lineBreak = parameters;
    // The format goes by line position, so a line feed inside a text would push every later value
    // down one line.
    lineBreak.texts[0] = "two\nlines";
    EXPECT_EQ(WriteCalibrationReport(file, 1, zones->data(), longText), kRepNotWritable);
    EXPECT_EQ(WriteCalibrationReport(file, 1, zones->data(), lineBreak), kRepNotWritable);
    EXPECT_EQ(WriteCalibrationReport(file, 3, zones->data(), parameters), kRepNotWritable);
    (*zones)[0].count = kZoneCapacity + 1;
    EXPECT_EQ(WriteCalibrationReport(file, 1, zones->data(), parameters), kRepNotWritable);
    (*zones)[0].count = 3;
    // Compared before the last write of this test, which succeeds and replaces the file.
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(WriteCalibrationReport(path("no such folder/report.rep"), 1, zones->data(), parameters),
              kRepCannotCreate);
    // A text of exactly kMaxRepLine characters is the longest that still passes.
    ReportParameters longest = parameters;
    longest.texts[5] = std::string(kMaxRepLine, 'y');
    EXPECT_EQ(WriteCalibrationReport(file, 1, zones->data(), longest), kRepWritten);
}

} // namespace
} // namespace torvik::wizard
