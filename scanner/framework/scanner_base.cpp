// The scanner application base: defaults of the optional exports, the frame window and the line handler.
#include "scanner/framework/scanner_base.h"

#include "framework/ui/dialog.h"
#include "framework/ui/trace_log.h"
#include "framework/calibration/calfile_messages.h"
#include "framework/calibration/scan_calibration_adapter.h"
#include "framework/config/config_settings.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "scanner/framework/active_filters.h"
#include "scanner/framework/cmd_video_setup.h"
#include "scanner/framework/counter_conversion.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/framework/main_frame.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/framework/video_presets.h"
#include "scanner/framework/windows/prod_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include <cstring>

namespace {

// The object that free functions such as ReportUnknownSensorType work through. The constructor
// sets it and the destructor clears it, so it is null outside an application's lifetime.
CQD_ScannerBase* g_application = nullptr;

// The default answer of CN_POSITION_COURANTE: zeros, at one address.
double g_zeroPosition[16] = {};

// The only leading size value KeepDisplaySettings accepts.
constexpr uint32_t kDisplaySettingsSize = 136;

} // namespace

bool CQD_ScannerBase::s_HostIsScanningApplication = false;

namespace {

// This library's copy of the calibration readers reports an unknown sensor type with the plug-in's
// own text, through its application's message-box rule.
void ReportUnknownSensorType()
{
    // The reporter is a plain function without a context argument, so it looks the application up
    // at each call and stays silent when there is none.
    if (CQD_ScannerBase* application = CQD_ScannerBase::Application())
        application->ApplicationMessageBox(ScannerString(kStringSensorTypeUnknown), platform::MB_OK);
}

} // namespace

CQD_ScannerBase::CQD_ScannerBase()
{
    g_application = this;
    calfile::SetUnknownSensorTypeReporter(&ReportUnknownSensorType);
}

CQD_ScannerBase::~CQD_ScannerBase()
{
    // Goes first: it zeroes m_FrameHandle, after which PostLine frees new records itself instead
    // of posting them to a dying object.
    DestroyFrame();
    // The plug-in's code leaves with the library: no window of it may wait for a later deletion.
    m_CommandManager.CloseOtherWindows(nullptr);
    // Deferred deletions normally wait for the event loop, which could run them after the
    // library's code is unloaded, so they are carried out here. Qt allows this only for the
    // current thread's events, hence the thread test.
    if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // If a newer object has been constructed meanwhile, the pointer and the reporter belong to it
    // and must stay.
    if (g_application == this) {
        g_application = nullptr;
        calfile::SetUnknownSensorTypeReporter(nullptr);
    }
}

int32_t CQD_ScannerBase::ApplicationMessageBox(const std::u16string& text, uint32_t type)
{
    // Without the scanning application as host, or with this setting on, no box appears and the
    // caller gets 0, so callers must cope with an answer that no user gave.
    if (!HostIsScanningApplication() || QD_GetConfigTolvane())
        return 0;
    return platform::messageBox(m_MainWindow, text, std::u16string_view(), type);
}

CQD_ScannerBase* CQD_ScannerBase::Application() { return g_application; }

intptr_t CQD_ScannerBase::DispatchMessageToDLL(uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    // The message ends up in CMainFrame::OnMessage. A close message may destroy m_Frame during the
    // send, so the frame must not be used after it.
    if (m_Frame)
        platform::MessageWindow::send(m_Frame->Handle(), platform::WindowMessage{message, wordParam, longParam});
    return 0;
}

// Qt has no per-module pre-translation: the host's own handling always runs.
int32_t CQD_ScannerBase::FilterDllMsg(void*) { return 0; }

void CQD_ScannerBase::ProcessDllIdle() {}

void CQD_ScannerBase::RunProductionDialog(QWidget* parent)
{
    QD_ProdDialog dialog(*this, parent);
    dialog.DoModal();
}

QWidget* CQD_ScannerBase::OwnerWindow(const void* window) const
{
    // The pointer is only compared with the live widgets and never dereferenced, so a stale or
    // foreign window falls back to the main window.
    if (window)
        for (QWidget* widget : QApplication::allWidgets())
            if (widget == window)
                return widget;
    return m_MainWindow;
}

