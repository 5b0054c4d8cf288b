// The configurator's dialog on the test display over a recorded machine: the list, the report in its
// colours, the apply controls, the apply step with its boxes, "...", "Refresh" and "Quit".
#include "tools/netconfig/dialog/harlen_config_dlg.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "tools/netconfig/adapter_commands.h"
#include "testing/widget_fit.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/apply_settings.h"
#include "tools/netconfig/command_runner.h"
#include "tools/netconfig/config_backend.h"
#include "tools/netconfig/settings_tree.h"
#include "tools/netconfig/tool_profile.h"
#include "testing/window_shots.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace netconfig {
namespace {

// Drives the real dialog over a recorded settings tree, with the netsh commands collected instead
// of started. A typical test fills the tree through addAdapter, opens the dialog, works its
// controls by id and then checks what is shown, which boxes came up and which commands were
// collected. Boxes answers the message boxes and has to be alive before a step that asks
// something. Since no command takes effect, a test that wants a changed address writes it into the
// tree itself.
class RecordingRunner : public CommandRunner {
public:
    int run(const std::vector<std::string>& argv) override
    {
        calls.push_back(argv);
        return 0;
    }
    std::vector<std::vector<std::string>> calls;
};

// A recorded machine behind the backend interface the program gives the dialog.
class RecordedBackend : public ConfigBackend {
public:
    SettingsTree& tree() override { return tree_; }
    AdapterCommands& commands() override { return commands_; }
    std::vector<std::string> takeNotes() override { return {}; }
    bool save(std::string&) override { return true; }
    // The reason doubles as the switch: an empty text allows changes, any other text forbids them
    // and is what the dialog shows.
    bool mayChange(std::string& why) const override
    {
        why = rightsMissing_;
        return rightsMissing_.empty();
    }

    std::string rightsMissing_; // what the user must do to be allowed changes; empty: allowed
    RecordedSettingsTree tree_;
    RecordingRunner runner_;
    NetshCommands commands_{runner_};
};

void addAdapter(RecordedSettingsTree& tree, unsigned number, const std::string& id, const std::string& name)
{
    const std::string key = adapterClassKeyPath(number);
    tree.setDword(key, "*IfType", 6);
    tree.setDword(key, "Characteristics", 132);
    tree.setString(key, "DriverDesc", "Intel(R) I210");
    tree.setString(key, "NetCfgInstanceId", id);
    tree.setString(connectionKeyPath(id), "Name", name);
    tree.setDword(tcpipKeyPath(id), "EnableDHCP", 1);
    tree.setMultiString(tcpipKeyPath(id), "IPAddress", {"10.0.0.5"});
    tree.setMultiString(tcpipKeyPath(id), "SubnetMask", {"255.0.0.0"});
}

// Answers Yes to the question and OK to every other box, and keeps their texts.
class Boxes {
public:
    // Replaces the current handler and keeps the earlier one, so overlapping Boxes must end in the
    // reverse order of their start; block scope sees to that. The answers are read when a box
    // appears, so a test may set them after construction.
    Boxes()
    {
        previous_ = platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            texts.push_back(platform::toUtf8(request.text));
            // MB_TYPEMASK strips the icon bits, so a yes/no question with a warning icon still
            // compares equal to MB_YESNO.
            return (request.flags & platform::MB_TYPEMASK) == platform::MB_YESNO ? answerYesNo : answerOther;
        });
    }
    ~Boxes() { platform::setMessageBoxHandler(previous_); }
    std::vector<std::string> texts;
    int answerYesNo = platform::IDYES;
    int answerOther = platform::IDOK;

private:
    platform::MessageBoxHandler previous_;
};

class NetconfigDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder.
        folder_ = (std::filesystem::temp_directory_path() / ("netconfig-dlg-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder_);
        // Added once the folder exists: the dialog wants its program folder to end with a
        // separator, and the proposed backup name follows it directly.
        folder_ += "/";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The dialog reads the list while it is constructed: adapters added before this call are in
    // it, later ones need Refresh.
    std::unique_ptr<CHarlenConfigDlg> open(const ToolProfile& profile = harlenP3Profile())
    {
        auto dialog = std::make_unique<CHarlenConfigDlg>(backend_, profile, folder_);
        dialog->show();
        dialog->activateWindow();
        QApplication::processEvents();
        return dialog;
    }

    template <typename T> static T* control(CHarlenConfigDlg& dialog, int id)
    {
        auto* widget = qobject_cast<T*>(dialog.Control(id));
        EXPECT_TRUE(widget) << id;
        return widget;
    }

    static bool applyControlsEnabled(CHarlenConfigDlg& dialog)
    {
        const bool apply = dialog.Control(CHarlenConfigDlg::IDC_APPLY)->isEnabled();
        EXPECT_EQ(dialog.Control(CHarlenConfigDlg::IDC_BROWSE)->isEnabled(), apply);
        EXPECT_EQ(dialog.Control(CHarlenConfigDlg::IDC_BACKUP)->isEnabled(), apply);
        return apply;
    }

    // The report's lines with their colour (0xRRGGBB) and weight, as shown.
    struct ShownLine {
        QString text;
        uint32_t colour;
        bool bold;
    };
    // Walks the document block by block and fragment by fragment. A fragment is a run of text with
    // one format, so a line in two formats gives two entries, while neighbouring text of the same
    // format within a block gives one. Empty blocks give none.
    static std::vector<ShownLine> shownLines(CHarlenConfigDlg& dialog)
    {
        std::vector<ShownLine> out;
        auto* report = control<QTextEdit>(dialog, CHarlenConfigDlg::IDC_REPORT);
        for (QTextBlock block = report->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QColor c = fragment.charFormat().foreground().color();
                // Packs the channels back into 0xRRGGBB, the form of the colour constants: 96, 96,
                // 96 becomes 0x606060.
                out.push_back({fragment.text(), uint32_t(c.red() << 16 | c.green() << 8 | c.blue()),
                               fragment.charFormat().fontWeight() == QFont::Bold});
            }
        return out;
    }

    RecordedBackend backend_;
    std::string folder_;
};

TEST_F(NetconfigDialog, SeveralAdaptersAskForAChoiceThenTheReportIsPainted)
{
    addAdapter(backend_.tree_, 1, "{A}", "Office");
    addAdapter(backend_.tree_, 3, "{B}", "Scanner LAN");
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QString::fromStdString(harlenP3Profile().caption));
    EXPECT_FALSE(dialog->windowIcon().isNull());
    auto* combo = control<QComboBox>(*dialog, CHarlenConfigDlg::IDC_ADAPTER);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("0003 - Intel(R) I210 (Scanner LAN)"));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(control<QTextEdit>(*dialog, CHarlenConfigDlg::IDC_REPORT)->toPlainText(),
              QStringLiteral("Please select, in the list of 2 detected interfaces, the one that will communicate "
                             "with the Harlen or PellixIII."));
    EXPECT_FALSE(applyControlsEnabled(*dialog));

    // Changing the index emits the combo's signal, which runs the analysis before this call
    // returns; no event loop is needed.
    combo->setCurrentIndex(1);
    const auto lines = shownLines(*dialog);
    // Gives the first fragment with this start, or a ShownLine with empty text when there is none,
    // which the carriage return check below relies on.
    auto find = [&](const QString& start) {
        for (const auto& line : lines)
            if (line.text.startsWith(start))
                return line;
        return ShownLine{};
    };
    EXPECT_EQ(find(QStringLiteral("EnableDHCP")).colour, kWrongRed);
    EXPECT_TRUE(find(QStringLiteral("EnableDHCP")).bold);
    EXPECT_EQ(find(QStringLiteral("VlanID")).colour, kBlack);
    EXPECT_FALSE(find(QStringLiteral("VlanID")).bold);
    EXPECT_TRUE(find(QStringLiteral("Device driver")).bold);
    EXPECT_EQ(find(QStringLiteral("The Ethernet interface is not configured correctly")).colour, kVerdictRed);
    EXPECT_FALSE(find(QStringLiteral("\r")).text.size()); // no carriage return reaches the control
    EXPECT_TRUE(applyControlsEnabled(*dialog));
    auto* backup = control<QLineEdit>(*dialog, CHarlenConfigDlg::IDC_BACKUP);
    EXPECT_EQ(backup->text().toStdString(), folder_ + "Backup 0003 - Intel(R) I210 (Scanner LAN).reg");
    EXPECT_EQ(backup->cursorPosition(), backup->text().size());
    EXPECT_FALSE(dialog->IsConfiguredCorrectly());
    window_shots::save(dialog.get(), QStringLiteral("network-configurator"));
}

