// CQD_DialogCreateProbe: the modal dialog that adds a touch probe to the probe list.
#pragma once

#include <QCoreApplication>
#include "framework/ui/dialog.h"

#include <QString>

class CQD_TouchProbes;
class QCheckBox;
class QLineEdit;

class CQD_DialogCreateProbe : public CQD_Dialog {
    Q_DECLARE_TR_FUNCTIONS(CQD_DialogCreateProbe)

public:
    static constexpr int kTemplate = 202;
    enum ControlId { controlName = 208, controlDiameter = 209, controlAuto = 1164, controlFactory = 1041, controlTrigger = 210 };
    static constexpr int kNameLength = 20;
    static constexpr double kLargestDiameter = 100.0; // mm

    // `probes`: the list the new probe joins; the caller shall guarantee that it outlives the dialog.
    CQD_DialogCreateProbe(CQD_TouchProbes* probes, QWidget* parent);

    // Why these texts cannot make a probe (the box's text), or an empty text when they can.
    static QString Refusal(const CQD_TouchProbes& probes, const QString& name, const QString& diameter);

protected:
    // "Create": refused texts are named in a box and the dialog stays open; otherwise the probe is added,
    // made the current one, and the dialog closes with OK.
    void OnOK() override;

private:
    CQD_TouchProbes* m_Probes; // the caller's
    QLineEdit* m_Name;
    QLineEdit* m_Diameter;
    QCheckBox* m_Auto;
    QCheckBox* m_Factory;
    QCheckBox* m_Trigger;
};
