// The link selection dialogs: ports that do not open, Detect finding armsim's serial arm, the Wi-Fi attempts.
#include "torvik/wizard/app/language_catalogue.h"
#include "torvik/wizard/app/link_dialogs.h"

#include "testing/armsim/armsim_servers.h"
#include "torvik/wizard/model/tests/wizard_arm_fixture.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QIcon>
#include <QImage>
#include <QTreeWidget>

namespace torvik::wizard {
namespace {

// The tests redirect the wizard's COM names to devices through the settings, then build a link
// dialog on them and read its rows. mapPorts has to come before the dialog, which finds the ports
// through that mapping. A simulated serial line leads to the same simulated arm as the rest of the
// base fixture, so a real search can succeed on one port.
class LinkDialogsTest : public test::WizardArmFixture {
protected:
    // COM1 .. COM9 name devices that do not exist, but for `armPort` (1 .. 9), armsim's serial line.
    void mapPorts(int armPort)
    {
        for (int n = 1; n <= 9; ++n) {
            // The number 0 matches no port in the loop, so mapPorts(0) gives nine ports that
            // cannot open.
            const std::string device = n == armPort ? pty.slavePath() : path("no-tty-" + std::to_string(n));
            ProfileWriteString(u"Serial port", platform::fromUtf8("COM" + std::to_string(n)), platform::fromUtf8(device),
                               kArmStore);
        }
    }
    // Copies the three columns (port, state, detection result) out as text, so rows read before
    // and after Detect can be compared without holding on to the tree's items.
    static std::vector<QStringList> rows(const CCercaPorta& dialog)
    {
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("1076"));
        std::vector<QStringList> out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out.push_back({list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1), list->topLevelItem(i)->text(2)});
        return out;
    }
    // Serves the base fixture's arm. As a member of the derived class it is built after the base
    // and destroyed before it, so the arm outlives its line.
    armsim::PtyServer pty{arm};
};

TEST_F(LinkDialogsTest, PortsThatDoNotOpenAreListedAsUnavailable)
{
    mapPorts(0);
    CCercaPorta dialog(nullptr, u"", 0);
    const auto r = rows(dialog);
    ASSERT_EQ(r.size(), 9u);
    // Row n stands for COM n+1. A port that fails to open keeps its row, with a dash for its state
    // and nothing in the detection column.
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(r[size_t(n)], (QStringList{QStringLiteral("COM%1").arg(n + 1), QStringLiteral(" -"), QString()}));
}

// The port search, the device list and the wireless progress as a technician sees them, in each
// language: every text fits.
TEST_F(LinkDialogsTest, DialogsFit)
{
    // The measurements mean something only at the font resolution asked for.
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    installLanguageCatalogue();
    mapPorts(0);
    for (int language = 0; language < kLanguageCount; ++language) {
        SetLanguageOffset(language);
        CCercaPorta ports(nullptr, u"", 0);
        std::string faults = widget_fit::report(&ports);
        EXPECT_TRUE(faults.empty()) << "ports [" << language << "]:\n" << faults;
        // One device of each kind, so that both the USB and the Wi-Fi entries are measured.
        CDispositiviUSB devices(nullptr, {u"VANTOR-4711 USB"}, {u"VANTOR-4712 WiFi"});
        faults = widget_fit::report(&devices);
        EXPECT_TRUE(faults.empty()) << "devices [" << language << "]:\n" << faults;
        CWireless wireless(nullptr, [] { return 0; });
        faults = widget_fit::report(&wireless);
        EXPECT_TRUE(faults.empty()) << "wireless [" << language << "]:\n" << faults;
    }
    SetLanguageOffset(kLanguageEnglish);
}

TEST_F(LinkDialogsTest, DetectFindsTheArmOnItsPort)
{
    ASSERT_TRUE(pty.ok());
    mapPorts(3);
    ArmRecord serial = torvik::test::packetArmTab(7);
    // Connection 0 is the serial line. The record is written to the TAB file before the dialog is
    // built, because the dialog is given that file's path.
    serial.connection = 0;
    serial.serialSpeed = 2;
    serial.profileCount = 0;
    writeFile(tabPath(), tabBytes(serial));
    CCercaPorta dialog(nullptr, platform::fromUtf8(tabPath()), 0);
    window_shots::save(&dialog, QStringLiteral("torvik-wizard-ports"));
    // Row 2 is COM3. Opening the port is enough for this state; whether an arm answers on it is
    // known only after Detect.
    EXPECT_EQ(rows(dialog)[2][1], QStringLiteral("Enabled"));
    // Each port's mark: the green dot where it opens, the red cross where it does not.
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("1076"));
    // Icons cannot be compared with each other, so both are drawn at the same size and their
    // pixels compared.
    const QImage open = list->topLevelItem(2)->icon(0).pixmap(16, 16).toImage();
    const QImage closed = list->topLevelItem(0)->icon(0).pixmap(16, 16).toImage();
    EXPECT_FALSE(open.isNull());
    EXPECT_FALSE(closed.isNull());
    EXPECT_NE(open, closed);
    dialog.Detect();
    const auto r = rows(dialog);
    EXPECT_EQ(r[2], (QStringList{QStringLiteral("COM3"), QStringLiteral("Enabled"), QStringLiteral("Detected")}));
    EXPECT_EQ(r[0][1], QStringLiteral(" -"));
    // Detect opens ports through the program's one arm link; a link left open here would stand in
    // the way of the connection that follows.
    EXPECT_FALSE(IsArmLinkOpen()) << "every port tried is closed again";
}

TEST_F(LinkDialogsTest, WirelessProgressMakesTenAttemptsAndKeepsFiveLines)
{
    // The callback's counter starts at 1, so 0 is never reached and all ten attempts fail, while
    // 10 makes just the last one succeed.
    for (int succeedAt : {0, 10}) {
        SCOPED_TRACE(succeedAt);
        int calls = 0;
        CWireless dialog(nullptr, [&] { return ++calls == succeedAt ? 0 : -1; });
        // m_Result stays 0 until an attempt succeeds, so the loop ends on success or when the
        // attempts are used up.
        for (int i = 0; i < CWireless::kMaxAttempts && dialog.m_Result == 0; ++i)
            dialog.Attempt();
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("1054"));
        if (succeedAt == 10)
            window_shots::save(&dialog, QStringLiteral("torvik-wizard-wireless"));
        EXPECT_EQ(calls, 10);
        EXPECT_EQ(dialog.m_Result, succeedAt == 10 ? 1 : 0);
        EXPECT_EQ(list->count(), 5);
        // Newest line first: after ten attempts the five rows run from attempt 10 down, and the
        // older ones have been dropped.
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("> Connecting to Wi-Fi: attempt 10/10"));
    }
}

} // namespace
} // namespace torvik::wizard
