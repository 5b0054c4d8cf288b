// CQD_Dialog: the dialog base of the command windows, modal or modeless, placed under the cursor.
#pragma once

#include <QDialog>

class CQD_Cmd;
class QPoint;
class QRect;

class CQD_Dialog : public QDialog {
public:
    CQD_Dialog(int templateId, QWidget* parent, CQD_Cmd* command);
    // The application's main window as parent.
    CQD_Dialog(int templateId, CQD_Cmd* command);

    // Runs the dialog modally; the caller owns it.
    virtual int DoModal();
    // Opens it modelessly: it frees itself once its window is closed.
    virtual bool Create();
    virtual void ShowHelpPopup(int topic);

    void EnableAllChildren(bool enable);
    void EnableControls(const int* ids, int count, bool enable);
    void ShowControls(const int* ids, int count, bool show);

    // OK and Cancel go through the command's end handling.
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    // A window command: a control's id, as its button or a host's command sends it (nothing by default).
    virtual void OnCommand(int id) { (void)id; }
    // A control by its template id (the object name "<id>").
    QWidget* Control(int id) const;
    static void SetControlId(QWidget* control, int id);

    int GetTemplateId() const { return m_TemplateId; }
    bool IsModal() const { return m_Modal; }
    CQD_Cmd* GetCommand() const { return m_Command; }

    // The application's main window that dialogs without a parent use; null when none.
    static void SetMainWindow(QWidget* window);
    static QWidget* MainWindow();

protected:
    // Stores the window in the owning command and places it; called once before first show.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    // The interface language changed: the texts given to QD_SetTranslatedText are translated again,
    // then RetranslateUi re-sets the others.
    void changeEvent(QEvent* event) override;
    // Sets the window's texts that QD_SetTranslatedText does not hold in the interface language in force:
    // a window with such texts calls it at the end of its constructor, and it runs again on every
    // language change.
    virtual void RetranslateUi() {}

private:
    void EndModeless();

    CQD_Cmd* m_Command;       // observed, may be null
    QWidget* m_ParentWindow;  // observed
    int m_TemplateId;
    bool m_Modal = false;
    bool m_Initialised = false;
};

// Where a dialog of `size` goes for the cursor at `cursor` inside the parent's rectangle.
QPoint DialogPlacement(QPoint cursor, const QRect& parent, const QSize& size);
