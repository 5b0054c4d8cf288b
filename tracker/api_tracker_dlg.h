// CApiTrackerDlg: the tracker page's logic, connecting one laser tracker and measuring the reflectors in its coordinates.
#pragma once

#include "platform/ui_text.h"
#include "tracker/include/tracker_device.h"
#include "tracker/page_support.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

class CMainDlg;

// What the page's controls show; the window copies it after every change.
struct TrackerPageControls {
    static constexpr int kThree = 0, kFour = 1; // reflector-count choices
    int modelChoice = tracker::kModelRadian;
    bool modelComboEnabled = true;
    std::u16string connectText = platform::trText("Trackmate", "Connect Tracker");
    bool connectEnabled = true;
    std::u16string address; // "a.b.c.d"
    int countChoice = kFour;
    bool fourthColumnShown = true;
    bool openCameraShown = true;
    bool openCameraEnabled = false;
    bool measureEnabled = false;
    bool clearAllEnabled = true;
    bool radianTextsShown = true;
    bool omniTrac2TextsShown = false;
    // Coordinate cells, row by row: X of T1..T4, then Y, then Z.
    std::array<std::u16string, 12> cells;
};

// Makes the device of a model; null when none can be made (the library is missing).
using TrackerDeviceFactory = std::function<std::unique_ptr<tracker::ITrackerDevice>(int32_t model)>;

struct TrackerPageEnvironment {
    TrackerDeviceFactory makeDevice;
    trackmate::Poster post; // to the window thread
    std::u16string dataFolder; // the versioned data folder handed to Connect
    std::u16string defaultAddress = u"192.168.0.10"; // the tracker's own network address
    std::chrono::milliseconds settleTime{2500}; // between a trigger and reading its measurement
    std::function<void()> changed; // the controls changed
    const void* window = nullptr; // the page's window, owner of the camera window
};

class CApiTrackerDlg {
public:
    // `about` owns the record: the caller shall guarantee that it remains valid as long as this page exists.
    CApiTrackerDlg(CMainDlg* about, TrackerPageEnvironment environment);
    ~CApiTrackerDlg();
    CApiTrackerDlg(const CApiTrackerDlg&) = delete;
    CApiTrackerDlg& operator=(const CApiTrackerDlg&) = delete;

    const TrackerPageControls& Controls() const { return m_Controls; }

    void OnInitDialog();
    void OnModelChange(int choice);
    // Connects when no connection is under way, disconnects otherwise.
    void OnConnect();
    void OnOpenCamera();
    void OnMeasureNextSMR();
    void OnCountChange(int choice);
    void OnClearAll();
    void SetAddress(const std::u16string& address) { m_Controls.address = address; }

    // True from a connect until the disconnect (connecting, homing or measuring).
    bool HasWorker() const { return m_Connected; }
    tracker::ITrackerDevice* Device() const { return m_Device.get(); }
    int TakenCount() const { return m_TakenCount; }

    // The device's callback: copies the record and hands it to the window thread.
    static void TrackerEventCallback(const tracker::TrackerEvent* event, void* context);

private:
    void HandleEvent(const tracker::TrackerEvent& event);
    void OnSuccess(const tracker::TrackerEvent& event);
    void OnFailure(const tracker::TrackerEvent& event);
    void OnReflectorFound(const tracker::TrackerEvent& event);
    void OnCollectionEnded();
    void Disconnect();
    void ShowTrackerReflectors();
    void ShowReflector(int slot);
    void ClearTrackerReflectors();
    void StoreReflector(int slot, double x, double y, double z);
    void SelectCount(int choice);
    int ExpectedCount() const { return m_Controls.countChoice == TrackerPageControls::kThree ? 3 : 4; }
    bool DeviceConnected() const { return m_Device && m_Device->IsConnected(); }
    void ShowError(int code);
    void Changed();

    CMainDlg* m_About; // owner of the record, see the constructor
    TrackerPageEnvironment m_Env;
    TrackerPageControls m_Controls;
    std::unique_ptr<tracker::ITrackerDevice> m_Device;
    bool m_Connected = false;
    bool m_Restart = true;
    int m_TakenCount = 0;
    int m_Model = -1;
    trackmate::PostGuard m_Posts; // advanced at each disconnect: later events of that connection are dropped
    std::atomic<uint64_t> m_EventGeneration{0}; // the connection's generation, read by the device thread
};
