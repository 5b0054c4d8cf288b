// The exported touch-probe calibration functions: each forwards to the application object.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"
#include "core/toolkit_app.h"

// Hands touch-probe calibration calls to the application object. Nothing is kept here between
// calls, so whatever links a begin, the added positions and an end lives in that object. The
// number of probes is one byte, which limits a call to 255 records, and an exception becomes
// false.
QD_EXPORT bool QD_ProbeOpenCalibrationWindow(const QD_ProbeRecord* probes, unsigned char count, unsigned char show,
                                             double sphereDiameter, unsigned char probeManagement, void** window)
{
    return core::guardExport(false, [&] {
        return CQDToolkitApp::instance().ProbeOpenCalibrationWindow(probes, count, show, sphereDiameter,
                                                                    probeManagement, window);
    });
}

QD_EXPORT bool QD_ProbeCalibrationBegin(unsigned char type)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().ProbeCalibrationBegin(type); });
}

// The position comes without a length, so the caller must supply as many doubles as the
// application object reads. The sound byte passes on unchanged.
QD_EXPORT bool QD_ProbeAddPosition(const double* position, unsigned char sound)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().ProbeAddPosition(position, sound); });
}

QD_EXPORT bool QD_ProbeDelLastPosition(unsigned char sound)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().ProbeDelLastPosition(sound); });
}

QD_EXPORT bool QD_ProbeCalibrationEnd(void)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().ProbeCalibrationEnd(); });
}

QD_EXPORT bool QD_ProbeGetCalibration(unsigned char probe, QD_ProbeRecord* record)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().ProbeGetCalibration(probe, record); });
}