// Under a German or a Japanese locale: the buttons, the prompt in the report, the question before a change,
// the report's words and its verdict in that language; the window names the tool as it is, the report its
// registry identifiers.
TEST_F(NetconfigDialog, TheLocalesLanguageIsTheDialogsLanguage)
{
    addAdapter(backend_.tree_, 1, "{A}", "Office");
    addAdapter(backend_.tree_, 3, "{B}", "Scanner LAN");
    // The two button texts are compared whole, the others by their start only. The C row comes
    // last and shows that English returns after the translated rounds.
    const struct {
        const char* locale;
        const char* apply;
        const char* quit;
        const char* promptStart;
        const char* questionStart;
        const char* verdictStart;
        const char* driverStart;
    } cases[] = {
        {"de_DE.UTF-8", "Empfohlene Einstellungen anwenden", "Beenden", "Bitte wählen Sie", "Das Programm ändert",
         "Die Ethernet-Schnittstelle ist nicht", "Gerätetreiber (*): "},
        {"ja_JP.UTF-8", "推奨設定を適用", "終了", "検出された 2 個", "このプログラムは", "Ethernet インターフェイスは",
         "デバイスドライバー (*): "},
        {"C", "Apply recommended settings", "Quit", "Please select", "The program is going", "The Ethernet interface",
         "Device driver (*): "},
    };
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        // Needed for each locale and before open(), because the labels are translated once, when
        // the dialog is built.
        selectConfiguratorLanguage();
        auto dialog = open();
        EXPECT_EQ(dialog->windowTitle(), QString::fromStdString(harlenP3Profile().caption));
        EXPECT_EQ(control<QPushButton>(*dialog, CHarlenConfigDlg::IDC_APPLY)->text().toStdString(), c.apply);
        EXPECT_EQ(control<QPushButton>(*dialog, CHarlenConfigDlg::IDC_QUIT)->text().toStdString(), c.quit);
        EXPECT_EQ(control<QTextEdit>(*dialog, CHarlenConfigDlg::IDC_REPORT)
                      ->toPlainText()
                      .toStdString()
                      .rfind(c.promptStart, 0),
                  0u);
        control<QComboBox>(*dialog, CHarlenConfigDlg::IDC_ADAPTER)->setCurrentIndex(1);
        bool verdict = false, driver = false, dhcp = false;
        for (const auto& line : shownLines(*dialog)) {
            const std::string text = line.text.trimmed().toStdString();
            // rfind with position 0 can match only at the start, so it works as a prefix test. The
            // flags gather over all fragments, as each text may stand anywhere in the report.
            verdict = verdict || text.rfind(c.verdictStart, 0) == 0;
            driver = driver || text.rfind(c.driverStart, 0) == 0;
            dhcp = dhcp || text.rfind("EnableDHCP (0): ", 0) == 0;
        }
        EXPECT_TRUE(verdict) << c.locale;
        EXPECT_TRUE(driver) << c.locale;
        EXPECT_TRUE(dhcp) << c.locale << ": the identifier as it is";
        Boxes boxes;
        // No ends the apply step right after the question, so there is exactly one box and the
        // tree stays unchanged for the next locale.
        boxes.answerYesNo = platform::IDNO;
        dialog->OnApply();
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].rfind(c.questionStart, 0), 0u) << boxes.texts[0];
    }
    ::setenv("LC_ALL", "C", 1);
    selectConfiguratorLanguage();
}

// The configurator as a technician sees it, the adapter chosen and its report shown: every text fits.
TEST_F(NetconfigDialog, WindowFits)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    addAdapter(backend_.tree_, 1, "{A}", "Office");
    addAdapter(backend_.tree_, 3, "{B}", "Scanner LAN");
    auto dialog = open();
    // Measured here and again after the choice, because the report and the backup path are filled
    // only then.
    std::string faults = widget_fit::report(dialog.get());
    EXPECT_TRUE(faults.empty()) << "before a choice:\n" << faults;
    control<QComboBox>(*dialog, CHarlenConfigDlg::IDC_ADAPTER)->setCurrentIndex(1);
    faults = widget_fit::report(dialog.get());
    EXPECT_TRUE(faults.empty()) << "with the report:\n" << faults;
}

