// API_Corvel against the simulated head: open, command bytes, argument errors, sensor registers and HDR.
#include "corvel_fixture.h"

#include <cstdio>

using namespace corveltest;
using corvelsim::ReplyFault;

TEST_F(CorvelRig, OpenInitialisesTheHeadAndSwitchesTheSensorAutomaticsOff)
{
    // The two preset values each carry one bit that opening must clear while keeping the rest:
    // 0x0041 has to come back as 0x0001, and 0x0133 as 0x0033.
    sim.setReg(15, 0x0041); // HDR on
    sim.setReg(10, 0x0133); // auto knee on
    ASSERT_NE(open(), CORVEL_INVALID_HANDLE);
    // 0x34 selects a sensor register, 0x36 writes it and 0x37 reads it. Registers 175 and 53 are
    // written outright. Registers 15 and 10 are read first so that their other bits survive, and
    // are selected again before the write.
    const std::vector<Bytes> expected = {
        frame(0x14),
        frame(0x34, 175), frame(0x36, 0),
        frame(0x34, 53), frame(0x36, 16),
        frame(0x34, 15), frame(0x37), frame(0x34, 15), frame(0x36, 0x0001),
        frame(0x34, 10), frame(0x37), frame(0x34, 10), frame(0x36, 0x0033),
    };
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(Corvel_GetStatus(h), CORVEL_OK);

    // Several handles may be open; a closed one is refused without a datagram.
    CorvelDevice* second = Corvel_Open("127.0.0.1", sim.commandPort(), devicesim::freeUdpPort(), devicesim::freeUdpPort(), 100);
    ASSERT_NE(second, CORVEL_INVALID_HANDLE);
    EXPECT_EQ(Corvel_Close(second), CORVEL_OK);
    // Drops the frames of the second open and close, so that the emptiness check below covers only
    // the refused calls.
    sent();
    EXPECT_EQ(Corvel_GetStatus(second), CORVEL_BAD_ARGUMENT);
    EXPECT_EQ(Corvel_GetStatus(nullptr), CORVEL_BAD_ARGUMENT);
    EXPECT_EQ(Corvel_Close(CORVEL_INVALID_HANDLE), CORVEL_BAD_ARGUMENT);
    EXPECT_TRUE(sent().empty());
}

