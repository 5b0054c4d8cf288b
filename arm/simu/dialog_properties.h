// CQD_DialogProperties: the modal dialog of the simulator's two settings.
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

class CQD_DialogProperties : public QDialog {
public:
    enum { IDD = 5004, IDC_TRIGGER_DURATION = 5025, IDC_DELAY = 5026 };

    CQD_DialogProperties(uint32_t triggerDuration, int32_t delayBetweenLines, QWidget* parent = nullptr);

    uint32_t m_TriggerDuration;
    int32_t m_DelayBetweenLines;

    QLineEdit* TriggerDurationEdit() const { return m_TriggerEdit; }
    QLineEdit* DelayEdit() const { return m_DelayEdit; }

    // OK: both edits as decimal integers into the members, then close.
    void accept() override;

private:
    QLineEdit* m_TriggerEdit;
    QLineEdit* m_DelayEdit;
};
