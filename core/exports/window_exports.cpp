// The exported window functions, high-level tasks and host integration: each forwards to the application object.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include "core/toolkit_app.h"

#include <type_traits>

namespace {

// Opens, closes and controls the toolkit's windows, starts its high-level tasks and fetches laser
// lines and calibration matrices, with the application object doing the work. The two positioning
// exports differ in the index record they accept; both go through one template that packs the
// settings into an options struct and picks the method by record type. The scan window exports
// make the same distinction by calling their methods directly. The bodies run inside the barrier,
// so an exception becomes false or 0, or only a log line where nothing is returned.
CQDToolkitApp& app() { return CQDToolkitApp::instance(); }

// Both record forms take the same thirteen arguments.
template <typename Record>
bool openPositioning(void* host, unsigned char scanMethod, const Record* indices, unsigned char count,
                     unsigned char visible, void** window, unsigned char* playEnabled, unsigned frequency,
                     double sphereDiameter,
                     unsigned char allowAddDelete, unsigned char displayOnOffButtons, unsigned char automatic,
                     unsigned char supportDirection)
{
    // Nine of the thirteen arguments travel in the options; host, scanMethod, indices and count
    // stay separate. A new setting must be copied here too, or it stops at the export.
    CQDToolkitApp::PositioningOptions options;
    options.visible = visible;
    options.frequency = frequency;
    options.sphereDiameter = sphereDiameter;
    options.allowAddDelete = allowAddDelete;
    options.displayOnOffButtons = displayOnOffButtons;
    options.automatic = automatic;
    options.supportDirection = supportDirection;
    // The caller's own pointers are stored, not followed, so they must stay valid for as long as
    // the application object uses them.
    options.window = window;
    options.playEnabled = playEnabled;
    // Decided at compile time, so the branch that does not fit Record is dropped and need not
    // accept its pointer type: CQDToolkitIndex takes the Ext method, QD_PublicIndex the other.
    if constexpr (std::is_same_v<Record, CQDToolkitIndex>)
        return app().OpenPositioningWindowExt(host, scanMethod, indices, count, options);
    else
        return app().OpenPositioningWindow(host, scanMethod, indices, count, options);
}

} // namespace

QD_EXPORT bool QD_SetApplicationHwnd(void* clientWindow)
{
    return core::guardExport(false, [&]() -> bool {
        return app().SetApplicationHwnd(clientWindow);
    });
}
QD_EXPORT int QD_PreTranslateMessage(void* message)
{
    // The message passes on as an untyped pointer, unread here; an exception gives 0.
    return core::guardExport(0, [&]() -> int {
        return app().PreTranslateMessage(message);
    });
}

QD_EXPORT void QDHL_Options(int reinitialise)
{
    core::guardExportVoid([&] {
        app().OptionsTask(reinitialise);
    });
}
QD_EXPORT void QDHL_Positioning(void)
{
    core::guardExportVoid([&] {
        app().PositioningTask();
    });
}
// The callback is handed on, not called here, and an exception from the task shows only in the
// log.
QD_EXPORT void QDHL_Scan(QD_ScanEventCallback callback)
{
    core::guardExportVoid([&] {
        app().ScanTask(callback);
    });
}
QD_EXPORT void QDHL_VideoSetup(void)
{
    core::guardExportVoid([&] {
        app().VideoSetupTask();
    });
}

QD_EXPORT bool QD_OpenPositioningWindow(void* host, unsigned char scanMethod, const QD_PublicIndex* indices,
                                        unsigned char count, unsigned char visible, void** window,
                                        unsigned char* playEnabled, unsigned frequency, double sphereDiameter,
                                        unsigned char allowAddDelete, unsigned char displayOnOffButtons,
                                        unsigned char automatic, unsigned char supportDirection)
{
    return core::guardExport(false, [&]() -> bool {
        // The last four arguments are all bytes, so swapping two of them would still compile; keep
        // them in the order of openPositioning's parameters.
        return openPositioning(host, scanMethod, indices, count, visible, window, playEnabled, frequency, sphereDiameter,
                               allowAddDelete, displayOnOffButtons, automatic, supportDirection);
    });
}

// Differs from QD_OpenPositioningWindow in the record type alone: the CQDToolkitIndex pointer is
// what steers openPositioning to the Ext method.
QD_EXPORT bool QD_OpenPositioningWindowExt(void* host, unsigned char scanMethod, const CQDToolkitIndex* indices,
                                           unsigned char count, unsigned char visible, void** window,
                                           unsigned char* playEnabled, unsigned frequency, double sphereDiameter,
                                           unsigned char allowAddDelete, unsigned char displayOnOffButtons,
                                           unsigned char automatic, unsigned char supportDirection)
{
    return core::guardExport(false, [&]() -> bool {
        return openPositioning(host, scanMethod, indices, count, visible, window, playEnabled, frequency, sphereDiameter,
                               allowAddDelete, displayOnOffButtons, automatic, supportDirection);
    });
}

