// CQD_DialogSelectCalibration: the modal dialog that makes one of the installation's calibrations current and resets a camera shift.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

class CQD_DialogSelectCalibration : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(CQD_DialogSelectCalibration)

public:
    explicit CQD_DialogSelectCalibration(QWidget* parent);

    // The list (control 1376) as it was filled last; refresh (16051) fills it again.
    void Refresh();

    // OK (QDialog's slot, public as there).
    void accept() override;

private:
    void selectionChanged();
    void resetShift();
    QString selectedName() const;

    QListWidget* m_List;
    QPushButton* m_Reset;
    QString m_NameAtOpening;   // the current calibration when the list was filled
    QString m_FamilyAtOpening; // the configured scanner family then
};
