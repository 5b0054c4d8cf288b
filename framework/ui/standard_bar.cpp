// CStandardBar: three check-group buttons whose tooltips and texts are their commands' strings.
#include "framework/ui/standard_bar.h"

#include "framework/icons/icon_set.h"
#include "platform/message_box.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>

namespace {

// The command's text in the interface language.
std::u16string commandText(int command)
{
    // QT_TRANSLATE_NOOP leaves the literal as it is and marks it for the translation tools; its
    // context must match the one passed to translate() below. An unknown command gets the empty
    // text.
    const char* source = command == CStandardBar::commandStop     ? QT_TRANSLATE_NOOP("CStandardBar", "Stop")
                         : command == CStandardBar::commandRecord ? QT_TRANSLATE_NOOP("CStandardBar", "Record")
                         : command == CStandardBar::commandPause  ? QT_TRANSLATE_NOOP("CStandardBar", "Pause")
                                                                  : "";
    return *source ? QCoreApplication::translate("CStandardBar", source).toStdU16String() : std::u16string();
}

// The button images, in the order of the commands: Stop, Record, Pause.
QIcon buttonImage(int index)
{
    static constexpr QD_IconName kImages[CStandardBar::buttonCount] = {QD_IconName::stop, QD_IconName::record,
                                                                        QD_IconName::pause};
    // The index is not checked here; the constructor's loop keeps it within 0 to 2.
    return QD_Icon(kImages[index]);
}

} // namespace

CStandardBar::CStandardBar(QWidget* parent, std::function<void(int)> onCommand) : QToolBar(parent)
{
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < buttonCount; ++i) {
        // The ids follow one another, so index 2 gives 32899, Pause; kImages has to keep the same
        // order.
        const int command = commandStop + i;
        QAction* action = addAction(buttonImage(i), QStringLiteral("            "));
        action->setCheckable(true);
        action->setData(command);
        group->addAction(action);
        // The lambda holds its own copy of the callback. The signal comes from a user's press or
        // trigger(), not from setChecked(), so setting the state in code sends no command.
        connect(action, &QAction::triggered, this, [onCommand, command] {
            if (onCommand)
                onCommand(command);
        });
        m_actions[i] = action;
    }
    // Comes last because it needs m_actions filled.
    RetranslateUi();
}

void CStandardBar::RetranslateUi()
{
    for (int i = 0; i < buttonCount; ++i)
        m_actions[i]->setToolTip(QString::fromStdU16String(Tooltip(commandStop + i)));
}

void CStandardBar::changeEvent(QEvent* event)
{
    QToolBar::changeEvent(event);
    // Qt sends LanguageChange when a translator is installed or removed.
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

bool CStandardBar::GetButtonInfo(int index, std::u16string& text, int& command) const
{
    // On false, text and command keep their previous values.
    if (index < 0 || index >= buttonCount)
        return false;
    command = commandStop + index;
    text = commandText(command);
    return true;
}

std::u16string CStandardBar::Tooltip(int command)
{
    std::u16string text = commandText(command);
    // Counted in UTF-16 units: a text of 79 stays as it is, one of 80 loses its last unit.
    if (text.size() > 79)
        text.resize(79);
    return text;
}

void CStandardBar::ShowCustomiseHelp()
{
    const std::u16string text = QCoreApplication::translate("CStandardBar", "Help not implemented!").toStdU16String();
    platform::messageBox(nullptr, std::u16string_view(text), std::u16string_view(u""), platform::MB_OK);
}

// The bar owns the returned action; an index of -1 or 3 gives a null pointer.
QAction* CStandardBar::ButtonAction(int index) const
{
    return index >= 0 && index < buttonCount ? m_actions[index] : nullptr;
}
