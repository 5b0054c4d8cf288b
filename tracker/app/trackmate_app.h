// CApiTrackerApp: QuendaTrackmate's start-up, building the record, the four pages and the sheet, and running it.
#pragma once

#include <memory>
#include <string>

class CMainDlg;
class CArmDlg;
class CApiTrackerDlg;
class CComputeDlg;
class CQD_PropertySheet;
class WindowPoster;
class ArmPageWidget;
class TrackerPageWidget;
class TransformPageWidget;

class CApiTrackerApp {
public:
    // `commandLine`: the arm calibration path, handed unchanged to the arm plug-in (may be empty).
    // `settingsPath`: the program's settings file (by default "QuendaTrackmate.ini" beside it).
    explicit CApiTrackerApp(std::u16string commandLine, std::u16string settingsPath = {});
    ~CApiTrackerApp();

    // Builds the sheet and its pages; Run shows it and returns when it closes.
    void Build();
    void Run();
    // Both false: the program ends when the sheet closes.
    bool InitInstance();

    CQD_PropertySheet* Sheet() const { return m_Sheet.get(); }
    CMainDlg* About() const { return m_About.get(); }
    CArmDlg* ArmDlg() const { return m_Arm.get(); }
    CApiTrackerDlg* TrackerDlg() const { return m_Tracker.get(); }
    CComputeDlg* ComputeDlg() const { return m_Compute.get(); }
    TrackerPageWidget* TrackerWindow() const { return m_TrackerWindow; }

private:
    std::u16string m_CommandLine;
    std::u16string m_SettingsPath;
    std::unique_ptr<WindowPoster> m_Poster;
    // Declared first, destroyed last: the About page owns the record the other pages use.
    std::unique_ptr<CMainDlg> m_About;
    std::unique_ptr<CArmDlg> m_Arm;
    std::unique_ptr<CApiTrackerDlg> m_Tracker;
    std::unique_ptr<CComputeDlg> m_Compute;
    std::unique_ptr<CQD_PropertySheet> m_Sheet;
    // The page windows, owned by the sheet.
    ArmPageWidget* m_ArmWindow = nullptr;
    TrackerPageWidget* m_TrackerWindow = nullptr;
    TransformPageWidget* m_TransformWindow = nullptr;
};
