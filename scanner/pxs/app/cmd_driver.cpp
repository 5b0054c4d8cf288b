// The machine driver's installation on the control unit and the machine-control slots.
#include "scanner/pxs/app/cmd_driver.h"

#include "scanner/pxs/app/dialog_unit_progress.h"
#include "scanner/pxs/app/pxs_app.h"
#include "scanner/pxs/app/unit_software.h"

#include "framework/ui/trace_log.h"
#include "framework/config/hardware_path.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/text.h"
#include "scanner/pxs/ecu.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// Puts a machine driver on the control unit through the application's link, sets up its axes, and
// then passes motor, speed, move and reference requests over the same link. An installation copies
// the program and its parameter files to the unit, writes the batch file that starts the program,
// and reopens the link before the axis tables go out. The link object can change on the way, so it
// is asked for again through Link() after such steps. The machine-control methods have no link to
// work with until InstallDriver has found one.
constexpr int kProgressMaximum = 14;

// The record's driver folder, read within its field.
std::string driverFolderOf(const CNMachineRecord& record)
{
    // A folder name that fills the whole field has no terminating zero, so the length is capped at
    // the field's size. A field that starts with zero gives an empty string, which InstallDriver
    // reports as an undefined directory.
    return std::string(record.driverFolder, strnlen(record.driverFolder, sizeof record.driverFolder));
}

} // namespace

CQD_CmdDriver::CQD_CmdDriver(CQDPXSApp& application) : CQD_Cmd(CQD_String(u"ScannerDriver")), m_Application(application)
{
}

// Defined here because the header only forward-declares the progress window, and the unique_ptr
// needs the complete type to delete it.
CQD_CmdDriver::~CQD_CmdDriver() = default;

pxs::CQD_Ecu* CQD_CmdDriver::Link() const { return m_LinkTaken ? m_Application.Ecu() : nullptr; }

// Does nothing once the window is gone, so callers need no check of their own. The machine window
// runs pending messages at each step, so other host code may run before this returns.
void CQD_CmdDriver::SetProgress(int position)
{
    if (m_Progress)
        m_Progress->SetProgress(position);
}

// Common exit for a failed installation: the progress window goes first, then the message is
// shown, then video acquisition restarts. An empty text skips the message but still does the rest.
// The result is always false, so callers can write "return Fail(...)".
bool CQD_CmdDriver::Fail(const CQD_String& text, unsigned style)
{
    m_Progress.reset();
    if (!text.empty())
        m_Application.ShowMessage(text, style);
    m_Application.RestartVideoAcquisition();
    return false;
}

// Closes the link, gives the unit time to restart its driver, and opens a new link, asking the
// user after each failed attempt. Pointers obtained from Link() before this call must not be used
// after it.
bool CQD_CmdDriver::ReplaceLink()
{
    m_Application.SetSensorStateWhenClose(false);
    m_Application.CloseEcu();
    // From here until a new link is open, Link() returns null even if the application already
    // holds an Ecu object.
    m_LinkTaken = false;
    platform::sleepMs(m_Application.Timings().driverRestartMs);
    while (!m_LinkTaken) {
        // BeginSensor must report 1 and the application must also hold an Ecu object. If either is
        // missing, the Retry question appears; a Retry tries again at once, since the restart wait
        // stands before the loop.
        if (m_Application.BeginSensor() == 1 && m_Application.Ecu()) {
            m_LinkTaken = true;
            m_Application.SetSensorStateWhenClose(false);
            return true;
        }
        if (m_Application.ShowMessage(
                CQD_String(tr("Can not connect the ECU.\nCheck the connection and press Retry.").toStdU16String()),
                platform::MB_RETRYCANCEL | platform::MB_ICONWARNING) != platform::IDRETRY) {
            // Cancel does not go through Fail: an open video setup is closed instead of having its
            // acquisition restarted, as there is no link to acquire from. InstallDriver then
            // returns false without a further message.
            m_Progress.reset();
            if (m_Application.IsVideoSetupVisible())
                m_Application.CloseVideoSetup();
            return false;
        }
    }
    return true;
}

