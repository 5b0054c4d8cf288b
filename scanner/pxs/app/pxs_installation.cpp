// CQDPXSApp installation of the unit's software: the program offered to the unit, the unit's own
// start-up files put back, and the files of the unit-software folder sent with their checksums logged.
#include "scanner/pxs/app/pxs_app.h"
#include "scanner/pxs/app/dialog_unit_progress.h"
#include "scanner/pxs/app/unit_software.h"

#include "framework/ui/trace_log.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "scanner/pxs/ecu.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The longest a file exchange may keep the host's thread.
constexpr uint32_t kTransferWaitMs = 10000;

void anchor() {}

} // namespace

std::string CQDPXSApp::UnitSoftwareFolder() const
{
    // Beside the plug-in file, in a folder named like it without its extension.
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&anchor), &info) || !info.dli_fname)
        return {};
    const std::filesystem::path file(info.dli_fname);
    return (file.parent_path() / file.stem()).string();
}

bool CQDPXSApp::FindPecutProgram(std::string* name)
{
    const std::string folder = UnitSoftwareFolder();
    const std::vector<std::string> found = pxs::FindPecutPrograms(folder);
    if (found.empty())
        return false;
    if (found.size() > 1)
        ShowMessage(CQD_String(platform::formatWide(
                        tr("More than one E.C.U release  found in directory :\n%hs\n").toStdU16String().c_str(),
                        folder.c_str())),
                    platform::MB_OK | platform::MB_ICONWARNING);
    // The unit runs what it is given at every start: only a plain program name is offered.
    if (!pxs::IsPlainDosName(found.back(), true)) {
        TraceLog(u"FindPecutProgram: %hs is not a name the unit can take, nothing offered\n", found.back().c_str());
        return false;
    }
    if (name)
        *name = found.back();
    return true;
}

bool CQDPXSApp::WaitForFileTransfer()
{
    return platform::pumpMessagesUntil([this] { return !m_Ecu || m_Ecu->TransferIdle(); }, kTransferWaitMs);
}

