// CQD_DialogArmProperties: the arm plug-in's properties: calibration file, port, button count and what a long press starts.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CQD_DialogArmProperties : public QDialog {
public:
    enum {
        IDD = 5000,
        IDC_CALIBRATION = 3001,
        IDC_BROWSE = 3002,
        IDC_TRACKER = 3004,
        IDC_THREE_BUTTONS = 3005,
        IDC_LONG_PRESS = 3008,
        IDC_PORT = 3009
    };

    // `trackerAvailable` shows the button that starts the tracker program (`startTracker`, run
    // with the path field's text).
    CQD_DialogArmProperties(QWidget* parent, bool trackerAvailable,
                            std::function<void(const QString& calibrationPath)> startTracker = {});

    QString m_CalibrationPath;
    bool m_ThreeButtons = false;
    int m_LongPress = 1; // 0 nothing, 1 mouse control, 2 Tab/Enter keys
    QString m_Port;

    // Fills the controls from the members (the dialog's initialisation).
    void initialise();
    // The path chosen by the browse button (or a test).
    void choose(const QString& path);
    // OK: the controls into the members, then close.
    void accept() override;

    QLineEdit* calibrationEdit() const { return m_Path; }
    QPushButton* okButton() const { return m_Ok; }
    QPushButton* trackerButton() const { return m_Tracker; }
    QComboBox* portList() const { return m_PortList; }
    QComboBox* longPressList() const { return m_LongPressList; }
    QCheckBox* threeButtonsBox() const { return m_Three; }

private:
    void browse();

    QLineEdit* m_Path;
    QPushButton* m_Browse;
    QPushButton* m_Tracker;
    QCheckBox* m_Three;
    QComboBox* m_LongPressList;
    QComboBox* m_PortList;
    QPushButton* m_Ok;
    std::function<void(const QString&)> m_StartTracker;
};