TEST_F(NetconfigDialog, ApplyAsksWritesTheBackupAndRepaintsTheReport)
{
    addAdapter(backend_.tree_, 3, "{B}", "Scanner LAN");
    auto dialog = open();
    ASSERT_EQ(control<QComboBox>(*dialog, CHarlenConfigDlg::IDC_ADAPTER)->currentIndex(), 0); // one: chosen
    // "..." picks where the backup goes; the apply step takes the edit's text.
    const std::string chosen = folder_ + "chosen.reg";
    // Takes the place of the file dialog, which would wait for a user. The path passed in is the
    // one the analysis proposed, hence the .reg ending.
    dialog->SetBrowseFunction([&](QWidget*, const QString& start) {
        EXPECT_TRUE(start.endsWith(QStringLiteral(".reg")));
        return std::optional<QString>(QString::fromStdString(chosen));
    });
    control<QPushButton>(*dialog, CHarlenConfigDlg::IDC_BROWSE)->click();
    EXPECT_EQ(control<QLineEdit>(*dialog, CHarlenConfigDlg::IDC_BACKUP)->text().toStdString(), chosen);

    {
        Boxes boxes;
        // With No, the question is the only box and no backup is written. The inner block ends
        // this Boxes before the next one takes over the handler.
        boxes.answerYesNo = platform::IDNO;
        control<QPushButton>(*dialog, CHarlenConfigDlg::IDC_APPLY)->click();
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{kProceedQuestion}));
        EXPECT_FALSE(std::filesystem::exists(chosen));
    }
    Boxes boxes;
    // The recording's netsh takes no effect: the address stays wrong, the driver values are set.
    control<QPushButton>(*dialog, CHarlenConfigDlg::IDC_APPLY)->click();
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{kProceedQuestion, kFailedText}));
    EXPECT_TRUE(std::filesystem::exists(chosen));
    // Driver values go straight into the tree, so they change although the recorded command does
    // nothing.
    EXPECT_EQ(backend_.tree_.find(adapterClassKeyPath(3))->values.at("ITR").text, "3600");
    ASSERT_EQ(backend_.runner_.calls.size(), 1u);
    // Element 4 follows the program and three arguments, and it tells an address command from a
    // neighbour one.
    EXPECT_EQ(backend_.runner_.calls[0][4], "address");

    // The address as netsh would have set it: the next apply finds the adapter right.
    backend_.tree_.setMultiString(tcpipKeyPath("{B}"), "IPAddress", {"192.168.100.1"});
    backend_.tree_.setMultiString(tcpipKeyPath("{B}"), "SubnetMask", {"255.255.255.0"});
    boxes.texts.clear();
    control<QPushButton>(*dialog, CHarlenConfigDlg::IDC_APPLY)->click();
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[1], std::string(kAppliedText) + kRestartText + harlenP3Profile().troubleshooting +
                                  kRestoreText);
    // The analysis made by the apply step sets this: the adapter now counts as correct and the
    // controls go off without a new choice in the list.
    EXPECT_TRUE(dialog->IsConfiguredCorrectly());
    EXPECT_FALSE(applyControlsEnabled(*dialog));
    EXPECT_EQ(shownLines(*dialog).back().colour, kVerdictGreen);
    // With the address right, the neighbour entry is the last command of the run.
    EXPECT_EQ(backend_.runner_.calls.back()[4], "neighbors");
}

TEST_F(NetconfigDialog, MissingRightsAreNamedAndNothingChanges)
{
    addAdapter(backend_.tree_, 3, "{B}", "Scanner LAN");
    // The key can still be read, so the adapter is listed and analysed; only opening it for
    // writing fails.
    backend_.tree_.key(adapterClassKeyPath(3)).writable = false;
    backend_.rightsMissing_ = "Changing the network settings needs root or the CAP_NET_ADMIN capability.";
    auto dialog = open();
    Boxes boxes;
    control<QPushButton>(*dialog, CHarlenConfigDlg::IDC_APPLY)->click();
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{kProceedQuestion, std::string(kKeyNotOpenedText) + "\n\n" +
                                                                           backend_.rightsMissing_}));
    // Giving up at the key leaves no trace: no command was started and no backup file stands at
    // the proposed path.
    EXPECT_TRUE(backend_.runner_.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(control<QLineEdit>(*dialog, CHarlenConfigDlg::IDC_BACKUP)->text().toStdString()));
}

TEST_F(NetconfigDialog, NoAdapterRefreshAndQuit)
{
    auto dialog = open(corvelProfile());
    EXPECT_EQ(dialog->windowTitle(), QString::fromStdString(corvelProfile().caption));
    EXPECT_EQ(control<QTextEdit>(*dialog, CHarlenConfigDlg::IDC_REPORT)->toPlainText(),
              QString::fromLatin1(kNoInterfaceText));
    EXPECT_FALSE(applyControlsEnabled(*dialog));
    {
        Boxes boxes;
        control<QPushButton>(*dialog, CHarlenConfigDlg::IDC_APPLY)->click(); // disabled: nothing happens
        EXPECT_TRUE(boxes.texts.empty());
    }

    addAdapter(backend_.tree_, 7, "{C}", "Corvel LAN");
    // Refresh rebuilds the list in the open dialog; as it finds a single adapter, it selects and
    // analyses it too.
    control<QPushButton>(*dialog, CHarlenConfigDlg::IDC_REFRESH)->click();
    EXPECT_EQ(control<QComboBox>(*dialog, CHarlenConfigDlg::IDC_ADAPTER)->currentText(),
              QStringLiteral("0007 - Intel(R) I210 (Corvel LAN)"));
    EXPECT_TRUE(applyControlsEnabled(*dialog));
    EXPECT_TRUE(backend_.runner_.calls.empty()); // CorvelConfig adds no neighbour entry

    // Quit is wired to reject(), which hides the dialog and leaves Rejected as its result.
    control<QPushButton>(*dialog, CHarlenConfigDlg::IDC_QUIT)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

} // namespace
} // namespace netconfig
