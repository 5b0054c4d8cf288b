// The device layer on the simulated head and board: connection, calibration, settings, acquisition and pairing.
#include "scanner/harlenp3/tests/harlen_rig.h"

#include "framework/calibration/calfile_writer.h"
#include "platform/message_box.h"
#include "platform/qt/ui_translation.h"

#include <cmath>
#include <set>

namespace {

using harlentest::DeviceRig;

// The 32-bit point k of a line, low word first.
uint32_t PointOf(const LaserLineProfile& line, uint32_t k)
{
    return uint32_t(line.words[2 + 2 * k]) | uint32_t(line.words[3 + 2 * k]) << 16;
}

// Which launch a line's points come from: every point's row must be that launch's.
uint32_t LaunchOfPoints(const LaserLineProfile& line)
{
    for (uint32_t n = 1; n < 1000; ++n) {
        bool all = line.pointCount > 0;
        for (uint32_t k = 0; k < line.pointCount && all; ++k) {
            const uint32_t v = PointOf(line, k);
            all = harlensim::StripeScene::Row64(int(v >> 19) - 1, n) == int32_t(v & 0x7FFFF) - 64;
        }
        if (all)
            return n;
    }
    return 0;
}

} // namespace

TEST_F(DeviceRig, ConnectsPinsTheHeadAndKeepsTheFileCalibrationOverErasedFlash)
{
    harlen_p3::CQD_Ecu& e = Connect();
    ASSERT_TRUE(e.HasSensor());
    EXPECT_TRUE(e.HasBoard());
    EXPECT_TRUE(e.GetStatus(true));
    // The adapter of the head's subnet (127.0.0.) is lo, index 1: its entry is pinned to the configured address.
    EXPECT_EQ(neighbourCalls, std::vector<std::string>{"1 7f000001 02:37"});
    // The erased flash reads a size of 0xFFFFFFFF: no calibration, no allocation of it, the file's kept.
    EXPECT_EQ(host.calibration.m_SerialNumber, u"123");
    EXPECT_FALSE(host.calibration.m_FromMemory);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(e.SetPowerState(true));
    EXPECT_EQ(e.GetSensorState(), 1);
    EXPECT_TRUE(board.powered());
    EXPECT_NEAR(e.GetTemperatures(true), 29.99, 0.01);
}

TEST_F(DeviceRig, AFailedOpenIsReportedAsAFailure)
{
    // No head on this port: the library answers a null handle, which must not count as an open.
    setenv("QUENDA_HARLEN_COMMAND_PORT", std::to_string(devicesim::freeUdpPort()).c_str(), 1);
    harlen_p3::CQD_Ecu& e = Connect();
    EXPECT_FALSE(e.HasSensor());
    EXPECT_FALSE(e.GetStatus(true));
    EXPECT_EQ(host.messages, std::vector<std::u16string>{u"Critical scanner connection error!"});
}

// The device layer's boxes speak the interface language in force.
TEST_F(DeviceRig, AFailedOpenIsReportedInTheInterfaceLanguage)
{
    setenv("QUENDA_HARLEN_COMMAND_PORT", std::to_string(devicesim::freeUdpPort()).c_str(), 1);
    const std::pair<const char*, std::u16string> cases[] = {
        {"FR", u"Erreur critique de connexion du scanner !"},
        {"JP", u"スキャナーの重大な接続エラー!"},
        {"GB", u"Critical scanner connection error!"},
    };
    struct English {
        ~English() { platform::selectUiLanguage("US"); }
    } english;
    for (const auto& [code, text] : cases) {
        ASSERT_TRUE(platform::selectUiLanguage(code)) << code;
        host.messages.clear();
        Connect();
        EXPECT_EQ(host.messages, std::vector<std::u16string>{text}) << code;
    }
}

