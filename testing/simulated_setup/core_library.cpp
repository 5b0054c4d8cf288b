// Loading the toolkit library and the arm simulator by path and binding their exports by name.
#include "testing/simulated_setup/core_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace simulated {

namespace {

void* open(const std::string& path, std::string& error, int flags = 0)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | flags);
    if (!handle) {
        const char* why = ::dlerror();
        error = why ? why : ("cannot load " + path);
    }
    return handle;
}

// A missing export leaves its pointer null and names itself in the error.
template <typename F> void bindExport(void* handle, F& function, const char* name, std::string& error)
{
    function = reinterpret_cast<F>(::dlsym(handle, name));
    if (!function)
        error += (error.empty() ? "missing exports:" : "") + std::string(" ") + name;
}

} // namespace

std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string folder(path, size_t(n));
    return folder.substr(0, folder.find_last_of('/'));
}

std::string libraryFile(const std::string& relative)
{
    const std::string beside = programFolder() + relative;
    if (::access(beside.c_str(), R_OK) == 0)
        return beside;
#ifdef QUENDA_LIBDIR_FROM_BINDIR
    const std::string libraries = programFolder() + "/" QUENDA_LIBDIR_FROM_BINDIR;
    return relative.rfind("/lib", 0) == 0 ? libraries + relative : libraries + "/quenda" + relative;
#else
    return beside;
#endif
}

template <typename F> void CoreLibrary::bind(F& function, const char* name)
{
    bindExport(m_Handle, function, name, m_Error);
}

CoreLibrary::CoreLibrary(const std::string& path) : m_Handle(open(path, m_Error))
{
    if (!m_Handle)
        return;
    bind(InitQUENDA, "QD_InitQUENDA");
    bind(InitializeQuendaToolkit, "QDHL_InitializeQuendaToolkit");
    bind(EndQUENDA, "QD_EndQUENDA");
    bind(GetLastErrorCode, "QD_GetLastErrorCode");
    bind(GetLastErrorString, "QD_GetLastErrorString");
    bind(InitAcquisition, "QD_InitAcquisition");
    bind(BeginAcquisition, "QD_BeginAcquisition");
    bind(EndAcquisition, "QD_EndAcquisition");
    bind(GetXYZLaserLine, "QD_GetXYZLaserLine");
    bind(SetMachinePosition, "QD_SetMachinePosition");
    bind(SetNoMachinePositionAvailable, "QD_SetNoMachinePositionAvailable");
    bind(SetSphereCenter, "QD_SetSphereCenter");
    bind(ReadRegister_string, "QD_ReadRegister_string");
    bind(SaveCWQ, "QD_SaveCWQ");
}

CoreLibrary::~CoreLibrary()
{
    if (m_Handle)
        ::dlclose(m_Handle);
}

template <typename F> void SimulatedArmLibrary::bind(F& function, const char* name)
{
    bindExport(m_Handle, function, name, m_Error);
}

// Kept mapped to the end of the process: the thread-local state its calls left on the host's thread
// must not vanish under the leak checker, which scans it at exit.
SimulatedArmLibrary::SimulatedArmLibrary(const std::string& path) : m_Handle(open(path, m_Error, RTLD_NODELETE))
{
    if (!m_Handle)
        return;
    bind(IsConnected, "IsConnected");
    bind(BeginArm, "BeginArm");
    bind(EndArm, "EndArm");
    bind(BeginAcquisition, "BeginAcquisition");
    bind(EndAcquisition, "EndAcquisition");
    bind(GetTriggeredPosition, "GetTriggeredPosition");
}

SimulatedArmLibrary::~SimulatedArmLibrary()
{
    if (m_Handle)
        ::dlclose(m_Handle);
}

} // namespace simulated