void* CQD_ScannerBase::CN_POSITION_COURANTE() { return g_zeroPosition; }

bool CQD_ScannerBase::BeginDigitization(scanner_api::ErrorCallback callback, void* context1, void* context2)
{
    m_ErrorCallback = callback;
    m_ErrorContext1 = context1;
    m_ErrorContext2 = context2;
    m_DigitizationBegun = true;
    return true;
}

bool CQD_ScannerBase::EndDigitization()
{
    m_ErrorCallback = nullptr;
    m_ErrorContext1 = m_ErrorContext2 = nullptr;
    m_DigitizationBegun = false;
    return true;
}

bool CQD_ScannerBase::VideoSetup(int32_t show, uint8_t layout, void** dialogWindow,
                                 scanner_api::VideoSetupCallback1 callback1, scanner_api::VideoSetupCallback2 callback2,
                                 scanner_api::VideoSetupCallback3 callback3)
{
    return RunVideoSetup(show, layout, dialogWindow, callback1, callback2, callback3);
}

bool CQD_ScannerBase::CloseVideoSetup()
{
    if (m_VideoSetupCommand && m_VideoSetupCommand->DialogWindow())
        m_VideoSetupCommand->DialogWindow()->close();
    return true;
}

bool CQD_ScannerBase::LockVideoSetup()
{
    // While this is set, OnLineMessage frees each arriving line without showing it, calling back
    // or pacing the next one.
    m_VideoSetupLocked = true;
    return true;
}

bool CQD_ScannerBase::UnlockVideoSetup()
{
    m_VideoSetupLocked = false;
    return true;
}

bool CQD_ScannerBase::UnlockVideoSetupRequestingDropped()
{
    m_VideoSetupLocked = false;
    // OnLineMessage sets this flag when it drops a line while the sensor is not scanning. No
    // further line would then be requested, so one request here gets the sequence going again.
    // UnlockVideoSetup leaves the flag as it is.
    if (m_RestartAfterUnlock) {
        m_RestartAfterUnlock = false;
        if (!SensorScanning())
            RequestAcquisition();
    }
    return true;
}

bool CQD_ScannerBase::EnableVideoSetup(bool enable)
{
    if (m_VideoSetupCommand && m_VideoSetupCommand->DialogWindow())
        m_VideoSetupCommand->DialogWindow()->setEnabled(enable);
    return true;
}

bool CQD_ScannerBase::IsVideoSetupVisible()
{
    return m_VideoSetupCommand && m_VideoSetupCommand->DialogWindow() &&
           m_VideoSetupCommand->DialogWindow()->isVisible();
}

void CQD_ScannerBase::GetVideoSettingsAQC(VideoParameters* parameters)
{
    if (parameters)
        *parameters = m_VideoParameters;
}

bool CQD_ScannerBase::COUNTER_INITIALISE(CounterAxisConfig* config)
{
    // Copies the full size of the member, so the caller's record must be at least that long. The
    // copy is what OnLineMessage later converts encoder counts with.
    if (config)
        std::memcpy(&m_CounterConfig, config, sizeof m_CounterConfig);
    return true;
}

bool CQD_ScannerBase::SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters)
{
    if (!parameters)
        return false;
    const bool changed = SetVideoParameter(m_VideoParameters, index, *parameters);
    // Only a whole record fills it: one field set on the zero record is no decision on the filters.
    if (index == kVideoParameterWholeRecord)
        m_VideoParametersFilled = IsFilledVideoRecord(m_VideoParameters);
    ApplyVideoParametersToCalibration();
    return changed;
}

void CQD_ScannerBase::ApplyVideoParametersToCalibration()
{
    // Until a filled whole record has been set, the calibration keeps the filters it already has.
    // After that, single-field changes reach it as well.
    if (m_VideoParametersFilled)
        ApplyActiveFilters(m_Calibration, m_VideoParameters);
}

