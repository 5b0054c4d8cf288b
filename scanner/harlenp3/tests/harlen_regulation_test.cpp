// The Harlen/P3 line's regulation on the simulated head: exposure, high contrast, crowded lines, distance codes, output 1.
#include "scanner/harlenp3/tests/harlen_rig.h"

#include "scanner/harlenp3/harlen_tables.h"

#include <mutex>

namespace {

using harlensim::AppendWord;
using harlensim::ColumnWord;

// What the head sees at its next launches: one point a window column at `row`, intensity
// mantissa << (shift + 1); with `goodColumns` >= 0 only that many columns from 500 on hold a good
// point and every other column a point of width 1 (always rejected).
struct Scene {
    int row = 399;
    int mantissa = 22, shift = 3; // 352
    bool empty = false;
    bool wrongWindow = false;
    int goodColumns = -1;
};

class Regulation : public harlentest::DeviceRig {
protected:
    void SetUp() override
    {
        DeviceRig::SetUp();
        head.setFrameBuilder([this](const harlensim::HarlenP3Sim::Launch& launch, harlensim::Bytes& header,
                                    harlensim::Bytes& data) {
            const Scene s = Current();
            harlensim::PutFrameHeader(header, uint16_t(launch.column + (s.wrongWindow ? 1 : 0)), launch.row,
                                      launch.width, launch.height, 0, 0);
            data.clear();
            for (int c = launch.column; c < launch.column + launch.width; ++c) {
                const bool good = s.goodColumns < 0 || (c >= 500 && c < 500 + s.goodColumns);
                AppendWord(data, s.empty ? 0x2000u : ColumnWord(s.row, 0, good ? 6 : 1, s.mantissa, s.shift));
            }
        });
        // Each launch triggers the board and notes the integration time the head holds for it.
        head.setOnLaunch([this](uint32_t launch) {
            board.setCount(0, int64_t(launch) * 10);
            board.trigger();
            std::lock_guard lock(mutex);
            integrationAtLaunch.push_back(head.reg(13) >> 16);
        });
    }
    Scene Current()
    {
        std::lock_guard lock(mutex);
        return scene;
    }
    void SetScene(const Scene& s)
    {
        std::lock_guard lock(mutex);
        scene = s;
    }
    std::vector<uint32_t> Integrations()
    {
        std::lock_guard lock(mutex);
        return integrationAtLaunch;
    }
    // The next line (null: a failed frame), the launch of the one after it asked for first.
    LaserLineProfile* Next(bool launchAgain = true)
    {
        LaserLineProfile* line = nullptr;
        EXPECT_TRUE(host.Take(line));
        if (launchAgain) {
            EXPECT_TRUE(ecu->RequestAcquisition());
        }
        return line;
    }
    void Skip(int lines)
    {
        for (int i = 0; i < lines; ++i)
            FreeLaserLineProfile(Next());
    }
    // `lines` more lines of this scene, each launched after the scene was set.
    void Run(const Scene& s, int lines)
    {
        for (int i = 0; i < lines; ++i) {
            SetScene(s);
            ASSERT_TRUE(ecu->RequestAcquisition());
            FreeLaserLineProfile(Next(false));
        }
    }
    // Writes of the head's register `n` since the commands were cleared.
    size_t Writes(uint32_t n) const
    {
        size_t count = 0;
        for (const harlensim::Bytes& c : head.commands())
            count += c.size() == 12 && c[0] == 5 && c[1] == 1 && c[4] == 0 && c[5] == 0 && c[6] == 0 && c[7] == n;
        return count;
    }
    harlen_p3::CQD_Ecu& Start(int mode = harlen_p3::kTriggerInternal)
    {
        harlen_p3::CQD_Ecu& e = ecu ? *ecu : Connect();
        EXPECT_TRUE(e.SetPowerState(true));
        EXPECT_TRUE(e.StartAcquisition(mode, 1));
        return e;
    }

    std::mutex mutex;
    Scene scene;
    std::vector<uint32_t> integrationAtLaunch;
};

constexpr uint32_t kSensorRegisters = 4096;

} // namespace

