// CQD_CmdPositioning: one positioning on a reference sphere: its window, acquisition, stripes and the result sent with code 10.
#pragma once

#include "framework/ui/command.h"

#include <QMetaObject>
#include "framework/geometry/qd_matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQD_DialogPositioning;
class CQD_RWQFile;
struct LaserLineProfile;

class CQD_CmdPositioning : public CQD_CmdDlg {
public:
    // Client commands posted to the window, handled exactly like its buttons.
    enum WindowCommand { commandScan = 1044, commandPause = 1050, commandStop = 1035 };
    // Lines further apart than this (the matrix distance) are shown; closer ones only queued.
    static constexpr double kDisplayDistance = 0.2;

    CQD_CmdPositioning();
    ~CQD_CmdPositioning() override;

    // The one positioning command of the process, or null; the line callback reaches it so.
    static CQD_CmdPositioning* Current();

    // Options the opening exports set before Run.
    double sphereDiameter = 0;
    bool showOnOffButtons = false;
    bool allowAddDeleteIndex = false;
    bool visible = true;
    bool extendedIndexRecords = false;
    bool automatic = false;
    // Measured minus nominal sphere diameter after a computation; 1000.0 while none was made.
    double diameterDeviation = 1000.0;
    // The result status sent after the index records of code 10 (1 until the window sets it).
    uint8_t positioningStatus = 1;

    // Opens the window (and the positioning scan file); 1 when it is open, 0 when it cannot run.
    int Run(CommandArguments* arguments) override;
    // The window closes: the result goes to the client (code 10) and the scan file is dropped.
    void OnEnd() override;
    bool IsWindowOpen() override;

    bool BeginDigitization();
    void SetCurrentIndex(int index);
    bool StartPositioning();
    bool StartScannerAcquisition();
    bool EndAcquisition();
    bool EndDigitization();
    // Appends an index of that name (refused, with a box, when one of that name exists).
    bool AddIndex(const QString& name, double a, double b, double c);
    // The arm's start button (its second one when it has two); 0 without an arm or a button.
    static uint8_t ReadArmButton();
    // A pose was queued while the window is open: pairs the oldest line with the oldest pose.
    void OnMachinePosition();

    void PauseByClient();
    void PlayByClient();
    void StopByClient();
    // Stops and closes the window without asking; true.
    bool ClosePositioningWindow();
    bool IsPlayEnabled();

    // Run state the window reads and writes.
    bool running = false;
    bool closedByClient = false;
    bool acquisitionEnded = false;
    int currentIndex = 0;
    CQD_DialogPositioning* Window() const { return m_Window; }
    CQD_RWQFile* ScanFile() const { return m_ScanFile.get(); }
    // Lines that reached the line callback (for tests and the scan command alike).
    uint32_t LineCounter() const { return m_LineCounter; }

    // The plug-in's line and error callbacks.
    static void PositioningLineCallback(LaserLineProfile* record);
    static void SensorErrorPause(int32_t code);

private:
    void ProcessLine(const std::vector<uint16_t>& words, double temperature, const CQD_Matrix& position);

    CQD_DialogPositioning* m_Window = nullptr; // observed: the window deletes itself once closed
    QMetaObject::Connection m_WindowGone;
    std::unique_ptr<CQD_RWQFile> m_ScanFile;
    bool m_Processing = false;
    bool m_BusyProtocol = false;
    bool m_FirstDisplay = true;
    uint64_t m_StartTime = 0;
    CQD_Matrix m_LastDisplayedPosition;
    uint32_t m_LineCounter = 0;
};
