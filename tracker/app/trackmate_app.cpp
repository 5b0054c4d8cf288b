// Start-up of QuendaTrackmate: the settings, the pages' logic and windows linked together, the sheet run modally.
#include "tracker/app/trackmate_app.h"

#include "framework/config/hardware_path.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/qt/ui_text_qt.h"
#include "platform/qt/ui_translation.h"
#include "platform/system_language.h"
#include "tracker/api_tracker_dlg.h"
#include "tracker/app/page_widgets.h"
#include "tracker/app/property_sheet.h"
#include "tracker/app/window_poster.h"
#include "tracker/arm_dlg.h"
#include "tracker/arm_plugin_binding.h"
#include "tracker/compute_dlg.h"
#include "tracker/main_dlg.h"
#include "tracker/trackmate_settings.h"

#include <QCoreApplication>
#include <QTabWidget>

// Builds the program in layers and takes it down in reverse. Build creates the About page's logic,
// then the sheet, then the other pages' logic, and last the windows that display it. Control goes
// from a window into its logic, and a change comes back through a callback that refreshes that
// window. Build must run before Run and before the accessors are used, as they return null until
// then. An empty settings path falls back to trackmateSettingsPath().
CApiTrackerApp::CApiTrackerApp(std::u16string commandLine, std::u16string settingsPath)
    : m_CommandLine(std::move(commandLine)),
      m_SettingsPath(settingsPath.empty() ? trackmateSettingsPath() : std::move(settingsPath))
{
}

CApiTrackerApp::~CApiTrackerApp()
{
    // The windows go first, then the pages (disconnecting what is still connected), the About page last.
    m_ArmWindow = nullptr;
    m_TrackerWindow = nullptr;
    m_TransformWindow = nullptr;
    // Deleting the sheet deletes the page windows with it. Their pointers are cleared beforehand,
    // so a change notice sent while the logic below disconnects finds null and does nothing.
    m_Sheet.reset();
    m_Compute.reset();
    m_Tracker.reset();
    m_Arm.reset();
}

void CApiTrackerApp::Build()
{
    // No language setting of its own: the user's, as the system's locale gives it.
    platform::selectUiLanguage(platform::systemLanguageCode());
    // Must precede the first widget: the sheet's constructor translates its Close text at once.
    platform::installQtUiTextTranslator();
    m_Poster = std::make_unique<WindowPoster>();
    const TrackmateSettings settings = ReadTrackmateSettings(m_SettingsPath);
    // The pages need this object in their constructors, so it starts with three nulls and gets
    // them from LinkPages.
    m_About = std::make_unique<CMainDlg>(nullptr, nullptr, nullptr);
    m_Sheet = std::make_unique<CQD_PropertySheet>("Quenda Trackmate", m_About.get());

    // The windows are made after the logic: a page's change notice before then has nothing to refresh.
    ArmPageEnvironment armEnv;
    armEnv.bind = [] { return BindArmPlugin(quendaArmPluginCandidates()); };
    armEnv.post = m_Poster->poster();
    armEnv.pump = [] { platform::pumpMessages(); };
    armEnv.window = m_Sheet.get();
    armEnv.changed = [this] {
        if (m_ArmWindow)
            m_ArmWindow->refresh();
    };
    armEnv.showMessage = [](const std::u16string& text) {
        platform::messageBox(nullptr, text, u"QuendaArm", platform::MB_OK);
    };
    m_Arm = std::make_unique<CArmDlg>(m_About.get(), m_CommandLine, armEnv);

    TrackerPageEnvironment trackerEnv;
    trackerEnv.makeDevice = trackerDeviceFactory(settings);
    trackerEnv.post = m_Poster->poster();
    trackerEnv.dataFolder = QD_GetHardwarePath(0);
    trackerEnv.defaultAddress = settings.trackerAddress;
    trackerEnv.window = m_Sheet.get();
    trackerEnv.changed = [this] {
        if (m_TrackerWindow)
            m_TrackerWindow->refresh();
    };
    m_Tracker = std::make_unique<CApiTrackerDlg>(m_About.get(), trackerEnv);

    m_Compute = std::make_unique<CComputeDlg>(
        m_About.get(), m_Arm.get(),
        [this] {
            if (m_TransformWindow)
                m_TransformWindow->refresh();
        },
        [](const std::u16string& text) {
            platform::messageBox(nullptr, text, u"Transform", platform::MB_OK | platform::MB_ICONWARNING);
        });
    m_About->LinkPages(m_Arm.get(), m_Tracker.get(), m_Compute.get());

    // Made without a parent; AddPage hands each window to the tab widget, which then owns it,
    // hence the raw pointers.
    m_ArmWindow = new ArmPageWidget(m_Arm.get());
    m_TrackerWindow = new TrackerPageWidget(m_Tracker.get());
    m_TransformWindow = new TransformPageWidget(m_Compute.get());
    m_Sheet->AddPage(new AboutPageWidget, QCoreApplication::translate("Trackmate", "About"));
    m_Sheet->AddPage(m_ArmWindow, "QuendaArm");
    m_Sheet->AddPage(m_TrackerWindow, "API-Tracker");
    m_Sheet->AddPage(m_TransformWindow, "Transform");
    // Runs after linking and after the windows are stored, so a change notice raised here reaches
    // its window.
    m_Arm->OnInitDialog();
    m_Tracker->OnInitDialog();
    m_Compute->OnInitDialog();
    m_Sheet->Tabs()->setCurrentIndex(0);
}

void CApiTrackerApp::Run() { m_Sheet->exec(); }

bool CApiTrackerApp::InitInstance()
{
    Build();
    Run();
    return false;
}