std::string CQDPXSApp::FetchUnitFirstLine(const std::string& remoteName)
{
    if (!m_Ecu)
        return {};
    // A fresh private file each time: no stale copy of an earlier fetch can be read.
    std::string path = (std::filesystem::temp_directory_path() / "quenda-pxs-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return {};
    ::close(fd);
    std::string line;
    if (m_Ecu->FetchFile(path, remoteName)) {
        platform::pumpMessagesUntil([this] { return !m_Ecu || m_Ecu->TransferIdle(); }, m_InstallTimings.fetchWaitMs);
        if (m_Ecu && m_Ecu->TransferIdle())
            line = pxs::FirstLine(path);
    }
    std::error_code error;
    std::filesystem::remove(path, error);
    return line;
}

bool CQDPXSApp::IsAutoexecFromMeshara()
{
    return FetchUnitFirstLine("C:\\AutoExec.bat") == pxs::kForeignAutoexecMarker;
}

std::string CQDPXSApp::GetFactoryPecutName()
{
    std::string name = FetchUnitFirstLine("C:\\CONFIG\\PECUT.TXT");
    if (name.size() > 259)
        name.resize(259);
    return name;
}

void CQDPXSApp::ReconnectAfter(uint32_t waitMs, bool askOnFailure)
{
    if (!CloseEcu())
        m_Ecu.reset();
    platform::sleepMs(waitMs);
    while (!m_Ecu) {
        m_Ecu = NewLink();
        if (m_Ecu)
            return;
        if (!askOnFailure ||
            ShowMessage(
                CQD_String(tr("Can not connect the ECU.\nCheck the connection and press Retry.").toStdU16String()),
                platform::MB_RETRYCANCEL | platform::MB_ICONWARNING) != platform::IDRETRY)
            return;
    }
}

void CQDPXSApp::RestoreUnitAutoexec()
{
    if (!m_Ecu || !IsAutoexecFromMeshara())
        return;
    std::string factory = GetFactoryPecutName();
    // The name goes into the unit's batch files: anything but a plain program name would add commands.
    if (!factory.empty() && !pxs::IsPlainDosName(factory, false)) {
        TraceLog(u"RestoreUnitAutoexec: the factory program name --%hs-- is not a plain name, both programs listed\n",
                 factory.c_str());
        factory.clear();
    }
    TraceLog(u"Nom du Pecut installé en fab sur l'ECU : --%hs--\n", factory.c_str());
    const std::string autoexec = pxs::UnitAutoexecText(factory);
    m_Ecu->SendFileData(reinterpret_cast<const uint8_t*>(autoexec.data()), autoexec.size(), "C:\\AutoExec.bat");
    WaitForFileTransfer();
    if (!m_Ecu)
        return;
    const std::string loop = pxs::UnitLoopText(factory);
    m_Ecu->SendFileData(reinterpret_cast<const uint8_t*>(loop.data()), loop.size(), "C:\\Loop.bat");
    WaitForFileTransfer();
    ReconnectAfter(m_InstallTimings.afterStartupFilesMs, false);
    if (m_Ecu) {
        m_Ecu->GetSoftwareRelease();
        TraceLog(u"RELEASE ECU %d\n", int(m_Ecu->GetDriverSoftwareRelease()));
    }
}

bool CQDPXSApp::InstallUnitSoftware()
{
    if (!m_Ecu)
        return false;
    const std::filesystem::path folder(UnitSoftwareFolder());
    std::string program;
    FindPecutProgram(&program);
    // Every file of the folder goes to the unit's root folder under its own name, each logged with
    // what was sent. A name the unit's DOS file system cannot hold as it stands (or that would
    // leave its root folder) is left out and logged.
    std::vector<std::string> files;
    for (const std::string& name : pxs::FilesOfFolder(folder.string(), "", "")) {
        if (pxs::IsPlainDosName(name, true))
            files.push_back(name);
        else
            TraceLog(u"InstallUnitSoftware: %hs is not a name the unit can take, not sent\n", name.c_str());
    }
    // The bar: one step to start, one a file.
    auto progress = std::make_unique<CQD_DialogInitEcu>(MainWindow(), int(files.size()) + 1);
    progress->show();
    progress->raise();
    progress->repaint();
    int position = 1;
    progress->SetProgress(position);
    m_LastUnitProgress = {progress->Maximum(), progress->Position()};
    for (const std::string& name : files) {
        ++position;
        const std::string local = (folder / name).string();
        uint32_t crc = 0;
        uint64_t size = 0;
        if (!pxs::FileCrc32(local, &crc, &size)) {
            TraceLog(u"InstallUnitSoftware: %hs cannot be read, not sent\n", local.c_str());
            continue;
        }
        const std::string remote = "C:\\" + name;
        const bool sent = m_Ecu->SendFile(local, remote) && WaitForFileTransfer();
        TraceLog(u"InstallUnitSoftware: %hs -> %hs, %llu bytes, CRC-32 %08X%ls\n", local.c_str(), remote.c_str(),
                 static_cast<unsigned long long>(size), crc, sent ? u"" : u" (not sent)");
        platform::sleepMs(m_InstallTimings.perFileMs);
        progress->SetProgress(position);
        m_LastUnitProgress.position = progress->Position();
        if (!m_Ecu)
            return false;
    }
    const std::string exec = pxs::UnitExecText(program);
    m_Ecu->SendFileData(reinterpret_cast<const uint8_t*>(exec.data()), exec.size(), "C:\\EXEC.BAT");
    WaitForFileTransfer();
    platform::sleepMs(m_InstallTimings.beforeCloseMs);
    // The unit's loop restarts with the new program before it answers again.
    progress->ShowSecondBitmap();
    ReconnectAfter(m_InstallTimings.unitRestartMs, true);
    return m_Ecu != nullptr;
}