TEST_F(DeviceRig, TheHeadsCalibrationOfALaterDayAsksTheOlderQuestion)
{
    auto stored = harlentest::MakeHeadCalibration();
    stored->m_CalibratedDay = 9, stored->m_CalibratedMonth = 9, stored->m_CalibratedYear = 2030;
    host.calibration.m_CalibratedDay = 1, host.calibration.m_CalibratedMonth = 1, host.calibration.m_CalibratedYear = 2024;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeCalibration(*stored, 1, bytes));
    harlensim::Bytes flash(4 + bytes.size());
    const uint32_t n = uint32_t(bytes.size());
    flash[0] = uint8_t(n), flash[1] = uint8_t(n >> 8), flash[2] = uint8_t(n >> 16), flash[3] = uint8_t(n >> 24);
    std::copy(bytes.begin(), bytes.end(), flash.begin() + 4);
    head.setFlash(0xC00000, flash);
    for (const int answer : {platform::IDYES, platform::IDNO}) {
        SCOPED_TRACE(answer);
        host.calibration.Copy(*harlentest::MakeHeadCalibration());
        host.calibration.m_CalibratedDay = 1, host.calibration.m_CalibratedMonth = 1, host.calibration.m_CalibratedYear = 2024;
        host.messages.clear();
        host.answer = answer;
        Connect();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].substr(0, 54), u"Warning: the selected calibration file is older than t");
        // Yes keeps the file, anything else takes the head's.
        EXPECT_EQ(host.calibration.m_FromMemory, answer != platform::IDYES);
        EXPECT_EQ(host.calibration.m_CalibratedYear, answer == platform::IDYES ? 2024 : 2030);
        ecu.reset();
    }
}

TEST_F(DeviceRig, IntegrationChangesWhileAcquiringWaitForTheNextLaunch)
{
    harlen_p3::CQD_Ecu& e = Connect();
    ASSERT_TRUE(e.SetPowerState(true));
    host.video.IntegrationTime = 8;
    ASSERT_EQ(e.SetTuning(host.video, 27), 0);
    ASSERT_TRUE(e.StartAcquisition(harlen_p3::kTriggerInternal, 1));
    LaserLineProfile* line = nullptr;
    ASSERT_TRUE(host.Take(line));
    FreeLaserLineProfile(line);
    head.clearCommands();
    ASSERT_EQ(e.SetIntegrationTime(2000), 0);
    // Deferred: nothing went to the head (register 13 holds TI and Rpos).
    for (const harlensim::Bytes& c : head.commands())
        EXPECT_FALSE(c.size() == 12 && c[1] == 1 && c[7] == 13);
    ASSERT_TRUE(e.RequestAcquisition());
    ASSERT_TRUE(host.Take(line));
    FreeLaserLineProfile(line);
    EXPECT_EQ(head.reg(13) >> 16, 2000u) << "sent before the launch";
    e.StopAcquisition(false);
    EXPECT_FALSE(e.IsAcquiring());
}

TEST_F(DeviceRig, TriggeredLinesCarryTheCountsOfTheirOwnTrigger)
{
    harlen_p3::CQD_Ecu& e = Connect();
    ASSERT_TRUE(e.SetPowerState(true));
    ASSERT_TRUE(e.StartAcquisition(harlen_p3::kTriggerInternal, 1));
    // The window from the calibration: columns 99.., rows 265...
    EXPECT_EQ(e.Window(), (harlen_p3::ImageWindow{99, 265, 1002, 271}));
    std::set<int32_t> ids;
    for (uint32_t n = 1; n <= 20; ++n) {
        LaserLineProfile* line = nullptr;
        ASSERT_TRUE(host.Take(line)) << n;
        ASSERT_NE(line, nullptr) << n;
        EXPECT_EQ(line->words[0], 7);
        EXPECT_EQ(line->encoderCounts[0], int64_t(n) * 10) << n;
        EXPECT_TRUE(ids.insert(line->triggerId).second) << "trigger identifiers are never shared";
        if (n == 1) {
            EXPECT_EQ(line->wordCount, 0u) << "the first launch's empty line";
        } else {
            // Every column of the calibration (100 to 1099); the window's last column (1100) holds none.
            EXPECT_EQ(line->pointCount, 1000u);
            EXPECT_EQ(line->words[1], line->wordCount - 2);
            EXPECT_EQ(LaunchOfPoints(*line), n);
        }
        FreeLaserLineProfile(line);
        if (n < 20) {
            ASSERT_TRUE(e.RequestAcquisition());
        }
    }
    e.StopAcquisition(false);
    EXPECT_EQ(board.reg(13), 0u) << "the board's record mode is 0 after a stop";
    EXPECT_FALSE(e.RequestAcquisition());
}

