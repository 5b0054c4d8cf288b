// The dialog base: ties a dialog to its command, modal or modeless use, placement under the cursor.
#include "framework/ui/dialog.h"

#include "framework/ui/grow_to_texts.h"

#include "framework/ui/command.h"
#include "framework/ui/translated_text.h"

#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QShowEvent>

namespace {

QPointer<QWidget>& mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

CQD_Dialog::CQD_Dialog(int templateId, QWidget* parent, CQD_Cmd* command)
    : QDialog(parent), m_Command(command), m_ParentWindow(parent), m_TemplateId(templateId)
{
}

CQD_Dialog::CQD_Dialog(int templateId, CQD_Cmd* command) : CQD_Dialog(templateId, MainWindow(), command) {}

void CQD_Dialog::SetMainWindow(QWidget* window) { mainWindow() = window; }

QWidget* CQD_Dialog::MainWindow() { return mainWindow().data(); }

int CQD_Dialog::DoModal()
{
    m_Modal = true;
    return exec();
}

bool CQD_Dialog::Create()
{
    m_Modal = false;
    setAttribute(Qt::WA_DeleteOnClose, true);
    if (!m_Initialised) {
        m_Initialised = true;
        OnInitDialog();
        // Hand-placed controls as wide as the texts the window now shows, in this language and font (Qt
        // layouts size their own).
        QD_GrowToTexts(this);
    }
    return true;
}

void CQD_Dialog::ShowHelpPopup(int) {} // no help system is delivered

bool CQD_Dialog::OnInitDialog()
{
    if (m_Command)
        m_Command->SetWindow(this);
    if (m_ParentWindow) {
        QPoint cursor = QCursor::pos();
        const QRect parent = m_ParentWindow->frameGeometry();
        move(DialogPlacement(cursor, parent, frameGeometry().size()));
    }
    return true;
}

void CQD_Dialog::showEvent(QShowEvent* event)
{
    if (!m_Initialised) {
        m_Initialised = true;
        OnInitDialog();
        // Hand-placed controls as wide as the texts the window now shows, in this language and font (Qt
        // layouts size their own).
        QD_GrowToTexts(this);
    }
    QDialog::showEvent(event);
}

void CQD_Dialog::OnOK()
{
    if (m_Command)
        m_Command->OnEnd();
    if (m_Modal)
        QDialog::accept();
    else
        EndModeless();
}

void CQD_Dialog::OnCancel()
{
    if (m_Command)
        m_Command->OnEnd();
    if (m_Modal)
        QDialog::reject();
    else
        EndModeless();
}

void CQD_Dialog::EndModeless()
{
    hide();
    deleteLater();
}

bool CQD_Dialog::event(QEvent* event)
{
    // F1 help is swallowed: no help file is delivered.
    if (event->type() == QEvent::WhatsThis || event->type() == QEvent::QueryWhatsThis)
        return true;
    return QDialog::event(event);
}

void CQD_Dialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    QD_RetranslateTexts(this);
    RetranslateUi();
    // The new texts may need wider controls than the old ones had.
    if (m_Initialised)
        QD_GrowToTexts(this);
}

void CQD_Dialog::EnableAllChildren(bool enable)
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(enable);
    repaint();
}

QWidget* CQD_Dialog::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CQD_Dialog::SetControlId(QWidget* control, int id) { control->setObjectName(QString::number(id)); }

void CQD_Dialog::EnableControls(const int* ids, int count, bool enable)
{
    for (int i = 0; i < count; ++i)
        if (QWidget* control = Control(ids[i]))
            control->setEnabled(enable);
}

void CQD_Dialog::ShowControls(const int* ids, int count, bool show)
{
    for (int i = 0; i < count; ++i)
        if (QWidget* control = Control(ids[i]))
            control->setVisible(show);
}

QPoint DialogPlacement(QPoint cursor, const QRect& parent, const QSize& size)
{
    if (cursor.x() < 0)
        cursor.setX(1);
    if (cursor.y() < 0)
        cursor.setY(1);
    // The parent's right and bottom edges as the platform counts them (one past the last pixel).
    const int right = parent.x() + parent.width();
    const int bottom = parent.y() + parent.height();
    int left = cursor.x();
    int top = cursor.y();
    if (top + size.height() > bottom - 5)
        top = bottom - 5 - size.height();
    if (left + size.width() > right - 5)
        left = right - 5 - size.width();
    if (top < 0)
        top = 1;
    if (left < 0)
        left = 1;
    return QPoint(left, top);
}
