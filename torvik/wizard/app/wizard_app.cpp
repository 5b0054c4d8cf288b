// TorvikWIZARD's application object and its side of the core's host hooks.
#include "torvik/wizard/app/wizard_app.h"

#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_link.h"
#include "torvik/wizard/app/language_catalogue.h"
#include "torvik/wizard/app/main_dialog.h"
#include "torvik/wizard/app/wizard_dialogs.h"
#include "torvik/wizard/app/wizard_prompts.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <QCoreApplication>
#include <QApplication>

namespace torvik::wizard {

// Connects the arm core's host callbacks to the wizard's Qt dialogs. The constructor registers
// this object as the host, InitInstance starts the driver and blocks in the main dialog, and
// ExitInstance releases the USB library. The hooks share `main_`, which is set only while that
// dialog runs: those that update the main dialog drop the call when it is null, while those that
// ask the user something pass it on as the parent window.
CTorvikWIZARDApp::CTorvikWIZARDApp()
{
    registerWizardTexts();
    installLanguageCatalogue();
    setArmHost(this);
}

CTorvikWIZARDApp::~CTorvikWIZARDApp()
{
    // Unregisters first, so the core is not left holding a pointer to a destroyed host.
    setArmHost(nullptr);
}

bool CTorvikWIZARDApp::InitInstance()
{
    InitArmDriver();
    CTorvikWIZARDDlg dialog;
    // Set before exec() because hooks can arrive while the dialog runs; log lines sent during
    // InitArmDriver() still find null and are dropped.
    main_ = &dialog;
    dialog.exec();
    // The dialog dies with this stack frame, so the pointer must not outlive it.
    main_ = nullptr;
    return false;
}

int CTorvikWIZARDApp::ExitInstance()
{
    UnloadUsbApi();
    return 0;
}

void CTorvikWIZARDApp::addLogLine(std::u16string_view text)
{
    if (main_)
        main_->AddLogLine(text);
}

void CTorvikWIZARDApp::showAutodetectState(int show, int secondsLeft)
{
    // The `wizard::` qualifier is needed: the member of the same name hides the free function.
    if (main_)
        wizard::showAutodetectState(main_->autodetectWindow(), show, secondsLeft);
}

void CTorvikWIZARDApp::showAutodetectWindow()
{
    if (main_)
        showAutodetectDialog(main_->autodetectWindow());
}

void CTorvikWIZARDApp::showProbesManagement()
{
    if (main_)
        main_->OnProbesManagement();
}

void CTorvikWIZARDApp::refreshProbeDisplay()
{
    if (main_)
        main_->ShowCurrentProbe();
}

void CTorvikWIZARDApp::beep()
{
    QApplication::beep();
}

int CTorvikWIZARDApp::chooseArm(const std::vector<std::u16string>& usbArms,
                                const std::vector<std::u16string>& wireless, bool modal)
{
    // A non-modal request opens no window and gets -1, the chooser's own answer for no choice.
    if (!modal)
        return -1;
    return runUsbChoice(main_, usbArms, wireless);
}

bool CTorvikWIZARDApp::runWifiProgress(const std::function<int()>& connectAttempt)
{
    return runWirelessProgress(main_, connectAttempt);
}

FramePointsResult CTorvikWIZARDApp::takeFramePoints(int mode, int)
{
    return runFramePoints(main_, mode);
}

std::optional<int> CTorvikWIZARDApp::askTemperature(int value, int)
{
    return runTemperature(main_, value);
}

ReferenceMarkResult CTorvikWIZARDApp::runReferenceMarks(const ReferenceMarkRequest& request)
{
    return wizard::runReferenceMarks(main_, request);
}

std::optional<std::u16string> CTorvikWIZARDApp::chooseTabFile(std::u16string_view initialFolder)
{
    // The view need not end in a null character, so its length is passed explicitly.
    const auto path = wizardPrompts().openFile(
        main_, QString(), QString::fromUtf16(initialFolder.data(), qsizetype(initialFolder.size())),
        QCoreApplication::translate("TorvikWizard", "Tab Files (*.tab)"));
    if (!path)
        return std::nullopt;
    // Copies the text out, since utf16() points into `path`, which ends with this function.
    return std::u16string(reinterpret_cast<const char16_t*>(path->utf16()), size_t(path->size()));
}

} // namespace torvik::wizard
