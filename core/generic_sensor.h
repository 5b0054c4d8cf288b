// CQD_GenericSensor: loads the scanner plug-in of a sensor family and binds its exports by name.
#pragma once

#include <memory>
#include <string>

#include "core/plugin_binding.h"
#include "core/scanner_functions.h"
#include "platform/archive.h"

namespace core {
class PluginModule;

// Binds the always-required exports, calls `SetMeshara`, then binds each capability group that
// `IsSupported` accepts. Stops at the first group with a missing export. Each missing name goes to
// `onMissing`. True when everything asked for was bound; no slot is ever called on failure.
bool bindScannerFunctions(ScannerFunctions& functions, const ExportResolver& resolve, bool hostFlag,
                          const std::function<void(const char*)>& onMissing);

// Whether a plug-in of this file (full path) stays in memory when its binder goes.
bool scannerPluginStaysLoaded(const std::u16string& loadedFile);

} // namespace core

// A root object with a run-time class record and nothing persistent; it is never created from an archive.
class CQD_GenericSensor : public platform::Object {
public:
    // Loads "QD" + family and binds it; `directory` is where to look when the host
    // executable's folder does not hold the file (empty: the host executable's folder).
    CQD_GenericSensor(bool hostFlag, const std::u16string& family, const std::u16string& directory);
    ~CQD_GenericSensor() override;
    CQD_GenericSensor(const CQD_GenericSensor&) = delete;
    CQD_GenericSensor& operator=(const CQD_GenericSensor&) = delete;

    // True only when the library is loaded and every function asked for is bound.
    bool IsLoaded() const { return m_Loaded; }
    const std::u16string& GetFamily() const { return m_Family; }

    const platform::RuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    static const platform::RuntimeClass runtimeClass;

    // Called directly by the core; a group's slots are empty unless its capability was accepted.
    core::ScannerFunctions functions;

private:
    std::u16string m_Family;
    std::unique_ptr<core::PluginModule> m_Module;
    bool m_Loaded = false;
};
