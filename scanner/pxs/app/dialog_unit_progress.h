// The modeless progress windows of the control unit's installations: the machine driver and the unit's software.
#pragma once

#include "framework/icons/icon_set.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// A picture, a text and a bar from 0 to a maximum. Created and driven on the host's thread; the
// owner may be null. The user may close it; the installation asks ClosedByUser.
class CQD_DialogUnitProgress : public QDialog {
public:
    struct Style {
        const char* caption;
        const char* text;
        int pictureId;
        QD_IconName firstPicture;
        QD_IconName secondPicture;
        bool pumpOnProgress; // SetProgress lets the thread's pending messages run
    };

    CQD_DialogUnitProgress(QWidget* owner, int maximum, const Style& style);

    void SetProgress(int position);
    // The picture of the installation's second stage.
    void ShowSecondBitmap();
    bool ShowsSecondBitmap() const { return m_ShowsSecond; }
    int Position() const;
    int Maximum() const;
    bool ClosedByUser() const { return m_Closed; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Style m_Style;
    QLabel* m_Picture;
    QProgressBar* m_Bar;
    bool m_Closed = false;
    bool m_ShowsSecond = false;
};

// "Load Machine Driver": the machine driver's installation; each step lets the host's messages run.
class CQD_DialogInitMachine : public CQD_DialogUnitProgress {
public:
    CQD_DialogInitMachine(QWidget* owner, int maximum);
};

// "Loading E.C.U update": the unit's software update; top-most, each step only sets the bar.
class CQD_DialogInitEcu : public CQD_DialogUnitProgress {
public:
    CQD_DialogInitEcu(QWidget* owner, int maximum);
};