TEST_F(DeviceRig, ASecondStartEndsTheFirstImageThread)
{
    harlen_p3::CQD_Ecu& e = Connect();
    ASSERT_TRUE(e.SetPowerState(true));
    // A CSYN start answers false although the device runs: the next start must stop it first.
    EXPECT_FALSE(e.StartCSYNAcquisition(5, 1));
    EXPECT_TRUE(e.IsAcquiring());
    LaserLineProfile* line = nullptr;
    ASSERT_TRUE(host.Take(line));
    FreeLaserLineProfile(line);
    ASSERT_TRUE(e.StartAcquisition(harlen_p3::kTriggerInternal, 1));
    ASSERT_TRUE(host.Take(line));
    EXPECT_EQ(line->wordCount, 0u) << "a new acquisition begins with its first launch";
    FreeLaserLineProfile(line);
    e.StopAcquisition(false);
}

TEST_F(DeviceRig, SettingsOnTheHead)
{
    harlen_p3::CQD_Ecu& e = Connect();
    ASSERT_TRUE(e.SetPowerState(true));
    EXPECT_TRUE(e.SetExternalTriggerDuration(150));
    EXPECT_EQ(e.ExternalTriggerDuration(), 200);
    e.SetExternalTriggerDuration(0);
    EXPECT_EQ(e.ExternalTriggerDuration(), 0);
    e.SetExternalTriggerDuration(250);
    EXPECT_EQ(e.ExternalTriggerDuration(), 250);
    // Filter 2: index byte 6 and its coefficients in registers 16 to 25.
    EXPECT_EQ(e.SetHardwareFilter(2), 0);
    EXPECT_EQ(head.reg(16), 20000u);
    EXPECT_EQ(head.reg(21), 6768u);
    EXPECT_EQ(host.video.HardwareFilter, 2);
    // A user-defined filter with too few fields falls back to filter 4.
    DeviceRig::WriteSetting(u"HardwareFilterUserDefined", u"3: 1 2");
    EXPECT_EQ(e.SetHardwareFilter(5), 0);
    EXPECT_EQ(e.GetHardwareFilter(), 4);
    EXPECT_EQ(head.reg(24), 712u);
    // Acquisition delay 100, no arm-side event: TI 1000, Ri 0, Rpos 420 (register 13 holds Rpos + 0.47 TI).
    ASSERT_EQ(e.SetIntegrationTimeIndex(8), 0);
    ASSERT_TRUE(e.SetAcquisitionDelay(100));
    EXPECT_EQ(head.reg(13), 1000u << 16 | 890u);
    const int32_t columns[3] = {5, 9, 10}, rows[3] = {7, 5, 5};
    EXPECT_TRUE(e.SetDeadPixels(3, columns, rows));
    EXPECT_EQ(head.deadPixels(), (std::vector<uint32_t>{5u << 16 | 9, 5u << 16 | 10, 7u << 16 | 5}))
        << "sent in the head's order";
    int64_t preset[6] = {1235, 0, 0, 0, 0, -7};
    EXPECT_TRUE(e.PresetCounts(preset));
    EXPECT_EQ(board.count(0), 1235);
    EXPECT_EQ(board.count(5), -7);
}
