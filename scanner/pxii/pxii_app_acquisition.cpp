// CQDPXIIApp acquisition: the device check, the modes of BeginAcquisition, the record handler, pacing and the priority class.
#include "scanner/pxii/pxii_app.h"

#include "framework/ui/trace_log.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/thread.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/counter_conversion.h"
#include "scanner/framework/laser_line_profile_allocation.h"

#include <QCoreApplication>

#include <thread>

namespace {

// Boxes, shown in the interface language; the log keeps the English text.
constexpr const char* kNoResponse = QT_TRANSLATE_NOOP("CQDPXIIApp",
                                                      "No response from the E.C.U\nThe current process has "
                                                      "been closed.\n\nVerify the state of the E.C.U then "
                                                      "press OK to continue");
constexpr const char* kCannotConnect =
    QT_TRANSLATE_NOOP("CQDPXIIApp", "Can not connect the ECU.\nCheck the connection and click on Retry.");
// The lookup uses the same context, "CQDPXIIApp", that the texts above are marked with; another
// context would miss their translations.
std::u16string Translated(const char* text) { return QCoreApplication::translate("CQDPXIIApp", text).toStdU16String(); }
// Milliseconds of message dispatching per record while the video setup is locked; see
// OnLineMessage.
constexpr int kLockedDispatchMs = 50;

} // namespace

// The flag only records that a start succeeded, so the device must confirm that it is still
// acquiring.
bool CQDPXIIApp::IsSingleAcquisitionRunning() const { return m_OneShotRunning && m_pEcu && m_pEcu->IsAcquiring(); }

bool CQDPXIIApp::IsContinuousAcquisitionRunning() const
{
    return m_ContinuousRunning && m_pEcu && m_pEcu->IsAcquiring();
}

// True only when the device was already connected on entry. Otherwise the state is reset, the
// device closed and, with boxes enabled, the user is led through reopening it.
bool CQDPXIIApp::EnsureEcu()
{
    if (m_pEcu && m_pEcu->IsConnected())
        return true;
    TraceLog(u"Pb au check_status ECU : ");
    if (m_pEcu)
        TraceLog(u"Connected : %u   \n", 0u);
    else
        TraceLog(u"m_pEcu = NULL !\n");
    // The flags go down together with the device, so that no mode counts as running on a closed
    // board.
    m_VideoRunning = m_OneShotRunning = m_ContinuousRunning = false;
    TraceLog(u"fermeture ECU\n");
    CloseEcu();
    TraceLog(u"Message %s\n", QString::fromUtf8(kNoResponse).toStdU16String().c_str());
    if (!MessageBoxesEnabled())
        return false;
    const void* owner = m_ClientWindow ? m_ClientWindow : static_cast<const void*>(MainWindow());
    platform::messageBox(owner, Translated(kNoResponse), u"PellixII",
                         platform::MB_OK | platform::MB_ICONWARNING | platform::MB_SYSTEMMODAL);
    // The first attempt follows the OK without a further question. After a failure, Retry tries
    // again and any other answer leaves with the device still closed.
    for (;;) {
        if (OpenEcu())
            break;
        if (platform::messageBox(owner, Translated(kCannotConnect), u"PellixII", platform::MB_RETRYCANCEL) !=
            platform::IDRETRY)
            break;
    }
    // The request that found the device gone fails; the next one finds it connected.
    return false;
}

void CQDPXIIApp::StopRunningAcquisition()
{
    if (!m_pEcu)
        return;
    // The device's own state is tested beside the three flags, so an acquisition or counter timer
    // that they don't reflect is stopped too.
    if (m_VideoRunning || m_OneShotRunning || m_ContinuousRunning || m_pEcu->IsAcquiring() || m_pEcu->CounterTimerOn())
        m_pEcu->StopAcquisition();
    m_VideoRunning = m_OneShotRunning = m_ContinuousRunning = false;
}

bool CQDPXIIApp::RequestContinuousModeCSYN(int32_t frequency, int32_t decimation, bool video)
{
    m_Decimation = decimation;
    TraceLog(u"RequestContinuousModeCSYN DiviseurFrequence=%d Decimation=%d Video=%d\n", frequency, decimation,
             int(video));
    if (!EnsureEcu() || m_SwitchedOffByUser)
        return false;
    StopRunningAcquisition();
    m_Running = true;
    // Keeps OnLineMessage from calling PaceNextLine: in this mode the host does not request the
    // next record.
    m_ContinuousRestart = false;
    if (video) {
        m_VideoRunning = m_pEcu->RequestContinuousModeVideoSetup(frequency, decimation);
        // Video setup raises both flags, so IsSingleAcquisitionRunning also answers true while it
        // runs.
        m_OneShotRunning = m_VideoRunning;
    } else {
        m_OneShotRunning = m_pEcu->RequestContinuousModeCSYN(frequency, decimation);
    }
    return m_OneShotRunning || m_VideoRunning;
}

