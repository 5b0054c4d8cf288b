// The framework's test plug-in: exactly the 80 exports, bound by the core's binder, lines from its thread to the host.
#include "scanner/framework/include/counter_axis_config.h"
#include "core/generic_sensor.h"
#include "core/plugin_host.h"
#include "framework/calibration/calibration.h"
#include "platform/qt/message_window.h"
#include "platform/text.h"
#include "scanner/framework/include/csyn_position.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/video_parameters.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the plug-in from two sides. The first test reads the shared object's ELF bytes and
// compares its defined names with the checked-in list, without loading it. The others load it
// through CQD_GenericSensor and call it through the sensor's functions table. Acquisition
// callbacks write into the globals g_seen and g_csyn, which the fixture clears before each test.
// Those globals have no lock, so lines must arrive on the thread that pumps messages, and onLine
// records whether they do.
std::string pluginPath() { return platform::toUtf8(core::hostExecutableDirectory()) + "/QDFrameworkTest.so"; }

// The names a shared object defines in its dynamic symbol table, read from the ELF file itself.
std::set<std::string> definedDynamicSymbols(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    // A file that is absent or unreadable gives an empty image and so an empty set, which the
    // export test then reports as missing names.
    if (image.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr header;
    // The header is copied out because the string's bytes need not be aligned for the ELF
    // structures. The file is taken to be a 64-bit ELF in the host's byte order.
    std::memcpy(&header, image.data(), sizeof header);
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), image.data() + header.e_shoff, header.e_shnum * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type != SHT_DYNSYM)
            continue;
        // For a dynamic symbol section, sh_link is the index of the string table that holds its
        // names.
        const Elf64_Shdr& strings = sections[section.sh_link];
        for (size_t offset = 0; offset + sizeof(Elf64_Sym) <= section.sh_size; offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, image.data() + section.sh_offset + offset, sizeof symbol);
            const int binding = ELF64_ST_BIND(symbol.st_info);
            // An undefined symbol is an import and a zero name is no name at all. Local symbols
            // are left out as well, because other objects cannot link to them.
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0 || (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            // The name is read up to its terminating zero, and the set keeps a repeated name once.
            names.insert(image.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

std::set<std::string> exportList()
{
    std::ifstream in(std::string(QUENDA_TEST_SOURCE_DIR) + "/scanner/framework/exports/scanner_exports.txt");
    std::set<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        // Only a '#' in the first column marks a comment line. Other lines may carry several names
        // separated by blanks.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name;
        while (words >> name)
            names.insert(name);
    }
    return names;
}

TEST(FrameworkPlugin, ExportsExactlyTheEightyNames)
{
    const std::set<std::string> expected = exportList();
    // A name listed twice collapses in the set and lowers this count, and an unreadable list gives
    // 0, so either stops the test here.
    ASSERT_EQ(expected.size(), 80u);
    const std::set<std::string> defined = definedDynamicSymbols(pluginPath());
    std::vector<std::string> extra, missing;
    // set_difference needs both ranges sorted, which std::set guarantees. Running it both ways
    // separates names that should not be exported from names that are absent.
    std::set_difference(defined.begin(), defined.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    std::set_difference(expected.begin(), expected.end(), defined.begin(), defined.end(), std::back_inserter(missing));
    EXPECT_TRUE(extra.empty()) << "first extra: " << (extra.empty() ? "" : extra.front());
    EXPECT_TRUE(missing.empty()) << "first missing: " << (missing.empty() ? "" : missing.front());
}

// What onLine has collected since SetUp. A null line only raises nulls, so the three vectors stay
// the same length and index i means the same line in each.
struct Seen {
    std::vector<int32_t> triggers;
    std::vector<double> axisX, axisZ;
    size_t nulls = 0;
    bool offThread = false;
};
Seen g_seen;
// The thread that ran SetUp, against which onLine compares its caller.
std::thread::id g_host;
size_t g_csyn = 0;

// Copies the values it needs and keeps no pointer to the line, so the checks after the acquisition
// do not depend on how long the line lives.
void onLine(LaserLineProfile* line)
{
    if (std::this_thread::get_id() != g_host)
        g_seen.offThread = true;
    if (!line) {
        ++g_seen.nulls;
        return;
    }
    g_seen.triggers.push_back(line->triggerId);
    g_seen.axisX.push_back(line->axisValues[0]);
    g_seen.axisZ.push_back(line->axisValues[2]);
}

void onCsyn(CSYNPosition*) { ++g_csyn; }

class BoundPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive the fixture object, so without this reset one test would count the
        // lines of the one before.
        g_seen = Seen{};
        g_csyn = 0;
        g_host = std::this_thread::get_id();
        sensor = std::make_unique<CQD_GenericSensor>(false, u"FrameworkTest", core::hostExecutableDirectory());
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use
        // sensor->functions without checking again.
        ASSERT_TRUE(sensor->IsLoaded());
    }
    void TearDown() override { sensor.reset(); }

    std::unique_ptr<CQD_GenericSensor> sensor;
};

