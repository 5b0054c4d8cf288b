// Command packets of the register and settings exports against the simulated unit, byte for byte.
#include "devices/brisel/tests/unit_fixture.h"

#include <thread>

namespace {

using Registers = UnitTest;

TEST_F(Registers, IntegrationParametersSendTheirPacketsInOrder)
{
    EXPECT_EQ(BX(SetIntegrationParameters)(0, 0x1234, 5, 0x0102, 0x0506, 6, 0x0708), 0);
    // ECU registers 10 and 12 come first, low byte first. Each imager's integration time is then
    // split over two head registers, high byte in 98 and low byte in 96: 0x1234 becomes 0x12 and
    // 0x34. The delays follow in register 20. In a head packet the page comes after the register,
    // then a length of 1 and the value.
    const std::vector<Bytes> expected{
        {0x01, 10, 0x02, 0x01},       {0x01, 12, 0x08, 0x07},       {0xC2, 98, 1, 1, 0x12}, {0xC2, 96, 1, 1, 0x34},
        {0xC2, 98, 2, 1, 0x05},       {0xC2, 96, 2, 1, 0x06},       {0xC2, 20, 1, 1, 5},    {0xC2, 20, 2, 1, 6},
    };
    EXPECT_EQ(unit.packets, expected);
    uint16_t back = 0;
    // Reading back must join the two halves in the right order: 0x05 from register 98 and 0x06
    // from register 96 give 0x0506.
    EXPECT_EQ(BX(GetIntegrationValues)(0, 2, &back), 0);
    EXPECT_EQ(back, 0x0506);
}

TEST_F(Registers, AcquisitionParametersAddThresholdsAndPowersAndStopAtTheFirstStatus)
{
    EXPECT_EQ(BX(SetAcquisitionParameters)(0, 100, 1, 2, 200, 3, 4, 11, 12, 21, 22, 31, 32), 0);
    // The first eight packets are those of the integration parameters; thresholds and powers add
    // six more, register by register for imager 1 and then imager 2, with the two powers last.
    ASSERT_EQ(unit.packets.size(), 14u);
    const std::vector<Bytes> tail(unit.packets.end() - 6, unit.packets.end());
    const std::vector<Bytes> expected{{0xC2, 112, 1, 1, 11}, {0xC2, 114, 1, 1, 12}, {0xC2, 112, 2, 1, 21},
                                      {0xC2, 114, 2, 1, 22}, {0xC2, 40, 1, 1, 31},  {0xC2, 40, 2, 1, 32}};
    EXPECT_EQ(tail, expected);

    // A head write answered BUSY (3), TIMEOUT (7) or any other status ends the sequence with it.
    for (uint8_t status : {uint8_t(3), uint8_t(7), uint8_t(5)}) {
        clearLog();
        // The statuses answer successive head writes: the first succeeds and the second fails. The
        // status must come back unchanged as the result.
        unit.headStatuses = {0, status};
        EXPECT_EQ(BX(SetAcquisitionParameters)(0, 100, 1, 2, 200, 3, 4, 11, 12, 21, 22, 31, 32), status);
        EXPECT_EQ(unit.packets.size(), 4u) << int(status); // two ECU writes, two head writes
    }
}

TEST_F(Registers, AnAcquisitionDelayTheHeadCannotHoldIsRefusedWhole)
{
    // Register 20 takes the delay as one byte, so 255 is the largest value. The check has to
    // precede the ECU writes, which would otherwise already have changed registers 10 and 12. The
    // second imager's delay is held to the same limit, here with 300.
    EXPECT_EQ(BX(SetIntegrationParameters)(0, 100, 256, 0, 100, 0, 0), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetAcquisitionParameters)(0, 100, 0, 0, 100, 300, 0, 0, 0, 0, 0, 0, 0), BRISEL_BAD_ARGUMENT);
    EXPECT_TRUE(unit.packets.empty());
    EXPECT_EQ(BX(SetIntegrationParameters)(0, 100, 255, 0, 100, 0, 0), 0);
    EXPECT_EQ(unit.head[1][20], 255);
}

