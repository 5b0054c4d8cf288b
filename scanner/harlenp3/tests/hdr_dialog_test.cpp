// The HDR dialog on the simulated head: read-back when shown, each change sent, the sliders kept in order.
#include "scanner/harlenp3/hdr_dialog.h"
#include "scanner/harlenp3/hdr_head.h"
#include "scanner/harlenp3/tests/harlen_rig.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {

using harlentest::DeviceRig;
constexpr uint32_t kSensor = 4096; // the simulated head's image-sensor registers

uint32_t Read24(const harlensim::HarlenP3Sim& head, uint32_t first)
{
    // Low byte first: 500 is held as 0xF4, 0x01, 0x00 and reads back as 0xF4 + (1 << 8) = 500.
    return head.reg(kSensor + first) | head.reg(kSensor + first + 1) << 8 | head.reg(kSensor + first + 2) << 16;
}

} // namespace

TEST(HdrDialog, DerivedExposure)
{
    // With a zero offset the formula comes down to 48 * 129 / 48 = 129.
    EXPECT_EQ(CHDRDlg::DerivedExposure(0, 48), 129);
    // 0x5A is 90: 90 * 0.43 + 100 = 138.7, times 129 / 48 is 372.76, and the cast cuts it to 372.
    EXPECT_EQ(CHDRDlg::DerivedExposure(0x5A, 100), int((90 * 0.43 + 100) * 129 / 48));
}

TEST_F(DeviceRig, HdrDialogSendsEachChangeAndKeepsTheKneePointsInOrder)
{
    harlen_p3::CQD_Ecu& e = Connect();
    ASSERT_TRUE(e.HasSensor());
    std::unique_ptr<harlen_p3::HdrHead> access = e.MakeHdrHead();
    ASSERT_TRUE(access);
    // What the head holds before the dialog shows: exposure 500, knee points 100 and 400, Vlow3 40 on, Vlow2 20 off.
    ASSERT_EQ(access->SetExposureTime(500), 0);
    ASSERT_EQ(access->SetKneePoint1(100), 0);
    ASSERT_EQ(access->SetKneePoint2(400), 0);
    ASSERT_EQ(access->SetVlow(3, 40, 1), 0);
    ASSERT_EQ(access->SetVlow(2, 20, 0), 0);
    ASSERT_EQ(access->SetSlopes(2), 0);

    CHDRDlg dialog(nullptr);
    // The head is set before the dialog is created and shown, because showing it reads the values
    // back through this access object.
    dialog.SetHead(access.get());
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    auto* exposure = static_cast<QLineEdit*>(dialog.Control(CHDRDlg::idExposure));
    auto* kp1 = static_cast<QSlider*>(dialog.Control(CHDRDlg::idKneePoint1));
    auto* kp2 = static_cast<QSlider*>(dialog.Control(CHDRDlg::idKneePoint2));
    auto* vlow2 = static_cast<QSlider*>(dialog.Control(CHDRDlg::idVlow2));
    auto* vlow3 = static_cast<QSlider*>(dialog.Control(CHDRDlg::idVlow3));
    EXPECT_EQ(exposure->text(), QStringLiteral("500"));
    EXPECT_EQ(kp1->value(), 100);
    EXPECT_EQ(kp2->value(), 400);
    EXPECT_EQ(kp2->maximum(), 500);
    EXPECT_EQ(vlow3->value(), 40);
    EXPECT_TRUE(vlow3->isEnabled());
    EXPECT_FALSE(vlow2->isEnabled());
    // The list index is one less than the number of slopes, so 2 slopes select entry 1.
    EXPECT_EQ(static_cast<QComboBox*>(dialog.Control(CHDRDlg::idSlopes))->currentIndex(), 1);
    EXPECT_EQ(static_cast<QLabel*>(dialog.Control(CHDRDlg::idDerived))->text(),
              QString::number(CHDRDlg::DerivedExposure(0x5A, 500)));

    // Lowering the exposure below knee point 2: knee point 2 follows, then knee point 1.
    kp1->setValue(300);
    dialog.OnKneePoint1();
    // 250 lies below both knee points, which stand at 300 and 400, so a single edit has to pull
    // both sliders and both register groups down.
    exposure->setText(QStringLiteral("250"));
    dialog.OnExposureEdited();
    EXPECT_EQ(Read24(head, 42), 250u);
    EXPECT_EQ(kp2->maximum(), 250);
    EXPECT_EQ(Read24(head, 51), 250u) << "knee point 2 no larger than the exposure";
    EXPECT_EQ(kp1->maximum(), 250);
    EXPECT_EQ(Read24(head, 48), 250u) << "knee point 1 no larger than knee point 2";

    // Vlow3 to 10: Vlow2's slider narrows to 1..10 and Vlow2 is sent again.
    dialog.OnVlow2Check();
    // 20 is above the limit that Vlow3 is about to set; the 10 found later in register 89 shows
    // that the level was both lowered and sent.
    vlow2->setValue(20);
    vlow3->setValue(10);
    dialog.OnVlow3Level();
    // The mask keeps the low six bits, which hold the level; the upper bits are not compared here.
    EXPECT_EQ(head.reg(kSensor + 90) & 0x3F, 10u);
    EXPECT_EQ(vlow2->maximum(), 10);
    EXPECT_EQ(head.reg(kSensor + 89) & 0x3F, 10u);

    dialog.OnSlopesChanged(2);
    // Index 2 sends 3 slopes and index 0 sends 1, the same offset by one as in the read-back.
    EXPECT_EQ(head.reg(kSensor + 54), 3u);
    dialog.OnSlopesChanged(0);
    EXPECT_EQ(head.reg(kSensor + 54), 1u);
    dialog.OnSetRaw();
    // The raw values do not follow the sliders' order: knee point 1 ends at 600, above knee point
    // 2 at 300.
    EXPECT_EQ(Read24(head, 51), 300u);
    EXPECT_EQ(Read24(head, 48), 600u);
    // Compared whole, without the mask: 96 is level 32 in the low six bits plus bit 6.
    EXPECT_EQ(head.reg(kSensor + 90), 96u);
    dialog.hide();
}
