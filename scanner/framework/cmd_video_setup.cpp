// The video set-up command: opening the dialog with the sensor on, and each line to the open dialog.
#include "scanner/framework/cmd_video_setup.h"

#include "platform/message_box.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/scanner_strings.h"

#include <QCoreApplication>

// Opens the video set-up dialog and passes it laser lines while it is visible. Run makes sure the
// sensor is on, replaces an earlier dialog and builds a new one through the factory; OnLaserLine
// then hands each record to ShowRecord, which reduces it to a line and statistics for ShowLine.
// The dialog can delete itself at any time, so it is reached through a QPointer that turns null.
CQD_CmdVideoSetup::CQD_CmdVideoSetup(CQD_ScannerBase& application, DialogFactory factory)
    : CQD_CmdDlg(u"ScannerVideoSetup"), m_Application(application), m_Factory(std::move(factory))
{
}

void CQD_CmdVideoSetup::OnEnd()
{
    m_Window = nullptr;
    m_Dialog = nullptr;
    CQD_CmdDlg::OnEnd();
}

int CQD_CmdVideoSetup::Run(CommandArguments* arguments)
{
    if (m_Application.SensorSwitchOffByUser()) {
        if (CQD_ScannerBase::HostIsScanningApplication())
            platform::messageBox(m_Application.MainWindow(), ScannerString(kStringSwitchOnSensor), u"",
                                 platform::MB_OK | platform::MB_ICONERROR | platform::MB_TOPMOST);
        return 0;
    }
    // BeginSensor is tried only when there is no connection yet; any answer but 1 stops the
    // command.
    if (!m_Application.IsConnected() && m_Application.BeginSensor() != 1)
        return 0;
    m_RunArgument = arguments;
    if (CQD_VideoSetupDialogBase* previous = m_VideoDialog.data()) {
        // Cleared before hiding, so a line arriving meanwhile finds no dialog. deleteLater leaves
        // the deletion to the event loop, so handlers of the old dialog still running can finish.
        m_VideoDialog = nullptr;
        previous->hide();
        previous->deleteLater();
    }
    m_Window = nullptr;
    m_Dialog = nullptr;
    CQD_VideoSetupDialogBase* dialog = m_Factory ? m_Factory(*this, m_Application.MainWindow()) : nullptr;
    // Without a dialog nothing was opened: the caller must not take this for success.
    if (!dialog)
        return 0;
    m_VideoDialog = dialog;
    m_Dialog = dialog;
    dialog->Create();
    // Set only after Create, since OnLaserLine refuses records while m_Window is null.
    m_Window = dialog;
    dialog->LayOut(m_Layout == 0 ? 2 : 1);
    if (m_Show)
        dialog->show();
    return 1;
}

int CQD_CmdVideoSetup::IsReady()
{
    // A not-ready answer is given once: after SetReady(false) the first call returns 0 and
    // restores the flag, and the next returns 1.
    if (m_Ready)
        return 1;
    m_Ready = 1;
    return 0;
}

void CQD_VideoSetupDialogBase::ShowRecord(const LaserLineProfile* line)
{
    VideoLineStatistics statistics;
    if (line) {
        statistics.meanWidth = line->meanWidth;
        statistics.meanIntensity = line->meanIntensity;
        statistics.rejectedCount = line->rejectedCount;
        statistics.meanPosition = line->meanPosition;
    }
    // A hidden dialog still gets the statistics, but no line. A record without words or valid
    // points is shown as no line with zero statistics.
    if (line && line->wordCount > 0 && line->words && line->validPointCount > 0)
        ShowLine(isVisible() ? line : nullptr, statistics);
    else
        ShowLine(nullptr, VideoLineStatistics{});
}

bool CQD_CmdVideoSetup::OnLaserLine(void* record, intptr_t code)
{
    CQD_VideoSetupDialogBase* dialog = m_VideoDialog.data();
    if (!m_Window || !m_Window->isVisible() || !dialog)
        return false;
    // A null record skips the code test, so it clears the display whatever its code.
    if (record && !dialog->ShowsRecordCode(code))
        return false;
    dialog->ShowRecord(static_cast<const LaserLineProfile*>(record));
    // Only the dialog's own pending events: pumping the thread here would hand the next line
    // to the core before this one.
    QCoreApplication::sendPostedEvents(dialog);
    return true;
}

void CQD_CmdVideoSetup::EnableDialogControls(bool enable)
{
    if (CQD_VideoSetupDialogBase* dialog = m_VideoDialog.data())
        dialog->EnableSensorControls(enable);
}

QWidget* CQD_CmdVideoSetup::DialogWindow() const { return m_VideoDialog.data(); }

void CQD_CmdVideoSetup::UpdateStatus(uint8_t a, uint8_t b, uint8_t c)
{
    if (CQD_VideoSetupDialogBase* dialog = m_VideoDialog.data())
        dialog->UpdateStatus(a, b, c);
}
