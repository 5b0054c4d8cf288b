// The control-unit link against the simulated unit over loopback TCP: frames, answers, lines, faults, files.
#include "scanner/pxs/ecu.h"
#include "scanner/pxs/ecu_frame.h"
#include "scanner/pxs/tests/loopback_ecu.h"

#include "scanner/framework/laser_line_profile_allocation.h"
#include "testing/pxs_unit_sim/pxs_unit_sim.h"

#include "platform/message_box.h"
#include "platform/qt/message_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using testing_sim::Frame;
using testing_sim::PxsUnitSim;

// Runs a CQD_Ecu over a loopback TCP connection to PxsUnitSim and checks both directions: the
// frames the unit received, and the state, files and messages that come back. Socket messages of
// the window go to the link, which decodes them. Line messages are copied into Posted records
// before their payload is disposed of, so a test looks at the copies. Command calls wait for the
// unit's answer inside the call, while posted lines, link notices and file contents arrive only as
// messages are pumped. SetUp connects before the test body runs, so the simulator counts its first
// connection there.
struct Posted {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    std::vector<uint16_t> words;   // of a line record
    // Filled by a raw 48-byte copy from the record's encoderCounts, so six doubles have to stay
    // the layout on both sides.
    double counters[6] = {};
    uint8_t flag = 0;
    std::vector<uint8_t> settings; // of code 14
};

class EcuAgainstUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test processes that run side by side out of each
        // other's files.
        folder = std::filesystem::temp_directory_path() / ("pxs_ecu_" + std::to_string(::getpid()) + "_" +
                                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // The window comes first because the frame and the link are both built over it. Its
        // handler uses ecu, which is set before ConnectToUnit starts the traffic.
        window = std::make_unique<platform::MessageWindow>([this](const platform::WindowMessage& m) -> std::intptr_t {
            return onMessage(m);
        });
        frame = std::make_unique<pxs::MessageWindowFrame>(*window);
        ecu = pxstest::OpenLoopbackEcu(*frame, *window, sim.port(), folder);
        ASSERT_TRUE(ecu->ConnectToUnit());
    }
    void TearDown() override
    {
        // The link goes before the window it was opened on, and the folder last, once the link
        // that writes into it is gone.
        ecu.reset();
        window.reset();
        std::filesystem::remove_all(folder);
    }

    std::intptr_t onMessage(const platform::WindowMessage& m)
    {
        if (m.message == pxs::kSocketMessage) {
            // One lParam carries two 16-bit values: the low half is passed first and the high half
            // second, so 0x00020001 arrives as 1 and 2.
            ecu->OnSocketEvent(static_cast<unsigned>(m.lParam) & 0xFFFF, (static_cast<unsigned>(m.lParam) >> 16) & 0xFFFF);
            return 0;
        }
        // lParam is kept as a bare number. Where it was a pointer, its payload is disposed of
        // below, so tests use words, counters, flag and settings instead.
        Posted p{m.message, m.wParam, m.lParam, {}, {}, 0, {}};
        if (m.message == pxs::kLineMessage) {
            if (m.wParam == pxs::code::kVideoSettingsModified) {
                // For this code lParam points to three plain bytes, not to a line record, hence
                // the separate branch.
                auto* bytes = reinterpret_cast<uint8_t*>(m.lParam);
                p.settings.assign(bytes, bytes + 3);
            } else if (m.lParam > 1 && m.wParam != pxs::replyKey(pxs::code::kCsynToMm, 4)) {
                // Reached only for an lParam above 1 and not for the CSYN-to-mm reply: 0 and 1 are
                // taken as plain numbers, and that reply holds no line record to read.
                auto* record = reinterpret_cast<LaserLineProfile*>(m.lParam);
                p.words.assign(record->words, record->words + record->wordCount);
                std::memcpy(p.counters, record->encoderCounts, sizeof p.counters);
                p.flag = record->positionFlag;
            }
            // The fixture plays the host here: it releases the pending profile of each acquisition
            // line it has taken.
            if (m.wParam == pxs::code::kContinuousAcquisition)
                ecu->ReleasePendingProfile();
            // Comes after the copies and before onLine, so a callback sees just the Posted copy.
            pxs::DisposeEcuMessage(m);
            // The callback runs before the record is appended to posted, so a count taken inside
            // it does not include the current message.
            if (onLine)
                onLine(p);
        }
        posted.push_back(p);
        return 0;
    }

    // Runs the host thread's messages until `done` (bounded: a test never hangs). `done` may
    // look at the simulated unit, whose changes wake no event loop: asked every few milliseconds.
    bool pumpUntil(const std::function<bool()>& done, uint32_t ms = 10000)
    {
        // Time is counted in slices of 5 ms, not read from a clock: the default of 10000 gives
        // 2000 tries, and handlers that run long stretch the total.
        for (uint32_t waited = 0; waited < ms; waited += 5)
            if (platform::pumpMessagesUntil(done, 5))
                return true;
        // One last look, for a condition that came true as the last slice ended.
        return done();
    }
    size_t countPosted(uint32_t message, uintptr_t wParam) const
    {
        // Counts since posted was last cleared, which for most tests is the whole test. Socket
        // messages never show up, as onMessage returns before recording them.
        size_t n = 0;
        for (const Posted& p : posted)
            n += p.message == message && p.wParam == wParam;
        return n;
    }
    // Takes the newest frame in the simulator's log, so it belongs right after the command under
    // test.
    Frame lastFrame() { return sim.frames(1).back(); }

    // Declared first and so destroyed last: the simulated unit outlives the link that talks to it.
    PxsUnitSim sim;
    std::filesystem::path folder;
    std::unique_ptr<platform::MessageWindow> window;
    std::unique_ptr<pxs::MessageWindowFrame> frame;
    std::unique_ptr<pxs::CQD_Ecu> ecu;
    std::vector<Posted> posted;
    // Lets a test act in the middle of message delivery, also while a command is waiting for its
    // answer.
    std::function<void(const Posted&)> onLine;
    // Answers message boxes with IDOK for as long as the fixture lives, so no test waits for a
    // user.
    platform::ScopedMessageBoxAnswer boxes{platform::IDOK};
};

