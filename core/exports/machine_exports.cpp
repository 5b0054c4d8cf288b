// The exported machine, CMM index and arm positioning functions: each forwards to the application object.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"
#include "core/toolkit_app.h"
#include "core/toolpath.h"
#include "scanner/framework/include/counter_axis_config.h"

// Passes machine setup, preset axes, CMM index records, arm positioning and the positioning
// toolpath to the application object. Functions that work on a file take its name on the call, and
// what is read comes back through the caller's pointers. The barrier turns an exception into
// false, or into -1 for the number of indices.
QD_EXPORT bool QD_InitMachine(const QD_MachineData* machineData)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().InitMachine(machineData); });
}

QD_EXPORT bool QD_GetPresetAxis(double* axes)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().GetPresetAxis(axes); });
}
QD_EXPORT bool QD_SetPresetAxis(const double* axes)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().SetPresetAxis(axes); });
}

QD_EXPORT bool QD_ReadCMM(const char* machineFile, char* name, int* kind, void* counterAxisConfig)
{
    return core::guardExport(false, [&] {
        // The configuration crosses the C interface as void*, so the compiler cannot check it: the
        // caller must pass a CounterAxisConfig.
        return CQDToolkitApp::instance().ReadCMM(machineFile, name, kind,
                                                 static_cast<CounterAxisConfig*>(counterAxisConfig));
    });
}

QD_EXPORT int QD_GetNbCMMIndices(const char* headFile)
{
    // The fallback of -1 keeps an exception apart from a count of 0.
    return core::guardExport(-1, [&] { return CQDToolkitApp::instance().GetNbCMMIndices(headFile); });
}

// No capacity is passed for records, so the caller must make the array large enough before the
// call.
QD_EXPORT bool QD_ReadCMMIndices(CQDToolkitIndex* records, int* currentIndex, const char* headFile)
{
    return core::guardExport(false, [&] {
        return CQDToolkitApp::instance().ReadCMMIndices(records, currentIndex, headFile);
    });
}

QD_EXPORT bool QD_SaveCMMIndices(const CQDToolkitIndex* records, int count, int currentIndex, const char* headFile)
{
    return core::guardExport(false, [&] {
        return CQDToolkitApp::instance().SaveCMMIndices(records, count, currentIndex, headFile);
    });
}

QD_EXPORT bool QD_ReadArmPositioning(double* matrix, unsigned char* valid, const char* machineFile)
{
    return core::guardExport(false, [&] {
        return CQDToolkitApp::instance().ReadArmPositioning(matrix, valid, machineFile);
    });
}

QD_EXPORT bool QD_SaveArmPositioning(const double* matrix, const char* machineFile)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().SaveArmPositioning(matrix, machineFile); });
}

// The cast of poses holds only while QD_ToolpathPose and ToolpathPose have the same fields at the
// same offsets, so a change to one needs the same change to the other.
QD_EXPORT bool QD_GetPositioningToolpath(double sphereDiameter, int* count, QD_ToolpathPose* poses)
{
    return core::guardExport(false, [&] {
        // The two pose records share their layout (checked where the functions are built).
        return CQDToolkitApp::instance().GetPositioningToolpath(sphereDiameter, count,
                                                                reinterpret_cast<ToolpathPose*>(poses));
    });
}
