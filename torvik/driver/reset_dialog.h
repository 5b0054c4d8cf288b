// CResetDialog: QuendaArm's open-port dialog (port, TAB file, approach) and its approach-only form.
#pragma once

#include "torvik/driver/arm32_driver.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

namespace torvik::driver {

// Control ids, kept as object names ("control6001"...).
inline constexpr int kResetPortCombo = 6001;
inline constexpr int kResetTabPath = 6000;
inline constexpr int kResetBrowse = 6002;
inline constexpr int kResetApproachProbe = 1044;
inline constexpr int kResetApproachDirection = 1045;

class CResetDialog : public QDialog {
public:
    // `choose`: port and TAB file can be changed (the open-port form, OK reads "RESET"); else only
    // the approach choice.
    CResetDialog(const OpenPortChoice& shown, bool choose, QWidget* parent = nullptr);

    // What the controls hold (after OK: the answer).
    OpenPortChoice choice() const;
    // The browse button's file choice, replaceable for tests and headless hosts (empty: cancelled).
    std::function<QString(const QString& startFolder)> chooseFile;

private:
    void browse();

    QComboBox* port_ = nullptr;
    QLabel* path_ = nullptr;
    QButtonGroup* approach_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// The dialogs of QuendaArm on screen: installed as its open-port handler when the host runs a
// Qt application. The open-port form runs modally on the host's thread; the approach form,
// which the polling worker asks for, runs on the application's thread while the worker goes on
// polling (its answer is applied when the dialog closes).
void InstallResetDialogs();
// Back to the headless handlers; an approach dialog still open is closed unanswered.
void UninstallResetDialogs();

} // namespace torvik::driver
