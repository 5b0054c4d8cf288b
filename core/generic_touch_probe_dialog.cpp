// The touch-probe dialog base: its read-only message box, appended to and kept scrolled to its end.
#include "core/generic_touch_probe_dialog.h"

#include <QPlainTextEdit>
#include <QScrollBar>

CQD_GenericTouchProbeDialog::CQD_GenericTouchProbeDialog(int templateId, QWidget* parent, CQD_Cmd* command)
    : CQD_Dialog(templateId, parent, command), m_Messages(new QPlainTextEdit(this))
{
    SetControlId(m_Messages, kMessageBoxId);
    m_Messages->setReadOnly(true);
    m_Messages->setLineWrapMode(QPlainTextEdit::NoWrap);
}

CQD_GenericTouchProbeDialog::~CQD_GenericTouchProbeDialog() = default;

void CQD_GenericTouchProbeDialog::AppendMessage(const std::u16string& text)
{
    SetMessageText(m_Text + text);
    ScrollMessagesToEnd();
}

void CQD_GenericTouchProbeDialog::SetMessageText(const std::u16string& text)
{
    m_Text = text;
    // Shown with "\r\n" as one break; the text itself keeps its carriage returns.
    m_Messages->setPlainText(QString::fromUtf16(m_Text.data(), qsizetype(m_Text.size())).remove(u'\r'));
}

void CQD_GenericTouchProbeDialog::AppendMessage(core::CoreStringId id) { AppendMessage(core::coreString(id)); }

void CQD_GenericTouchProbeDialog::ScrollMessagesToEnd()
{
    QScrollBar* bar = m_Messages->verticalScrollBar();
    bar->setValue(bar->maximum());
}