QD_EXPORT bool QD_ClosePositioningWindow(void)
{
    return core::guardExport(false, [&]() -> bool {
        return app().ClosePositioningWindow();
    });
}
// A false can also mean that the query threw; the log line tells the two cases apart.
QD_EXPORT bool QD_IsPositioningWindowOpened(void)
{
    return core::guardExport(false, [&]() -> bool {
        return app().IsPositioningWindowOpened();
    });
}
QD_EXPORT bool QD_StartScannerAcquisitionInPositioning(void)
{
    return core::guardExport(false, [&]() -> bool {
        return app().StartScannerAcquisitionInPositioning();
    });
}
QD_EXPORT void QD_StopScan(void)
{
    core::guardExportVoid([&] {
        app().StopScan();
    });
}

QD_EXPORT bool QD_OpenScanWindow(const QD_PublicIndex* indices, unsigned char count, unsigned char option,
                                 void** window)
{
    return core::guardExport(false, [&]() -> bool {
        return app().OpenScanWindow(indices, count, option, window);
    });
}

QD_EXPORT bool QD_OpenScanWindowExt(const CQDToolkitIndex* indices, unsigned char count, unsigned char option,
                                    void** window)
{
    return core::guardExport(false, [&]() -> bool {
        return app().OpenScanWindowExt(indices, count, option, window);
    });
}

QD_EXPORT bool QD_LockScan(void)
{
    return core::guardExport(false, [&]() -> bool {
        return app().LockScan();
    });
}
QD_EXPORT bool QD_UnlockScan(void)
{
    return core::guardExport(false, [&]() -> bool {
        return app().UnlockScan();
    });
}

QD_EXPORT bool QD_GetLaserLine(int stripe, unsigned* count, double* points, double* matrix)
{
    return core::guardExport(false, [&]() -> bool {
        // The capacity is fixed and not taken from the caller, so the points array must be sized
        // by QD_LINE_POINTS_MAX, whatever the stripe holds.
        return app().GetLaserLine(stripe, count, points, QD_LINE_POINTS_MAX, matrix);
    });
}

QD_EXPORT void QD_GetCalibrationMatrix(unsigned char index, double* matrix, double* quality0, double* quality1,
                                       double* quality2)
{
    core::guardExportVoid([&] {
        // Packs the three separate pointers into the array that the application object takes. The
        // order matters, as entry k stands for the caller's quality k, and a null pointer is
        // passed on as null.
        double* quality[3] = {quality0, quality1, quality2};
        app().GetCalibrationMatrix(index, matrix, quality);
    });
}

QD_EXPORT bool QD_OpenVideoSettingWindow(unsigned char visible, unsigned char mode, void** window)
{
    return core::guardExport(false, [&]() -> bool {
        // Any nonzero visible byte counts as true, while mode keeps its value; openPositioning, by
        // contrast, passes its visible byte on unreduced.
        return app().OpenVideoSettingWindow(visible != 0, mode, window);
    });
}
QD_EXPORT bool QD_CloseVideoSettingWindow(void)
{
    return core::guardExport(false, [&]() -> bool {
        return app().CloseVideoSettingWindow();
    });
}
QD_EXPORT bool QD_IsVideoSettingWindowOpened(void)
{
    return core::guardExport(false, [&]() -> bool {
        return app().IsVideoSettingWindowOpened();
    });
}
QD_EXPORT bool QD_LockVideoSetting(void)
{
    return core::guardExport(false, [&]() -> bool {
        return app().LockVideoSetting();
    });
}
QD_EXPORT bool QD_UnlockVideoSetting(void)
{
    return core::guardExport(false, [&]() -> bool {
        return app().UnlockVideoSetting();
    });
}
QD_EXPORT bool QD_OpenDrawingParametersWindow(void)
{
    return core::guardExport(false, [&]() -> bool {
        return app().OpenDrawingParametersWindow();
    });
}
QD_EXPORT bool QD_OpenScannerPropertiesWindow(void* argument)
{
    return core::guardExport(false, [&]() -> bool {
        // The pointer is forwarded untouched, so its type is a matter between the caller and the
        // application object.
        return app().OpenScannerPropertiesWindow(argument);
    });
}
