// CQD_CmdScan: the toolkit's own scan: its window, the acquisition, arm pacing, the line-rate meter, stripes shown by step.
#pragma once

#include "core/scan_pacing.h"
#include "framework/ui/command.h"
#include "framework/geometry/qd_matrix.h"

#include <QMetaObject>

#include <cstdint>
#include <memory>
#include <vector>

class CQD_DialogScanning;
class CQD_RWQFile;
struct LaserLineProfile;

class CQD_CmdScan : public CQD_CmdDlg {
public:
    // Client commands posted to the window, handled exactly like its buttons.
    enum WindowCommand { commandScan = 1044, commandPause = 1050, commandStop = 1035 };
    // Bit 0 of the scan method flags: lines are requested (the optimized frequency), not timed.
    static constexpr uint8_t kMethodRequest = 1;

    CQD_CmdScan();
    ~CQD_CmdScan() override;

    // The one scan command of the process, or null; the line callback reaches it so.
    static CQD_CmdScan* Current();

    // Non-zero shows the window when it is created (set by the opening exports).
    uint32_t visible = 0;

    // Opens the window over a new display scan file; 1 when it is open, 0 when it cannot run.
    int Run(CommandArguments* arguments) override;
    // The window closes: its stripes and the scan file go.
    void OnEnd() override;
    bool IsWindowOpen() override;

    bool BeginDigitization();
    // Index, minimum step and acquisition settings of the next Play; a frequency below 2 keeps the one in force.
    bool SetScanParameters(int32_t frequency, int32_t decimation, double step, int32_t index);
    bool StartScan();
    bool EndAcquisition();
    bool EndDigitization();
    // A pose was queued while the window is open: pairs the oldest line with the oldest pose.
    void OnMachinePosition();
    // The window's frequency choices are refilled when the plug-in's allowed frequencies change.
    void DropNewFrequencies();
    void PauseByClient();
    void PlayByClient();
    // Stops as Stop does and closes the window; true.
    bool CloseScanWindow();

    CQD_DialogScanning* Window() const { return m_Window; }
    CQD_RWQFile* ScanFile() const { return m_ScanFile.get(); }
    // Lines per second the arm pacing lets through (0: no pacing), read by Run.
    double ArmMaxFrequency() const { return m_ArmMaxFrequency; }
    uint32_t LineCounter() const { return m_LineCounter; }
    // When the arm pacing last let a line through (platform::tickCount64, ms).
    uint64_t LastPacedLine() const { return m_LastPacedLine; }
    int32_t SelectedIndex() const { return m_SelectedIndex; }

    // The plug-in's line, error and new-frequencies callbacks.
    static void ScanLineCallback(LaserLineProfile* record);
    static void SensorErrorPause(int32_t code);
    static void OnNewFrequencies();

private:
    void ProcessLine(const std::vector<uint16_t>& words, const CQD_Matrix& position);
    void paceArmLine();

    CQD_DialogScanning* m_Window = nullptr; // observed: the window deletes itself once closed
    QMetaObject::Connection m_WindowGone;
    std::unique_ptr<CQD_RWQFile> m_ScanFile;
    bool m_FirstDisplay = true;
    bool m_Processing = false;
    bool m_BusyProtocol = false;
    bool m_AcquisitionEnded = false;
    int32_t m_SelectedIndex = 0;
    double m_MinimumStep = 0;
    CQD_Matrix m_LastDisplayedPosition;
    CQD_Matrix m_LastMachinePose; // a counter machine's last pose, queued for a failed frame too
    core::LineRateMeter m_RateMeter;
    double m_ArmMaxFrequency = 0;
    uint64_t m_LastPacedLine = 0;
    uint32_t m_LineCounter = 0;
};