TEST_F(Regulation, TheDistanceIndicatorShowsWhereTheLineLiesAndIsSentOnlyOnChange)
{
    // The calibration's rows 300 to 500; a point at row r lies at r + 1.
    harlen_p3::CQD_Ecu& e = Start();
    FreeLaserLineProfile(Next(false));
    EXPECT_EQ(head.reg(7), 0x0505u) << "the first launch's line has no points";
    struct Step {
        const char* what;
        Scene scene;
        uint32_t code;
    } steps[] = {
        {"x = 0.1", Scene{319}, 5},         {"x = 0.3", Scene{359}, 15},        {"x = 0.5", Scene{399}, 10},
        {"x = 0.85", Scene{469}, 15},       {"x = 0.95", Scene{489}, 5},        {"no points", Scene{.empty = true}, 0x0505},
        {"a frame refused", Scene{.wrongWindow = true}, 0x0F0F}, {"back in the middle", Scene{399}, 10},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        SetScene(s.scene);
        ASSERT_TRUE(e.RequestAcquisition());
        LaserLineProfile* line = Next(false);
        EXPECT_EQ(line == nullptr, s.scene.wrongWindow) << "a refused frame reaches the host as a null record";
        FreeLaserLineProfile(line);
        EXPECT_EQ(head.reg(7), s.code);
        EXPECT_EQ(e.DistanceCode(), s.code);
    }
    head.clearCommands();
    ASSERT_TRUE(e.RequestAcquisition());
    FreeLaserLineProfile(Next(false));
    EXPECT_EQ(Writes(7), 0u) << "the same code again is not sent";
    e.StopAcquisition(false);
    EXPECT_EQ(head.reg(7), 0u) << "cleared at the stop";
}

TEST_F(Regulation, ALineWithMoreThanAThousandRejectedPointsLosesThemUnderAutomaticSettingsOnly)
{
    // The window holds columns 99 to 1100: 1002 column words.
    struct Case {
        const char* what;
        bool automatic;
        int goodColumns;
        uint32_t points;
    } cases[] = {
        {"1001 rejected, automatic: dropped", true, 1, 0},
        {"1000 rejected, automatic: kept", true, 2, 2},
        {"1001 rejected, manual: kept", false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.video.AutoSettings = c.automatic;
        Scene s;
        s.goodColumns = c.goodColumns;
        SetScene(s);
        harlen_p3::CQD_Ecu& e = Start();
        FreeLaserLineProfile(Next());
        LaserLineProfile* line = Next(false);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->rejectedCount, uint32_t(1002 - c.goodColumns));
        EXPECT_EQ(line->pointCount, c.points);
        EXPECT_EQ(line->wordCount, 2 + 2 * c.points);
        EXPECT_EQ(line->words[1], 2 * c.points);
        EXPECT_EQ(line->encoderCounts[0], int64_t(head.launches()) * 10) << "the encoder counts stay with the line";
        FreeLaserLineProfile(line);
        e.StopAcquisition(false);
    }
}

TEST_F(Regulation, AutomaticExposureLengthensForADarkLineAndShortensForABrightOne)
{
    host.video.AutoSettings = 1;
    Scene dark;
    dark.mantissa = 22, dark.shift = 1; // 88, the target being 350
    Scene bright;
    bright.mantissa = 30, bright.shift = 4; // 960
    SetScene(dark);
    harlen_p3::CQD_Ecu& e = Start();
    FreeLaserLineProfile(Next(false));
    Run(dark, 8);            // lines 2 to 9
    Run(bright, 8);          // 10 to 17
    Run(Scene{.empty = true}, 2); // 18, and the launch after it
    e.StopAcquisition(false);

    // t[k]: the head's integration time at launch k + 1.
    const std::vector<uint32_t> t = Integrations();
    ASSERT_GE(t.size(), 19u);
    // Launch 2 follows the first launch's empty line: the regulator's start of 1 ms.
    EXPECT_EQ(t[1], 1000u);
    // Launches 3 to 10 follow dark lines, 11 to 18 bright ones (each launch carries the exposure
    // chosen from the line before).
    for (size_t i = 2; i < 9; ++i)
        EXPECT_GT(t[i + 1], t[i]) << "dark: longer, launch " << i + 2;
    for (size_t i = 10; i < 17; ++i)
        EXPECT_LT(t[i + 1], t[i]) << "bright: shorter, launch " << i + 2;
    for (size_t i = 1; i < t.size(); ++i)
        EXPECT_TRUE(t[i] >= 63 && t[i] <= 16666) << t[i];
    EXPECT_EQ(t[18], 1000u) << "a line without points restarts the regulator at 1 ms";
    EXPECT_EQ(e.GetIntegrationTimeIndex(), harlen_p3::FindIntegrationTimeIndex(1000));
}

