// The arm touch-probe command: runs the probe-calibration window and records the arm's positions for it.
#include "core/cmd_arm_touch_probe.h"

#include "core/dialog_arm_touch_probe_calibration.h"
#include "core/sound_clips.h"
#include "framework/ui/dialog.h"
#include "framework/geometry/qd_matrix.h"
#include "platform/log.h"

#include <chrono>
#include <cmath>
#include <numbers>

// Records arm poses as probe positions while a by-hole or by-sphere method runs, and mirrors them
// in the calibration window. AddPoint and DeleteLastPoint keep ProbePositions in step with the
// window's list and leave a sound code in a single atomic slot. The thread started by
// StartCalibration polls that slot and plays the clip, so the caller never waits for the audio.
CQD_CmdArmTouchProbe::CQD_CmdArmTouchProbe(std::u16string folder) : CQD_CmdDlg(u"ArmTouchProbe"), m_Folder(std::move(folder))
{
    m_Beeps[0] = core::ReadSoundFile(m_Folder, u"Beep1.wav");
    m_Beeps[1] = core::ReadSoundFile(m_Folder, u"Beep2.wav");
    m_Beeps[2] = core::ReadSoundFile(m_Folder, u"Beep3.wav");
}

CQD_CmdArmTouchProbe::~CQD_CmdArmTouchProbe()
{
    // The thread reads the clips and flags of this object, so it is joined before they go;
    // destroying a joinable std::thread would also terminate the program.
    StopProbeSounds();
    DestroyWindow();
}

int CQD_CmdArmTouchProbe::Run(CommandArguments* arguments)
{
    m_RunArgument = arguments;
    calibrationMode = 0;
    // A window left from an earlier run goes first, together with its positions, so two windows
    // never share this command.
    DestroyWindow();
    auto* window = new CQD_DialogArmTouchProbeCalibration(CQD_Dialog::MainWindow(), this);
    m_ProbeWindow = window;
    SetDialog(window);
    window->Create();
    SetWindow(window);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->setVisible(visible != 0);
    if (visible)
        window->activateWindow();
    return 1;
}

void CQD_CmdArmTouchProbe::OnEnd()
{
    ProbePositions.clear();
    calibrationMode = 0;
    m_ProbeWindow = nullptr;
    SetDialog(nullptr);
    CQD_CmdDlg::OnEnd();
}

void CQD_CmdArmTouchProbe::DestroyWindow()
{
    if (CQD_DialogArmTouchProbeCalibration* window = m_ProbeWindow.data()) {
        // Cleared before the delete, so Window() already returns null to code that runs while the
        // window is being destroyed.
        m_ProbeWindow = nullptr;
        delete window;
    }
    ProbePositions.clear();
    calibrationMode = 0;
    SetDialog(nullptr);
    SetWindow(nullptr);
}

CQD_DialogArmTouchProbeCalibration* CQD_CmdArmTouchProbe::Window() const { return m_ProbeWindow.data(); }

void CQD_CmdArmTouchProbe::AddPoint(const double pose[16], bool sound)
{
    platform::log("CQD_CmdArmTouchProbe::AddPoint, bSound=%u\n", unsigned(sound));
    if (sound)
        RequestSound(soundAddPoint);
    // The flag bit is masked off before the test: 0x1007 counts as mode 7.
    const int mode = calibrationMode & ~kModeFlagIgnored;
    if (mode != kModeByHole && mode != kModeBySphere)
        return;
    double xyzabc[6];
    CQD_Matrix(pose).MatrixToEuler(xyzabc);
    std::array<double, 6> position{xyzabc[0], xyzabc[1], xyzabc[2], 0, 0, 0};
    // Only the three angles are converted, from degrees to radians: 90 becomes about 1.5708.
    for (int k = 3; k < 6; ++k)
        position[size_t(k)] = xyzabc[k] * std::numbers::pi / 180.0;
    ProbePositions.push_back(position);
    if (CQD_DialogArmTouchProbeCalibration* window = Window()) {
        window->AppendMessage(platform::formatWide(core::coreString(core::IDS_PROBE_POINT), int(ProbePositions.size()),
                                                   position[0], position[1], position[2]));
        window->OnPointAdded();
    }
}

void CQD_CmdArmTouchProbe::DeleteLastPoint(bool sound)
{
    CQD_DialogArmTouchProbeCalibration* window = Window();
    // The window decides: if it withdraws nothing, the recorded positions stay as they are and no
    // sound is requested.
    if (!window || !window->DeleteLastPoint(false))
        return;
    if (!ProbePositions.empty())
        ProbePositions.pop_back();
    if (sound)
        RequestSound(soundDeletePoint);
}

bool CQD_CmdArmTouchProbe::StartCalibration(int mode)
{
    calibrationMode = mode;
    // A thread from the previous method must be joined first, since assigning to a joinable
    // std::thread terminates the program.
    StopProbeSounds();
    // Set before the thread runs, so a stop right after the start still finds it running.
    m_SoundRunning = 1;
    m_SoundRequest = soundNone;
    m_SoundThread = std::thread([this] { ProbeSoundThread(); });
    return true;
}

void CQD_CmdArmTouchProbe::StopProbeSounds()
{
    m_SoundRunning = 0;
    if (m_SoundThread.joinable())
        m_SoundThread.join();
}

void CQD_CmdArmTouchProbe::ProbeSoundThread()
{
    // The three sounds and the tones that stand in for a missing one.
    static constexpr struct {
        const char* log;
        unsigned frequency;
    } kSounds[3] = {{"SOUND_ADD_POINT\n", 1000}, {"SOUND_DELETE_POINT\n", 500}, {"SOUND_NEXT_STEP\n", 300}};
    for (;;) {
        // Reads and clears the slot in one step, so a request made while a clip plays is kept for
        // the next pass. A newer request overwrites one not yet taken.
        const int request = m_SoundRequest.exchange(soundNone);
        if (request >= soundAddPoint && request <= soundNextStep) {
            platform::log("%s", kSounds[request - 1].log);
            core::PlayClipOrTone(m_Beeps[request - 1], kSounds[request - 1].frequency, 10);
        } else if (!m_SoundRunning) {
            // The stop flag is looked at only when no request is pending, which lets a last sound
            // play before the thread ends.
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
