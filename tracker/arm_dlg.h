// CArmDlg: the arm page's logic, probing the reflector spheres with the arm plug-in and fitting their centres.
#pragma once

#include "arm/include/arm_functions.h"
#include "framework/geometry/qd_sphere.h"
#include "platform/ui_text.h"
#include "tracker/page_support.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CMainDlg;

// A bound arm plug-in: its exports, and whether every mandatory one is there. Destroying it
// ends a still-connected arm and unloads the plug-in.
class ArmPluginBinding {
public:
    virtual ~ArmPluginBinding() = default;
    bool IsValid() const { return m_Valid; }
    arm_api::ArmFunctions functions;

protected:
    bool m_Valid = false;
};

// Binds the arm plug-in; null or an invalid binding when there is none.
using ArmPluginBinder = std::function<std::unique_ptr<ArmPluginBinding>()>;

// A deviation cell: its text and character format.
struct DeviationCell {
    std::u16string text;
    bool bold = false;
    trackmate::Rgb colour;
};

// The deviation cell of column `column` (0 for A1) after a fit of `pointCount` points: bold
// from 10 points; green up to 0.02 mm, orange up to 0.03 mm, red above (a lighter red in A1).
DeviationCell DeviationStyle(double sigma, size_t pointCount, int column);

struct ArmPageControls {
    std::u16string connectText = platform::trText("Trackmate", "Connect Arm");
    bool connectEnabled = true;
    bool probesEnabled = false;
    bool propertiesEnabled = false;
    std::u16string status;
    int selected = 0; // the checked radio button, A1..A4 as 0..3
    // Rows X, Y, Z and "Diameter:" of columns A1..A4, row by row.
    std::array<std::u16string, 16> cells;
    std::array<DeviationCell, 4> deviations;
};

struct ArmPageEnvironment {
    ArmPluginBinder bind;
    trackmate::Poster post; // to the window thread
    bool pollingThread = true; // tests drive PollOnce themselves
    std::function<void()> changed;
    std::function<void(const std::u16string&)> showMessage; // the plain box of a failed start
    // Dispatches the window thread's pending events while a disconnect waits for the polling
    // thread, which may itself wait for this thread (a message box of the plug-in).
    std::function<void()> pump;
    void* window = nullptr; // the page's window, parent of the plug-in's properties window
};

class CArmDlg {
public:
    static constexpr int kReflectors = 4;
    static constexpr int kPollingPeriodMs = 40;

    // `about` owns the record: the caller shall guarantee that it remains valid as long as this
    // page exists. `calibrationPath` is the program's command line.
    CArmDlg(CMainDlg* about, std::u16string calibrationPath, ArmPageEnvironment environment);
    ~CArmDlg();
    CArmDlg(const CArmDlg&) = delete;
    CArmDlg& operator=(const CArmDlg&) = delete;

    const ArmPageControls& Controls() const { return m_Controls; }

    void OnInitDialog();
    // Connects when no binding exists, disconnects otherwise.
    void OnConnect();
    void OnProbes();
    void OnArmProperties();
    void OnClearCurrent();
    void OnClearAll();
    void OnSelectReflector(int k);

    bool HasBinding() const { return m_Binding != nullptr; }
    int CurrentReflector() const { return m_Current; }
    size_t ProbedPointCount() const { return m_ProbedPoints.size(); }
    const CQD_Sphere& Sphere(int k) const { return m_Spheres[size_t(k)]; }

    // The polling thread's cycle: reads the triggered position, the probe diameter and the
    // buttons, and posts what a press means to the window thread. False once the arm is lost.
    bool PollOnce();

    // The page's point and reflector operations (window thread).
    void AddProbedPoint(double x, double y, double z);
    void ResetProbedPoints();
    void ClearReflector(int k);
    // Rewrites the X, Y, Z rows from the record, after a computation reordered the reflectors.
    void ShowRecordCentres();

private:
    void ArmPollingThread();
    void Disconnect();
    void FailConnect();
    void Changed();

    CMainDlg* m_About; // owner of the record, see the constructor
    std::u16string m_CalibrationPath;
    ArmPageEnvironment m_Env;
    ArmPageControls m_Controls;
    std::unique_ptr<ArmPluginBinding> m_Binding;
    std::thread m_PollingThread;
    std::atomic<bool> m_PollingEnabled{false};
    std::atomic<bool> m_PollingRunning{false};
    bool m_Disconnecting = false; // events pumped meanwhile neither connect nor disconnect again
    std::atomic<double> m_ProbeDiameter{0};
    bool m_MainLatch = false, m_AuxiliaryLatch = false; // polling thread only
    bool m_LostPosted = false; // polling thread only: one disconnect per lost arm
    std::vector<std::unique_ptr<CQD_Point>> m_ProbedPoints;
    std::array<CQD_Sphere, kReflectors> m_Spheres;
    int m_Current = 0;
    trackmate::PostGuard m_Posts; // advanced at each disconnect: presses of that connection are dropped
    std::atomic<uint64_t> m_PollGeneration{0};
};
