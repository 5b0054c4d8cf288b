// TorvikWIZARD's main dialog: the TAB and port, connection and reset, the 100 ms polling loop, the event log, the menus.
#pragma once

#include "torvik/wizard/model/arm_logs.h"
#include "torvik/wizard/model/event_log.h"

#include <QDialog>

#include <array>
#include <map>
#include <vector>
#include <memory>
#include <string>

class QAction;
class QGridLayout;
class QMenuBar;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSystemTrayIcon;
class QTimer;

namespace torvik::wizard {

class CAutodetectDialog;

// Control ids of the dialog, kept as the widgets' object names ("1000" ...).
inline constexpr int kIdX = 1000;
inline constexpr int kIdFirstJoint = 1201;
inline constexpr int kIdTabPath = 1015;
inline constexpr int kIdTag = 1019;
inline constexpr int kIdProbeName = 1020;
inline constexpr int kIdTiming = 1041;
inline constexpr int kIdLink = 1042;
inline constexpr int kIdProbeDiameter = 1046;
inline constexpr int kIdLog = 1055;
inline constexpr int kIdConnect = 1010;
inline constexpr int kIdDisconnect = 1011;
inline constexpr int kIdRest = 1016;
inline constexpr int kIdMark = 1017;
inline constexpr int kIdSerial = 1089;
inline constexpr int kIdFirmware = 1090;
inline constexpr int kIdBatteryCaption = 1039;

class CTorvikWIZARDDlg : public QDialog {
public:
    explicit CTorvikWIZARDDlg(QWidget* parent = nullptr);
    ~CTorvikWIZARDDlg() override;

    // The host hooks' side (newest line on top, at most 20 lines).
    void AddLogLine(std::u16string_view text);
    void ShowCurrentProbe();
    void OnProbesManagement();
    CAutodetectDialog* autodetectWindow() const { return autodetect_; }

    // Commands.
    void OnTabChoice();
    void OnTabInfo();
    void OnConnect();
    void OnDisconnect();
    void OnPointAcquisition();
    void OnBallBarAcquisition();
    void OnStylusLength();
    void OnStylusWizard();
    void OnReportViewer();
    void OnLanguage(int code);
    // One tick of the polling loop (the 100 ms timer calls it).
    void Tick();

    bool connected() const { return connected_; }
    // The joints shown in degrees (else in counts); toggled by button 1063.
    bool degreesShown() const { return degrees_; }
    bool polling() const;
    const EventLog& eventLog() const { return log_; }
    // The control of an id (labels, buttons), or null.
    QWidget* control(int id) const;
    QString text(int id) const;
    // The logs' settings (battery period, full report switch), read at construction.
    ArmLogs& logs() { return logs_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void buildMenus(QMenuBar* menus);
    void buildArmDisplay(QGridLayout* layout);
    void buildButtons(QGridLayout* layout);
    void buildInfo(QGridLayout* layout);
    QLabel* label(int id, const QString& text = {});
    void RelabelForLanguage();
    void ResetArmDisplay();
    void ShowLinkKind();
    void ShowResetType();
    void loadTab();
    bool convertOldTab();
    bool resetArm();
    void showArmIdentity();
    void enterConnectedState();
    void openLogs();
    void runAcquisition(bool ballBar);
    void startPolling();
    void stopPolling();
    void showBoards();
    void showTemperatures();
    void showPowerSupply();
    void showProbeKind();
    // Running maximum and minimum: three board voltages, three board temperatures, the supply.
    void showExtremes(size_t which, double value, int maximumId);
    void closeLogs(bool connectionError);
    template <typename Run> void withPollingStopped(Run run);

    std::map<int, QWidget*> controls_;
    std::map<int, QAction*> commands_;
    // Texts of the program that the string table lacks (context "TorvikWizard"), shown again on a
    // language change: each control with its source, as a text or as a tool tip.
    struct TranslatedText {
        QWidget* control;
        QAction* action;
        const char* source;
        bool toolTip;
    };
    std::vector<TranslatedText> translated_;
    QWidget* translatedText(QWidget* control, const char* source, bool toolTip = false);
    QAction* translatedText(QAction* action, const char* source);
    QListWidget* logList_ = nullptr;
    QProgressBar* battery_ = nullptr;
    QRadioButton* rest_ = nullptr;
    QRadioButton* mark_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* disconnect_ = nullptr;
    QTimer* timer_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr; // while connected, where the desktop has a notification area
    CAutodetectDialog* autodetect_ = nullptr; // a child window: Qt deletes it with the dialog

    std::u16string tabPath_;
    int portIndex_ = 0;
    bool connected_ = false;
    int boardCounter_ = 0;
    bool degrees_ = false;
    uint32_t previousTickEnd_ = 0;
    double lastBaseVoltage_ = 0;
    std::array<std::pair<double, double>, 7> extremes_{};
    EventLog log_;
    ArmLogs logs_;
};

} // namespace torvik::wizard