// Runs the whole installation, then loads the record's axis tables into the link and sends them a
// second time. The result is false if the installation fails, the link is gone, the tables are
// refused, or the link is not connected after the sending.
bool CQD_CmdDriver::Initialise(const CNMachineRecord& record, CNPresetCallback callback)
{
    if (!InstallDriver(record, callback))
        return false;
    pxs::CQD_Ecu* link = Link();
    if (!link)
        return false;
    if (!link->SetDriverParameters(record.axisEnabled, record.axisTableB, record.axisKind, record.axisBytes,
                                   record.axisTableC, record.axisChannel, record.axisTableA, record.axisTableD,
                                   record.axisTableE, record.axisTableF))
        return false;
    link->SendDriverParameters();
    return link->IsConnected();
}

// Works in two stages: an optional copy of the files to the unit, then the axis setup, which runs
// even if the user keeps the driver already there. Failures leave through Fail, except a cancelled
// reconnection, which ReplaceLink cleans up itself.
bool CQD_CmdDriver::InstallDriver(const CNMachineRecord& record, CNPresetCallback callback)
{
    m_Progress = std::make_unique<CQD_DialogInitMachine>(m_Application.MainWindow(), kProgressMaximum);
    m_Progress->show();
    if (m_Application.IsVideoSetupVisible())
        m_Application.StopContinuousAcquisition(true, true);
    // Link() returns null until this flag is set, so it has to come before the first use of the
    // link.
    m_LinkTaken = m_Application.Ecu() != nullptr;
    pxs::CQD_Ecu* link = Link();
    if (!link)
        return Fail(CQD_String(tr("Can not connect the ECU.\nCheck the connection and press Retry.").toStdU16String()),
                    platform::MB_OK | platform::MB_ICONWARNING);
    // Fills the link's Driver() record, from which the found flag and the driver name are read
    // next.
    link->IdentifyDriver();

    bool installNow = true;
    const bool driverBefore = link->Driver().driverFound != 0;
    if (driverBefore) {
        const std::string installed(link->Driver().driverName,
                                    strnlen(link->Driver().driverName, sizeof link->Driver().driverName));
        const CQD_String question(platform::formatWide(
            tr("Driver %hs is already installed.\nDo you want to re-install it?").toStdU16String().c_str(),
            installed.c_str()));
        // The second button is the default, so pressing Enter answers No and keeps the installed
        // driver.
        installNow = m_Application.ShowMessage(question, platform::MB_YESNO | platform::MB_ICONQUESTION |
                                                             platform::MB_DEFBUTTON2) == platform::IDYES;
        platform::pumpMessages();
    }

    // The bar's position when no files are copied. A first installation with one parameter file
    // reaches the same 5: b goes from 1 to 2 for the program, 3 for the parameter file, and 5
    // after the batch file.
    int g = 5;
    if (installNow) {
        const std::string folderName = driverFolderOf(record);
        if (folderName.empty())
            return Fail(CQD_String(platform::formatWide(
                            tr("Driver directory not defined for machine %hs").toStdU16String().c_str(), "")),
                        platform::MB_OK | platform::MB_ICONWARNING);
        // The folder lies below the data folder: one plain name, nothing that leaves it.
        if (!pxs::IsPlainFolderName(folderName))
            return Fail(CQD_String(platform::formatWide(
                            tr("The driver directory \"%hs\" is not a folder name.").toStdU16String().c_str(),
                            folderName.c_str())),
                        platform::MB_OK | platform::MB_ICONWARNING);
        const std::string level0 = platform::toUtf8(QD_GetHardwarePath(0));
        const std::filesystem::path folder = std::filesystem::path(level0) / folderName;
        const std::vector<std::string> programs = pxs::FilesOfFolder(folder.string(), "", ".exe");
        if (programs.empty())
            return Fail(CQD_String(platform::formatWide(
                            tr("Unable to find the driver in directory :\n%hs\\%hs\n").toStdU16String().c_str(),
                            level0.c_str(), folderName.c_str())),
                        platform::MB_OK | platform::MB_ICONWARNING);
        // Several programs are only a warning; the installation goes on with the last one in the
        // list.
        if (programs.size() > 1)
            m_Application.ShowMessage(
                CQD_String(platform::formatWide(
                    tr("More than one driver found in directory :\n%hs\\%hs\n").toStdU16String().c_str(),
                    level0.c_str(), folderName.c_str())),
                platform::MB_OK | platform::MB_ICONWARNING);
        SetProgress(1);
        const std::string program = programs.back();
        // The name becomes part of a path on the unit and of a batch line, so it must be a plain
        // DOS name. One that is not is reported like a missing driver.
        if (!pxs::IsPlainDosName(program, true))
            return Fail(CQD_String(platform::formatWide(
                            tr("Unable to find the driver in directory :\n%hs\\%hs\n").toStdU16String().c_str(),
                            level0.c_str(), folderName.c_str())),
                        platform::MB_OK | platform::MB_ICONWARNING);
        const std::string unitName = "C:\\" + program;

        int b = 1;
        // A driver already on the unit is first restarted with the "D" argument, before its
        // program file is sent. For DRV.EXE the batch line is "C:\DRV.EXE D". The transfer must be
        // complete before ReplaceLink closes the link that carries it.
        if (driverBefore) {
            // The unit's loop starts the driver with "D" while it is being replaced.
            const std::string exec2 = unitName + " D\r\n";
            Link()->SendFileData(reinterpret_cast<const uint8_t*>(exec2.data()), exec2.size(), "C:\\EXEC2.BAT");
            m_Application.WaitForFileTransfer();
            SetProgress(2);
            if (!ReplaceLink())
                return false;
            b = 2;
        }
        // Link() is asked again because ReplaceLink may have put a new object in place of the one
        // held in the local pointer.
        Link()->SendFile((folder / program).string(), unitName);
        m_Application.WaitForFileTransfer();
        platform::sleepMs(m_Application.Timings().perFileMs);
        SetProgress(++b);

        const std::vector<std::string> parameters = pxs::FilesOfFolder(folder.string(), "", ".par");
        if (parameters.empty())
            return Fail(CQD_String(platform::formatWide(
                            tr("Unable to find the file parameters for the driver in directory :\n%hs\\%hs\n")
                                .toStdU16String()
                                .c_str(),
                            level0.c_str(), folderName.c_str())),
                        platform::MB_OK | platform::MB_ICONWARNING);
        for (const std::string& name : parameters) {
            // A parameter file without a plain DOS name is passed over without a message and does
            // not move the bar.
            if (!pxs::IsPlainDosName(name, true))
                continue;
            Link()->SendFile((folder / name).string(), "C:\\" + name);
            m_Application.WaitForFileTransfer();
            platform::sleepMs(m_Application.Timings().perFileMs);
            SetProgress(++b);
        }
        // The batch file is written after the program and the parameter files have been sent, now
        // without "D", so the restart that follows finds them in place.
        const std::string exec2 = unitName + "\r\n";
        Link()->SendFileData(reinterpret_cast<const uint8_t*>(exec2.data()), exec2.size(), "C:\\EXEC2.BAT");
        m_Application.WaitForFileTransfer();
        b += 2;
        SetProgress(b);
        if (!ReplaceLink())
            return false;
        // Carries the bar on from the copying. Replacing a driver with one parameter file gives 6,
        // one more than a first installation, because b restarts at 2 after the extra
        // reconnection.
        g = b;
    }

    // The earlier pointer may belong to a link closed by ReplaceLink, so it is fetched again
    // before the axis setup.
    link = Link();
    if (!link)
        return Fail(CQD_String(), 0);
    link->IdentifyDriver();
    SetProgress(++g);
    if (!link->SetDriverParameters(record.axisEnabled, record.axisTableB, record.axisKind, record.axisBytes,
                                   record.axisTableC, record.axisChannel, record.axisTableA, record.axisTableD,
                                   record.axisTableE, record.axisTableF))
        return Fail(CQD_String(tr("The machine record names an axis channel beyond 0 to 7.").toStdU16String()),
                    platform::MB_OK | platform::MB_ICONWARNING);
    SetProgress(g + 1);
    link->SendDriverParameters();
    SetProgress(g + 2);
    // Checks for the driver once the tables have been sent; the found flag read below decides
    // whether the installation succeeded.
    link->DetectDriver();
    g += 3;
    // The one place where closing the window ends the installation, and it does so without a
    // message. Closing it during the copying does not stop the transfers; it takes effect here.
    if (!m_Progress || m_Progress->ClosedByUser())
        return Fail(CQD_String(), 0);
    SetProgress(g);
    // SetProgress has just run pending messages, so the link is fetched once more before it is
    // used.
    link = Link();
    if (!link || link->Driver().driverFound == 0)
        return Fail(CQD_String(tr("Error during the installation procedure").toStdU16String()),
                    platform::MB_OK | platform::MB_ICONINFORMATION);
    m_Progress->ShowSecondBitmap();

    // Speeds go to enabled axes of kind 1. The counter also advances for skipped axes, so the
    // position depends on the axis number: with g at 9, axis 2 shows 12.
    for (int axis = 0; axis < CN_MACHINE_AXES; ++axis) {
        ++g;
        if (record.axisEnabled[axis] && record.axisKind[axis] == 1) {
            link->SetAxisSpeed(unsigned(axis), record.axisSpeed[axis]);
            SetProgress(g);
        }
    }
    const double zeros[CN_MACHINE_AXES] = {};
    // With the flag set, the positions are preset to zero whether or not files were copied.
    // Without it, they are preset only after a fresh copy, so keeping the old driver leaves them
    // as they are.
    if (link->Driver().driverFlag) {
        link->SetDriverMode(0, 0);
        link->SetDriverMode(1, 0);
        link->PresetPositions(2, zeros);
    } else if (installNow) {
        link->SetDriverMode(0, 0);
        link->SetDriverMode(1, 0);
        link->ReadAxisPositions();
        double current[CN_MACHINE_AXES];
        std::copy(link->Driver().axisPositions.begin(), link->Driver().axisPositions.end(), current);
        // Starts at zero, so without a callback the preset is all zeros. With one, the callback
        // receives the positions just read and may fill in others.
        double preset[CN_MACHINE_AXES] = {};
        if (callback)
            callback(current, preset);
        link->PresetPositions(1, preset);
    }
    // Both modes go back to 1 on all three paths, after any preset made while they were 0.
    link->SetDriverMode(0, 1);
    link->SetDriverMode(1, 1);
    m_Progress.reset();
    m_Application.RestartVideoAcquisition();
    return true;
}

