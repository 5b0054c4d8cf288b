// CQD_CmdArmTouchProbe: the arm touch-probe command, owner of the probe-calibration window and its positions.
#pragma once

#include "framework/ui/command.h"

#include <QPointer>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class CQD_DialogArmTouchProbeCalibration;
class CQD_TouchProbes;

// What the probe-calibration window needs of the toolkit, set before the command runs.
struct ProbeWindowLinks {
    // The application's probe list. The caller shall guarantee that the pointer remains valid as long
    // as the window exists (the list is replaced only once the window is destroyed).
    CQD_TouchProbes* probes = nullptr;
    // The client callback (code, data borrowed for the call, size).
    std::function<void(uint8_t code, const void* data, int32_t size)> sendClient;
    // The window's Add and Delete controls are shown and enabled.
    bool probeEditing = false;
};

class CQD_CmdArmTouchProbe : public CQD_CmdDlg {
public:
    // calibrationMode while a method runs; positions are recorded only then.
    static constexpr int kModeByHole = 7;
    static constexpr int kModeBySphere = 8;
    static constexpr int kModeFlagIgnored = 0x1000;

    // The probe sound thread's requests.
    enum SoundRequest { soundNone = 0, soundAddPoint = 1, soundDeletePoint = 2, soundNextStep = 3 };

    // `folder`: the host executable's folder, ending with a separator; Beep1.wav, Beep2.wav and
    // Beep3.wav are read from it whole (each may be absent: a short tone sounds instead).
    explicit CQD_CmdArmTouchProbe(std::u16string folder);
    ~CQD_CmdArmTouchProbe() override;

    // Creates the probe-calibration window over the application's main window, shown when `visible` is
    // set and hidden otherwise, above the other windows. 1 when it was created.
    int Run(CommandArguments* arguments) override;
    // The window is gone or going: the recorded positions and the running method go with it.
    void OnEnd() override;
    // Destroys the window at once, without its end handling (shut-down, a new list of probes).
    void DestroyWindow();

    // The arm's pose (16 doubles, CQD_Matrix layout): recorded as X, Y, Z, A, B, C (radians) and listed
    // in the window while a method runs. With `sound` the add-point sound is requested (served while a
    // method runs; a request made before is dropped when the next method starts).
    void AddPoint(const double pose[16], bool sound);
    // Withdraws the last position when the window lists one.
    void DeleteLastPoint(bool sound);
    // Records positions in `mode` from now on and starts the probe sound thread.
    bool StartCalibration(int mode);
    // The sound thread serves a pending request and ends; waits for it.
    void StopProbeSounds();
    // Asks the sound thread for a sound (served within a few milliseconds while it runs).
    void RequestSound(SoundRequest request) { m_SoundRequest = request; }
    int PendingSound() const { return m_SoundRequest; }

    // The open window, null when none (or closing).
    CQD_DialogArmTouchProbeCalibration* Window() const;
    ProbeWindowLinks& Links() { return m_Links; }
    const std::u16string& Folder() const { return m_Folder; }

    uint32_t visible = 1;
    int calibrationMode = 0;
    std::vector<std::array<double, 6>> ProbePositions;

private:
    void ProbeSoundThread();

    std::u16string m_Folder;
    std::vector<uint8_t> m_Beeps[3]; // add point, delete point, next step
    std::atomic<int> m_SoundRunning{0};
    std::atomic<int> m_SoundRequest{soundNone};
    std::thread m_SoundThread;
    ProbeWindowLinks m_Links;
    QPointer<CQD_DialogArmTouchProbeCalibration> m_ProbeWindow; // cleared by Qt when the window is deleted
};
