// CQD_PropertySheet: QuendaTrackmate's main window, four pages and a Close button; closing runs the close sequence.
#pragma once

#include <QDialog>

class QPushButton;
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
    // Closes the sheet as the title bar's button does (the close sequence may keep it open).
    QPushButton* CloseButton() const { return m_Close; }
    void AddPage(QWidget* page, const QString& caption);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override; // Escape closes like the title bar's button

private:
    CMainDlg* m_About;
    QTabWidget* m_Tabs;
    QPushButton* m_Close;
};
