// The dialog's controls and steps over the analysis, the apply step and the backend the program chose.
#include "tools/netconfig/dialog/harlen_config_dlg.h"

#include "framework/icons/icon_set.h"
#include "platform/message_box.h"
#include "platform/qt/message_box_qt.h"
#include "platform/qt/ui_text_qt.h"
#include "platform/qt/ui_translation.h"
#include "platform/system_language.h"
#include "platform/ui_text.h"
#include "tools/netconfig/adapter_analysis.h"
#include "tools/netconfig/adapter_commands.h"
#include "tools/netconfig/apply_settings.h"
#include "tools/netconfig/config_backend.h"
#include "tools/netconfig/tool_profile.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

using namespace netconfig;

// Builds the configurator window in code and runs its steps: list the adapters, analyse the chosen
// one, pick a backup path, apply the recommended values. Choosing an entry starts an analysis, and
// ShowReport turns the result into coloured text, a proposed backup path and the enabled state of
// the apply controls. The apply step ends in ShowReport too, once its key has opened. The combo's
// index is also the index into m_Adapters, so the two are refilled together.
constexpr uint32_t kNoteGrey = 0x606060; // what the system could not do, after the verdict

// Shifts each channel of 0xRRGGBB down and masks it to 0-255, so 0x606060 gives 96, 96, 96.
QColor colourOf(uint32_t rgb) { return QColor(int(rgb >> 16) & 0xff, int(rgb >> 8) & 0xff, int(rgb) & 0xff); }

QString fromText(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The wait cursor while a step reads or changes the settings.
class WaitCursor {
public:
    // Qt stacks override cursors, so each push needs its own pop. Tying the pair to a scope covers
    // early returns, and a copy would pop twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

class DialogPrompter : public ConflictPrompter {
public:
    // The caller shall guarantee that the dialog remains valid as long as the prompter exists.
    DialogPrompter(QWidget* owner, const std::string& caption) : owner_(owner), caption_(caption) { }
    bool confirmConflict(const std::string& message) override
    {
        return platform::messageBox(owner_, message, caption_, platform::MB_OKCANCEL | platform::MB_ICONWARNING) ==
            platform::IDOK;
    }

private:
    QWidget* owner_;
    std::string caption_;
};

void setId(QWidget* control, int id) { control->setObjectName(QString::number(id)); }

} // namespace

// The controls are made and named first, then connected, and OnInitDialog runs last: with a single
// adapter it selects the entry, and only a signal already connected turns that into an analysis.
CHarlenConfigDlg::CHarlenConfigDlg(ConfigBackend& backend, const ToolProfile& profile, std::string programFolder,
                                   QWidget* parent)
    : QDialog(parent), m_Backend(backend), m_Profile(profile), m_ProgramFolder(std::move(programFolder))
{
    setWindowTitle(fromText(profile.caption));
    setWindowIcon(QD_Icon(QD_IconName::network));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QCoreApplication::translate("CHarlenConfigDlg", "Below is the list of the detected network interfaces:"),
        this));
    auto* adapterRow = new QHBoxLayout;
    m_AdapterCombo = new QComboBox(this);
    m_AdapterCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_AdapterCombo->setMinimumContentsLength(48);
    m_RefreshButton = new QPushButton(QCoreApplication::translate("CHarlenConfigDlg", "Refresh"), this);
    adapterRow->addWidget(m_AdapterCombo, 1);
    adapterRow->addWidget(m_RefreshButton);
    layout->addLayout(adapterRow);

    m_ReportEdit = new QTextEdit(this);
    m_ReportEdit->setReadOnly(true);
    m_ReportEdit->setMinimumSize(560, 300);
    layout->addWidget(m_ReportEdit, 1);

    auto* backupRow = new QHBoxLayout;
    backupRow->addWidget(new QLabel(QCoreApplication::translate("CHarlenConfigDlg", "Backup:"), this));
    m_BackupEdit = new QLineEdit(this);
    m_BrowseButton = new QPushButton(QStringLiteral("..."), this);
    // Push buttons in a QDialog are auto-default, so Enter would press the one with the focus.
    // Switching that off here and for Quit and Refresh keeps Enter for the apply button.
    m_BrowseButton->setAutoDefault(false);
    m_BrowseButton->setMaximumWidth(m_BrowseButton->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 32);
    backupRow->addWidget(m_BackupEdit, 1);
    backupRow->addWidget(m_BrowseButton);
    layout->addLayout(backupRow);

    auto* buttonRow = new QHBoxLayout;
    m_ApplyButton =
        new QPushButton(QCoreApplication::translate("CHarlenConfigDlg", "Apply recommended settings"), this);
    m_ApplyButton->setDefault(true);
    m_QuitButton = new QPushButton(QCoreApplication::translate("CHarlenConfigDlg", "Quit"), this);
    m_QuitButton->setAutoDefault(false);
    m_RefreshButton->setAutoDefault(false);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_ApplyButton);
    buttonRow->addWidget(m_QuitButton);
    layout->addLayout(buttonRow);

    setId(m_AdapterCombo, IDC_ADAPTER);
    setId(m_RefreshButton, IDC_REFRESH);
    setId(m_ReportEdit, IDC_REPORT);
    setId(m_BackupEdit, IDC_BACKUP);
    setId(m_BrowseButton, IDC_BROWSE);
    setId(m_ApplyButton, IDC_APPLY);
    setId(m_QuitButton, IDC_QUIT);

    connect(m_AdapterCombo, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeAdapter(); });
    connect(m_RefreshButton, &QPushButton::clicked, this, [this] { OnInitDialog(); });
    connect(m_BrowseButton, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_ApplyButton, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(m_QuitButton, &QPushButton::clicked, this, &QDialog::reject);

    OnInitDialog();
}

