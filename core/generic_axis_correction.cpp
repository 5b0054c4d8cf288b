// Loading of the axis-correction library and forwarding to its four functions.
#include "core/generic_axis_correction.h"

#include "core/plugin_host.h"

using namespace core;

CQD_GenericAxisCorrection::CQD_GenericAxisCorrection(const std::u16string& path)
{
    // Never through the system's search path: a bare name means the host executable's folder.
    const bool bare = path.find_first_of(u"/\\") == std::u16string::npos;
    m_Module = loadPluginLibrary(bare ? hostExecutableDirectory() + u"/" + path : path);
    if (!m_Module)
        return;
    logText("Axis compensation used.\n");
    m_Begin = reinterpret_cast<BeginFunction>(m_Module->resolve("Begin"));
    m_End = reinterpret_cast<EndFunction>(m_Module->resolve("End"));
    m_DoCorrection = reinterpret_cast<CorrectionFunction>(m_Module->resolve("DoCorrection"));
    m_UnDoCorrection = reinterpret_cast<CorrectionFunction>(m_Module->resolve("UnDoCorrection"));
    // A library lacking any of the four would leave axis values silently uncorrected.
    m_Loaded = m_Begin && m_End && m_DoCorrection && m_UnDoCorrection;
    if (!m_Loaded) {
        logText("Axis compensation library incomplete: not used.\n");
        m_Begin = nullptr;
        m_End = nullptr;
        m_DoCorrection = m_UnDoCorrection = nullptr;
        m_Module.reset();
    }
}

CQD_GenericAxisCorrection::~CQD_GenericAxisCorrection() = default;

// A library lacking a function is never called through the empty slot.
int32_t CQD_GenericAxisCorrection::Begin() { return m_Begin ? m_Begin() : -1; }

void CQD_GenericAxisCorrection::End()
{
    if (m_End)
        m_End();
}

void CQD_GenericAxisCorrection::DoCorrection(double* values, double* block)
{
    if (m_DoCorrection && values)
        m_DoCorrection(values, block);
}

void CQD_GenericAxisCorrection::UnDoCorrection(double* values, double* block)
{
    if (m_UnDoCorrection && values)
        m_UnDoCorrection(values, block);
}

std::u16string CQD_GenericAxisCorrection::LibraryName(bool tolvane)
{
    return pluginFileName(tolvane ? u"QDTolAxisCorrection" : u"QDAxisCorrection");
}