bool CQD_ScannerBase::GetVideoSettingsParameters(VideoParameters* parameters)
{
    if (parameters)
        std::memcpy(parameters, &m_VideoParameters, sizeof m_VideoParameters);
    return true;
}

void CQD_ScannerBase::SetDefaultVideoParameterSettings(VideoParameters* parameters) const
{
    if (parameters)
        *parameters = DefaultVideoParameters(CurrentVideoModel());
}

bool CQD_ScannerBase::GetIniVideoParameterSettings(const char16_t* path, const char16_t* section,
                                                   VideoParameters* parameters) const
{
    if (!path || !section || !parameters)
        return false;
    *parameters = ReadVideoParameterSection(path, section, CurrentVideoModel());
    return true;
}

bool CQD_ScannerBase::SetIniVideoParameterSettings(const char16_t* path, const char16_t* section,
                                                   const VideoParameters* parameters) const
{
    if (!path || !section || !parameters)
        return false;
    return WriteVideoParameterSection(path, section, *parameters);
}

void CQD_ScannerBase::OnLineMessage(uintptr_t, LaserLineProfile* record)
{
    // PostLine resets the count to 0 when it refuses a record, while earlier line messages may
    // still be queued; the test keeps those from taking it below zero.
    if (m_PendingLines.load() > 0)
        --m_PendingLines;
    if (m_VideoSetupLocked) {
        FreeLaserLineProfile(record);
        if (!SensorScanning())
            m_RestartAfterUnlock = true;
        return;
    }
    // Runs before the conversion below, so the video setup sees the encoder counts as they came.
    // The record is null for a failed frame.
    m_CommandManager.OnScannerVideoSetup(record, 0);
    if (record) {
        // Converts in place, so the subscribers and the line callback both get converted
        // positions. It must run once per record and before either of them.
        ConvertEncoderCounts(m_CounterConfig, *record);
        NotifyCsynSubscribers(*record);
    }
    // Also called with null for a failed frame. The record is freed right after, so the callback
    // must copy whatever it wants to keep.
    if (m_LineCallback)
        m_LineCallback(record);
    FreeLaserLineProfile(record);
    PaceAfterLine();
}

void CQD_ScannerBase::NotifyCsynSubscribers(const LaserLineProfile& line)
{
    // A subscriber may unsubscribe from inside its call: the list is walked by index.
    for (size_t i = 0; i < m_Subscribers.size(); ++i) {
        // Built anew for each subscriber, so a change one callback makes to its position does not
        // reach the next.
        CSYNPosition position;
        std::memcpy(position.axisValues, line.axisValues, sizeof position.axisValues);
        position.positionFlag = line.positionFlag;
        m_Subscribers[i].callback(&position);
    }
}

void CQD_ScannerBase::OnCommandMessage()
{
    if (m_PendingCommand.empty())
        return;
    // Copied and cleared before it runs: a command may set a new pending text, which clearing
    // afterwards would lose, and a second message arriving meanwhile finds nothing to repeat.
    const CQD_String text = m_PendingCommand;
    m_PendingCommand.clear();
    m_CommandManager.RunCommand(text);
}

// Takes ownership of the record whatever the answer: it is freed here, by OnLineMessage, or by the
// disposer. The caller must not touch it after the call, even on false.
bool CQD_ScannerBase::PostLine(LaserLineProfile* record)
{
    if (!record)
        return false;
    // Read once, so the test and the post use the same handle even if DestroyFrame zeroes the
    // member in between.
    const uintptr_t frame = m_FrameHandle.load();
    if (!m_Running.load() || frame == 0) {
        FreeLaserLineProfile(record);
        m_PendingLines = 0;
        return false;
    }
    // A window that is gone frees the record through the disposer.
    return platform::MessageWindow::post(
        frame, platform::WindowMessage{kLineMessage, 0, reinterpret_cast<intptr_t>(record)}, DisposeLineMessage);
}