QWidget* CHarlenConfigDlg::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CHarlenConfigDlg::EnableApplyControls(bool enable)
{
    m_ApplyButton->setEnabled(enable);
    m_BrowseButton->setEnabled(enable);
    m_BackupEdit->setEnabled(enable);
}

// Drops whatever was selected, browsed or reported before and reads the adapters anew. None gives
// a message, a single one is analysed at once, and several wait for a choice.
void CHarlenConfigDlg::OnInitDialog()
{
    {
        // Silenced so that emptying the list does not run the selection step while m_Adapters
        // still holds the old entries.
        const QSignalBlocker quiet(m_AdapterCombo);
        m_AdapterCombo->clear();
    }
    m_Backend.refresh();
    m_Adapters = listAdapters(m_Backend.tree());
    {
        const QSignalBlocker quiet(m_AdapterCombo);
        for (const auto& entry : m_Adapters)
            m_AdapterCombo->addItem(fromText(entry.text));
        // Qt selects the first item added to an empty combo by itself. Going back to -1 leaves
        // nothing chosen and makes the later setCurrentIndex(0) a real change; from 0 to 0 no
        // signal would be emitted and no analysis would run.
        m_AdapterCombo->setCurrentIndex(-1);
    }
    m_ReportEdit->clear();
    m_ReportEdit->setTextColor(Qt::black);
    m_BackupEdit->clear();
    EnableApplyControls(false);
    m_ConfiguredCorrectly = false;

    if (m_Adapters.empty()) {
        m_ReportEdit->setPlainText(QString::fromStdU16String(platform::trText("NetConfig", kNoInterfaceText)));
    } else if (m_Adapters.size() == 1) {
        m_AdapterCombo->setCurrentIndex(0); // runs the analysis
    } else {
        // The prompt serves as a printf format, so its translations must keep one integer
        // conversion for the count: two adapters give "list of 2 detected interfaces".
        m_ReportEdit->setPlainText(QString::asprintf(
            platform::trTextUtf8("NetConfig", m_Profile.selectionPrompt).c_str(), int(m_Adapters.size())));
    }
    m_AdapterCombo->setFocus();
}

// Replaces the whole report and the state that depends on it. The backup edit is overwritten as
// well, so a path picked earlier gives way to the one the analysis proposes.
void CHarlenConfigDlg::ShowReport(const AdapterAnalysis& analysis)
{
    m_ReportEdit->clear();
    QTextCursor cursor(m_ReportEdit->document());
    for (const auto& line : analysis.lines) {
        QTextCharFormat format;
        format.setForeground(colourOf(line.colour));
        format.setFontWeight(line.bold ? QFont::Bold : QFont::Normal);
        QString text = fromText(line.text);
        text.remove(QLatin1Char('\r'));
        cursor.insertText(text, format);
    }
    QTextCharFormat noteFormat;
    noteFormat.setForeground(colourOf(kNoteGrey));
    // Taking the notes also removes them from the backend, so each appears once, under the report
    // of the step that caused it.
    for (const auto& note : m_Backend.takeNotes())
        cursor.insertText(QStringLiteral("\n") + fromText(note), noteFormat);

    m_ConfiguredCorrectly = analysis.correct;
    EnableApplyControls(!analysis.correct);
    m_BackupEdit->setText(fromText(analysis.backupPath));
    m_BackupEdit->setCursorPosition(int(m_BackupEdit->text().size()));
}

