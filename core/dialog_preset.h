// CDialogPreset: the modal dialog in which the user types the machine's position axis by axis.
#pragma once

#include <QCoreApplication>
#include <QDialog>

class QLabel;
class QLineEdit;

class CDialogPreset : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(CDialogPreset)

public:
    CDialogPreset(QWidget* parent, bool axisCompensation);

    // Axes X, Y, Z, A, B, C: set before the run; after OK the used axes hold what was typed.
    bool used[6] = {};
    double values[6] = {};

    // Shows the used axes' values; called when the dialog opens.
    void prepare();

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QLineEdit* m_Edits[6];
    QLabel* m_Labels[6];
    QLabel* m_Warning;
    bool m_AxisCompensation;
};
