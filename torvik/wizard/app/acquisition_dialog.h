// The point and ball-bar acquisition dialog: a point per press of the first button, the last removed by the second.
#pragma once

#include "torvik/wizard/model/acquisition.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace torvik::wizard {

class CTorvikWIZARDDlg;
class ZoneChart;

class CAcquisizione : public QDialog {
public:
    // `main` (may be null) keeps showing the arm live; the caller shall guarantee that it remains
    // valid as long as the dialog exists.
    CAcquisizione(QWidget* parent, CTorvikWIZARDDlg* main, bool ballBar);
    ~CAcquisizione() override;

    // One tick of the 100 ms timer.
    void Tick();
    void OnNext();
    const Acquisition& acquisition() const { return acquisition_; }
    bool polling() const;
    QListWidget* list() const { return list_; }
    QString statistic(int which) const; // 0 maximum, 1 mean, 2 sigma

protected:
    void reject() override;

private:
    void refresh();
    void title();

    Acquisition acquisition_;
    CTorvikWIZARDDlg* main_;
    QLabel* title_;
    QListWidget* list_;
    ZoneChart* charts_[3];
    QLabel* statistics_[3];
    QLabel* limits_;
    QLineEdit* barLength_;
    QLabel* barLabel_;
    QPushButton* update_;
    QTimer* timer_;
};

} // namespace torvik::wizard