// Posts a line message with a null record. OnLineMessage still counts it off, tells the line
// callback and paces, so one failed frame does not stall the acquisition.
void CQD_ScannerBase::PostFailedFrame()
{
    const uintptr_t frame = m_FrameHandle.load();
    if (m_Running.load() && frame != 0)
        platform::MessageWindow::post(frame, platform::WindowMessage{kLineMessage, 0, 0});
}

bool CQD_ScannerBase::CreateFrame(void* hostWindow)
{
    // The old frame goes before the argument is checked, so a null host window serves as a plain
    // teardown.
    DestroyFrame();
    if (!hostWindow)
        return false;
    m_Frame = std::make_unique<CMainFrame>(*this);
    // Published only once the window exists, because PostLine treats any nonzero handle as ready
    // to receive.
    m_FrameHandle = m_Frame->Handle();
    // The host window owns the plug-in's dialogs.
    m_MainWindow = static_cast<QWidget*>(hostWindow);
    CQD_Dialog::SetMainWindow(m_MainWindow);
    return true;
}

void CQD_ScannerBase::DestroyFrame()
{
    // Zeroed before the window is destroyed, so lines posted from now on are freed at once instead
    // of being sent to it.
    m_FrameHandle = 0;
    // Records still queued are freed by the window's disposer.
    m_Frame.reset();
}

void* CQD_ScannerBase::KeepDisplaySettings(void* displaySettings)
{
    // The first four bytes of the host's record hold its size. With any other size than the
    // expected one, or null, the pointer kept earlier stays and is returned. Only the pointer is
    // kept, so the host's record must outlive its use.
    uint32_t size = 0;
    if (displaySettings)
        std::memcpy(&size, displaySettings, sizeof size);
    if (size == kDisplaySettingsSize)
        m_DisplaySettings = displaySettings;
    return m_DisplaySettings;
}

bool CQD_ScannerBase::RunVideoSetup(int32_t show, uint8_t layout, void** dialogWindow, scanner_api::VideoSetupCallback1 callback1,
                                    scanner_api::VideoSetupCallback2 callback2, scanner_api::VideoSetupCallback3 callback3)
{
    // Cleared up front, so the caller never reads a leftover pointer when there is no command and
    // the call answers false.
    if (dialogWindow)
        *dialogWindow = nullptr;
    if (!m_VideoSetupCommand)
        return false;
    m_VideoSetupCommand->SetShowFlag(show != 0 ? 1 : 0);
    m_VideoSetupCommand->SetLayout(layout);
    // Stored before Run so they are in place while the command executes. They replace those of the
    // previous call, null ones included.
    m_VideoCallback1 = callback1;
    m_VideoCallback2 = callback2;
    m_VideoCallback3 = callback3;
    const int result = m_VideoSetupCommand->Run(nullptr);
    if (dialogWindow)
        *dialogWindow = m_VideoSetupCommand->DialogWindow();
    return result == 1;
}

VideoParameters CQD_ScannerBase::PresetVideoParameters(const std::u16string& preset) const
{
    VideoParameters parameters{};
    // A name without a section in the settings file quietly gives the defaults of the current
    // video model, so the result is always a usable record.
    if (preset != u"<Default>" && HasVideoSetting(VideoSettingsPath(), preset))
        GetIniVideoParameterSettings(VideoSettingsPath().c_str(), preset.c_str(), &parameters);
    else
        SetDefaultVideoParameterSettings(&parameters);
    return parameters;
}

std::u16string CQD_ScannerBase::StartupVideoPreset() const
{
    std::u16string preset = QD_GetSensorConfigLastVideoSetup();
    // "<Custom>" names no stored section and a named preset may have been deleted since. Both fall
    // back to "<Default>", which is also written back so the next start finds a valid name.
    if (preset == u"<Custom>" || (preset != u"<Default>" && !HasVideoSetting(VideoSettingsPath(), preset))) {
        preset = u"<Default>";
        QD_SetSensorConfigLastVideoSetup(CQD_String(preset));
    }
    return preset;
}

