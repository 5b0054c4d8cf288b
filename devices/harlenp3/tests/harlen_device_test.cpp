// API_HarlenP3 against the simulated head: open and close, command bytes, argument and reply errors.
#include "harlen_fixture.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace harlentest;
using harlensim::Bytes;
using harlensim::ReplyFault;

// The library allows a single open device per process, so this test ends by opening again: that
// works only if the close gave the slot back. TearDown closes the last handle.
TEST_F(HarlenRig, OpenWakesTheHeadAndTellsItTheDataPort)
{
    ASSERT_NE(open(), nullptr);
    const auto c = sent();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0], readCmd(3));
    // The two writes differ in bit 2 alone: 0x0C is binary 1100 and 0x08 is 1000. That bit is the
    // standby bit, which the close sets again further down.
    EXPECT_EQ(c[1], writeCmd(3, 0xC0FFFF0C)); // bit 30 set
    EXPECT_EQ(c[2], writeCmd(3, 0xC0FFFF08)); // out of standby
    EXPECT_EQ(c[3], readCmd(15));
    // The data port travels in the upper half of register 15; port 5000 would give 0x13880000.
    // Tests that seed or compare register 15 therefore have to put dataPort back in.
    EXPECT_EQ(c[4], writeCmd(15, uint32_t(dataPort) << 16));
    EXPECT_EQ(c[5], readCmd(4096 + 73));
    EXPECT_EQ(echoCalls, 1);
    EXPECT_EQ(Harlen_GetStatus(h), 1);

    // One device per process: a second open is refused without a datagram.
    sent();
    // The refusal is an all-ones pointer, not null, so a caller can tell "already open" from
    // "could not open". A check for null alone would take it for a usable handle.
    EXPECT_EQ(Harlen_Open("127.0.0.1", sim.commandPort(), 0, 500, 200), reinterpret_cast<HarlenDevice*>(~uintptr_t(0)));
    EXPECT_TRUE(sent().empty());

    EXPECT_EQ(Harlen_Close(h), 0);
    EXPECT_EQ(sim.reg(3) & 4, 4u); // standby again
    // The closed handle is no longer accepted.
    EXPECT_EQ(Harlen_SetOutput(h, 1), -4);
    EXPECT_EQ(Harlen_Close(h), -4);
    uint32_t size = 7;
    EXPECT_EQ(Harlen_WaitForImageReady(h, &size), -4);
    EXPECT_EQ(size, 7u) << "nothing written for a closed handle";
    EXPECT_EQ(Harlen_GetStatus(h), 0); // a state: 0 for a closed handle as for null
    h = nullptr;
    EXPECT_NE(open(), nullptr);
}

TEST_F(HarlenRig, TheCommandPortCannotBeTakenOverByAnotherSocket)
{
    ASSERT_NE(open(), nullptr);
    // A socket binding the command socket's port with address reuse would receive the head's replies.
    EXPECT_FALSE(devicesim::canBindWithReuse(h->commandSocket->localPort()));
    EXPECT_EQ(Harlen_SetOutput(h, 1), 0);
}

TEST_F(HarlenRig, OpenRestartsAHeadLeftInUpdateMode)
{
    // Bit 0 of register 3 marks update mode, so the seeded value is 0xC0FFFF09. The open has to
    // end that mode before it goes on.
    sim.setReg(3, 0xC0FFFF08 | 1);
    ASSERT_NE(open(), nullptr);
    const auto c = sent();
    EXPECT_EQ(c[1], (Bytes{3, 0, 0, 0}));
    // The low four bits go from 1001 to 1010: bit 0 cleared, bit 1 set, bit 3 kept.
    EXPECT_EQ(c[2], writeCmd(3, 0xC0FFFF0A)); // update cleared, restarted flag set
    // Both waits run on the fake clock, so 13 seconds of restart cost the test no real time.
    EXPECT_EQ(clock.sleeps, (std::vector<int>{3000, 10000}));
}

