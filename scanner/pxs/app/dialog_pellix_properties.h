// CQD_DialogPellixProperties: the first-generation Pellix "Scanner properties" dialog.
#pragma once

#include "framework/ui/dialog.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>

class CQD_ScannerBase;

// The model, serial number and calibration date, the unit's versions, the recalibration warning
// and three settings (halo, automatic video settings with its Delta, continuous acquisition). The
// caller fills the values with SetValues, runs DoModal and, on OK (1), reads the settings back with
// GetValues. Host thread only.
class CQD_DialogPellixProperties : public CQD_Dialog {
    Q_DECLARE_TR_FUNCTIONS(CQD_DialogPellixProperties)

public:
    enum Id {
        idModel = 11021,
        idSerial = 11022,
        idDate = 11023,
        idRelease = 11024,
        idWParameter = 11025,
        idFirmware = 11026,
        idBitstream = 11027,
        idWarning = 11029,
        idHalo = 11020,
        idAutoVideoSettings = 1330,
        idDelta = 1426,
        idDeltaLabel = 1427,
        idContinuous = 1331,
        idProduction = 11019,
        idOK = 1,
        idCancel = 2
    };

    struct Values {
        QString model;
        QString serial;
        QString date;
        QString release;
        QString bitstream;
        QString firmware;
        uint8_t wFlag = 0; // non-zero: "Available"
        QString warning; // empty: none; else the date is drawn red
        bool halo = true;
        bool autoVideoSettings = false;
        double delta = 0.0;
        bool continuous = false;
    };

    // The application outlives the dialog (its "Production" button runs the application's
    // production test).
    CQD_DialogPellixProperties(CQD_ScannerBase& application, QWidget* parent);

    void SetValues(const Values& values) { m_Values = values; }
    // After OK: the settings as the user left them.
    const Values& GetValues() const { return m_Values; }

    // The Delta edit follows the automatic video settings check.
    void OnAutoVideoSettings();
    void OnProduction();
    // Whether the calibration date is drawn in red (a warning is shown).
    bool DateInRed() const;

protected:
    bool OnInitDialog() override;
    // Keeps the dialog open with "%s is not a valid number" when the Delta is not a number.
    void OnOK() override;

private:
    CQD_ScannerBase& m_Application; // outlives the dialog
    Values m_Values;
};