TEST_F(Registers, BatchedPacketsCarryHighByteFirstEcuEntries)
{
    EXPECT_EQ(BX(PostIntegrationParameters)(0, 0x1234, 0x0A0B, 0x5678, 0x0C0D), 0);
    // One packet between two 0x7F bytes carries all entries. A head entry is 0x0C, register, page,
    // value; an ECU entry is 0x01, register, high byte, low byte. That is the reverse of a single
    // ECU write: 0x0A0B travels here as 0x0A, 0x0B and must still arrive in register 10 as 0x0A0B.
    const Bytes integration{0x7F, 0x0C, 98, 1, 0x12, 0x0C, 96, 1, 0x34, 0x0C, 98, 2, 0x56,
                            0x0C, 96, 2, 0x78, 0x01, 10, 0x0A, 0x0B, 0x01, 12, 0x0C, 0x0D, 0x7F};
    ASSERT_EQ(unit.packets.size(), 1u);
    EXPECT_EQ(unit.packets[0], integration);
    EXPECT_EQ(unit.ecu[10], 0x0A0B);

    clearLog();
    EXPECT_EQ(BX(PostAcquisitionParameters)(0, 0x1234, 0x0A0B, 0x5678, 0x0C0D, 1, 2, 3, 4, 5, 6), 0);
    ASSERT_EQ(unit.packets.size(), 1u);
    const Bytes& p = unit.packets[0];
    // 50 bytes are the opening 0x7F, four integration entries, six threshold and power entries and
    // two ECU entries of four bytes each, and the closing 0x7F. The six added entries therefore
    // fill bytes 17 to 40.
    ASSERT_EQ(p.size(), 50u);
    EXPECT_EQ(Bytes(p.begin() + 17, p.begin() + 41),
              (Bytes{0x0C, 112, 1, 1, 0x0C, 114, 1, 2, 0x0C, 112, 2, 3, 0x0C, 114, 2, 4, 0x0C, 40, 1, 5, 0x0C, 40, 2, 6}));
    EXPECT_EQ(Bytes(p.begin() + 41, p.end()), (Bytes{0x01, 10, 0x0A, 0x0B, 0x01, 12, 0x0C, 0x0D, 0x7F}));
    EXPECT_EQ(unit.head[2][40], 6);
}

TEST_F(Registers, AcquisitionModesSetTheirControlWordBits)
{
    struct Case {
        uint8_t mode, kind;
        uint16_t before, after;
    };
    // Each case starts from a control word with bits that must go or stay. The mode bits are
    // replaced, not merely added: mode 2 with kind 1 clears bits 4 and 5, while bit 1, which
    // belongs to the sensor power state, survives in the last case.
    const Case cases[] = {
        {3, 2, 1u << 12, (1u << 4) | (1u << 5) | (1u << 11)}, // bit 12 cleared
        {0, 0, 0, 1u << 12},
        {2, 1, (1u << 4) | (1u << 5), 0},
        {1, 2, 1u << 1, (1u << 1) | (1u << 4)}, // other bits kept
    };
    for (const Case& c : cases) {
        clearLog();
        unit.ecu[2] = c.before;
        EXPECT_EQ(BX(SetModeAcquisition)(0, c.mode, c.kind), 0);
        EXPECT_EQ(unit.ecu[2], c.after) << int(c.mode) << "," << int(c.kind);
        EXPECT_EQ(unit.acquisitionMode, c.mode);
        EXPECT_EQ(unit.head[3][64], c.mode);
        ASSERT_EQ(unit.packets.size(), 4u);
        // The mode is sent twice, once as an ECU command and once to register 64 on head page 3,
        // and both sides must hold the same value afterwards. The control word is settled before
        // either of them.
        EXPECT_EQ(unit.packets[2], (Bytes{0x05, c.mode}));
        EXPECT_EQ(unit.packets[3], (Bytes{0xC2, 64, 3, 1, c.mode}));
    }
    clearLog();
    // Both arguments are checked before the control word is read, so a refused call leaves no
    // packet at all.
    EXPECT_EQ(BX(SetModeAcquisition)(0, 1, 3), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetModeAcquisition)(0, 4, 0), BRISEL_BAD_ARGUMENT);
    EXPECT_TRUE(unit.packets.empty());
}

