// Serial arms against armsim over a pseudo-terminal: the register list, frames, resets, reference marks, failures.
#include "torvik/link/tests/link_fixture.h"

#include "testing/armsim/armsim_servers.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/serial_port.h"
#include "torvik/link/torvik_settings.h"

namespace torvik {
namespace {

using test::LinkFixture;

// Sets all three inputs on every call because the active record is global and would otherwise keep
// the values of the previous case. The list is returned as a copy.
std::vector<uint8_t> listFor(int axes, uint8_t base, std::array<int32_t, 8> wide, bool extraButton)
{
    GetActiveArmRecord().axisCount = axes;
    GetActiveArmRecord().axisWideCount = wide;
    GetActiveArmRecord().button3 = extraButton;
    BuildSerialRequest(base);
    return GetArmReading().serialRequest;
}

// Each list has two leading entries, two per axis, one per wide axis, one for the extra button and
// two closing entries. Four axes with two wide ones and the button give 2 + 8 + 2 + 1 + 2 = 15;
// the wide flags of axes 5 and 6 do not count there. The base is added to each entry, so 0x22
// becomes 0x2E with base 12.
TEST_F(LinkFixture, SerialRegisterListForEachAxisCount)
{
    using V = std::vector<uint8_t>;
    EXPECT_EQ(listFor(6, 0, {}, false),
              (V{0x01, 0x00, 0x22, 0x42, 0x62, 0x82, 0xA2, 0x92, 0x20, 0x40, 0x60, 0x80, 0xA0, 0x90, 0xE0, 0x00}));
    EXPECT_EQ(listFor(4, 0, {1, 0, 1, 0, 1, 1, 0, 0}, true),
              (V{0x01, 0x00, 0x22, 0x42, 0x62, 0x82, 0x20, 0x40, 0x60, 0x80, 0xC2, 0x30, 0xF0, 0xE0, 0x00}));
    EXPECT_EQ(listFor(5, 12, {0, 1, 0, 0, 1, 0, 0, 0}, false),
              (V{0x0D, 0x0C, 0x2E, 0x4E, 0x6E, 0x8E, 0xAE, 0x2C, 0x4C, 0x6C, 0x8C, 0xAC, 0x1C, 0x7C, 0xEC, 0x0C}));
    // Entry 14 follows the two leading and twelve axis entries, so it is the third byte of axis 6,
    // the one wide axis.
    EXPECT_EQ(listFor(6, 0x30, {0, 0, 0, 0, 0, 1, 0, 0}, false).at(14), uint8_t(0xB0 + 0x30 - 0x100));
    EXPECT_FALSE(GetArmReading().extraButtonByte);
}

class SerialArm : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        ASSERT_TRUE(pty_.ok());
        ProfileWriteString(u"Serial port", u"COM1", platform::fromUtf8(pty_.slavePath()), kArmStore);
        // Only this time-out is stored, which lets the frame test see the two absent ones being
        // filled in.
        ProfileWriteInt(u"TIMEOUT", u"ReadTotalConstant", 300, kArmStore);
        ArmRecord& r = GetActiveArmRecord();
        r.axisCount = 6;
        r.serialSpeed = 2;
        r.axisWideCount = {1, 0, 0, 0, 0, 0, 0, 0};
        r.markReset = 1;
        GetFactoryArmRecord() = r;
        // The list is derived from the active record, so it has to be built after the axis count
        // and wide flags are set.
        BuildSerialRequest(0);
        AprePorta("COM1");
    }
    // Declared before the server, which holds on to it: members are built in this order and
    // destroyed in reverse, so the arm outlives the server.
    armsim::ArmSim arm_;
    armsim::PtyServer pty_{arm_};
};

TEST_F(SerialArm, OpensAndReadsAFrame)
{
    ASSERT_EQ(OpenArmLink(), kLinkOk);
    EXPECT_EQ(GetArmStatus()->linkKind, kLinkSerial);
    EXPECT_EQ(GetArmLinkKind(), 0);
    arm_.update([](armsim::ArmState& s) {
        // -70000 does not fit in 16 bits and needs the third byte; 32767 and -32768 are the limits
        // of the two-byte axes.
        s.axes = {-70000, 1234, -2, 32767, 0x7FFF, -32768};
        s.buttons = 0xFE;
        s.accessoryButtons = 0xFD;
    });
    // Drops whatever was sent while opening, so the bytes compared below belong to this one frame.
    arm_.clearRequests();
    ASSERT_EQ(ReadArmFrame(), kArmOk);
    EXPECT_EQ(arm_.serialBytes(), GetArmReading().serialRequest);
    // Axis 1 has its third byte; the others are 16 bits, sign-extended from the middle byte.
    EXPECT_EQ(GetArmStatus()->counts, (std::array<int, 8>{-70000, 1234, -2, 32767, 32767, -32768, 0, 0}));
    EXPECT_EQ(GetArmReading().firstButtons, 0xFE);
    int counts[8];
    EXPECT_EQ(GetEncoderCounts(counts), 0);
    EXPECT_EQ(counts[0], -70000);

    // Absent time-outs were written back with their defaults.
    EXPECT_EQ(ProfileReadInt(u"TIMEOUT", u"ReadInterval", -5, kArmStore), 0);
    EXPECT_EQ(ProfileReadInt(u"TIMEOUT", u"ReadTotalMultiplier", -5, kArmStore), 20);
    EXPECT_EQ(ProfileReadInt(u"TIMEOUT", u"ReadTotalConstant", -5, kArmStore), 300);

    EXPECT_EQ(ChiudePorta(), kLinkOk);
    // The first close released the port, so a second one has nothing to close and reports failure.
    EXPECT_EQ(ChiudePorta(), kLinkFailed);
    EXPECT_EQ(GetEncoderCounts(counts), -1);
}