TEST_F(HarlenRig, OpenGivesUpOnAHeadThatNeverAnswersTheEcho)
{
    // A single entry in echoAnswers is never popped, so this answer repeats for as long as the
    // open keeps asking.
    echoAnswers = {platform::EchoResult::NoReply};
    EXPECT_EQ(open(), nullptr);
    EXPECT_GE(clock.now, 10000);
    // The upper bound leaves room for the last round: each unanswered echo also adds its own
    // waiting time to the clock, so the open can stop somewhat after 10000.
    EXPECT_LT(clock.now, 13000);
    EXPECT_TRUE(sent().empty());

    // An error status keeps it trying for 70 s.
    clock.now = 0;
    // The fake probe adds no time for an error status. Only the sleeps between attempts move the
    // clock here, which is why the bound is tighter than the one above.
    echoAnswers = {platform::EchoResult::ErrorStatus};
    EXPECT_EQ(open(), nullptr);
    EXPECT_GE(clock.now, 70000);
    EXPECT_LT(clock.now, 71000);

    // A late answer is still an answer.
    echoAnswers = {platform::EchoResult::NoReply, platform::EchoResult::NoReply, platform::EchoResult::Reply};
    // The clock already stands past 70000 here, so the limit has to count from the start of each
    // open and not from zero.
    EXPECT_NE(open(), nullptr);
}

TEST_F(HarlenRig, OpenFailsCleanlyOnBadAddressesAndSilentHeads)
{
    // A null address fails even though SetUp has put a usable one in the environment variable.
    EXPECT_EQ(Harlen_Open(nullptr, sim.commandPort(), 0, 500, 100), nullptr);
    setenv("QUENDA_HARLEN_ADDRESS", "head.local", 1);
    // The argument is a good address, yet the open fails: the environment variable takes part in
    // choosing the address, and a host name in it is not accepted.
    EXPECT_EQ(Harlen_Open("127.0.0.1", sim.commandPort(), 0, 500, 100), nullptr);
    setenv("QUENDA_HARLEN_ADDRESS", "127.0.0.1", 1);
    sim.setReplyFault(ReplyFault::Silent, 1);
    EXPECT_EQ(open(100), nullptr);
    // A failed open must release the single device slot and its sockets, otherwise this one would
    // be refused.
    EXPECT_NE(open(), nullptr); // nothing was left half open
}

TEST_F(HarlenRig, OpensWithoutTheEchoWhereTheSystemForbidsIt)
{
    // Replaces the probe factory from SetUp with one that returns null and fills in the error
    // text. The open must take this as "no echo possible" and go on, not as a head that does not
    // answer.
    harlen::environment().openProbe = [](std::string* error) -> std::unique_ptr<platform::EchoProbe> {
        *error = "ICMP datagram socket refused";
        return nullptr;
    };
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(echoCalls, 0);
    // The data socket asked for room for a whole frame; the system says what it gave.
    EXPECT_GT(h->receiveBufferGranted, 0);
}

