// CDialogOptions: the modal options dialog of the high-level path, leading to the calibration, machine and drawing dialogs.
#pragma once

#include <QCoreApplication>
#include <QDialog>

class CDialogOptions : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(CDialogOptions)

public:
    explicit CDialogOptions(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
};

// Runs the options dialog modally (QDHL_Options). False, with error 41, when no window can be shown.
bool RunOptionsDialog();

// Runs the drawing-parameters dialog modally on the toolkit's display settings (QD_OpenDrawingParametersWindow):
// on OK the four values go back into the settings and are stored. False, with error 41, when no window can be
// shown.
bool RunDrawingParametersDialog(QWidget* parent);