void CHarlenConfigDlg::OnSelchangeAdapter()
{
    const int index = m_AdapterCombo->currentIndex();
    // Index -1 means that nothing is chosen; the upper bound keeps the access to m_Adapters in
    // range.
    if (index < 0 || size_t(index) >= m_Adapters.size())
        return;
    const WaitCursor wait;
    std::string why;
    // Without the right to change anything the neighbour entry could not be added either.
    AdapterCommands* commands = m_Backend.mayChange(why) ? &m_Backend.commands() : nullptr;
    ShowReport(analyseAdapter(m_Backend.tree(), m_Profile, m_Adapters[size_t(index)].text, m_ProgramFolder, commands));
}

int CHarlenConfigDlg::Ask(const std::string& text, unsigned flags)
{
    return platform::messageBox(this, text, m_Profile.caption, flags);
}

// Asks, applies, saves, then reports. A key that does not open ends the step early with the old
// report still shown; other outcomes go on to the save and the analysis that applyRecommended
// brings back.
void CHarlenConfigDlg::OnApply()
{
    const int index = m_AdapterCombo->currentIndex();
    if (index < 0 || size_t(index) >= m_Adapters.size())
        return;
    if (Ask(platform::trTextUtf8("NetConfig", kProceedQuestion), platform::MB_YESNO | platform::MB_ICONWARNING) !=
        platform::IDYES)
        return;
    const WaitCursor wait;
    DialogPrompter prompter(this, m_Profile.caption);
    const auto outcome =
        applyRecommended(m_Backend.tree(), m_Backend.commands(), prompter,
                         ApplyRequest{m_Profile, m_Adapters, size_t(index), m_BackupEdit->text().toStdString(),
                                      m_ProgramFolder});
    // Nothing is saved or repainted here. The first message is preferred to the general text, and
    // the reason for missing rights follows after an empty line.
    if (outcome.status == ApplyStatus::KeyNotOpened) {
        std::string text =
            outcome.messages.empty() ? platform::trTextUtf8("NetConfig", kKeyNotOpenedText) : outcome.messages.front();
        std::string why;
        if (!m_Backend.mayChange(why))
            text += "\n\n" + why;
        Ask(text, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // A failed save gets its own box but does not end the step: the report of what was applied
    // still follows.
    std::string error;
    if (!m_Backend.save(error))
        Ask(error, platform::MB_OK | platform::MB_ICONERROR);
    // The backup error comes before the report of the changes; the verdict's box after it.
    for (size_t i = 0; i + 1 < outcome.messages.size(); ++i)
        Ask(outcome.messages[i], platform::MB_OK | platform::MB_ICONERROR);
    // The loop above shows all messages but the last. Comparing i + 1 with the size avoids size -
    // 1, which would wrap round for an empty list. With three messages, 0 and 1 come before this
    // report and 2 after it.
    ShowReport(outcome.analysis);
    if (!outcome.messages.empty())
        Ask(outcome.messages.back(), outcome.status == ApplyStatus::Applied
                ? platform::MB_OK | platform::MB_ICONINFORMATION
                : platform::MB_OK | platform::MB_ICONERROR);
}

void CHarlenConfigDlg::OnBrowse()
{
    const QString start = m_BackupEdit->text();
    std::optional<QString> chosen;
    // An installed function takes precedence, then a save dialog if windows are allowed. With
    // neither, chosen stays empty and the path is kept, just as after a cancel.
    if (m_Browse) {
        chosen = m_Browse(this, start);
    } else if (platform::windowsAllowed()) {
        QFileDialog dialog(this, QString(), start,
                           QCoreApplication::translate("CHarlenConfigDlg", "Registry file (*.reg)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(start);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().front();
    }
    if (!chosen)
        return;
    m_BackupEdit->setText(*chosen);
    m_BackupEdit->setCursorPosition(int(chosen->size()));
}

// Call this before the dialog is built: its constructor translates the labels once, and they do
// not follow a later change of language.
void selectConfiguratorLanguage()
{
    platform::selectUiLanguage(platform::systemLanguageCode());
    platform::installQtUiTextTranslator();
}

int runConfigDialog(int argc, char** argv, ConfigBackend& backend, const ToolProfile& profile,
                    const std::string& programFolder)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QD_Icon(QD_IconName::network)); // resource 128
    platform::installQtMessageBoxPresenter();
    selectConfiguratorLanguage();
    CHarlenConfigDlg dialog(backend, profile, programFolder);
    dialog.show();
    dialog.activateWindow();
    // Blocks until the dialog is closed. Its result is not looked at, so the program returns 0
    // whether or not anything was applied.
    dialog.exec();
    return 0;
}