TEST_F(HarlenRig, SettingsAreSentAsTheRegisterTablesSay)
{
    ASSERT_NE(open(), nullptr);
    // Seeds register 4 for the two laser rows. Laser 2 replaces the bits above the low byte, 0x1FF
    // to 0x2FF; laser power 0x1234 then replaces the low byte with its own, 0x2FF to 0x234, and
    // drops the rest of the argument.
    sim.setReg(4, 0x1FF);
    sim.setReg(15, uint32_t(dataPort) << 16 | 0x8);
    // The lower half must survive the integration rows, which put Ri in the upper half: 7 gives
    // 0x0007ABCD, and 0 after 7 gives 0x0000ABCD. With Ri still 0 in the third row, the register
    // is neither read nor written.
    sim.setReg(14, 0x0000ABCD);
    sent();
    struct Case { const char* what; std::function<int()> call; std::vector<Bytes> expected; };
    // 1023 << 6 is 0xFFC0, bit 3 comes from the seed above and bit 0 is set by the threshold row,
    // so the lower half is 0xFFC9. The filter row adds bit 1 and the dead pixel row bit 2, and
    // their "off" rows take them away again.
    const uint32_t base15 = uint32_t(dataPort) << 16 | 1023u << 6 | 0x9; // after the threshold
    // Three coefficients fill registers 16 to 18 and the other seven up to 25 are written as zero,
    // so nothing of a longer filter stays behind. With a count of 1 only the enable bit is cleared
    // and no coefficient is sent.
    const uint16_t coefficients[3] = {32768, 8192, 8192};
    // On the wire the second number of each pair goes first, each as two bytes with the high one
    // leading: {10, 5} becomes 0, 5, 0, 10.
    const HarlenDeadPixel pixels[2] = {{10, 5}, {11, 5}};
    // The rows run in order against one head and depend on what earlier rows left in its
    // registers, so moving or removing one changes what later rows must expect. The black offset
    // has 70 subtracted before it is split into bytes: 400 gives 330, or 0x14A, sent as 1 and then
    // 0x4A. For vlow the flag is bit 6, so 0x21 becomes 0x61; a flag of 255 reads the register
    // first and keeps the bit, giving 0x45 for 5.
    const Case cases[] = {
        {"output", [&] { return Harlen_SetOutput(h, 5); }, {writeCmd(9, 5)}},
        {"distance", [&] { return Harlen_SetDistanceIndicator(h, 3855); }, {writeCmd(7, 3855)}},
        {"viewfinder", [&] { return Harlen_SetViewfinder(h, 1); }, {writeCmd(8, 1)}},
        {"laser", [&] { return Harlen_SetLaser(h, 2); }, {readCmd(4), writeCmd(4, 0x2FF)}},
        {"laser power", [&] { return Harlen_SetLaserPower(h, 0x1234); }, {readCmd(4), writeCmd(4, 0x234)}},
        {"trigger 1,0", [&] { return Harlen_SetTriggerSignal(h, 1, 0); }, {writeCmd(6, 0x15)}},
        {"trigger 0,0", [&] { return Harlen_SetTriggerSignal(h, 0, 0); }, {writeCmd(6, 0)}},
        {"trigger 1,100", [&] { return Harlen_SetTriggerSignal(h, 1, 100); }, {writeCmd(6, 100u << 16 | 0x3F)}},
        {"trigger 0,100", [&] { return Harlen_SetTriggerSignal(h, 0, 100); }, {writeCmd(6, 100u << 16 | 0x2A)}},
        {"window", [&] { return Harlen_SetWindowSize(h, 0, 0, 2048, 1088); }, {writeCmd(27, 0), writeCmd(26, 2048u << 16 | 1088)}},
        {"threshold", [&] { return Harlen_SetThreshold(h, 1023); }, {readCmd(15), writeCmd(15, uint32_t(dataPort) << 16 | 1023u << 6 | 0x9)}},
        {"integration TI 50", [&] { return Harlen_SetIntegrationParameters(h, 50, 7, 10); },
         {readCmd(14), writeCmd(14, 7u << 16 | 0xABCD), writeCmd(13, 50u << 16 | 34), writeCmd(5, 1u << 16 | 3)}},
        {"integration TI 100, Ri 0 after 7", [&] { return Harlen_SetIntegrationParameters(h, 100, 0, 0); },
         {readCmd(14), writeCmd(14, 0xABCD), writeCmd(13, 100u << 16 | 47), writeCmd(5, 1u << 16 | 6)}},
        {"integration Ri 0 again", [&] { return Harlen_SetIntegrationParameters(h, 1000, 0, 0); },
         {writeCmd(13, 1000u << 16 | 470), writeCmd(5, 10u << 16 | 60)}},
        {"filter", [&] { return Harlen_SetFilter(h, 3, coefficients); },
         {readCmd(15), writeCmd(15, base15 | 0x2), writeCmd(16, 32768), writeCmd(17, 8192), writeCmd(18, 8192),
          writeCmd(19, 0), writeCmd(20, 0), writeCmd(21, 0), writeCmd(22, 0), writeCmd(23, 0), writeCmd(24, 0), writeCmd(25, 0)}},
        {"filter off", [&] { return Harlen_SetFilter(h, 1, coefficients); }, {readCmd(15), writeCmd(15, base15)}},
        {"dead pixels", [&] { return Harlen_SetDeadPixels(h, 2, pixels); },
         {Bytes{9, 1, 2, 0, 0, 5, 0, 10, 0, 5, 0, 11}, readCmd(15), writeCmd(15, base15 | 0x4)}},
        {"dead pixels off", [&] { return Harlen_SetDeadPixels(h, 0, nullptr); }, {readCmd(15), writeCmd(15, base15)}},
        {"black offset 70", [&] { return Harlen_SetBlackOffset(h, 70); }, {writeCmd(4096 + 101, 0), writeCmd(4096 + 100, 0)}},
        {"black offset 400", [&] { return Harlen_SetBlackOffset(h, 400); }, {writeCmd(4096 + 101, 1), writeCmd(4096 + 100, 0x4A)}},
        {"exposure", [&] { return Harlen_SetHDRExposureTime(h, 0x123456); },
         {writeCmd(4096 + 44, 0x12), writeCmd(4096 + 43, 0x34), writeCmd(4096 + 42, 0x56)}},
        {"vlow", [&] { return Harlen_SetHDRVlow(h, 3, 0x21, 1); }, {writeCmd(4096 + 90, 0x61)}},
        {"vlow keep flag", [&] { return Harlen_SetHDRVlow(h, 3, 5, 255); }, {readCmd(4096 + 90), writeCmd(4096 + 90, 0x45)}},
        {"digital gain", [&] { return Harlen_SetDigitalGain(h, 63, 102); },
         {writeCmd(4096 + 103, 63), writeCmd(4096 + 98, 102), writeCmd(4096 + 99, 102)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.what;
        // The whole list is compared, so an extra, missing or reordered datagram fails the row.
        // Reading it also empties the log for the next row.
        EXPECT_EQ(sent(), c.expected) << c.what;
    }
    // Switching the correction off only clears its bit in register 15; the pixel list sent earlier
    // is still in the head.
    EXPECT_EQ(sim.deadPixels(), (std::vector<uint32_t>{5u << 16 | 10, 5u << 16 | 11}));
}

TEST_F(HarlenRig, ReadsComeBackFromTheRightRegisters)
{
    ASSERT_NE(open(), nullptr);
    uint16_t v1 = 0, v2 = 0, v3 = 0, lib = 0;
    EXPECT_EQ(Harlen_GetVersions(h, &v1, &v2, &v3, &lib), 0);
    EXPECT_EQ(v1, 0x0304);
    EXPECT_EQ(v2, 0x0102);
    EXPECT_EQ(v3, 0x0506);
    EXPECT_EQ(lib, 256);
    sent();
    EXPECT_EQ(Harlen_GetVersions(h, nullptr, nullptr, nullptr, nullptr), 0);
    // Null outputs are allowed, and the head is still asked.
    EXPECT_EQ(sent(), (std::vector<Bytes>{readCmd(0)}));

    double head = 0, sensor = 0;
    EXPECT_EQ(Harlen_GetTemperature(h, &head, &sensor), 0);
    // A raw count of 819 gives about 29.99.
    EXPECT_DOUBLE_EQ(head, 819 * 0.03662109375);
    EXPECT_DOUBLE_EQ(sensor, 25.0);
    sim.setReplyFault(ReplyFault::WrongCode, 1);
    EXPECT_EQ(Harlen_GetTemperature(h, &head, &sensor), 0);
    // A failed sensor read does not fail the call: it returns 0 and puts -300 in the sensor value,
    // which lies below absolute zero in Celsius. Callers have to look at the value as well as the
    // return code.
    EXPECT_DOUBLE_EQ(sensor, -300.0);

    uint8_t in = 0;
    EXPECT_EQ(Harlen_GetInput(h, &in), 0);
    EXPECT_EQ(in, 0xA);
    // 0xFE ends in binary 10 and the expected slope count is 2, so the bits above must not reach
    // the caller.
    sim.setReg(4096 + 54, 0xFE);
    // The three bytes of the knee point lie lowest first, so 0x56, 0x34, 0x12 must be put together
    // as 0x123456.
    sim.setReg(4096 + 48, 0x56);
    sim.setReg(4096 + 49, 0x34);
    sim.setReg(4096 + 50, 0x12);
    uint8_t slopes = 0;
    uint32_t kp1 = 0;
    EXPECT_EQ(Harlen_GetHDRSlopes(h, &slopes), 0);
    EXPECT_EQ(slopes, 2);
    EXPECT_EQ(Harlen_GetHDRKneePoint1(h, &kp1), 0);
    EXPECT_EQ(kp1, 0x123456u);
    uint8_t gain = 0;
    EXPECT_EQ(Harlen_SetAnalogGain(h, 5), 0);
    EXPECT_EQ(Harlen_GetAnalogGain(h, &gain), 0);
    EXPECT_EQ(gain, 5);
}

TEST_F(HarlenRig, BadArgumentsAreRefusedWithoutADatagram)
{
    ASSERT_NE(open(), nullptr);
    sent();
    const uint16_t heavy[2] = {65535, 0};
    // Same second number, falling first number: the list has to be in ascending order, as 10 then
    // 11 is in the settings test.
    const HarlenDeadPixel backwards[2] = {{10, 5}, {9, 5}};
    uint8_t b = 0;
    double d = 0;
    // Many rows sit one step past a value the settings test accepts, such as threshold 1024
    // against 1023, or column 1 with width 2048. The counts 11 and 65 come with two-element
    // arrays, so the count has to be refused before the list is read.
    const std::pair<const char*, std::function<int()>> cases[] = {
        {"output 16", [&] { return Harlen_SetOutput(h, 16); }},
        {"laser 3", [&] { return Harlen_SetLaser(h, 3); }},
        {"viewfinder 2", [&] { return Harlen_SetViewfinder(h, 2); }},
        {"null handle", [&] { return Harlen_SetOutput(nullptr, 1); }},
        {"stranger handle", [&] { return Harlen_SetOutput(reinterpret_cast<HarlenDevice*>(&b), 1); }},
        {"window column 1 width 2048", [&] { return Harlen_SetWindowSize(h, 1, 0, 2048, 10); }},
        {"window height 0", [&] { return Harlen_SetWindowSize(h, 0, 0, 10, 0); }},
        {"window rows", [&] { return Harlen_SetWindowSize(h, 0, 1, 10, 1088); }},
        {"threshold 1024", [&] { return Harlen_SetThreshold(h, 1024); }},
        {"filter weights", [&] { return Harlen_SetFilter(h, 2, heavy); }},
        {"filter count 11", [&] { return Harlen_SetFilter(h, 11, heavy); }},
        {"dead pixels order", [&] { return Harlen_SetDeadPixels(h, 2, backwards); }},
        {"dead pixels list without count", [&] { return Harlen_SetDeadPixels(h, 0, backwards); }},
        {"dead pixels count without list", [&] { return Harlen_SetDeadPixels(h, 1, nullptr); }},
        {"dead pixels 65", [&] { return Harlen_SetDeadPixels(h, 65, backwards); }},
        {"trigger polarity 2", [&] { return Harlen_SetTriggerSignal(h, 2, 0); }},
        {"mode 5", [&] { return Harlen_SetAcquisitionMode(h, 5, 0); }},
        {"sub-mode 3", [&] { return Harlen_SetAcquisitionMode(h, 1, 3); }},
        {"HDR exp mode 2", [&] { return Harlen_SetHDRExpMode(h, 2); }},
        {"HDR exp mode null", [&] { return Harlen_SetHDRExpMode(nullptr, 0); }},
        {"HDR slopes 0", [&] { return Harlen_SetHDRSlopes(h, 0); }},
        {"HDR slopes 4", [&] { return Harlen_SetHDR(h, 4, 1, 0, 1, 0); }},
        {"HDR vlow bit 7", [&] { return Harlen_SetHDR(h, 3, 1, 0x80, 1, 0); }},
        {"HDR exposure 0", [&] { return Harlen_SetHDRExposureTime(h, 0); }},
        {"HDR vlow 4", [&] { return Harlen_SetHDRVlow(h, 4, 1, 1); }},
        {"analog gain 8", [&] { return Harlen_SetAnalogGain(h, 8); }},
        {"digital gain 64", [&] { return Harlen_SetDigitalGain(h, 64, 102); }},
        {"digital gain 116", [&] { return Harlen_SetDigitalGain(h, 1, 116); }},
        {"temperature null", [&] { return Harlen_GetTemperature(h, nullptr, &d); }},
        {"input null", [&] { return Harlen_GetInput(h, nullptr); }},
        {"read calibration on a fresh handle", [&] { return Harlen_ReadCalibration(h, &b); }},
        {"store calibration without data", [&] { return Harlen_StoreCalibration(h, nullptr, 10, nullptr); }},
        {"write data at 0x100000", [&] { return Harlen_WriteData(h, 0x100000, &b, 1, nullptr); }},
        {"verify nothing", [&] { return Harlen_VerifyData(h, 0, &b, 0); }},
    };
    for (const auto& [what, call] : cases)
        EXPECT_EQ(call(), -4) << what;
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(Harlen_GetStatus(nullptr), 0);
    EXPECT_EQ(Harlen_Close(nullptr), -4);
    // A handle that is not the open one is a bad argument too, and leaves the open one alone.
    HarlenDevice* stranger = reinterpret_cast<HarlenDevice*>(&b);
    // The stranger points at a single byte on the stack, so the library has to compare the pointer
    // with the open handle before it reads through it.
    EXPECT_EQ(Harlen_Close(stranger), -4);
    // The arguments are fine but no acquisition mode has been set, hence -1 and not the -4 of a
    // bad argument.
    EXPECT_EQ(Harlen_LaunchAcquisition(h, 100), -1); // mode 0
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(Harlen_GetStatus(h), 1); // still open
}

TEST_F(HarlenRig, WrongRepliesGiveTheirCodes)
{
    ASSERT_NE(open(), nullptr);
    // A reply that is missing or has the wrong length gives -1; one that arrives with the wrong
    // code or echo gives -3.
    const std::pair<ReplyFault, int> cases[] = {
        {ReplyFault::Short, -1}, {ReplyFault::Long, -1}, {ReplyFault::WrongCode, -3},
        {ReplyFault::WrongEcho, -3}, {ReplyFault::Silent, -1},
    };
    for (const auto& [fault, code] : cases) {
        // The fault is armed for two replies but the call uses up one, so it is cleared below
        // before the good command is sent.
        sim.setReplyFault(fault, 2);
        EXPECT_EQ(Harlen_SetOutput(h, 1), code) << int(fault);
        sim.setReplyFault(ReplyFault::None, 0);
        EXPECT_EQ(Harlen_SetOutput(h, 1), 0) << int(fault); // a late reply does not answer the next command
    }
    // The read of a read-change-write fails: nothing is written.
    sim.setReplyFault(ReplyFault::WrongEcho, 1);
    sent();
    // Setting the laser normally reads register 4 and then writes it, so a log of one command
    // means it stopped after the read.
    EXPECT_EQ(Harlen_SetLaser(h, 1), -3);
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(HarlenRig, RepliesFromStrangersAreDroppedAndCounted)
{
    ASSERT_NE(open(), nullptr);
    // A forged reply cannot be told from the head's by its bytes: only its sender gives it away.
    const uint16_t port = h->commandSocket->localPort();
    sim.setReplyFault(ReplyFault::Silent, 1);
    // The forger has to run beside the call, because SetOutput blocks until its 200 ms reply
    // timeout. Ten datagrams 20 ms apart cover about that time.
    std::thread forger([port] {
        auto stranger = platform::UdpSocket::open();
        stranger->bind({0x7F000002, 0});
        const Bytes forged = {6, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1};
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            stranger->sendTo(forged.data(), forged.size(), {platform::kLoopback, port});
        }
    });
    EXPECT_EQ(Harlen_SetOutput(h, 1), -1);
    // Joined before the counter is read. The checks before this point are EXPECT and not ASSERT,
    // since leaving the function with the thread unjoined would end the process.
    forger.join();
    EXPECT_GT(h->traffic.foreignReplies.load(), 0u);
    // Forged datagrams still queued on the socket must not answer this command.
    EXPECT_EQ(Harlen_SetOutput(h, 1), 0);
}

TEST_F(HarlenRig, AcquisitionModeSequenceFollowsTheSteps)
{
    ASSERT_NE(open(), nullptr);
    // Mode 4 adds bits 9 and 12 to 15 to the seeded 0x1FF, giving 0xF3FF. Going back to mode 1
    // clears bits 0 to 8 and leaves 0xF200.
    sim.setReg(14, 0x000001FF);
    sim.setReg(15, uint32_t(dataPort) << 16);
    sent();
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 4, 2), 0);
    // The order is part of the check. Register 15 gains bits 3 to 5 (7 << 3 is 0x38) with the data
    // port kept, and the sub-mode goes last, into register 28.
    const std::vector<Bytes> expected = {
        readCmd(14), writeCmd(14, 0x0000F3FF),
        writeCmd(4096 + 41, 1), writeCmd(4096 + 54, 3), writeCmd(4096 + 89, 96), writeCmd(4096 + 90, 116),
        readCmd(15), writeCmd(15, uint32_t(dataPort) << 16 | 7u << 3),
        writeCmd(11, 960), writeCmd(28, 2),
    };
    EXPECT_EQ(sent(), expected);
    // The discovery request does not show up in the command log, so it is counted apart. The
    // change back to mode 1 adds none.
    EXPECT_EQ(sim.discoveryRequests(), 1u);

    // Back to the own format: bits 0-8 cleared, 9 and 12-15 set; nothing written that did not change.
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    EXPECT_EQ(sim.reg(14), 0x0000F200u);
    EXPECT_EQ(sim.reg(11), 96u);
    EXPECT_EQ(sim.discoveryRequests(), 1u);
    sent();
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    const auto again = sent();
    // Entry 0 is the read of register 14. The sensor registers are written again even when the
    // mode stays the same.
    EXPECT_EQ(again[1], writeCmd(4096 + 41, 1)); // register 14 unchanged: not written
}

