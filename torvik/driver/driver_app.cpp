// The driver's application object: start-up in the folder's store, the hooks onto the console, the console timer.
#include "torvik/driver/driver_app.h"
#include "torvik/driver/arm32_driver.h"
#include "torvik/driver/driver_variant.h"
#include "torvik/driver/reset_dialog.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "platform/ui_text.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/probe_profiles.h"
#include "torvik/link/torvik_settings.h"
#include "torvik/wizard/app/language_catalogue.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace torvik::driver {
namespace {

constexpr LanguageString kDriverTexts[] = {
    {1997, QD_UI_TEXT_NOOP("TorvikText", "Contact the retailer to ask for a TAB file of the current layout.")},
    {kTextOldTabLayout, QD_UI_TEXT_NOOP("TorvikText", "The TAB file has an old layout: it is loaded, but not every setting of this driver is in it.")},
    {2313, QD_UI_TEXT_NOOP("TorvikText", "not available.")},
    {2347, QD_UI_TEXT_NOOP("TorvikText", "Voltage")},
    {2355, QD_UI_TEXT_NOOP("TorvikText", "Audio alarm")},
    {kTextProbesManagement, QD_UI_TEXT_NOOP("TorvikText", "Quenda Arm: Probes management")},
    {kTextProbeManagementNotAvailable, QD_UI_TEXT_NOOP("TorvikText", "Probe management not available")},
    {2443, QD_UI_TEXT_NOOP("TorvikText", "Joint limits")},
    {2460, QD_UI_TEXT_NOOP("TorvikText", "Power-supply connected")},
    {2010, "QuendaArm2.dll"}, // the about box's driver name
    {2202, QD_UI_TEXT_NOOP("TorvikText", "About QuendaArm DLL...")},
    // The reset dialog.
    {2008, QD_UI_TEXT_NOOP("TorvikText", "Cancel")},
    {2470, QD_UI_TEXT_NOOP("TorvikText", "QuendaArm - Reset dialog")},
    {2471, QD_UI_TEXT_NOOP("TorvikText", "Approach")},
    {2472, QD_UI_TEXT_NOOP("TorvikText", "Direction")},
};

// The alarm: a short 880 Hz tone, 16-bit mono PCM at 8 kHz (the artwork is ours).
const std::vector<uint8_t>& alarmWave()
{
    static const std::vector<uint8_t> wave = [] {
        constexpr uint32_t rate = 8000, samples = 2000;
        std::vector<uint8_t> w;
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                w.push_back(uint8_t(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) {
            w.push_back(uint8_t(v));
            w.push_back(uint8_t(v >> 8));
        };
        auto tag = [&](const char* t) {
            for (int i = 0; i < 4; ++i)
                w.push_back(uint8_t(t[i]));
        };
        tag("RIFF");
        u32(36 + samples * 2);
        tag("WAVE");
        tag("fmt ");
        u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
        tag("data");
        u32(samples * 2);
        for (uint32_t i = 0; i < samples; ++i)
            u16(uint16_t(int16_t(8000 * std::sin(2 * 3.14159265358979 * 880 * i / rate))));
        return w;
    }();
    return wave;
}

} // namespace

namespace {
bool g_appGone = false; // trivially destructible: still readable while the process exits
} // namespace

CTorvikDLLApp& driverApp()
{
    static CTorvikDLLApp app;
    return app;
}

void endDriverApp()
{
    if (!g_appGone)
        driverApp().ExitInstance();
}

std::recursive_mutex& driverLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::u16string driverStoreName(std::u16string_view folder)
{
    std::u16string path(folder);
    if (path.empty() || !platform::isSeparator(path.back()))
        path += u'/';
    for (char16_t& c : path)
        if (platform::isSeparator(c))
            c = u'>';
    return u"QuendaArm\\DLLprofiles\\" + path;
}

CTorvikDLLApp::~CTorvikDLLApp()
{
    ExitInstance();
    g_appGone = true;
}

bool CTorvikDLLApp::InitInstance(std::u16string_view libraryFolder, bool console, bool timerThread)
{
    wizard::registerWizardTexts(); // the probe management's texts; the driver's own come after
    addLanguageStrings(kDriverTexts);
    wizard::installLanguageCatalogue(); // the "QuendaArm" code InitArmDriver reads chooses the windows' language
    setArmHost(this);
    setDriverBuild(true);
    InitArmDriver();
    ArmStatus& s = *GetArmStatus();
    s.settingsStore = driverStoreName(libraryFolder);
    std::u16string folder(libraryFolder);
    if (folder.empty() || !platform::isSeparator(folder.back()))
        folder += u'/';
    ProfileWriteString(u"Settings", u"Path", folder, s.settingsStore);
    s.hostActivity = 0;
    if (console) {
        console_ = std::make_unique<DriverConsole>();
        if (timerThread)
            timer_ = std::thread([this] { timerLoop(); });
    } else {
        // The 32-bit driver: no probe autodetection, and a new queue.
        setProbeAutodetectAvailable(false);
        s.autodetectOption = 0;
        arm32::pointQueue().clear();
    }
    initDone_ = true;
    // A host may exit with the library still loaded: the exit then destroys the statics made
    // above (the link's among them) before this object, whose end would close a link already
    // gone. A hook registered now runs before them; after an unload's ExitInstance it does nothing.
    arm32::pollingActive(); // the worker's state is made before the hook, so it outlives it
    static const bool hooked = std::atexit([] { driverApp().ExitInstance(); }) == 0;
    (void)hooked;
    return true;
}

void CTorvikDLLApp::ExitInstance()
{
    if (!initDone_)
        return;
    arm32::stopPolling();
    if (timer_.joinable()) {
        {
            std::lock_guard lock(timerMutex_);
            stopTimer_ = true;
        }
        timerWake_.notify_all();
        timer_.join();
    }
    if (windows_) {
        probeManagementDialog_ = nullptr;
        if (!console_)
            UninstallResetDialogs();
        windows_->closeConsole();
        windows_.reset();
    }
    {
        std::lock_guard lock(driverLock());
        UnloadUsbApi();
        console_.reset();
        setArmHost(nullptr);
    }
    initDone_ = false;
}

void CTorvikDLLApp::timerLoop()
{
    std::unique_lock lock(timerMutex_);
    while (!timerWake_.wait_for(lock, std::chrono::milliseconds(kConsoleTimerMs), [this] { return stopTimer_; })) {
        std::lock_guard core(driverLock());
        if (console_)
            console_->onTimer();
    }
}

void CTorvikDLLApp::updateTrayIcon()
{
    if (!console_)
        return;
    BuildTrayTipText();
    if (GetArmStatus()->trayIconCreated)
        console_->showConnected(GetArmStatus()->trayText);
}

void CTorvikDLLApp::showAutodetectState(int show, int secondsLeft)
{
    if (console_)
        console_->showAutodetectState(show, secondsLeft);
}

void CTorvikDLLApp::acceptAutodetect()
{
    ArmStatus& s = *GetArmStatus();
    if (s.probeId > kMaxProbeProfiles) { // still detecting
        beep();
        return;
    }
    s.buttons = 0;
    s.autodetectState = 2;
    if (console_)
        console_->setAutodetectWindowVisible(false);
}

void CTorvikDLLApp::cancelAutodetect()
{
    GetArmStatus()->autodetectState = -1;
    if (console_)
        console_->setAutodetectWindowVisible(false);
}

void CTorvikDLLApp::setBatteryAudioAlarm(bool on)
{
    if (console_)
        console_->setBatteryAudioAlarm(on);
    else
        battery32_.audioAlarm = on;
}

void CTorvikDLLApp::batteryWindowClosed()
{
    if (console_)
        console_->batteryWindowClosed();
    else
        battery32_.visible = false;
}

void CTorvikDLLApp::serviceWindows()
{
    if (!initDone_)
        return;
    if (!windows_) {
        windows_ = OpenDriverWindows(*this); // null off the application's thread or without one
        if (!windows_)
            return;
        InstallProbeManagementDialog(*this);
        if (!console_)
            InstallResetDialogs(); // QuendaArm's open-port and approach dialogs on screen
    }
    // A host may also call from another thread (a plug-in's polling thread): the windows are
    // touched on their own thread only.
    if (windows_->onItsThread())
        windows_->refresh();
}

void CTorvikDLLApp::showAutodetectWindow()
{
    if (!console_)
        return;
    console_->setAutodetectWindowVisible(true);
    updateTrayIcon();
}

void CTorvikDLLApp::showProbesManagement() { commandProbesManagement(); }

bool CTorvikDLLApp::commandProbesManagement()
{
    const ArmStatus& s = *GetArmStatus();
    if (s.autodetectState != 0)
        return false;
    if (!GetActiveArmRecord().probeAutodetect && LoadProbeSettings() <= 0) {
        platform::messageBox(nullptr, LoadLangString(kTextProbeManagementNotAvailable), u"QuendaArm DLL",
                             platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    if (probeManagementOpen_ || !probeManagementDialog_)
        return true;
    probeManagementOpen_ = true;
    probeManagementDialog_();
    probeManagementOpen_ = false;
    return true;
}

void CTorvikDLLApp::probeSelected(std::u16string_view text)
{
    showTrayBalloon(u"QuendaArm", text, kBalloonInfo, 0);
    if (GetArmStatus()->autodetectOption)
        updateTrayIcon();
}

void CTorvikDLLApp::showTrayBalloon(std::u16string_view title, std::u16string_view text, int iconKind, int timeoutMs)
{
    if (console_)
        console_->showBalloon(title, text, iconKind, timeoutMs);
}

void CTorvikDLLApp::updateBatteryWindow()
{
    if (console_)
        console_->updateBatteryWindow();
    else
        UpdateBatteryWindowState(battery32_, false); // the 32-bit driver's own window: low battery only
}

void CTorvikDLLApp::updateLimitsWindow(int limitBits)
{
    if (console_ && initDone_)
        console_->updateLimitsWindow(limitBits);
}

void CTorvikDLLApp::playAlarmSound()
{
    ++alarms_;
    const std::vector<uint8_t>& wave = alarmWave();
    platform::playSoundFromMemory(wave.data(), wave.size());
}

} // namespace torvik::driver
