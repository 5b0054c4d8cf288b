// CQD_DialogInitMachine: the modeless progress window of a machine driver's installation.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

class CQD_DialogInitMachine : public QDialog {
public:
    // The bar runs from 0 to `maximum`; the owner may be null.
    CQD_DialogInitMachine(QWidget* owner, int maximum);

    // Sets the bar, then lets the thread's pending messages run (the host stays responsive).
    void SetProgress(int position);
    // The picture of the second stage (the machine's axes being set up).
    void ShowSecondBitmap();
    int Position() const;
    // Whether the user closed the window.
    bool ClosedByUser() const { return m_Closed; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_Picture;
    QProgressBar* m_Bar;
    bool m_Closed = false;
};