TEST_F(Registers, RangeErrorsSendNothing)
{
    // The values lie just outside their ranges: outputs 0 to 15, first size value 1 to 1020,
    // second at least 1, trigger source up to 2, channel up to 3, laser value up to 4095. The
    // accepted calls below use the limits themselves.
    EXPECT_EQ(BX(SetEcuOutput)(0, 16), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetSizeAcquisition)(0, 1, 0, 10), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetSizeAcquisition)(0, 1, 1021, 10), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetSizeAcquisition)(0, 1, 1, 0), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetTriggerSource)(0, 3, 0), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetTriggerSource)(0, 1, 4), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetFocusLaser)(0, 3, 0), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetFocusLaser)(0, 1, 4096), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetModeTest)(0, 2), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetPowerLaser)(0, 0, 10), BRISEL_BAD_ARGUMENT); // page 0 is the flash port, not an imager
    EXPECT_TRUE(unit.packets.empty());
    EXPECT_EQ(BX(SetEcuOutput)(0, 15), 0);
    EXPECT_EQ(unit.outputs, 15);
    // Selector 3 is valid for writing, and the values then read back through selector 2.
    EXPECT_EQ(BX(SetSizeAcquisition)(0, 3, 1020, 1), 0);
    uint16_t first = 0, second = 0;
    EXPECT_EQ(BX(GetSizeAcquisition)(0, 2, &first, &second), 0);
    EXPECT_EQ(first, 1020);
    EXPECT_EQ(second, 1);
}

