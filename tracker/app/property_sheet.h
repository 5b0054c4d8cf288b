// CQD_PropertySheet: QuendaTrackmate's main window, four pages and no buttons; closing runs the close sequence.
#pragma once

#include <QDialog>

class QTabWidget;
class CMainDlg;
class ArmPageWidget;
class TrackerPageWidget;
class TransformPageWidget;

class CQD_PropertySheet : public QDialog {
public:
    // `about` is the About page's logic: the caller shall guarantee that it remains valid as long
    // as the sheet exists.
    CQD_PropertySheet(const QString& caption, CMainDlg* about);

    QTabWidget* Tabs() const { return m_Tabs; }
    void AddPage(QWidget* page, const QString& caption);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override; // Escape closes like the title bar's button

private:
    CMainDlg* m_About;
    QTabWidget* m_Tabs;
};