TEST_F(CorvelRig, OpenFailuresPrintTheirReasonAndLeaveNothingOpen)
{
    testing::internal::CaptureStdout();
    // A host name instead of a numeric address is refused before anything is sent.
    EXPECT_EQ(Corvel_Open("head.local", sim.commandPort(), stripPort, framePort, 100), CORVEL_INVALID_HANDLE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Corvel SetIP FAILED\n");
    EXPECT_TRUE(sent().empty());

    // A head that does not echo 0x14 still gets the four sensor registers.
    sim.setReplyFault(ReplyFault::Silent, 0x14);
    testing::internal::CaptureStdout();
    EXPECT_EQ(open(30), CORVEL_INVALID_HANDLE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Corvel Init FAILED\n");
    // Thirteen is the frame count of a successful open: one 0x14, four frames for the two plain
    // register writes and eight for the two read-and-write-back ones. The missing echo therefore
    // cuts nothing short; it only decides the result.
    EXPECT_EQ(sent().size(), 13u);

    // The frame port already taken by another socket.
    auto taken = platform::UdpSocket::open();
    // Holding this socket keeps framePort occupied until taken.reset(), so the open in between
    // must fail.
    ASSERT_TRUE(taken->bind({platform::kAnyAddress, framePort}));
    testing::internal::CaptureStdout();
    EXPECT_EQ(open(), CORVEL_INVALID_HANDLE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Corvel SetLink2 FAILED\n");
    taken.reset();
    // Uses the same strip and frame ports as the failed attempts, so it also checks that those did
    // not leave the ports blocked.
    EXPECT_NE(open(), CORVEL_INVALID_HANDLE);
}

TEST_F(CorvelRig, SettingsGoOutAsTheirCommandBytes)
{
    ASSERT_NE(open(), CORVEL_INVALID_HANDLE);
    // Discards the frames of the open, so the first case compares only its own.
    sent();
    struct Case {
        const char* what;
        std::function<int32_t()> call;
        std::vector<Bytes> bytes;
    };
    const uint8_t lutHead[3] = {7, 8, 9};
    // Each call is stored and runs later in the loop, so its frames can be matched to it. Some
    // values are converted on the way: position 520 goes out as 52 and 9 as 0, since tenths are
    // cut off; a raw start of 0 becomes 1 and 800 becomes 721; thresholds 0x12 and 0x34 become
    // 0x3412, the second in the high byte. Laser mode 3 has an empty list: it is accepted but
    // sends nothing.
    const std::vector<Case> cases = {
        {"integration, Ri 0", [&] { return Corvel_SetIntegrationParameters(h, 1000, 0, 520); },
         {frame(0x34, 11), frame(0x36, 33), frame(0x62, 1000), frame(0x66, 3), frame(0x26, 52)}},
        {"integration, Ri 100", [&] { return Corvel_SetIntegrationParameters(h, 300, 100, 9); },
         {frame(0x34, 11), frame(0x36, 10), frame(0x62, 300), frame(0x66, 13), frame(0x26, 0)}},
        {"laser off", [&] { return Corvel_SetLaser(h, 0); }, {frame(0x22, 0), frame(0x20, 0)}},
        {"laser permanent", [&] { return Corvel_SetLaser(h, 1); }, {frame(0x22, 0), frame(0x20, 1)}},
        {"laser by exposure", [&] { return Corvel_SetLaser(h, 2); }, {frame(0x22, 1)}},
        {"laser mode 3", [&] { return Corvel_SetLaser(h, 3); }, {}},
        {"laser power", [&] { return Corvel_SetLaserPower(h, 79); }, {frame(0x24, 79)}},
        {"LED", [&] { return Corvel_SetLed(h, 1); }, {frame(0x30, 1)}},
        {"raw start 0", [&] { return Corvel_SetRawImageStart(h, 0); }, {frame(0x68, 1)}},
        {"raw start 800", [&] { return Corvel_SetRawImageStart(h, 800); }, {frame(0x68, 721)}},
        {"thresholds", [&] { return Corvel_SetLutThresholds(h, 0x12, 0x34); }, {frame(0x70, 0x3412)}},
        {"trigger", [&] { return Corvel_SetTriggerSignal(h, 1, 200); }, {frame(0x28, 20), frame(0x2A, 1)}},
        {"raw command read", [&] { uint16_t v = 5; return Corvel_SendCMD(h, 0x62, &v, 1); }, {frame(0x63, 5)}},
        {"gain", [&] { return Corvel_SetGain(h, 20); }, {frame(0x34, 53), frame(0x36, 20)}},
        {"shutter control", [&] { return Corvel_SetHDRShutterWidthControl(h, 4, 6, 1, 0); },
         {frame(0x34, 10), frame(0x36, 4 | 6 << 4 | 1 << 8)}},
        {"knee step 3", [&] { return Corvel_SetHDRVx_Step(h, 3, 31); }, {frame(0x34, 51), frame(0x36, 31)}},
    };
    // sent() also clears the log, so every case starts from an empty one and the order of the
    // cases does not matter for the comparison.
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), CORVEL_OK) << c.what;
        EXPECT_EQ(sent(), c.bytes) << c.what;
    }
    (void)lutHead;

    // LUT and filter uploads: begin, one frame per entry, end; read back the same way.
    uint8_t lut[256];
    // A falling ramp makes each entry differ from its index, so sending the index instead of the
    // value would show: entry 0 must go out as 255.
    for (int i = 0; i < 256; ++i)
        lut[i] = uint8_t(255 - i);
    EXPECT_EQ(Corvel_SetLutParameters(h, lut), CORVEL_OK);
    auto c = sent();
    // 258 is the begin frame, 256 entries and the end frame.
    ASSERT_EQ(c.size(), 258u);
    EXPECT_EQ(c[0], frame(0x50, 2));
    EXPECT_EQ(c[1], frame(0x52, 255));
    EXPECT_EQ(c[257], frame(0x50, 1));
    uint8_t back[256] = {};
    EXPECT_EQ(Corvel_GetLutParameters(h, back), CORVEL_OK);
    EXPECT_TRUE(std::equal(lut, lut + 256, back));
    const uint8_t coefficients[11] = {0, 0, 0, 3, 7, 12, 7, 3, 0, 0, 0};
    // Checked only by reading back, together with the divider; the individual frames are not
    // compared here.
    EXPECT_EQ(Corvel_SetFilter(h, coefficients, 8), CORVEL_OK);
    uint8_t readCoefficients[11] = {}, divider = 0;
    EXPECT_EQ(Corvel_GetFilter(h, readCoefficients, &divider), CORVEL_OK);
    EXPECT_TRUE(std::equal(coefficients, coefficients + 11, readCoefficients));
    EXPECT_EQ(divider, 8);
}

