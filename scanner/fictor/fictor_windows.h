// The simulator's windows: its properties dialog, its camera view's style and its device as the framework's windows see it.
#pragma once

#include "framework/ui/dialog.h"
#include "scanner/framework/windows/dialog_video_setup.h"
#include "scanner/framework/windows/dialog_view_camera.h"
#include "scanner/framework/windows/ecu_window_device.h"

#include <QCoreApplication>
#include <QString>

class CQD_Ecu;

// The simulator's own small "Scanner properties": model and serial number, read-only, and OK.
// Its texts are the interface catalogue's, in the language in force when it is built.
class CFictorPropertiesDialog : public CQD_Dialog {
    Q_DECLARE_TR_FUNCTIONS(CFictorPropertiesDialog)

public:
    enum Id {
        idModel = 11021,
        idSerial = 11022,
        idOK = 1
    };
    explicit CFictorPropertiesDialog(QWidget* parent);
    void SetTexts(const QString& model, const QString& serial);

protected:
    bool OnInitDialog() override;

private:
    QString m_Model;
    QString m_Serial;
};

// The simulator's video set-up: the framework's, with "Contrasted" always disabled (the simulated
// exposure has no high-contrast mode) and, with "Automatic" unchecked, the index the automatic exposure
// reached set on the device again; the five "Auto Quality Check" values can be typed.
class CFictorVideoSetupDialog : public CQD_DialogVideoSetup {
public:
    CFictorVideoSetupDialog(CQD_ScannerBase& application, CQD_CmdVideoSetup& command, QWidget* parent,
                            const CameraViewStyle& style);
    void UpdateAqcState() override;
};
CQD_CmdVideoSetup::DialogFactory MakeFictorVideoSetupDialogFactory(CQD_ScannerBase& application);

// The simulated imager: 752 columns by 480 rows, red points of size 1, its own zoom.
CameraViewStyle FictorCameraStyle();

// The simulated device layer behind the framework's windows: the video calls only.
class FictorWindowDevice : public EcuWindowDevice<CQD_Ecu> {
public:
    using EcuWindowDevice::EcuWindowDevice;
};
