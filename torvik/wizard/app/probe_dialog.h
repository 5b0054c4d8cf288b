// The probe management dialog over the probe-management model: the profiles, their edit and sphere calibration.
#pragma once

#include "torvik/wizard/model/probe_management.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace torvik::wizard {

class CTorvikWIZARDDlg;
class ZoneChart;

class tastatoriModal : public QDialog {
public:
    // `main` (may be null) shows the current probe afterwards; the caller shall guarantee that it
    // remains valid as long as the dialog exists.
    tastatoriModal(QWidget* parent, bool autodetect, CTorvikWIZARDDlg* main);
    ~tastatoriModal() override;

    void Tick();
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnCompute();
    void OnSave();
    void OnAbort();
    void accept() override; // "Apply"
    void reject() override;

    ProbeManagement& model() { return model_; }
    QListWidget* touches() const { return touches_; }
    QListWidget* notes() const { return notes_; }

private:
    void fillCombo();
    void showRecord();
    void setEditMode(bool on);
    void takeForm();
    void giveForm();
    void showModeIcon(int mode);
    std::u16string message(const std::u16string& text, unsigned flags);

    ProbeManagement model_;
    CTorvikWIZARDDlg* main_;
    bool autodetect_;
    int probeIdAtOpening_;
    QComboBox* combo_;
    QLineEdit* name_;
    QLineEdit* probeDiameter_;
    QLineEdit* sphereDiameter_;
    QButtonGroup* modes_;
    QLabel* modeIcon_ = nullptr;
    QCheckBox* resetMemory_;
    QCheckBox* twoButton_;
    QCheckBox* additionalAxis_;
    QListWidget* notes_;
    QListWidget* touches_;
    ZoneChart* residuals_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* modify_;
    QPushButton* save_;
    QPushButton* compute_;
    QPushButton* abort_;
    QPushButton* apply_;
    QTimer* timer_;
};

} // namespace torvik::wizard