// Without a link there is nothing to switch, and that counts as success. Just the low byte of the
// mode is sent, so 257 would go out as 1.
bool CQD_CmdDriver::SetMotorMode(int32_t mode)
{
    pxs::CQD_Ecu* link = Link();
    if (!link)
        return true;
    link->SetMotorMode(uint8_t(mode));
    return link->IsConnected();
}

// The axis is checked before the link, so axis 8 is refused even without a link, while a valid
// axis without one returns true.
bool CQD_CmdDriver::SetSpeed(int32_t axis, double speed)
{
    // The unit keeps eight axes.
    if (axis < 0 || axis >= CN_MACHINE_AXES)
        return false;
    pxs::CQD_Ecu* link = Link();
    if (!link)
        return true;
    link->SetAxisSpeed(unsigned(axis), speed);
    return link->IsConnected();
}

// With execute false this is a success at once, and neither the link nor the target is looked at.
// A real move needs both, and a missing one returns false.
bool CQD_CmdDriver::Move(const double* target, bool execute)
{
    if (!execute)
        return true;
    pxs::CQD_Ecu* link = Link();
    if (!link || !target)
        return false;
    link->ExecuteMove(target);
    return link->IsConnected();
}

// Returns the command's own array, which the next call overwrites, so a caller that needs the
// values longer must copy them. It is cleared first, so without a link the result is eight zeros
// rather than old positions.
double* CQD_CmdDriver::GetCurrentPosition()
{
    std::fill(std::begin(m_CurrentPosition), std::end(m_CurrentPosition), 0.0);
    if (pxs::CQD_Ecu* link = Link()) {
        link->ReadAxisPositions();
        std::copy(link->Driver().axisPositions.begin(), link->Driver().axisPositions.end(), m_CurrentPosition);
    }
    return m_CurrentPosition;
}

// Unlike SetMotorMode and SetSpeed, a missing link is a failure here, as no reference run can take
// place.
bool CQD_CmdDriver::Reference()
{
    pxs::CQD_Ecu* link = Link();
    if (!link)
        return false;
    link->ReferenceAxes();
    return link->IsConnected();
}
