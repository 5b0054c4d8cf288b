// CDialogSelectMachine: the modal dialog that makes one of the machine description files current and presets a machine's axes.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

class CDialogSelectMachine : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(CDialogSelectMachine)

public:
    // With listAll every machine file is listed and "Preset" shown; without it only arm files.
    CDialogSelectMachine(QWidget* parent, bool listAll = true);

    // OK (QDialog's slot, public as there).
    void accept() override;

private:
    void fill();
    void selectionChanged();
    void preset();
    QString selectedName() const;

    bool m_ListAll;
    QListWidget* m_List;
    QPushButton* m_Preset;
};

// Whether the machine file `name` (in the data folder) reads as a machine description, and whether it
// describes an arm.
struct MachineFileKind {
    bool readable = false;
    bool arm = false;
};
MachineFileKind ReadMachineFileKind(const QString& name);
