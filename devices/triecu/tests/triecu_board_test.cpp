// API_TriECU against the simulated board: open, registers, coders, modes and buffered records.
#include "devices/triecu/include/api_triecu.h"
#include "devices/triecu/triecu_board.h"
#include "platform/udp_socket.h"
#include "testing/triecu_sim/triecu_sim.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using triecusim::Bytes;
using triecusim::PacketFault;
using triecusim::ReplyFault;

namespace {

// Drives the exported calls against a simulated board on the loopback address and checks the
// datagrams it received, its registers and the records handed back. readCmd and writeCmd spell out
// expected datagrams. The TriEcuRig fixture owns the simulator and records the library's pauses
// instead of sleeping through them. Tests call open() first, use sent() to take and clear the
// command log, and trigger packets by hand. TearDown closes the board, since the library keeps one
// open context per process and the next test would get the old one.
Bytes readCmd(uint32_t reg) { return {5, 0, 0, 0, uint8_t(reg >> 24), uint8_t(reg >> 16), uint8_t(reg >> 8), uint8_t(reg)}; }
Bytes writeCmd(uint32_t reg, uint32_t v)
{
    return {5, 1, 0, 0, uint8_t(reg >> 24), uint8_t(reg >> 16), uint8_t(reg >> 8), uint8_t(reg),
            uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

} // namespace

class TriEcuRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QUENDA_TRIECU_ADDRESS", "127.0.0.1", 1);
        unsetenv("QUENDA_TRIECU_COMMAND_PORT");
        unsetenv("QUENDA_TRIECU_DATA_PORT");
        // Pauses are only noted, so the 10 second restart wait costs no time and tests can check
        // the lengths. The lambda keeps the fixture's this pointer, so the hook must not outlive
        // the fixture.
        triecu::environment().sleepMs = [this](int ms) { sleeps.push_back(ms); };
    }
    void TearDown() override
    {
        // Closed before the environment is reset, because Close changes the mode and pauses
        // through the hook set in SetUp. Tests that close the board themselves set c to null.
        if (c)
            QuendaTrivEcu_Close(c);
        triecu::resetEnvironment();
    }
    TrivEcuContext* open()
    {
        dataPort = devicesim::freeUdpPort();
        // The reply time-out of 150 ms keeps tests with a silent board short.
        c = QuendaTrivEcu_Open("127.0.0.1", sim.commandPort(), dataPort, 500, 150);
        return c;
    }
    std::vector<Bytes> sent()
    {
        auto v = sim.commands();
        sim.clearCommands();
        return v;
    }
    // Waits until the library holds `n` records (mode 2).
    bool waitForRecords(int n)
    {
        // Up to 200 looks 5 ms apart, about a second. Error codes are negative and cannot pass for
        // a positive n.
        for (int i = 0; i < 200; ++i) {
            if (QuendaTrivEcu_GetNbBufferedData(c) >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    triecusim::TriEcuSim sim;
    TrivEcuContext* c = nullptr;
    uint16_t dataPort = 0;
    std::vector<int> sleeps;
};

TEST_F(TriEcuRig, OpenPowersTheBoardAndTellsItTheDataPort)
{
    ASSERT_NE(open(), nullptr);
    const auto cmds = sent();
    ASSERT_GE(cmds.size(), 6u);
    EXPECT_EQ(cmds[0], readCmd(3));
    // Register 3 starts at 0, so bit 2 is raised and then cleared; the pauses of 50 and 10 ms
    // checked below follow these two writes.
    EXPECT_EQ(cmds[1], writeCmd(3, 4));
    EXPECT_EQ(cmds[2], writeCmd(3, 0));
    EXPECT_EQ(cmds[3], readCmd(11));
    EXPECT_EQ(cmds[4], writeCmd(11, uint32_t(dataPort) << 16));
    EXPECT_EQ(cmds[5], readCmd(12)); // then the mode change to 0
    EXPECT_TRUE(sim.powered());
    EXPECT_EQ((std::vector<int>{sleeps[0], sleeps[1]}), (std::vector<int>{50, 10}));
    EXPECT_EQ(sim.reg(13), 0u);
    EXPECT_EQ(QuendaTrivEcu_GetStatus(c), 1);
    // One board per process: the same context, and the board is not touched.
    EXPECT_EQ(QuendaTrivEcu_Open("127.0.0.1", sim.commandPort(), dataPort, 500, 150), c);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(QuendaTrivEcu_Close(c), 0);
    // For a closed context Close answers -1, while the register calls below answer -4.
    EXPECT_EQ(QuendaTrivEcu_Close(c), -1);
    EXPECT_EQ(QuendaTrivEcu_SetOutput(c, 1), -4);
    EXPECT_EQ(QuendaTrivEcu_GetNbBufferedData(c), -4);
    EXPECT_EQ(QuendaTrivEcu_GetStatus(c), 0); // a state: 0 for a closed context as for null
    c = nullptr;
}

TEST_F(TriEcuRig, TheCommandPortCannotBeTakenOverByAnotherSocket)
{
    ASSERT_NE(open(), nullptr);
    // A socket binding the command socket's port with address reuse would receive the board's replies.
    EXPECT_FALSE(devicesim::canBindWithReuse(c->commandSocket->localPort()));
    EXPECT_EQ(QuendaTrivEcu_SetOutput(c, 1), 0);
}

TEST_F(TriEcuRig, OpenRestartsABoardThatAsksForIt)
{
    // 0x11 is bit 0, restart wanted, and bit 4, power on. The restart datagram therefore follows
    // the first read, and no power write comes before register 11.
    sim.setReg(3, 0x11);
    ASSERT_NE(open(), nullptr);
    const auto cmds = sent();
    EXPECT_EQ(cmds[1], (Bytes{3, 0, 0, 0}));
    EXPECT_EQ(sleeps.front(), 10000);
    EXPECT_EQ(cmds[2], readCmd(11)); // already powered
}

TEST_F(TriEcuRig, OpenFailsCleanlyOnASilentBoard)
{
    // One unanswered command is enough: the first read of register 3 fails and Open gives up. The
    // second open() shows that no half-open context was left behind.
    sim.setReplyFault(ReplyFault::Silent, 1);
    EXPECT_EQ(open(), nullptr);
    c = nullptr;
    ASSERT_NE(open(), nullptr);
}

TEST_F(TriEcuRig, RegistersFollowTheTable)
{
    ASSERT_NE(open(), nullptr);
    // Ones above bit 8, so the trigger cases below show that these bits survive the write.
    sim.setReg(44, 0xFFFFFE00);
    sim.setReg(30, 0x1234);
    sim.setReg(38, 0x56);
    sim.setInputs(0xA5, 0);
    sent();
    uint16_t software = 0, firmware = 0, library = 0;
    uint32_t board = 0;
    EXPECT_EQ(QuendaTrivEcu_GetVersions(c, &software, &firmware, &board, &library), 0);
    EXPECT_EQ(software, 0x0105);
    EXPECT_EQ(firmware, 0x0203);
    EXPECT_EQ(board, 0x01020304u);
    EXPECT_EQ(library, 256);
    sent();
    struct Case { const char* what; std::function<int()> call; std::vector<Bytes> expected; };
    uint8_t a = 0, b = 0;
    const Case cases[] = {
        {"output", [&] { return QuendaTrivEcu_SetOutput(c, 0x81); }, {writeCmd(9, 0x81)}},
        {"trigger 1234", [&] { return QuendaTrivEcu_SetTriggerSignal(c, 0, 1234); }, {readCmd(44), writeCmd(44, 0xFFFFFE00 | 123 << 1 | 1)}},
        {"trigger polarity 1", [&] { return QuendaTrivEcu_SetTriggerSignal(c, 1, 2550); }, {readCmd(44), writeCmd(44, 0xFFFFFE00 | 255 << 1)}},
        {"coders done", [&] { return QuendaTrivEcu_SetCodersInitializationDone(c); }, {readCmd(29), writeCmd(29, 0x40)}},
        {"coder filter", [&] { return QuendaTrivEcu_GetCoderFilter(c, &a, &b); }, {readCmd(30), readCmd(38)}},
        {"set coder filter", [&] { return QuendaTrivEcu_SetCoderFilter(c, 7, 9); }, {readCmd(30), writeCmd(30, 0x1209), writeCmd(30, 0x000F)}},
    };
    // A call must send exactly the listed datagrams in that order. The cases also leave state
    // behind: the one for coders done sets bit 6 of register 29, which is read back as 1 further
    // down.
    for (const Case& k : cases) {
        EXPECT_EQ(k.call(), 0) << k.what;
        EXPECT_EQ(sent(), k.expected) << k.what;
    }
    EXPECT_EQ(a, 0x56);
    EXPECT_EQ(b, 0x34);
    uint8_t in = 0, done = 0;
    EXPECT_EQ(QuendaTrivEcu_GetInput(c, &in), 0);
    EXPECT_EQ(in, 0xA5);
    EXPECT_EQ(QuendaTrivEcu_IsCodersInitializationDone(c, &done), 0);
    EXPECT_EQ(done, 1);
    sent();
    // From here on the calls end without a datagram, which the empty log at the end proves. 2551
    // is the first duration past the limit.
    EXPECT_EQ(QuendaTrivEcu_SetTriggerSignal(c, 0, 2551), -4);
    EXPECT_EQ(QuendaTrivEcu_SetMode(c, 4), -4);
    EXPECT_EQ(QuendaTrivEcu_GetInput(c, nullptr), -4);
    EXPECT_EQ(QuendaTrivEcu_GetCoders(c, nullptr, nullptr), -4);
    EXPECT_EQ(QuendaTrivEcu_SetOutput(nullptr, 1), -4);
    EXPECT_EQ(QuendaTrivEcu_GetStatus(nullptr), 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(TriEcuRig, WrongRepliesGiveTheirCodes)
{
    ASSERT_NE(open(), nullptr);
    const std::pair<ReplyFault, int> cases[] = {
        {ReplyFault::Short, -1}, {ReplyFault::Silent, -1}, {ReplyFault::WrongCode, -3}, {ReplyFault::WrongRegister, -3}};
    for (const auto& [fault, code] : cases) {
        // The fault hits one reply. The good call after it shows that a failed exchange does not
        // spoil the next one.
        sim.setReplyFault(fault, 1);
        EXPECT_EQ(QuendaTrivEcu_SetOutput(c, 1), code) << int(fault);
        EXPECT_EQ(QuendaTrivEcu_SetOutput(c, 1), 0) << int(fault);
    }
}

TEST_F(TriEcuRig, CodersAreLatchedAndPreset)
{
    ASSERT_NE(open(), nullptr);
    // INT32_MAX + 5 is 0x80000004: the low word has its top bit set while the high word is 0, so a
    // sign-extended low word would show up. -1 fills both words with ones.
    const int64_t counts[6] = {0, -1, 123456789012LL, -123456789012LL, 1, INT32_MAX + 5LL};
    for (int i = 0; i < 6; ++i)
        sim.setCount(i, counts[i]);
    uint32_t high[6], low[6];
    ASSERT_EQ(QuendaTrivEcu_GetCoders(c, high, low), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(int64_t(uint64_t(high[i]) << 32 | low[i]), counts[i]) << i;

    // High 0xFFFFFFFF with low 0xFFFFFFF0 is -16, and high 1 with low 30 is 4294967326.
    const uint32_t h2[6] = {0, 0, 1, 0xFFFFFFFF, 0, 2}, l2[6] = {10, 20, 30, 0xFFFFFFF0, 50, 60};
    // Cleared so that bit 6, checked below, has to come from SetCoders.
    sim.setReg(29, 0);
    ASSERT_EQ(QuendaTrivEcu_SetCoders(c, h2, l2), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sim.count(i), int64_t(uint64_t(h2[i]) << 32 | l2[i])) << i;
    EXPECT_EQ(sim.reg(29) & 0x40, 0x40u);
    EXPECT_EQ(sim.reg(31) & 0x7F, 0u);
}

TEST_F(TriEcuRig, TriggeredPacketsBecomeRecordsInOrder)
{
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(QuendaTrivEcu_SetMode(c, 2), 0);
    EXPECT_EQ(sim.reg(13), 1u);
    EXPECT_EQ(sim.reg(45), 0u);
    EXPECT_EQ(sim.reg(12), 1u);
    TrivEcuCoderRecord r;
    EXPECT_EQ(QuendaTrivEcu_GetBufferedData(c, &r), -1); // empty: at once
    sim.setInputs(1, 2);
    for (int t = 0; t < 5; ++t) {
        // Channel 0 climbs by 100 and channel 5 falls by 1 per trigger, so swapped records or
        // channels fail the checks below.
        sim.setCount(0, t * 100);
        sim.setCount(5, -t);
        sim.trigger();
    }
    ASSERT_TRUE(waitForRecords(5));
    for (uint32_t t = 0; t < 5; ++t) {
        ASSERT_EQ(QuendaTrivEcu_GetBufferedData(c, &r), 0);
        // Counting starts at 1, so the record made at t = 0 carries 1.
        EXPECT_EQ(r.triggerCounter, t + 1);
        EXPECT_EQ(r.counts[0].low, t * 100);
        EXPECT_EQ(int64_t(uint64_t(r.counts[5].high) << 32 | r.counts[5].low), -int64_t(t));
        EXPECT_EQ(r.input, 1);
        EXPECT_EQ(r.second, 2);
        EXPECT_EQ(r.status, 0xA5A50001u);
    }
}

TEST_F(TriEcuRig, MalformedOrForeignPacketsAreIgnored)
{
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(QuendaTrivEcu_SetMode(c, 2), 0);
    // A fault spoils one packet, but the trigger counter still advances: the four bad ones use up
    // 1 to 4 and the good one carries 5.
    for (PacketFault f : {PacketFault::Short, PacketFault::Long, PacketFault::WrongMagic, PacketFault::FromStranger}) {
        sim.setPacketFault(f, 1);
        sim.trigger();
    }
    sim.trigger(); // a good one, trigger 5
    ASSERT_TRUE(waitForRecords(1));
    // Gives a wrongly accepted packet time to reach the list before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(QuendaTrivEcu_GetNbBufferedData(c), 1);
    TrivEcuCoderRecord r;
    ASSERT_EQ(QuendaTrivEcu_GetBufferedData(c, &r), 0);
    EXPECT_EQ(r.triggerCounter, 5u);
    // Short, long and wrong magic make 3; the packet from another sender is counted apart.
    EXPECT_EQ(c->ignoredPackets.load(), 3u);
    EXPECT_EQ(c->foreignDatagrams.load(), 1u);
}

TEST_F(TriEcuRig, RequestedRecordsComeOnePerCall)
{
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(QuendaTrivEcu_SetMode(c, 1), 0);
    EXPECT_EQ(sim.reg(13), 3u);
    sim.setCount(2, 77);
    TrivEcuCoderRecord r;
    ASSERT_EQ(QuendaTrivEcu_GetBufferedData(c, &r), 0);
    EXPECT_EQ(r.counts[2].low, 77u);
    // The single record has been taken by now, so the 4 has to come from register 58 and not from
    // the list.
    sim.setReg(58, 4);
    EXPECT_EQ(QuendaTrivEcu_GetNbBufferedData(c), 4); // the board's count in this mode

    ASSERT_EQ(QuendaTrivEcu_SetMode(c, 3), 0);
    EXPECT_EQ(sim.reg(45), 0x10000000u);
    // Mode 3 leaves register 12 at 0 until GetBufferedData requests a record.
    EXPECT_EQ(sim.reg(12), 0u);
    sim.setCount(2, 78);
    ASSERT_EQ(QuendaTrivEcu_GetBufferedData(c, &r), 0);
    EXPECT_EQ(r.counts[2].low, 78u);

    // A board that does not answer the request: the wait ends after a second.
    sim.setPacketFault(PacketFault::WrongMagic, 1);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(QuendaTrivEcu_GetBufferedData(c, &r), -1);
    // The 10 ms of margin allow for two clocks: the library waits by its tick count, the test
    // measures with steady_clock.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(990));
}

TEST_F(TriEcuRig, ModeChangesForgetEarlierRecords)
{
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(QuendaTrivEcu_SetMode(c, 2), 0);
    sim.trigger();
    sim.trigger();
    ASSERT_TRUE(waitForRecords(2));
    // Choosing the current mode again is no shortcut: it runs the whole change and empties the
    // list.
    ASSERT_EQ(QuendaTrivEcu_SetMode(c, 2), 0);
    EXPECT_EQ(QuendaTrivEcu_GetNbBufferedData(c), 0);
    ASSERT_EQ(QuendaTrivEcu_SetMode(c, 0), 0);
    sim.trigger(); // mode 0: the board sends nothing, and nothing would be kept
    EXPECT_EQ(QuendaTrivEcu_GetNbBufferedData(c), 0);
}

TEST_F(TriEcuRig, PowerFollowsThePowerLine)
{
    ASSERT_NE(open(), nullptr);
    uint8_t on = 0;
    EXPECT_EQ(QuendaTrivEcu_GetPowerState(c, &on), 0);
    EXPECT_EQ(on, 1);
    sent();
    ASSERT_EQ(QuendaTrivEcu_SetPowerState(c, 1), 0);
    EXPECT_EQ(sent(), (std::vector<Bytes>{readCmd(3), writeCmd(3, 0x10)})); // already on: only bit 2 cleared
    ASSERT_EQ(QuendaTrivEcu_SetPowerState(c, 0), 0);
    EXPECT_FALSE(sim.powered());
    // Bit 2 is still raised from switching off, so the write that clears it brings the power back.
    ASSERT_EQ(QuendaTrivEcu_SetPowerState(c, 1), 0);
    EXPECT_TRUE(sim.powered());
}

TEST_F(TriEcuRig, ModesWriteTheirCodesAndFlushTheBoard)
{
    ASSERT_NE(open(), nullptr);
    struct Case { uint8_t mode; uint32_t code; bool writes45; uint32_t value45; uint32_t final12; };
    const Case cases[] = {{1, 3, true, 0, 1}, {2, 1, true, 0, 1}, {3, 1, true, 0x10000000, 0}, {0, 0, false, 0, 0}};
    for (const Case& k : cases) {
        // Set to 1 for each case, so that SetMode has to send the write that clears bit 0.
        sim.setReg(12, 1);
        sent();
        ASSERT_EQ(QuendaTrivEcu_SetMode(c, k.mode), 0) << int(k.mode);
        std::vector<Bytes> expected = {readCmd(12), writeCmd(12, 0), writeCmd(13, k.code)};
        if (k.writes45)
            expected.push_back(writeCmd(45, k.value45));
        expected.push_back(readCmd(3));
        expected.push_back(writeCmd(3, 0x10 | 0x8)); // powered, flush
        expected.push_back(writeCmd(12, k.final12));
        EXPECT_EQ(sent(), expected) << int(k.mode);
        EXPECT_EQ(sleeps.back(), 100);
    }
}

TEST_F(TriEcuRig, RecordsKeepTheirArrivalOrderSoTheTriggerCounterShowsLossAndReorder)
{
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(QuendaTrivEcu_SetMode(c, 2), 0);
    sim.trigger();                           // 1
    sim.setPacketFault(PacketFault::Drop);
    sim.trigger();                           // 2 lost
    sim.setPacketFault(PacketFault::Delay);
    sim.trigger();                           // 3 held back
    sim.trigger();                           // 4, then 3
    sim.setPacketFault(PacketFault::Duplicate);
    sim.trigger();                           // 5 twice
    // Trigger 2 is lost and 5 arrives twice, so five triggers still make five records.
    ASSERT_TRUE(waitForRecords(5));
    std::vector<uint32_t> counters;
    TrivEcuCoderRecord r;
    // In mode 2 an empty list gives -1 at once, which ends the loop.
    while (QuendaTrivEcu_GetBufferedData(c, &r) == 0)
        counters.push_back(r.triggerCounter);
    EXPECT_EQ(counters, (std::vector<uint32_t>{1, 4, 3, 5, 5}));
}