TEST_F(Registers, TriggerConfiguration)
{
    unit.ecu[8] = 0xFFF0;
    EXPECT_EQ(BX(SetTriggerSource)(0, 0, 3), 0);
    // With source 0 the channel argument is dropped: 3 was passed, but the unit is sent 0. The low
    // two bits of register 8 hold the source and were already 0, so the word stays 0xFFF0.
    EXPECT_EQ(unit.packets[0], (Bytes{0x03, 0}));
    EXPECT_EQ(unit.ecu[8], 0xFFF0);
    EXPECT_EQ(BX(SetTriggerSource)(0, 2, 3), 0);
    EXPECT_EQ(unit.triggerChannel, 3);
    EXPECT_EQ(unit.ecu[8] & 3, 2);

    // Polarity: register 8 is read first, and a bad polarity is refused after the read.
    clearLog();
    EXPECT_EQ(BX(SetTriggerInPolarity)(0, 2), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(unit.packets, (std::vector<Bytes>{{0x81, 8}}));
    // Polarity is bit 2 of register 8, the waveform is bit 3, and the waveform's second value goes
    // to register 26. The read before the write keeps the neighbouring bits.
    EXPECT_EQ(BX(SetTriggerInPolarity)(0, 1), 0);
    EXPECT_TRUE(unit.ecu[8] & 4);
    EXPECT_EQ(BX(SetTriggerOutWaveform)(0, 1, 0x1234), 0);
    EXPECT_TRUE(unit.ecu[8] & 8);
    EXPECT_EQ(unit.ecu[26], 0x1234);
    EXPECT_EQ(BX(SetTriggerOutWaveform)(0, 0, 5), 0);
    EXPECT_FALSE(unit.ecu[8] & 8);

    // Endpoint 2 carries the replies. Without the value of register 8 there is nothing to modify,
    // so both builds must report the failure.
    unit.failTransfers[2] = 1;
    EXPECT_EQ(BX(SetTriggerOutWaveform)(0, 0, 5), BRISEL_FAILED);
}

TEST_F(Registers, FocusLaserWaitsForItsReadyBit)
{
    EXPECT_EQ(BX(SetFocusLaser)(0, 2, 0x123), 0);
    // 0x123 is split over two registers: its top digit 1 ends up in the low half of 0x11 in
    // register 54, and 0x23 goes to register 56. Each register gets a preparatory value first, 240
    // and 12.
    EXPECT_EQ(writesTo(head(0, 54)), (std::vector<Bytes>{{240}, {0x11}}));
    EXPECT_EQ(writesTo(head(0, 56)), (std::vector<Bytes>{{12}, {0x23}}));
    // The fixture's sleeper records the wait instead of spending it. clearLog leaves this list
    // alone, so the comparison also shows that opening the board did not sleep.
    EXPECT_EQ(slept, std::vector<int>{1});

    clearLog();
    // With register 59 at 0 the call must give up before it touches register 54, leaving the laser
    // value as it was.
    unit.head[0][59] = 0;
    EXPECT_EQ(BX(SetFocusLaser)(0, 1, 0x123), BRISEL_NOT_READY);
    EXPECT_TRUE(writesTo(head(0, 54)).empty());
}

TEST_F(Registers, InformationReadsDecodeTheirReplies)
{
    uint8_t a = 0, b = 0, c = 0;
    EXPECT_EQ(BX(GetSensorFpgaVersion)(0, &a, &b, &c), 0);
    // The version numbers are the simulated unit's initial state; nothing here sets them.
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(BX(GetSensorSoftVersion)(0, &a, &b), 0);
    EXPECT_EQ((std::vector<int>{a, b}), (std::vector<int>{3, 2}));
    // Inputs and outputs get different patterns, so a mix-up of the two reads cannot pass.
    unit.inputs = 0x9;
    unit.outputs = 0x6;
    EXPECT_EQ(BX(GetEcuInput)(0, &a), 0);
    EXPECT_EQ(BX(GetEcuOutput)(0, &b), 0);
    EXPECT_EQ((std::vector<int>{a, b}), (std::vector<int>{9, 6}));
    EXPECT_EQ(BX(GetIoTemperature)(0, &a), 0);
    EXPECT_EQ(a, 102);

    EXPECT_EQ(BX(SetEcuVolatile)(0, 0x11223344), 0);
    // The 32-bit word goes out lowest byte first, and the read below must assemble it in the same
    // order.
    EXPECT_EQ(unit.packets.back(), (Bytes{0x08, 0x44, 0x33, 0x22, 0x11}));
    uint32_t word = 0;
    EXPECT_EQ(BX(GetEcuVolatile)(0, &word), 0);
    EXPECT_EQ(word, 0x11223344u);

    // A status other than 0 is the result and leaves the output alone.
    a = 77;
    unit.headStatuses = {7};
    EXPECT_EQ(BX(GetIoTemperature)(0, &a), 7);
    EXPECT_EQ(a, 77);
    unit.failTransfers[2] = 1;
    EXPECT_EQ(BX(GetAutotestStatus)(0, &a), BRISEL_FAILED);
}

TEST_F(Registers, PowerLutAndFilterRoundTrips)
{
    EXPECT_EQ(BX(SetSensorPowerState)(0, 0), 0);
    // Starting from 1 makes sure that the 0 found afterwards was really stored by the call.
    uint8_t on = 1;
    EXPECT_EQ(BX(GetSensorPowerState)(0, &on), 0);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(BX(SetSensorPowerState)(0, 1), 0);
    EXPECT_EQ(unit.ecu[2] & 2, 2);

    uint8_t lut[256], back[256]{};
    // A descending table differs from its index everywhere, so neither an untouched buffer nor an
    // ascending default could pass as the table read back.
    for (int i = 0; i < 256; ++i)
        lut[i] = uint8_t(255 - i);
    clearLog();
    EXPECT_EQ(BX(SetLutParameters)(0, 1, lut), 0);
    EXPECT_EQ(writesTo(head(1, 80)), (std::vector<Bytes>{{3}}));
    // The 256 entries travel in eight blocks through register 82, after a single write of 3 to
    // register 80.
    EXPECT_EQ(writesTo(head(1, 82)).size(), 8u);
    EXPECT_EQ(BX(GetLutParameters)(0, 1, back), 0);
    EXPECT_EQ(Bytes(back, back + 256), Bytes(lut, lut + 256));

    const uint8_t coefficients[11] = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};
    uint8_t read[11]{};
    EXPECT_EQ(BX(SetFilterCoeff)(0, 2, coefficients), 0);
    EXPECT_EQ(BX(GetFilterCoeff)(0, 2, read), 0);
    EXPECT_EQ(Bytes(read, read + 11), Bytes(coefficients, coefficients + 11));

    // The first status answers the write to register 80 and the next three the blocks, so the 4
    // belongs to block three and ends the transfer with that result.
    unit.headStatuses = {0, 0, 0, 4}; // the third block answered 4
    EXPECT_EQ(BX(SetLutParameters)(0, 2, lut), 4);
}