TEST_F(Regulation, HighContrastAlternatesTheWhiteAndTheBlackExposure)
{
    host.video.AutoSettings = 1;
    host.video.HighContrast = 1;
    harlen_p3::CQD_Ecu& e = Start();
    Skip(10);
    e.StopAcquisition(false);
    const std::vector<uint32_t> t = Integrations();
    ASSERT_GE(t.size(), 11u);
    // Launch 1's line is a white frame (exposures 63 to 2000), the next a black one (2000 to 16666), and so on.
    for (size_t i = 1; i < 11; ++i) {
        if (i % 2 == 1)
            EXPECT_LE(t[i], 2000u) << "white, launch " << i + 1;
        else
            EXPECT_GE(t[i], 2000u) << "black, launch " << i + 1;
    }
    EXPECT_EQ(t[1], 1000u) << "a white frame without light asks for 1 ms";
}

TEST_F(Regulation, OutputOneFollowsTheHeadsTemperatures)
{
    auto setTemperatures = [this](uint32_t coreRaw, uint16_t imagerRaw) {
        head.setReg(10, coreRaw);
        head.setReg(kSensorRegisters + 126, imagerRaw & 0xFF);
        head.setReg(kSensorRegisters + 127, imagerRaw >> 8);
    };
    // Core: raw x 0.0366 degrees; imager: (raw - 1200) / 4 degrees.
    constexpr uint32_t kCore30 = 819, kCore39 = 1065;
    constexpr uint16_t kImager25 = 1300, kImager64 = 1456;
    struct Case {
        const char* what;
        int mode;
        uint32_t core;
        uint16_t imager;
        uint32_t output;
        size_t writes;
    } cases[] = {
        {"triggered, cool", harlen_p3::kTriggerInternal, kCore30, kImager25, 0, 1},
        {"triggered, hot core: on, sent twice", harlen_p3::kTriggerInternal, kCore39, kImager25, 1, 2},
        {"triggered, hot imager", harlen_p3::kTriggerInternal, kCore30, kImager64, 1, 2},
        {"video: always on", harlen_p3::kTriggerVideo, kCore30, kImager25, 1, 1},
    };
    harlen_p3::CQD_Ecu& e = Connect();
    ASSERT_TRUE(e.SetPowerState(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTemperatures(c.core, c.imager);
        head.clearCommands();
        ASSERT_TRUE(e.StartAcquisition(c.mode, 1));
        EXPECT_EQ(head.reg(9), c.output);
        EXPECT_EQ(Writes(9), c.writes);
        FreeLaserLineProfile(Next(false));
        e.StopAcquisition(false);
        EXPECT_EQ(head.reg(9), 1u) << "a stop leaves output 1 on";
    }

    // Hot at the start, cooling down while lines come: off at a check (every 4 s) once the core is below
    // 35 and the imager below 60 degrees; each line carries the core temperature last read.
    setTemperatures(kCore39, kImager25);
    ASSERT_TRUE(e.StartAcquisition(harlen_p3::kTriggerInternal, 1));
    ASSERT_EQ(head.reg(9), 1u);
    setTemperatures(kCore30, kImager25);
    e.GetTemperatures(false); // the application's temperature timer
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    double temperature = 0;
    while (head.reg(9) != 0 && std::chrono::steady_clock::now() < until) {
        LaserLineProfile* line = Next();
        if (line)
            temperature = line->temperature;
        FreeLaserLineProfile(line);
    }
    EXPECT_EQ(head.reg(9), 0u);
    EXPECT_NEAR(temperature, kCore30 * 0.03662109375, 1e-9);
    FreeLaserLineProfile(Next(false));
    e.StopAcquisition(false);
}