TEST_F(CorvelRig, ReadsTurnReplyValuesIntoUnits)
{
    ASSERT_NE(open(), CORVEL_INVALID_HANDLE);
    // 520 is a multiple of ten and so survives the division on the way out; 525 would go out as 52
    // too and could not come back unchanged.
    EXPECT_EQ(Corvel_SetIntegrationParameters(h, 1000, 100, 520), CORVEL_OK);
    uint16_t ti = 0, ri = 0, rpos = 0;
    EXPECT_EQ(Corvel_GetIntegrationParameters(h, &ti, &ri, &rpos), CORVEL_OK);
    EXPECT_EQ(ti, 1000);
    EXPECT_EQ(ri, 100);
    EXPECT_EQ(rpos, 520);
    EXPECT_EQ(Corvel_SetLutThresholds(h, 40, 200), CORVEL_OK);
    uint8_t first = 0, second = 0;
    EXPECT_EQ(Corvel_GetLutThresholds(h, &first, &second), CORVEL_OK);
    EXPECT_EQ(first, 40);
    EXPECT_EQ(second, 200);
    sim.setTemperatureCode(110);
    double degrees = 0;
    EXPECT_EQ(Corvel_GetTemperature(h, &degrees), CORVEL_OK);
    EXPECT_DOUBLE_EQ(degrees, 33.0);
    // The low three bits are the minor number and the bits above them the major: 0x0A is 1 * 8 +
    // 2, and 0x13 is 2 * 8 + 3.
    sim.setVersions(0x0A, 0x13); // 1.2 and 2.3
    uint8_t v[6] = {};
    EXPECT_EQ(Corvel_GetVersion(h, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), CORVEL_OK);
    EXPECT_EQ((std::vector<uint8_t>(v, v + 6)), (std::vector<uint8_t>{1, 2, 2, 3, 1, 3}));
    // Null outputs are allowed here, whereas Corvel_GetHDREnable refuses one in
    // BadArgumentsSendNothing.
    EXPECT_EQ(Corvel_GetVersion(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), CORVEL_OK);

    // HDR reads through the sensor registers.
    sim.setReg(10, 4 | 6 << 4 | 1 << 9);
    // autoKnee starts at 9 because the expected answer is 0: a call that never wrote the output
    // would otherwise pass.
    uint8_t t2 = 0, t3 = 0, autoKnee = 9, single = 0;
    EXPECT_EQ(Corvel_GetHDRShutterWidthControl(h, &t2, &t3, &autoKnee, &single), CORVEL_OK);
    EXPECT_EQ(t2, 4);
    EXPECT_EQ(t3, 6);
    EXPECT_EQ(autoKnee, 0);
    EXPECT_EQ(single, 1);
    EXPECT_EQ(Corvel_SetHDR_AGC(h, 1), CORVEL_OK);
    EXPECT_EQ(Corvel_SetHDREnable(h, 1), CORVEL_OK);
    // aec starts at 9 for the same reason: its expected value is 0.
    uint8_t aec = 9, agc = 0, hdr = 0;
    EXPECT_EQ(Corvel_GetHDR_AEC_And_AGC(h, &aec, &agc), CORVEL_OK);
    EXPECT_EQ(Corvel_GetHDREnable(h, &hdr), CORVEL_OK);
    EXPECT_EQ(aec, 0);
    EXPECT_EQ(agc, 1);
    EXPECT_EQ(hdr, 1);
    // Opening wrote 0 to register 175, so switching on AGC alone must leave just bit 1 set.
    EXPECT_EQ(sim.reg(175), 2);
    EXPECT_EQ(test(2, 3), 5);
}

