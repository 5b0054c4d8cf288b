// TorvikWIZARD's application object: start-up and shut-down around the arm driver core, and the core's host hooks.
#pragma once

#include "torvik/link/arm_host.h"

namespace torvik::wizard {

class CTorvikWIZARDDlg;

// Installs itself as the core's host (ArmHost) for its lifetime; one per process, on the thread
// that runs the dialogs.
class CTorvikWIZARDApp : public ArmHost {
public:
    CTorvikWIZARDApp();
    ~CTorvikWIZARDApp() override;
    CTorvikWIZARDApp(const CTorvikWIZARDApp&) = delete;
    CTorvikWIZARDApp& operator=(const CTorvikWIZARDApp&) = delete;

    // Starts the core (a missing USB library shows one error box and start-up goes on), then runs
    // the main dialog modally. Answers false: the program ends with the dialog.
    bool InitInstance();
    // Closes an open link and frees the USB library.
    int ExitInstance();
    // The main dialog while it runs, else null.
    CTorvikWIZARDDlg* mainDialog() const { return main_; }

    void addLogLine(std::u16string_view text) override;
    void closeWirelessWindow() override { }
    void showAutodetectState(int show, int secondsLeft) override;
    void showAutodetectWindow() override;
    void showProbesManagement() override;
    void refreshProbeDisplay() override;
    void beep() override;
    int chooseArm(const std::vector<std::u16string>& usbArms, const std::vector<std::u16string>& wireless,
                  bool modal) override;
    bool runWifiProgress(const std::function<int()>& connectAttempt) override;
    FramePointsResult takeFramePoints(int mode, int languageOffset) override;
    std::optional<int> askTemperature(int value, int languageOffset) override;
    ReferenceMarkResult runReferenceMarks(const ReferenceMarkRequest& request) override;
    std::optional<std::u16string> chooseTabFile(std::u16string_view initialFolder) override;

private:
    CTorvikWIZARDDlg* main_ = nullptr; // the dialog InitInstance runs, on its stack
};

// The version texts of the program.
inline constexpr char kWizardFileVersion[] = "4, 4, 6, 8";
inline constexpr char kWizardTitle[] = "QuendaArm WIZARD";

} // namespace torvik::wizard