TEST_F(HarlenRig, StatusNeedsEveryBitOfTheMask)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(Harlen_GetStatus(h), 1);
    sim.setReg(3, 0xC0FFFF00); // bit 3 missing
    EXPECT_EQ(Harlen_GetStatus(h), 0);
    sim.setReg(3, 0x80FFFF08);
    sim.setReplyFault(ReplyFault::WrongCode, 1);
    // The wrong reply shows as state 0 and not as the -3 that other calls return for it.
    EXPECT_EQ(Harlen_GetStatus(h), 0);
}

namespace {
// The library owns the table through a unique_ptr, so the count lives in the test and is held by
// reference.
struct CountingNeighbours : platform::NeighbourTable {
    explicit CountingNeighbours(int& refreshes) : refreshes_(refreshes) {}
    bool refresh(uint32_t address) override { EXPECT_EQ(address, platform::kLoopback); ++refreshes_; return true; }
    bool setStatic(int, uint32_t, const platform::HardwareAddress&) override { ADD_FAILURE() << "never pinned by the library"; return false; }
    std::string lastError() const override { return {}; }
    int& refreshes_;
};
} // namespace

TEST_F(HarlenRig, EveryEchoIsPrecededByANeighbourRefresh)
{
    int refreshes = 0;
    harlen::environment().openNeighbours = [&] { return std::make_unique<CountingNeighbours>(refreshes); };
    echoAnswers = {platform::EchoResult::NoReply, platform::EchoResult::ErrorStatus, platform::EchoResult::Reply};
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(echoCalls, 3);
    EXPECT_EQ(refreshes, 3);
    // One pause follows each failed echo and none follows the reply, so three echoes make two
    // sleeps.
    EXPECT_EQ(clock.sleeps, (std::vector<int>{500, 500}));
}

// The simulated head's command log keeps the most recent commands, so a long run does not grow it
// without end.
TEST_F(HarlenRig, TheSimulatedHeadsCommandLogStaysBounded)
{
    ASSERT_NE(open(), nullptr);
    sent();
    // Forty commands against a limit of eight force the log to drop old entries several times.
    sim.setCommandLogLimit(8);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(Harlen_GetVersions(h, nullptr, nullptr, nullptr, nullptr), 0);
    const std::vector<Bytes> log = sim.commands();
    EXPECT_LE(log.size(), 8u);
    // The lower bound leaves the simulator free to drop entries in batches, as long as recent ones
    // remain.
    EXPECT_GE(log.size(), 4u);
    EXPECT_EQ(log.back(), readCmd(0));
}
