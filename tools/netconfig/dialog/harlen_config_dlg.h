// CHarlenConfigDlg: the configurator's dialog (CCorvelConfigDlg in CorvelConfig): the adapter list,
// the report in its colours, the backup path and the apply step.
#pragma once

#include "tools/netconfig/adapter_list.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace netconfig {
class ConfigBackend;
struct AdapterAnalysis;
struct ToolProfile;
} // namespace netconfig

class CHarlenConfigDlg : public QDialog {
public:
    // Control ids of the dialog template; each control's object name is its id.
    static constexpr int IDD = 102;
    static constexpr int IDC_ADAPTER = 1001;
    static constexpr int IDC_REFRESH = 1002;
    static constexpr int IDC_REPORT = 1005;
    static constexpr int IDC_BACKUP = 1006;
    static constexpr int IDC_BROWSE = 1007;
    static constexpr int IDC_APPLY = 1; // the default button
    static constexpr int IDC_QUIT = 2;

    // The caller shall guarantee that the backend and the profile remain valid as long as the dialog
    // exists. `programFolder` ends with a separator.
    CHarlenConfigDlg(netconfig::ConfigBackend& backend, const netconfig::ToolProfile& profile,
                     std::string programFolder, QWidget* parent = nullptr);

    QWidget* Control(int id) const;
    bool IsConfiguredCorrectly() const { return m_ConfiguredCorrectly; }

    // The file chooser of "..." (a save dialog by default): gets the edit's text, answers the path chosen.
    using BrowseFunction = std::function<std::optional<QString>(QWidget* parent, const QString& start)>;
    void SetBrowseFunction(BrowseFunction browse) { m_Browse = std::move(browse); }

    // The dialog's steps, as its controls run them.
    void OnInitDialog(); // also "Refresh"
    void OnSelchangeAdapter();
    void OnApply();
    void OnBrowse();

private:
    void ShowReport(const netconfig::AdapterAnalysis& analysis);
    void EnableApplyControls(bool enable);
    int Ask(const std::string& text, unsigned flags);

    netconfig::ConfigBackend& m_Backend;
    const netconfig::ToolProfile& m_Profile;
    std::string m_ProgramFolder;
    std::vector<netconfig::AdapterEntry> m_Adapters;
    bool m_ConfiguredCorrectly = false;
    BrowseFunction m_Browse;

    QComboBox* m_AdapterCombo; // children of the dialog
    QPushButton* m_RefreshButton;
    QTextEdit* m_ReportEdit;
    QLineEdit* m_BackupEdit;
    QPushButton* m_BrowseButton;
    QPushButton* m_ApplyButton;
    QPushButton* m_QuitButton;
};

// CorvelConfig's name for the same dialog.
using CCorvelConfigDlg = CHarlenConfigDlg;

// What CHarlenConfigApp does: creates the application, runs the dialog modally and ends with it.
// The dialog's language: the user's, as the system's locale gives it (the tool has no setting of its own);
// its messages and report verdicts follow it, the command line's stay English. Call it on the
// application's thread once the application object exists.
void selectConfiguratorLanguage();

int runConfigDialog(int argc, char** argv, netconfig::ConfigBackend& backend, const netconfig::ToolProfile& profile,
                    const std::string& programFolder);
