// CQD_CmdDriver: the "ScannerDriver" command: installs the machine driver and its parameter files on
// the control unit, starts it, initialises the machine, and carries the machine-control slots.
#pragma once

#include "framework/ui/command.h"
#include "scanner/pxs/include/pxs_machine_record.h"

#include <QCoreApplication>

#include <cstdint>
#include <memory>

class CQDPXSApp;
class CQD_DialogInitMachine;
class QWidget;

namespace pxs {
class CQD_Ecu;
}

class CQD_CmdDriver : public CQD_Cmd {
    Q_DECLARE_TR_FUNCTIONS(CQD_CmdDriver)

public:
    // `application` owns the command (through its command manager) and outlives it.
    explicit CQD_CmdDriver(CQDPXSApp& application);
    ~CQD_CmdDriver() override;

    int IsReady() override { return 1; }

    // The installation, then the record sent once more; the link's readiness.
    bool Initialise(const CNMachineRecord& record, CNPresetCallback callback);
    bool InstallDriver(const CNMachineRecord& record, CNPresetCallback callback);

    // The machine-control slots (true or a cleared position without a link where they have nothing to do).
    bool SetMotorMode(int32_t mode);
    bool SetSpeed(int32_t axis, double speed);
    bool Move(const double* target, bool execute);
    bool Position() { return true; }
    // The eight coordinates the unit reported last; the same record at every call.
    double* GetCurrentPosition();
    bool Reference();

    // The progress window while an installation runs (tests look at it).
    CQD_DialogInitMachine* Progress() const { return m_Progress.get(); }

private:
    // The application's current link once this command took one: asked at every use, so a link
    // the application replaced or deleted is never used.
    pxs::CQD_Ecu* Link() const;
    bool ReplaceLink();
    bool Fail(const CQD_String& text, unsigned style);
    void SetProgress(int position);

    CQDPXSApp& m_Application;
    std::unique_ptr<CQD_DialogInitMachine> m_Progress;
    bool m_LinkTaken = false;
    double m_CurrentPosition[CN_MACHINE_AXES] = {};
};
