// CStandardBar: three check-group buttons whose tooltips and texts are their commands' strings.
#include "framework/ui/standard_bar.h"

#include "framework/icons/icon_set.h"
#include "platform/message_box.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>

namespace {

const char16_t* commandText(int command)
{
    switch (command) {
    case CStandardBar::commandStop:
        return u"Stop";
    case CStandardBar::commandRecord:
        return u"Record";
    case CStandardBar::commandPause:
        return u"Pause";
    default:
        return u"";
    }
}

// The button images, in the order of the commands: Stop, Record, Pause.
QIcon buttonImage(int index)
{
    static constexpr QD_IconName kImages[CStandardBar::buttonCount] = {QD_IconName::stop, QD_IconName::record,
                                                                        QD_IconName::pause};
    return QD_Icon(kImages[index]);
}

} // namespace

CStandardBar::CStandardBar(QWidget* parent, std::function<void(int)> onCommand) : QToolBar(parent)
{
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < buttonCount; ++i) {
        const int command = commandStop + i;
        QAction* action = addAction(buttonImage(i), QStringLiteral("            "));
        action->setCheckable(true);
        action->setData(command);
        action->setToolTip(QString::fromStdU16String(Tooltip(command)));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [onCommand, command] {
            if (onCommand)
                onCommand(command);
        });
        m_actions[i] = action;
    }
}

bool CStandardBar::GetButtonInfo(int index, std::u16string& text, int& command) const
{
    if (index < 0 || index >= buttonCount)
        return false;
    command = commandStop + index;
    text = commandText(command);
    return true;
}

std::u16string CStandardBar::Tooltip(int command)
{
    std::u16string text = commandText(command);
    if (text.size() > 79)
        text.resize(79);
    return text;
}

void CStandardBar::ShowCustomiseHelp() { platform::messageBox(nullptr, u"Help not implemented!", u"", platform::MB_OK); }

QAction* CStandardBar::ButtonAction(int index) const
{
    return index >= 0 && index < buttonCount ? m_actions[index] : nullptr;
}