std::optional<VideoParameters> CQD_ScannerBase::ChooseVideoPreset(const std::u16string& preset)
{
    QD_SetSensorConfigLastVideoSetup(CQD_String(preset));
    // The name is remembered, but the current parameters stay untouched, since custom values have
    // no section to load from.
    if (preset == u"<Custom>")
        return std::nullopt;
    const VideoParameters parameters = PresetVideoParameters(preset);
    StoreVideoParameter(kVideoParameterWholeRecord, parameters);
    return parameters;
}

int32_t CQD_ScannerBase::CountVideoPresets()
{
    return m_VideoSetupCommand ? CountVideoSettings(VideoSettingsPath()) : 0;
}

bool CQD_ScannerBase::FillVideoPresetTitles(char** titles)
{
    return m_VideoSetupCommand ? ReadVideoSettingTitles(VideoSettingsPath(), titles) : false;
}

bool CQD_ScannerBase::SubscribeCsyn(scanner_api::CSYNSubscriber subscriber)
{
    // The answer tells whether the list was empty before this call, so true marks the first
    // subscriber. A null subscriber makes it a plain query.
    const bool wasEmpty = m_Subscribers.empty();
    if (!subscriber)
        return wasEmpty;
    for (Subscription& s : m_Subscribers)
        if (s.callback == subscriber) {
            // A repeated callback is counted, not added, so it is called once per line. Beyond 255
            // further subscriptions are not counted.
            if (s.count < 255)
                ++s.count;
            return wasEmpty;
        }
    m_Subscribers.push_back(Subscription{subscriber, 1});
    return wasEmpty;
}

bool CQD_ScannerBase::UnsubscribeCsyn(scanner_api::CSYNSubscriber subscriber)
{
    for (size_t i = 0; i < m_Subscribers.size(); ++i)
        if (m_Subscribers[i].callback == subscriber) {
            // A callback subscribed twice survives the first removal, with its count going from 2
            // to 1 and the answer false. The second erases it, and the answer is true only if no
            // other callback is left.
            if (--m_Subscribers[i].count == 0)
                m_Subscribers.erase(m_Subscribers.begin() + long(i));
            return m_Subscribers.empty();
        }
    return false; // a callback that is not held changes nothing
}

bool CQD_ScannerBase::EndHostAcquisition(const char16_t* plugin, const std::function<void()>& resetFlags)
{
    TraceLog(u"-------------------------\n");
    TraceLog(u"%s::EndAcquisition\n", plugin);
    // Cleared before the stop, so a line still handled while stopping no longer reaches the host's
    // callback.
    m_LineCallback = nullptr;
    StopContinuousAcquisition(false, true);
    m_Scanning = false;
    m_AcquisitionBegun = false;
    resetFlags();
    TraceLog(u"-------------------------\n");
    // Comes after the stop, so the raised priority class lasts until the acquisition has ended.
    m_Priority.Restore();
    return true;
}

void CQD_ScannerBase::SubscribeCsynToPositions(scanner_api::CSYNSubscriber subscriber)
{
    // Ends any digitization first, then begins again without an error callback, so a previous
    // host's callback and contexts are dropped.
    const auto restartPositions = [this] {
        EndDigitization();
        BeginDigitization(nullptr, nullptr, nullptr);
        BeginAcquisition(nullptr, 5, 5, 1);
    };
    // Null adds nobody; it only restarts the positions when someone is already listening.
    if (!subscriber) {
        if (CsynSubscriberCount() > 0)
            restartPositions();
        return;
    }
    // Tested before SubscribeCsyn adds the entry, or the count would never be 0 here. Later
    // subscribers join the running acquisition, and a visible video setup is not interrupted.
    if (CsynSubscriberCount() == 0 && !IsVideoSetupVisible())
        restartPositions();
    SubscribeCsyn(subscriber);
}

void CQD_ScannerBase::UnsubscribeCsynFromPositions(scanner_api::CSYNSubscriber subscriber)
{
    // The removal stands first in the condition so that it happens even while the video setup is
    // visible; only ending the acquisition depends on both.
    if (UnsubscribeCsyn(subscriber) && !IsVideoSetupVisible())
        EndAcquisition(nullptr);
}
