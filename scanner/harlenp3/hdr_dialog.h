// CHDRDlg: the modeless "High Dynamic Range" dialog: the head's HDR exposure edited register by register.
#pragma once

#include "framework/ui/dialog.h"

#include <QCoreApplication>

#include <cstdint>

namespace harlen_p3 {
class HdrHead;
}

class QShowEvent;

class CHDRDlg : public CQD_Dialog {
    Q_DECLARE_TR_FUNCTIONS(CHDRDlg)

public:
    enum Id {
        idMode = 1088,
        idExposure = 1085,
        idDerived = 1091,
        idSlopes = 1082,
        idKneePoint1 = 1078,
        idKneePoint1Text = 1083,
        idKneePoint2 = 1079,
        idKneePoint2Text = 1084,
        idVlow2Check = 1090,
        idVlow2 = 1081,
        idVlow2Text = 1087,
        idVlow3Check = 1089,
        idVlow3 = 1080,
        idVlow3Text = 1086,
        idSetRaw = 1077,
        idOK = 1,
        idCancel = 2
    };

    explicit CHDRDlg(QWidget* parent);
    // The head the dialog talks to; the caller keeps it valid while the dialog is shown.
    void SetHead(harlen_p3::HdrHead* head) { m_Head = head; }

    // What the controls do, each sent to the head at once (public for the owner and tests).
    void ReadHead();
    void OnModeChanged(int index);
    void OnSlopesChanged(int index);
    void OnExposureEdited();
    void OnKneePoint1();
    void OnKneePoint2();
    void OnVlow2Level();
    void OnVlow3Level();
    void OnVlow2Check();
    void OnVlow3Check();
    void OnSetRaw();

    // The value shown beside the exposure: (register 73's low byte x 0.43 + t) x 129 / 48, truncated.
    static int DerivedExposure(uint8_t register73, uint32_t exposure);

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdateDerived(uint32_t exposure);

    harlen_p3::HdrHead* m_Head = nullptr; // the owner's
    bool m_Reading = false;              // the controls are being filled from the head
};
