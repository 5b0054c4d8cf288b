// CQD_GenericAxisCorrection: binder of the optional library that corrects a machine's axis values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace core {
class PluginModule;
}

class CQD_GenericAxisCorrection {
public:
    // `path`: a file name alone is looked for in the host executable's folder.
    explicit CQD_GenericAxisCorrection(const std::u16string& path);
    virtual ~CQD_GenericAxisCorrection();
    CQD_GenericAxisCorrection(const CQD_GenericAxisCorrection&) = delete;
    CQD_GenericAxisCorrection& operator=(const CQD_GenericAxisCorrection&) = delete;

    // True when the library was loaded with all four functions; otherwise it is unloaded again.
    bool IsLoaded() const { return m_Loaded; }

    // -1: the library refuses to work (also when it lacks `Begin`).
    virtual int32_t Begin();
    virtual void End();
    // Six axis values changed in place; `block`: the machine's three correction values.
    virtual void DoCorrection(double* values, double* block);
    virtual void UnDoCorrection(double* values, double* block);

    // "QDTolAxisCorrection" when the `Tolvane` option is set, else "QDAxisCorrection".
    static std::u16string LibraryName(bool tolvane);

private:
    using BeginFunction = int32_t (*)();
    using EndFunction = void (*)();
    using CorrectionFunction = void (*)(double* values, double* block);

    std::unique_ptr<core::PluginModule> m_Module;
    BeginFunction m_Begin = nullptr;
    EndFunction m_End = nullptr;
    CorrectionFunction m_DoCorrection = nullptr;
    CorrectionFunction m_UnDoCorrection = nullptr;
    bool m_Loaded = false;
};