TEST_F(BoundPlugin, TheCoreBindsEveryGroup)
{
    const core::ScannerFunctions& f = sensor->functions;
    EXPECT_NE(f.CN_POSITION_COURANTE, nullptr);
    EXPECT_NE(f.COUNTER_DUMMY, nullptr);
    EXPECT_NE(f.IsBusy, nullptr);
    EXPECT_FALSE(f.IsSupported("hascounter"));
    EXPECT_FALSE(f.IsSupported(""));
    const void* position = f.CN_POSITION_COURANTE();
    ASSERT_NE(position, nullptr);
    // Two calls must give the same address, so a caller may hold on to it.
    EXPECT_EQ(position, f.CN_POSITION_COURANTE());
    EXPECT_TRUE(f.CN_MODE(2));
    EXPECT_FALSE(f.IsBusy());
    // The first element holds 136, the array's size in bytes (34 x 4). Setup must hand back the
    // very pointer it was given.
    uint32_t display[34] = {136};
    EXPECT_EQ(f.Setup(display), display);
}

TEST_F(BoundPlugin, LinesFromThePluginThreadReachTheHostInOrder)
{
    const core::ScannerFunctions& f = sensor->functions;
    QWidget host;
    f.SetInstance(0);
    ASSERT_TRUE(f.Install(&host));
    EXPECT_EQ(f.BeginSensor(), 1);

    CounterAxisConfig config{};
    config.m_Enabled[0] = 1;
    config.m_PlugNumber[0] = 3; // X counts on channel 3 (3 x the trigger)
    // At trigger 5 the channel stands at 15 counts, and with a resolution of 3.0 the axis is
    // expected to read 5.0, which is the trigger number itself.
    config.m_CSYNResolution[0] = 3.0;
    config.m_Enabled[2] = 1;
    config.m_PlugNumber[2] = 9; // out of range: 0.0, never an index
    config.m_CSYNResolution[2] = 1.0;
    ASSERT_TRUE(f.COUNTER_INITIALISE(&config));
    f.SubscribeToAcquisitionCSYN(onCsyn);

    constexpr int kLines = 400;
    // This refusal comes first on purpose: once digitization has begun, the same call must
    // succeed.
    ASSERT_FALSE(f.BeginAcquisition(onLine, 1, kLines, 1)) << "refused before BeginDigitization";
    ASSERT_TRUE(f.BeginDigitization(nullptr, nullptr, nullptr));
    ASSERT_TRUE(f.BeginAcquisition(onLine, 1, kLines, 1));
    // Lines arrive only while this thread pumps its messages. The loop ends as soon as all have
    // come, or after 3000 rounds of 10 ms, about 30 seconds, so a stalled plug-in fails the test
    // instead of hanging it.
    for (int spins = 0; g_seen.triggers.size() < size_t(kLines) && spins < 3000; ++spins)
        platform::pumpMessagesFor(10);
    f.EndAcquisition(nullptr);
    f.EndDigitization();
    f.UnSubscribeFromAcquisitionCSYN(onCsyn);

    // The exact size is asserted before the loop below indexes the vectors, and it would also show
    // lines beyond the number asked for.
    ASSERT_EQ(g_seen.triggers.size(), size_t(kLines));
    EXPECT_FALSE(g_seen.offThread);
    EXPECT_EQ(g_seen.nulls, 0u);
    EXPECT_EQ(g_csyn, size_t(kLines));
    for (int i = 0; i < kLines; ++i) {
        // Triggers count from 0 without gaps. The assertion stops at the first line out of order
        // instead of reporting every later one.
        ASSERT_EQ(g_seen.triggers[i], i);
        EXPECT_DOUBLE_EQ(g_seen.axisX[i], double(i));
        EXPECT_EQ(g_seen.axisZ[i], 0.0);
    }
    EXPECT_TRUE(f.EndSensor());
    EXPECT_TRUE(f.Uninstall(true));
}

TEST_F(BoundPlugin, UninstallWithLinesQueuedFreesThem)
{
    const core::ScannerFunctions& f = sensor->functions;
    QWidget host;
    ASSERT_TRUE(f.Install(&host));
    ASSERT_TRUE(f.BeginDigitization(nullptr, nullptr, nullptr));
    ASSERT_TRUE(f.BeginAcquisition(onLine, 1, 200, 1));
    // No pumping: the records wait in the queue when the frame goes (LeakSanitizer checks them).
    EXPECT_TRUE(f.Uninstall(true));
    // Pumping after the uninstall gives any line still queued its chance to reach onLine, without
    // which the empty check below would prove nothing.
    platform::pumpMessages();
    EXPECT_TRUE(g_seen.triggers.empty());
}