TEST_F(SerialArm, ShortReadClosesTheLink)
{
    ASSERT_EQ(OpenArmLink(), kLinkOk);
    arm_.injectFault(armsim::Fault::ShortReply);
    // A short frame closes the port at once, so the next read reports kArmNotOpen rather than
    // another short read. The reset below follows the same rule, and the caller has to reopen the
    // link.
    EXPECT_EQ(ReadArmFrame(), kArmSerialShort);
    EXPECT_EQ(GetArmLink().com, nullptr);
    EXPECT_EQ(ReadArmFrame(), kArmNotOpen);

    ASSERT_EQ(OpenArmLink(), kLinkOk);
    arm_.injectFault(armsim::Fault::DropLink);
    EXPECT_EQ(SerialResetArm(), kArmSerialShort);
    EXPECT_EQ(GetArmLink().com, nullptr);
}

TEST_F(SerialArm, ResetsAndReferenceMarks)
{
    ASSERT_EQ(OpenArmLink(), kLinkOk);
    GetArmReading().zeroOffsets = {5, 5, 5, 5, 5, 5, 5, 5};
    ASSERT_EQ(ResetSerialCounters(), kArmOk);
    EXPECT_EQ(arm_.state().serialResets, 1);
    // Only the six axes of the record are zeroed; the last two entries keep their 5.
    EXPECT_EQ(GetArmReading().zeroOffsets, (std::array<int32_t, 8>{0, 0, 0, 0, 0, 0, 5, 5}));

    struct Case {
        uint8_t status;
        int result, mask;
    } cases[] = {{0xFF, 0, 0x00}, {0x03, 1, 0x3F}, {0x83, 0, 0x1F}, {0x7B, 0, 0x21}};
    for (const Case& c : cases) {
        arm_.update([&](armsim::ArmState& s) { s.serialMarkStatus = c.status; });
        arm_.clearRequests();
        int mask = -1;
        EXPECT_EQ(LeggeTacche(mask), c.result) << int(c.status);
        EXPECT_EQ(mask, c.mask) << int(c.status);
        EXPECT_EQ(arm_.serialBytes(), (std::vector<uint8_t>{0xEC, 0x0C}));
    }
    arm_.injectFault(armsim::Fault::DropLink);
    int mask = 0;
    EXPECT_EQ(LeggeTacche(mask), kArmSerialMarksShort);
    GetActiveArmRecord().markReset = 0;
    // With markReset off the answer is -2 although the link has just been dropped, so this setting
    // decides before the port does.
    EXPECT_EQ(LeggeTacche(mask), -2);
}

TEST_F(SerialArm, PortNamesAndFailedOpens)
{
    AprePorta("COM10");
    // COM10 leaves no port name behind, yet portChosen is still set, so the failure only shows
    // when the link is opened.
    EXPECT_EQ(GetArmLink().portName[0], 0);
    EXPECT_EQ(GetArmStatus()->portChosen, 1);
    EXPECT_EQ(OpenArmLink(), kLinkFailed);
    AprePorta("COM2"); // maps to a device that does not exist here
    ProfileWriteString(u"Serial port", u"COM2", u"/dev/no-such-tty", kArmStore);
    EXPECT_EQ(OpenArmLink(), kLinkFailed);
    // Without a stored mapping the device number is one below the COM number.
    EXPECT_EQ(serialDeviceOf("COM3"), "/dev/ttyS2");
    // The port is exclusive: a second opener is refused.
    AprePorta("COM1");
    ASSERT_EQ(OpenArmLink(), kLinkOk);
    // Moving the port out keeps the device open while the link holds none, so the next open really
    // tries the device and meets the exclusive lock.
    std::unique_ptr<SerialPort> keep = std::move(GetArmLink().com);
    EXPECT_EQ(OpenArmLink(), kLinkFailed);
}

} // namespace
} // namespace torvik
