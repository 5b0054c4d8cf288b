// CQD_DialogAddIndex: the modal dialog that names a new index of the positioning and gives its head angles.
#pragma once

#include <QCoreApplication>
#include "framework/ui/dialog.h"

#include <QString>

class QLineEdit;

class CQD_DialogAddIndex : public CQD_Dialog {
    Q_DECLARE_TR_FUNCTIONS(CQD_DialogAddIndex)

public:
    static constexpr int kNameLength = 20;

    explicit CQD_DialogAddIndex(QWidget* parent);

    // After OK: the name (1 to 20 characters) and the angles A, B, C in degrees.
    QString name;
    float a = 0, b = 0, c = 0;

    // Whether OK may be pressed for these texts: A and B not empty and only "0123456789.-", a name of
    // 1 to 20 characters.
    static bool Acceptable(const QString& name, const QString& a, const QString& b);

protected:
    void OnOK() override;

private:
    void updateOk();

    QLineEdit* m_Name;
    QLineEdit* m_Angles[3];
};
