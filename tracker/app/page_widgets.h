// The four pages' windows of QuendaTrackmate: controls keeping their ids, refreshed from each page's logic.
#pragma once

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CArmDlg;
class CApiTrackerDlg;
class CComputeDlg;

// Each page shows what its logic holds; the logic is owned by the caller, who shall guarantee
// that it remains valid as long as the window exists.
class AboutPageWidget : public QWidget {
public:
    explicit AboutPageWidget(QWidget* parent = nullptr);
};

class ArmPageWidget : public QWidget {
public:
    ArmPageWidget(CArmDlg* page, QWidget* parent = nullptr);
    void refresh();

private:
    CArmDlg* m_Page;
    QPushButton *m_Connect, *m_Probes, *m_Properties;
    QLineEdit* m_Status;
    std::array<QRadioButton*, 4> m_Reflectors{};
    std::array<QLineEdit*, 16> m_Cells{};
    std::array<QLabel*, 4> m_Deviations{};
};

class TrackerPageWidget : public QWidget {
public:
    TrackerPageWidget(CApiTrackerDlg* page, QWidget* parent = nullptr);
    void refresh();

private:
    CApiTrackerDlg* m_Page;
    QComboBox *m_Model, *m_Count;
    QPushButton *m_Connect, *m_OpenCamera, *m_Measure, *m_ClearAll;
    QLineEdit* m_Address;
    QLabel* m_FourthLabel;
    std::array<QLineEdit*, 12> m_Cells{};
    std::vector<QLabel*> m_RadianTexts, m_OmniTrac2Texts;
};

class TransformPageWidget : public QWidget {
public:
    TransformPageWidget(CComputeDlg* page, QWidget* parent = nullptr);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CComputeDlg* m_Page;
    std::array<QLineEdit*, 12> m_Arm{}, m_Tracker{};
    std::array<QLineEdit*, 16> m_Transform{};
    QLabel* m_Result;
    QCheckBox* m_Enable;
    QPushButton* m_Save;
};