TEST_F(Registers, SensorModeKindOneIsAPulse)
{
    EXPECT_EQ(BX(SetModeSensor)(0, 1, 1), 0);
    // Kind 1 is written and taken back to 0 at once, whereas kind 2 below stays in the register.
    EXPECT_EQ(writesTo(head(1, 24)), (std::vector<Bytes>{{1}, {0}}));
    clearLog();
    EXPECT_EQ(BX(SetModeSensor)(0, 2, 2), 0);
    EXPECT_EQ(writesTo(head(2, 24)), (std::vector<Bytes>{{2}}));
    EXPECT_EQ(BX(SetModeSensor)(0, 2, 3), BRISEL_BAD_ARGUMENT);
}

TEST_F(Registers, UartResetPulsesTheSensorLink)
{
    EXPECT_EQ(BX(ResetUartToSensor)(0), 0);
    // The line is raised with 2 and released with 0. The single recorded wait of 100 ms is the
    // pulse's length.
    EXPECT_EQ(unit.packets, (std::vector<Bytes>{{0x02, 2}, {0x02, 0}}));
    EXPECT_EQ(slept, std::vector<int>{100});
}

TEST_F(Registers, BoardOpenCloseAndVersions)
{
    uint8_t major = 9, minor = 9;
    EXPECT_EQ(BX(GetApiVersion)(&major, &minor), 0);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(BX(OpenBoard)(16), BRISEL_HANDLE_CLOSED);
    EXPECT_EQ(BX(OpenBoard)(1), BRISEL_HANDLE_CLOSED); // the unit is device 0
    // SetUp has already opened the board, so this is a second open of the same device. The one
    // CloseBoard(0) below still closes it: opens are not counted.
    EXPECT_EQ(BX(OpenBoard)(0), 0);
    // Handle 5 was never opened, and failing to close it must not disturb handle 0, which the
    // reset then uses.
    EXPECT_EQ(BX(CloseBoard)(5), BRISEL_FAILED);
    EXPECT_EQ(BX(UsbReset)(0), 0);
    EXPECT_EQ(unit.resets, 1);
    EXPECT_EQ(BX(CloseBoard)(0), 0);
    uint8_t status = 0;
    EXPECT_EQ(BX(GetAutotestStatus)(0, &status), BRISEL_FAILED); // nothing open
    EXPECT_EQ(BX(CloseBoard)(0), BRISEL_FAILED);
}

TEST_F(Registers, DifferencesOfTheTwoBuilds)
{
    // A command transfer that fails: PellixII fails at once, Brisel goes on and answers 0.
    unit.failTransfers[1] = 1;
    // Endpoint 1 carries the commands. The same source is compiled for both builds, so the
    // expected result is taken from kVariant instead of being fixed.
    const int result = BX(SetTriggerSource)(0, 1, 2);
    EXPECT_EQ(result, brisel::kVariant.checksEveryTransfer ? BRISEL_FAILED : 0);
    // The event endpoint's time-out is PellixII's own.
    ASSERT_EQ(BX(OpenBoard)(0), 0);
    EXPECT_EQ(unit.timeouts[3], brisel::kVariant.eventTimeoutMs);
    // No event is pending, so the wait runs into its time-out. Whether the caller learns of it
    // depends on the build; a pending event gives 0 in both.
    EXPECT_EQ(BX(WaitEventImageProcessed)(0), brisel::kVariant.eventFailureReported ? BRISEL_STATUS_TIMEOUT : 0);
    unit.pendingEvents = 1;
    EXPECT_EQ(BX(WaitEventImageProcessed)(0), 0);
    // Both waits asked for 8 bytes on endpoint 3, the one that timed out included.
    EXPECT_EQ(lengthsOn(3), (std::vector<uint32_t>{8, 8}));
}

} // namespace