// The record the core writes through the exports is what the calibration it converts with
// filters by, once the record is filled; the zero record leaves the model's filters on.
TEST_F(BoundPlugin, TheRecordReachesTheCalibrationsFilters)
{
    const core::ScannerFunctions& f = sensor->functions;
    CQD_Calibration* calibration = f.GetCalibration();
    ASSERT_NE(calibration, nullptr);
    // A reference, not a copy: the checks below must see what later calls change in the plug-in's
    // own calibration.
    ModelVideoDefaults& active = calibration->m_VideoDefaults;
    const VideoParameters zero{};
    EXPECT_TRUE(f.SetVideoSettingsParameters(27, &zero));
    // The filters are switched on by hand after the zero record is written, so a later write that
    // clears one can be seen.
    active.DepthOfFieldOn = active.MaximumInclinationOn = active.IsolatedPointsRemovalOn = true;
    active.ExposureToleranceOn = active.WidthOfFieldOn = true;
    VideoParameters p{};
    p.LaserPower = 3;
    EXPECT_TRUE(f.SetVideoSettingsParameters(2, &p));
    EXPECT_TRUE(active.IsolatedPointsRemovalOn && active.DepthOfFieldOn) << "one field does not fill the record";

    f.SetDefaultVideoParameterSettings(&p);
    p.IsolatedPointsRemovalOn = 0;
    p.ExposureTolerance = 0x8001;
    // Selector 27 carries several fields in one call: the cleared filter flag and the new
    // tolerance must both arrive.
    EXPECT_TRUE(f.SetVideoSettingsParameters(27, &p));
    EXPECT_FALSE(active.IsolatedPointsRemovalOn);
    EXPECT_TRUE(active.ExposureToleranceOn);
    // 0x8001 is 32769 unsigned. Read as a signed 16-bit number it is 32769 - 65536 = -32767.
    EXPECT_EQ(active.ExposureTolerance, -32767) << "the same 16 bits";
    p.DepthOfFieldOn = 0;
    // Selector 17 must change the depth of field flag and leave the width of field flag on.
    EXPECT_TRUE(f.SetVideoSettingsParameters(17, &p));
    EXPECT_FALSE(active.DepthOfFieldOn);
    EXPECT_TRUE(active.WidthOfFieldOn);
}

TEST_F(BoundPlugin, VideoParametersThroughTheExports)
{
    const core::ScannerFunctions& f = sensor->functions;
    VideoParameters p{};
    ASSERT_TRUE(f.GetVideoSettingsParameters(&p));
    VideoParameters change{};
    change.LaserPower = 5;
    EXPECT_TRUE(f.SetVideoSettingsParameters(2, &change));
    // Writing the value already held returns false, and so does selector 28. The read that follows
    // shows that neither call disturbed the 5.
    EXPECT_FALSE(f.SetVideoSettingsParameters(2, &change));
    EXPECT_FALSE(f.SetVideoSettingsParameters(28, &change));
    ASSERT_TRUE(f.GetVideoSettingsParameters(&p));
    EXPECT_EQ(p.LaserPower, 5);

    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char folder[] = "/tmp/quenda-plugin-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::u16string path = platform::fromUtf8(std::string(folder) + "/VideoSettings.ini");
    VideoParameters defaults{};
    f.SetDefaultVideoParameterSettings(&defaults);
    defaults.LaserPower = 3;
    defaults.SoftwareFilter = 0.5;
    EXPECT_TRUE(f.SetIniVideoParameterSettings(path.c_str(), u"Metal", &defaults));
    // A closing bracket would end an INI section header early, so the name is refused. The Metal
    // section must still read back afterwards.
    EXPECT_FALSE(f.SetIniVideoParameterSettings(path.c_str(), u"Bad]Name", &defaults));
    VideoParameters back{};
    EXPECT_TRUE(f.GetIniVideoParameterSettings(path.c_str(), u"Metal", &back));
    EXPECT_EQ(back.LaserPower, 3);
    EXPECT_DOUBLE_EQ(back.SoftwareFilter, 0.5);
    std::filesystem::remove_all(folder);

    // Starts as a non-null dummy, so the null check below shows that the failed call cleared it.
    void* window = reinterpret_cast<void*>(1);
    EXPECT_FALSE(f.VideoSetup(1, 0, &window, nullptr, nullptr, nullptr)) << "no dialog: no success";
    EXPECT_EQ(window, nullptr);
}

} // namespace