bool CQDPXIIApp::StartContinuousAcquisition(int32_t frequency, int32_t decimation)
{
    m_Decimation = decimation;
    if (!PrepareModeStart())
        return false;
    // Set before the start so that the first record handled already leads to PaceNextLine, which
    // requests the next one.
    m_ContinuousRestart = true;
    m_ContinuousRunning = m_pEcu->StartCSYNVideo(frequency, decimation);
    return m_ContinuousRunning;
}

bool CQDPXIIApp::RequestModeRenvoiPositionsMachine()
{
    TraceLog(u"CQDPXIIApp::RequestModeRenvoiPositionsMachine\n");
    if (!PrepareModeStart())
        return false;
    // The encoder-only mode has no flag of its own and is kept under the one-shot flag.
    m_OneShotRunning = m_pEcu->StartCounterTimer();
    return m_OneShotRunning || m_VideoRunning;
}

bool CQDPXIIApp::BeginCsynMode(int32_t frequency, int32_t decimation)
{
    return RequestContinuousModeCSYN(frequency, decimation, false);
}

bool CQDPXIIApp::BeginPacedMode(int32_t mode, int32_t frequency, int32_t decimation)
{
    // Tested before the priority is raised, so a refused rate leaves the process class alone.
    if (RateRefused(frequency))
        return false;
    m_Priority.Raise(platform::processPriorityClass());
    TraceLog(u"Mode %d - Continu avec trigger externe\n", mode);
    const bool started = StartContinuousAcquisition(frequency, decimation);
    m_ContinuousRunning = started;
    m_Scanning = true;
    return started;
}

bool CQDPXIIApp::BeginOneShotMode(bool externalTrigger, int32_t decimation)
{
    return StartOneShotAcquisition(externalTrigger ? 1 : 2, decimation, false);
}

bool CQDPXIIApp::BeginPositionMode() { return RequestModeRenvoiPositionsMachine(); }

bool CQDPXIIApp::EndAcquisition(void*)
{
    TraceLog(u"-------------------------\n");
    TraceLog(u"CQDPXIIApp::EndAcquisition\n");
    TraceLog(u"-------------------------\n");
    // Cleared before the stop: a record still handled during or after it is converted and freed,
    // but no longer reaches the client.
    m_LineCallback = nullptr;
    StopContinuousAcquisition(false, true);
    m_Running = false;
    m_AcquisitionBegun = false;
    m_Scanning = false;
    m_Priority.Restore();
    return true;
}

bool CQDPXIIApp::PostLine(LaserLineProfile* record) { return CQD_ScannerBase::PostLine(record); }

// This handler owns the record and frees it on each path, so neither the callback nor a subscriber
// may keep a pointer to it.
void CQDPXIIApp::OnLineMessage(uintptr_t, LaserLineProfile* record)
{
    if (!m_pEcu) {
        FreeLaserLineProfile(record);
        return;
    }
    // Counted down before the null test, so an empty message is accounted for as well; the guard
    // keeps the count from going below zero.
    if (m_pEcu->pendingProfiles > 0)
        --m_pEcu->pendingProfiles;
    if (!record)
        return;
    if (m_pEcu->IsAcquiring()) {
        if (m_VideoSetupLocked)
            platform::pumpMessagesFor(kLockedDispatchMs);
        CommandManager().OnScannerVideoSetup(record, 0);
    }
    // Converts the counts in place. The video setup above got them unconverted; the callback and
    // the subscribers below get the converted ones.
    ConvertEncoderCounts(CounterConfig(), *record);
    if (m_LineCallback)
        m_LineCallback(record);
    NotifyCsynSubscribers(*record);
    FreeLaserLineProfile(record);
    // The device is tested again because the message pump, the callback and the subscribers run
    // other code that may have stopped or closed it.
    if (m_ContinuousRestart && m_pEcu && m_pEcu->IsAcquiring())
        PaceNextLine();
}

void CQDPXIIApp::PaceNextLine()
{
    const int32_t frequency = m_pEcu->Frequency();
    if (frequency > 0) {
        // Time left of the period since the last trigger. At 30 Hz the period is 1000 / 30 = 33
        // ms; a trigger at 5000 and a clock at 5012 leave 21 ms to sleep. Zero or less means that
        // the record came late.
        const int64_t wait = 1000 / frequency + m_pEcu->TriggerTime() - m_pEcu->nowMs();
        if (wait > 0) {
            m_pEcu->sleepMs(int(wait));
            // Waiting means the host keeps up: the process goes back to the high class, never
            // through the idle class that doubling the normal one would give.
            if (wait > 10 && m_Priority.Current() < platform::PriorityClass::High)
                m_Priority.Set(platform::PriorityClass::High);
        } else {
            // A late record: the process returns to the class it had before the acquisition.
            if (m_Priority.Current() > m_Priority.Saved())
                m_Priority.Restore();
            std::this_thread::yield();
        }
    }
    // Sent whether the record was early or late, and at once when the frequency is not positive.
    // Each handled record asks for the next, so skipping this would end the chain.
    m_pEcu->RequestAcquisition();
}