TEST_F(CorvelRig, BadArgumentsSendNothing)
{
    ASSERT_NE(open(), CORVEL_INVALID_HANDLE);
    // Clears the frames of the open, so the check at the end of the test sees only what the bad
    // calls sent.
    sent();
    uint16_t v16 = 0;
    uint8_t v8 = 0;
    // The calls run while this list is being built; the loop below only checks their results.
    // Several values lie just outside a limit: knee step 31 is accepted in the settings test, so
    // 32 is the first one too many, and a T3 of 16 would spill out of its four bits into the auto
    // knee flag.
    const std::vector<std::pair<const char*, int32_t>> calls = {
        {"knee step 32", Corvel_SetHDRVx_Step(h, 1, 32)},
        {"knee step 0", Corvel_SetHDRVx_Step(h, 1, 0)},
        {"knee 5", Corvel_GetHDRVx_Step(h, 5, &v8)},
        {"T2 0", Corvel_SetHDRShutterWidthControl(h, 0, 1, 0, 0)},
        {"T3 16", Corvel_SetHDRShutterWidthControl(h, 1, 16, 0, 0)},
        {"auto knee 2", Corvel_SetHDRShutterWidthControl(h, 1, 1, 2, 0)},
        {"shutter 3", Corvel_GetHDRShutter(h, 3, &v16)},
        {"shutter width 0", Corvel_SetHDRShutterXWidth(h, 1, 0)},
        {"total 0", Corvel_SetHDRTotalShutterWidth(h, 0)},
        {"total 32768", Corvel_SetHDRTotalShutterWidth(h, 32768)},
        {"null output", Corvel_GetHDREnable(h, nullptr)},
        {"null LUT", Corvel_SetLutParameters(h, nullptr)},
        {"null frame", Corvel_GetProcessedImage(h, nullptr)},
        {"short raw data", Corvel_SendData(h, &v8, 1, 1)},
        {"null handle", Corvel_SetLaserPower(nullptr, 1)},
    };
    for (const auto& c : calls)
        EXPECT_EQ(c.second, CORVEL_BAD_ARGUMENT) << c.first;
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(Corvel_BlackOffset(), CORVEL_FAILED);
}

TEST_F(CorvelRig, MissingAndWrongRepliesAreTold)
{
    // The short timeout keeps the silent replies below from slowing the test.
    ASSERT_NE(open(20), CORVEL_INVALID_HANDLE);
    // With no count given, a fault hits one matching reply and is then used up, so it has to be
    // set again before each call.
    sim.setReplyFault(ReplyFault::Silent, 0x1F);
    EXPECT_EQ(Corvel_GetStatus(h), CORVEL_NO_REPLY);
    sim.setReplyFault(ReplyFault::WrongEcho, 0x1F);
    // A reply with the wrong echo is a failure, while a missing or too short one counts as no
    // reply.
    EXPECT_EQ(Corvel_GetStatus(h), CORVEL_FAILED);
    sim.setReplyFault(ReplyFault::Short, 0x1F);
    EXPECT_EQ(Corvel_GetStatus(h), CORVEL_NO_REPLY);
    // No fault is pending any more, which shows that a bad reply does not spoil the next exchange.
    EXPECT_EQ(Corvel_GetStatus(h), CORVEL_OK);

    // A multi-frame upload stops at the first wrong echo...
    sim.setReplyFault(ReplyFault::WrongEcho, 0x52, 1, 10);
    uint8_t lut[256] = {};
    sent();
    EXPECT_EQ(Corvel_SetLutParameters(h, lut), CORVEL_FAILED);
    // Twelve frames are the begin, ten good entries and the one with the wrong echo; the remaining
    // entries and the end frame are not sent.
    EXPECT_EQ(sent().size(), 12u);
    // ...and goes on over a missing reply, which only counts at the end.
    sim.setReplyFault(ReplyFault::Silent, 0x52, 1, 10);
    EXPECT_EQ(Corvel_SetLutParameters(h, lut), CORVEL_OK);
    // The last argument skips one matching reply, so the begin frame is answered and the end
    // frame, also 0x50, is the one left without a reply.
    sim.setReplyFault(ReplyFault::Silent, 0x50, 1, 1);
    EXPECT_EQ(Corvel_SetLutParameters(h, lut), CORVEL_NO_REPLY);

    // Reset awaits no reply.
    EXPECT_EQ(Corvel_Reset(h, 1), CORVEL_OK);

    // Raw datagrams: the reply replaces the bytes; its byte 2 must echo byte 1.
    uint8_t raw[8] = {1, 0x42, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Corvel_SendData(h, raw, 8, 1), CORVEL_OK);
    // Byte 2 was 3 before the call, so finding 0x42 there proves that the reply was copied over
    // the request.
    EXPECT_EQ(raw[2], 0x42);
}
