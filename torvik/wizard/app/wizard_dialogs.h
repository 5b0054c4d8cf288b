// The wizard's dialogs as the main dialog and the application object run them (each modal unless said).
#pragma once

#include "torvik/link/arm_host.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace torvik::wizard {

class CTorvikWIZARDDlg;
class CAutodetectDialog;

// The arm's pose (row-major, position in 3, 7, 11) and buttons on the main dialog: position, joints
// (counts or degrees), joint-limit warnings.
void showArmState(CTorvikWIZARDDlg* dialog, const double pose[16], int buttons);

// The probe-autodetect window (modeless, created hidden) and what the core's hooks do with it.
// The window is a child of `parent`, which deletes it.
CAutodetectDialog* makeAutodetectDialog(QWidget* parent);
void hideAutodetectDialog(CAutodetectDialog* dialog);
QWidget* autodetectWidget(CAutodetectDialog* dialog);
void showAutodetectDialog(CAutodetectDialog* dialog);
void showAutodetectState(CAutodetectDialog* dialog, int show, int secondsLeft);

// The about box: caption "About QuendaArm WIZARD...", the title and the file version.
void runAboutBox(QWidget* parent);

// The TAB information list.
void runTabInfo(QWidget* parent);
// The serial port chooser: the chosen port index (0 for COM1), or nothing when cancelled.
std::optional<int> runPortChoice(QWidget* parent, const std::u16string& tabPath, int portIndex);
// The USB arm chooser: the chosen index, or -1.
int runUsbChoice(QWidget* parent, const std::vector<std::u16string>& usb, const std::vector<std::u16string>& wireless);
// The Wi-Fi progress window: ten attempts a second apart; whether one connected.
bool runWirelessProgress(QWidget* parent, const std::function<int()>& attempt);
// The reset's temperature dialog.
std::optional<int> runTemperature(QWidget* parent, int value);
// The reset's reference-mark dialog.
ReferenceMarkResult runReferenceMarks(QWidget* parent, const ReferenceMarkRequest& request);
// The three-point dialog (reference frame 0, rotary table 1).
FramePointsResult runFramePoints(QWidget* parent, int mode);

// The point (ballBar false) or ball-bar acquisition.
void runAcquisitionDialog(QWidget* parent, bool ballBar);
// The probe management; `main` gets the current probe's name afterwards.
void runProbeManagement(QWidget* parent, bool autodetect, CTorvikWIZARDDlg* main);
// The manual stylus length: true with the new file's path when one was written.
bool runStylusLength(QWidget* parent, std::u16string& writtenPath);
// The four-step stylus calibration wizard.
void runStylusWizard(QWidget* parent, const QString& title);
// The REP viewer on a file.
void runReportViewer(QWidget* parent, const std::string& utf8Path);

} // namespace torvik::wizard