Frame bytes(std::initializer_list<uint8_t> b) { return Frame(b); }

TEST_F(EcuAgainstUnit, CommandFramesAsTheUnitReadsThem)
{
    ASSERT_EQ(ecu->QuerySensorState(), 1) << "the sensor is on: commands guarded by it go out";
    // The second byte of expected is the command code by which the loop below finds the frame, so
    // an entry needs at least two bytes.
    struct Case {
        const char* name;
        std::function<void()> call;
        Frame expected;
        bool answered = true; // the unit's answer ends the wait
    };
    const double eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Appends each double as its eight bytes in memory order. The axis speed case thus becomes 3 +
    // 3 * 8 = 27 bytes and the simulated move 2 + 8 * 8 = 66.
    auto withDoubles = [](Frame f, std::initializer_list<double> values) {
        for (double v : values) {
            uint8_t b[8];
            std::memcpy(b, &v, 8);
            f.insert(f.end(), b, b + 8);
        }
        return f;
    };
    // Values wider than a byte go out low byte first: 0x1234 becomes 0x34 0x12. Halving drops the
    // remainder, so integration 0xFF (255) goes out as 0x7F (127). Axis 2 goes out as 3.
    const std::vector<Case> cases = {
        {"triggered start", [&] { ecu->StartTriggeredAcquisition(1); }, bytes({0xFD, 130, 4, 1, 1})},
        {"paced start", [&] { ecu->StartPacedAcquisition(20); }, bytes({0xFD, 130, 4, 1, 1})},
        {"continuous CSYN start", [&] { ecu->StartContinuousAcquisition(5); }, bytes({0xFD, 130, 1, 2, 5, 1})},
        {"continuous video start", [&] { ecu->StartContinuousAcquisitionMode0(5); }, bytes({0xFD, 130, 1, 0, 5, 1})},
        {"stop", [&] { ecu->StopContinuousMode(); }, bytes({0xFD, 131, 1})},
        {"filter 5 goes out as 4", [&] { ecu->SetHardwareFilter(5); }, bytes({0xFD, 3, 4})},
        {"trigger duration", [&] { ecu->SetExternalTriggerDuration(0x1234); }, bytes({0xFD, 4, 0x34, 0x12})},
        {"integration halved", [&] { ecu->SetIntegration(0xFF); }, bytes({0xFD, 42, 0x7F})},
        // The unit's answers to code 12 are not decoded: the command runs to its time-out.
        {"unit control 33", [&] { ecu->SendUnitControl(33); }, bytes({0xFD, 12, 33, 1}), false},
        {"axis speed, axis counted from 1", [&] { ecu->SetAxisSpeed(2, 1.5); },
         withDoubles(bytes({0xFD, 118, 3}), {1.5, 0.0, 0.0})},
        {"counter preset", [&] { ecu->PresetCounter(2, -4.25); }, withDoubles(bytes({0xFD, 191, 1, 2}), {-4.25})},
        {"driver modes", [&] { ecu->SetDriverModes(9); }, bytes({0xFD, 126, 9, 1})},
        {"driver mode", [&] { ecu->SetDriverMode(2, 9); }, bytes({0xFD, 126, 2, 0, 9})},
        {"simulated move", [&] { ecu->SimulateMove(eight); },
         withDoubles(bytes({0xFD, 124}), {1, 2, 3, 4, 5, 6, 7, 8})},
        {"BMV read", [&] { ecu->BmvRead(3); }, bytes({0xFD, 104, 3, 0x70, 0x17, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a frame of an earlier case with the same code, such as the several starts
        // with 130, could be taken for the one under test.
        sim.clearFrames();
        c.call();
        // A triggered start is followed by the first line request: the command is the frame of its code.
        Frame sent;
        // The last frame with the expected code wins. If none has it, sent stays empty and the
        // comparison fails.
        for (const Frame& f : sim.frames(1))
            if (f[1] == c.expected[1])
                sent = f;
        EXPECT_EQ(sent, c.expected);
        // NoAnswer tells how the latest command ended, so it has to be read before the next case
        // sends one.
        EXPECT_EQ(ecu->NoAnswer(), !c.answered);
    }
}

TEST_F(EcuAgainstUnit, LongFramesCarryTheirWholeLayout)
{
    ASSERT_EQ(ecu->QuerySensorState(), 1);
    {
        // The array is indexed by parameter number. Entries left at zero make the zero bytes 4 to
        // 29 of the frame easy to check.
        uint8_t parameters[48] = {};
        parameters[0] = 10; // threshold
        parameters[2] = 4;  // laser power
        parameters[3] = 12; // integration
        EXPECT_EQ(ecu->SetTuning(parameters, 27), 1);
        const Frame f = lastFrame();
        // 30 leading bytes, 256 bytes of table and two closing bytes make 288.
        ASSERT_EQ(f.size(), 288u);
        EXPECT_EQ(f[2], 1);
        EXPECT_EQ(f[3], 15);
        for (int i = 4; i < 30; ++i)
            EXPECT_EQ(f[i], 0) << i;
        // Entries below the threshold of 10 are 0, the others are moved down by it: entry 10 holds
        // 0, entry 11 holds 1 and entry 255 holds 245.
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(f[30 + i], i < 10 ? 0 : i - 10) << "the LUT from the threshold, entry " << i;
        EXPECT_EQ(f[286], 6) << "integration halved";
        EXPECT_EQ(f[287], 4);
        sim.clearFrames();
        // A parameter that is not sent still returns 1, so the result alone does not show that a
        // frame went out.
        EXPECT_EQ(ecu->SetTuning(parameters, 1), 1);
        EXPECT_EQ(ecu->SetTuning(parameters, 26), 1);
        EXPECT_TRUE(sim.frames(0, 0).empty()) << "only parameters 0, 2, 3 and 27 are sent";
    }
    {
        // The frame has 6 leading bytes and 4 bytes for each pair, so 149 pairs give 6 + 596 = 602
        // bytes.
        std::vector<uint32_t> columns(149), lines(149);
        for (uint32_t i = 0; i < 149; ++i) {
            // Bit 16 is set in each column to show that it is cut off: column 0 is 0x10000 here
            // and arrives as two zero bytes at 6 and 7.
            columns[i] = 0x10000 + i; // the low half goes out
            lines[i] = 2 * i;
        }
        EXPECT_TRUE(ecu->SetDeadPixels(columns, lines));
        const Frame f = lastFrame();
        ASSERT_EQ(f.size(), 602u) << "149 pairs fill the frame";
        EXPECT_EQ(f[2], 149);
        EXPECT_EQ(f[6], 0);
        EXPECT_EQ(f[7], 0);
        // The second pair starts at byte 10: its column is 1 there, and its line, 2 * 1, follows
        // at byte 12.
        EXPECT_EQ(f[10], 1);
        EXPECT_EQ(f[12], 2);
        sim.clearFrames();
        columns.push_back(1);
        lines.push_back(1);
        EXPECT_FALSE(ecu->SetDeadPixels(columns, lines)) << "150 pairs do not fit one frame";
        EXPECT_TRUE(sim.frames(0, 0).empty());
    }
    {
        // Each value is cut to its low 32 bits: 0x100000002 arrives as 2, and -1 as four 0xFF
        // bytes.
        const int64_t motor[8] = {0x100000002LL, -1, 3, 4, 5, 6, 7, 8};
        ecu->SetOffsetsMotor(motor);
        const Frame f = lastFrame();
        // Two leading bytes and sixteen 4-byte values: the eight motor offsets fill bytes 2 to 33
        // and the other eight stay zero.
        ASSERT_EQ(f.size(), 66u);
        EXPECT_EQ(Frame(f.begin() + 2, f.begin() + 10), bytes({2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
        for (size_t i = 34; i < 66; ++i)
            EXPECT_EQ(f[i], 0);
    }
    {
        // Six axes of one channel byte and one double each, after 3 leading bytes, give 3 + 6 * 9
        // = 57. The channel byte of axis i is therefore at 3 + 9 * i.
        const uint8_t channels[6] = {0, 1, 2, 3, 6, 7};
        const double values[6] = {1, 2, 3, 4, 5, 6};
        EXPECT_TRUE(ecu->SetCounterAxes(channels, values));
        const Frame f = lastFrame();
        ASSERT_EQ(f.size(), 57u);
        // Host channel 0 becomes 7 and channels 1, 2, 3 and 6 go down by one. Channel 7 becomes 0,
        // the same number as channel 1.
        const uint8_t expected[6] = {7, 0, 1, 2, 5, 0};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(f[3 + 9 * i], expected[i]) << "channel map of axis " << i;
        sim.clearFrames();
        // Only the last of the six channels is out of range, yet the whole command is refused: a
        // partly filled frame must not reach the unit.
        const uint8_t beyond[6] = {0, 1, 2, 3, 6, 8};
        EXPECT_FALSE(ecu->SetCounterAxes(beyond, values)) << "channel 8 names no axis of the unit";
        EXPECT_TRUE(sim.frames(0, 0).empty());
    }
    {
        sim.clearFrames();
        // Both calls return 1 although the second sends nothing: the result says that the speed is
        // in force, not that a frame went out.
        EXPECT_EQ(ecu->SetAxisSpeed(4, 2.0), 1);
        EXPECT_EQ(ecu->SetAxisSpeed(4, 2.0), 1);
        EXPECT_EQ(ecu->SetAxisSpeed(8, 2.0), 0) << "only axes 0 to 7 exist";
        EXPECT_EQ(sim.frames(1).size(), 1u) << "the same speed twice is sent once";
    }
    {
        ecu->SendDriverParameters();
        EXPECT_EQ(lastFrame().size(), 418u);
    }
}

TEST_F(EcuAgainstUnit, AnswersAreStored)
{
    // The simulator's state is set before the first question, since the answers checked below are
    // drawn from it.
    sim.update([](PxsUnitSim::State& s) {
        s.release = 21;
        s.driverName = std::string(255, 'N');
    });
    EXPECT_EQ(ecu->GetSoftwareRelease(), 21);
    EXPECT_EQ(ecu->GetDriverSoftwareRelease(), 21);
    uint8_t firmware = 0;
    EXPECT_TRUE(ecu->GetFirmwareVersion(&firmware));
    EXPECT_EQ(firmware, 7);
    std::string date;
    EXPECT_TRUE(ecu->GetUnitDate(&date));
    EXPECT_EQ(date, "19/12/2026");
    EXPECT_TRUE(ecu->SetSensorState(1));
    EXPECT_TRUE(ecu->ReadInput());
    EXPECT_EQ(ecu->GetInput(), 0x5A);
    EXPECT_EQ(ecu->DetectDriver(), 1);
    EXPECT_EQ(std::strlen(ecu->Driver().driverName), 254u) << "a 255-byte name keeps 254";
    EXPECT_EQ(ecu->Driver().driverFound, 1);
    EXPECT_EQ(ecu->ReadAxisPositions(), 1);
    EXPECT_EQ(ecu->Driver().axisPositions[7], 8.0);
    EXPECT_EQ(ecu->GetDriverData(0), 1);
    EXPECT_EQ(ecu->Driver().dataSet4[7], 37.0);
    EXPECT_EQ(ecu->Driver().param6[7], 0);
    EXPECT_EQ(ecu->Driver().dataFlag, 1);
    EXPECT_EQ(ecu->GetDriverData(1), 1);
    EXPECT_EQ(ecu->Driver().param7[2], 3.0);
    EXPECT_TRUE(ecu->ReadCounterState());
    EXPECT_EQ(ecu->Driver().presetDone, 1);
    EXPECT_TRUE(ecu->ReadCounters());
    EXPECT_EQ(ecu->Driver().dataSet1[5], 60.0);
    // ReadCounters has already stored the values when it returns. The announcement is a window
    // message, so it has to be pumped for.
    pumpUntil([&] { return countPosted(pxs::kLineMessage, 1215) == 1; }, 20000);
    EXPECT_EQ(countPosted(pxs::kLineMessage, 1215), 1u) << "the counters are announced to the frame";
    EXPECT_TRUE(ecu->ReadBackVideoSettings());
    EXPECT_EQ(ecu->GetLaserPower(), 3);
    EXPECT_EQ(ecu->GetIntegrationIndex(), 20) << "the unit's half, doubled";
    EXPECT_FALSE(ecu->NoAnswer());
}

TEST_F(EcuAgainstUnit, ATriggeredAcquisitionRequestsItsFirstLineAndPostsIt)
{
    // The second pass sends the same answers one byte at a time, so the decoder has to resume in
    // the middle of each field.
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "answers one byte a segment" : "answers whole");
        // Drops the first pass's line, which would otherwise satisfy the wait below at once.
        posted.clear();
        sim.splitIntoBytes(split);
        const auto words = testing_sim::PxsLineWords([](int c) { return static_cast<uint16_t>(0x20 * c); }, 0, 0);
        sim.update([&](PxsUnitSim::State& s) { s.lineWords = words; });
        ASSERT_TRUE(ecu->StartTriggeredAcquisition(1));
        ASSERT_TRUE(pumpUntil([&] { return countPosted(pxs::kLineMessage, pxs::code::kContinuousAcquisition) > 0; }));
        EXPECT_TRUE(ecu->AcquisitionAllowed());
        const auto frames = sim.frames();
        // The fixture releases lines but never asks for another, so the request for the first line
        // is still the newest frame.
        EXPECT_EQ(frames.back(), bytes({0xFD, 138})) << "the first request follows the unit's start answer";
        // Points into posted. It is last used before StopContinuousMode, whose wait may deliver
        // messages and make the vector move its elements.
        const Posted* line = nullptr;
        for (const Posted& p : posted)
            if (p.wParam == pxs::code::kContinuousAcquisition)
                line = &p;
        ASSERT_NE(line, nullptr);
        // 1 + 2 + 478 + 2 = 483 words: the count has to match what PxsLineWords built, whole or
        // split.
        EXPECT_EQ(line->words.size(), 1u + 2 + 478 + 2);
        EXPECT_EQ(line->counters[0], 10.0);
        EXPECT_EQ(line->counters[5], 60.0);
        EXPECT_EQ(line->flag, 1);
        EXPECT_TRUE(ecu->StopContinuousMode());
        EXPECT_FALSE(ecu->AcquisitionAllowed());
        EXPECT_FALSE(ecu->RequestAcquisition(false)) << "no request once stopped";
        sim.splitIntoBytes(false);
    }
}

TEST_F(EcuAgainstUnit, ARefusedCommandRunsToItsTimeOut)
{
    // Armed before the command, as the refusal is meant for the very next one.
    sim.refuseNext();
    // This is the first query of the test, so the stored state is still 0. After an earlier
    // success the call could return the older value, which is why NoAnswer is checked too.
    EXPECT_EQ(ecu->QuerySensorState(), 0) << "nothing stored from the refusal";
    EXPECT_TRUE(ecu->NoAnswer());
    EXPECT_FALSE(ecu->CommandPending()) << "the exchange is free for the next command";
    EXPECT_EQ(ecu->QuerySensorState(), 1);
    EXPECT_FALSE(ecu->NoAnswer());
}

TEST_F(EcuAgainstUnit, ACommandFromInsideAWaitIsRefusedWhileAnotherIsPending)
{
    // With its query ignored, the outer command stays pending until its time-out, which leaves
    // time for the settings message to be handled inside the wait.
    sim.ignoreNext();
    bool tried = false;
    onLine = [&](const Posted& p) {
        // tried limits the callback to one attempt, and shows afterwards that it ran at all.
        if (p.wParam == pxs::code::kVideoSettingsModified && !tried) {
            tried = true;
            EXPECT_FALSE(ecu->SetOutput(1)) << "the outer command is pending";
        }
    };
    // The unit's unsolicited settings change arrives while the first command waits for its answer.
    sim.sendRaw(testing_sim::PxsMessage(14, {5, 6, 7}));
    // The wait in this call pumps window messages. That is how the settings change reaches onLine
    // while the query is still open.
    ecu->QuerySensorState();
    EXPECT_TRUE(tried);
    // The refusal must also hold on the wire: the unit may not have received the inner command.
    for (const Frame& f : sim.frames())
        EXPECT_NE(f[1], pxs::code::kSetOutput);
    ASSERT_EQ(countPosted(pxs::kLineMessage, pxs::code::kVideoSettingsModified), 1u);
    for (const Posted& p : posted) {
        if (p.wParam == pxs::code::kVideoSettingsModified) {
            // The first two bytes pass unchanged, and the third is doubled from 7 to 14.
            EXPECT_EQ(p.settings, (std::vector<uint8_t>{5, 6, 14})) << "the integration doubled";
        }
    }
}

TEST_F(EcuAgainstUnit, AStrayByteIsDroppedAloneAndAZoneBlockIsSkippedToTheNextMessage)
{
    // 0x42 is not the message mark 0xFE, so it has to be dropped by itself, without the message
    // right behind it.
    std::vector<uint8_t> raw{0x42};
    auto m = testing_sim::PxsMessage(14, {1, 2, 3});
    raw.insert(raw.end(), m.begin(), m.end());
    // A zone answer: its block has no length; the next message is found again.
    raw.insert(raw.end(), {0xFE, 54, 3});
    // The remainder by 0xFD keeps the filler at 0xFC or below, so neither the mark 0xFE nor the
    // refusal 0xFF occurs in it. The next 0xFE is truly the start of a message.
    for (int i = 0; i < 500; ++i)
        raw.push_back(static_cast<uint8_t>(i % 0xFD));
    m = testing_sim::PxsMessage(14, {4, 5, 6});
    raw.insert(raw.end(), m.begin(), m.end());
    sim.sendRaw(raw);
    // Two settings messages prove both recoveries: the first came after the stray byte, the second
    // after the zone block.
    ASSERT_TRUE(pumpUntil([&] { return countPosted(pxs::kLineMessage, pxs::code::kVideoSettingsModified) == 2; }));
    EXPECT_FALSE(ecu->Link().IsBroken());
}

TEST_F(EcuAgainstUnit, AnOversizedLineIsReadAndDroppedAndTheStreamStaysInStep)
{
    ASSERT_TRUE(ecu->StartContinuousAcquisition(1));
    // Builds a line by hand: mark and code, six 8-byte counters, a flag byte, a 16-bit word count
    // and then the words.
    std::vector<uint8_t> raw{0xFE, 135};
    for (int i = 0; i < 6; ++i)
        testing_sim::AppendDouble(raw, 0);
    raw.push_back(0);
    testing_sim::AppendU16(raw, 6000);
    // 6000 words of two bytes each, just as the count announces, so the line is too long but well
    // formed.
    raw.insert(raw.end(), 12000, 0x80);
    // Follows the line directly: a decoder that read past the 12,000 bytes would swallow it, and
    // the wait below would fail.
    auto m = testing_sim::PxsMessage(14, {1, 2, 3});
    raw.insert(raw.end(), m.begin(), m.end());
    sim.sendRaw(raw);
    ASSERT_TRUE(pumpUntil([&] { return countPosted(pxs::kLineMessage, pxs::code::kVideoSettingsModified) == 1; }));
    EXPECT_EQ(countPosted(pxs::kLineMessage, pxs::code::kContinuousAcquisition), 0u);
    // A dropped line must not stay counted as pending, since the host never gets it and so cannot
    // release it.
    EXPECT_EQ(ecu->PendingProfiles(), 0);
}

TEST_F(EcuAgainstUnit, AUnitStallingInAMessageBreaksTheLinkAndTheNextReadReconnects)
{
    ASSERT_TRUE(ecu->StartContinuousAcquisition(1));
    const auto words = testing_sim::PxsLineWords([](int c) { return static_cast<uint16_t>(0x20 * c); }, 0, 0);
    const double counters[6] = {};
    // After mark and code the counters take bytes 2 to 49, so a stop after 30 bytes falls in the
    // middle of them.
    sim.stallAfter(30);
    sim.sendRaw(testing_sim::PxsProfileMessage(counters, 0, words));
    ASSERT_TRUE(pumpUntil([&] { return ecu->Link().IsBroken(); }));
    EXPECT_EQ(ecu->Link().ErrorState(), pxs::link_error::kRetriesExhausted);
    EXPECT_EQ(ecu->PendingProfiles(), 0) << "the broken line is given back";
    // The unit speaks again on a new connection: the next read notification reconnects.
    sim.sendRaw({0xFE, 10});
    ASSERT_TRUE(pumpUntil([&] { return countPosted(pxs::kLinkMessage, pxs::link_notice::kReconnected) == 1; }));
    // The connection made in SetUp was the first, so the second is the reconnection.
    EXPECT_TRUE(pumpUntil([&] { return sim.connections() == 2; }));
    EXPECT_FALSE(ecu->Link().IsBroken());
}

TEST_F(EcuAgainstUnit, TheUnitClosingIsReportedThenTheLinkReconnects)
{
    sim.closeConnection();
    ASSERT_TRUE(pumpUntil([&] { return countPosted(pxs::kLinkMessage, pxs::link_notice::kUnitClosed) == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return sim.connections() == 2; }));
    EXPECT_TRUE(ecu->IsConnected());
    // A new connection alone does not show that the exchange was reset. A command that gets its
    // answer does.
    EXPECT_EQ(ecu->QuerySensorState(), 1) << "commands go out again";
}

TEST_F(EcuAgainstUnit, FilesGoToTheUnitAndComeBack)
{
    // 1300 bytes take two full pieces of 512 and a last one of 276, so a short final piece is
    // covered as well.
    std::vector<uint8_t> content(1300);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<uint8_t>(i * 7);
    const auto local = folder / "PECUT.EXE";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // SendFile opens it.
    std::ofstream(local, std::ios::binary).write(reinterpret_cast<const char*>(content.data()),
                                                 static_cast<std::streamsize>(content.size()));
    ASSERT_TRUE(ecu->SendFile(local.string(), "C:\\PECUT.EXE"));
    // SendFile returns once the transfer is announced. The pieces follow while messages are
    // pumped, so the size is waited for before the contents are compared.
    ASSERT_TRUE(pumpUntil([&] { return sim.state().files["C:\\PECUT.EXE"].size() == content.size(); }, 20000));
    EXPECT_EQ(sim.state().files["C:\\PECUT.EXE"], content) << "streamed in 512-byte pieces";
    EXPECT_TRUE(ecu->TransferIdle());

    const auto back = folder / "back.bin";
    ASSERT_TRUE(ecu->FetchFile(back.string(), "C:\\PECUT.EXE"));
    // The local file is read only once the transfer is idle. Before that it may be absent or
    // incomplete.
    ASSERT_TRUE(pumpUntil([&] { return ecu->TransferIdle(); }));
    std::ifstream in(back, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), content);

    EXPECT_FALSE(ecu->SendFile((folder / "missing").string(), "X")) << "a missing local file sends nothing";

    const auto answer = folder / "answer.txt";
    // Unlike the transfers, this call has written the answer file by the time it returns, so no
    // pumping is needed.
    EXPECT_TRUE(ecu->ExecDosCommand("DIR", answer.string(), 1));
    std::ifstream out(answer);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), "DOS OUTPUT");
}

TEST_F(EcuAgainstUnit, ATransferWhoseAnswerNeverCameRefusesTheNext)
{
    const auto first = folder / "first.bin";
    const auto second = folder / "second.bin";
    std::ofstream(first) << "first";
    std::ofstream(second) << "second";
    // Leaves the first transfer open for good: it was announced, and its answer will not come.
    sim.ignoreNext();
    EXPECT_TRUE(ecu->SendFile(first.string(), "A.BIN")) << "announced; the unit never answers";
    EXPECT_FALSE(ecu->TransferIdle());
    EXPECT_FALSE(ecu->SendFile(second.string(), "B.BIN")) << "never sent under the earlier transfer's paths";
    for (const Frame& f : sim.frames()) {
        if (f[1] == pxs::code::kDosSendFile) {
            // Byte 3 holds the length of the name, which starts at byte 4: for A.BIN that is 5, in
            // bytes 4 to 8.
            EXPECT_EQ(std::string(f.begin() + 4, f.begin() + 4 + f[3]), "A.BIN");
        }
    }
}

TEST_F(EcuAgainstUnit, TheCameraImageIsWrittenBottomRowFirst)
{
    ASSERT_TRUE(ecu->RequestBitmap());
    std::ifstream in(folder / "VIDEO.BMP", std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    // 1078 bytes of header and palette plus 640 * 480 = 307,200 pixels of one byte each.
    ASSERT_EQ(file.size(), 308278u);
    EXPECT_EQ(file[5], 5) << "the header as the unit sent it";
    // The simulator's pixels carry their row number, cut to a byte: row 479 reads 479 - 256 = 223.
    // Bitmaps store the bottom row first, so it stands directly behind the header.
    EXPECT_EQ(file[1078], 479 & 0xFF) << "row 479 first";
    EXPECT_EQ(file[1078 + 479 * 640], 0) << "row 0 last";
}

} // namespace
