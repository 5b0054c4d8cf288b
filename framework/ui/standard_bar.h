// CStandardBar: the three-button toolbar with the commands Stop, Record and Pause.
#pragma once

#include <QToolBar>

#include <functional>
#include <string>

class QAction;

class CStandardBar : public QToolBar {
public:
    enum Command { commandStop = 32897, commandRecord = 32898, commandPause = 32899 };
    static constexpr int buttonCount = 3;

    // `onCommand` receives the command id of a pressed button (the parent's command message).
    CStandardBar(QWidget* parent, std::function<void(int)> onCommand);

    int GetButtonCount() const { return buttonCount; }
    // The button's command text and id; false for an index past the buttons.
    bool GetButtonInfo(int index, std::u16string& text, int& command) const;
    // The tooltip of a command: its text in the interface language cut to 79 characters.
    static std::u16string Tooltip(int command);
    // The customisation help request.
    static void ShowCustomiseHelp();
    QAction* ButtonAction(int index) const;

protected:
    // The tool tips follow the interface language.
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    QAction* m_actions[buttonCount] = {nullptr, nullptr, nullptr};
};
