// The exported touch-probe calibration functions, as they answer while no probe window can open.
#include "core/include/quenda_core.h"

#include "core/exports/core_barrier.h"

#include "core/toolkit_error.h"
#include "platform/log.h"

using platform::log;

QD_EXPORT bool QD_ProbeOpenCalibrationWindow(const QD_ProbeRecord* probes, unsigned char count, unsigned char show,
                                             double sphereDiameter, unsigned char probeManagement, void** window)
{
    return core::guardExport(false, [&]() -> bool {
        (void)show, (void)sphereDiameter, (void)probeManagement, (void)window;
        if (!probes || count == 0)
            log("Erreur : Probes=%p   NbProbes=%u\n", static_cast<const void*>(probes), static_cast<unsigned>(count));
        else
            log("Erreur interne (echec ouverture fenetre)\n");
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    });
}

QD_EXPORT bool QD_ProbeCalibrationBegin(unsigned char type)
{
    return core::guardExport(false, [&]() -> bool {
        core::setLastError(type == 1 || type == 2 ? QD_ERR_INTERNAL_ERROR : QD_ERR_PROBE_CALIBRATION_59);
        return false;
    });
}

QD_EXPORT bool QD_ProbeAddPosition(const double* position, unsigned char sound)
{
    return core::guardExport(false, [&]() -> bool {
        (void)position, (void)sound;
        log("Error: probe calibration window not visible\n");
        return false;
    });
}

QD_EXPORT bool QD_ProbeDelLastPosition(unsigned char sound)
{
    return core::guardExport(false, [&]() -> bool {
        (void)sound;
        log("Error: probe calibration window not visible\n");
        return false;
    });
}

QD_EXPORT bool QD_ProbeCalibrationEnd(void)
{
    return core::guardExport(false, [&]() -> bool {
        core::setLastError(QD_ERR_PROBE_CALIBRATION_58);
        return false;
    });
}

QD_EXPORT bool QD_ProbeGetCalibration(unsigned char probe, QD_ProbeRecord* record)
{
    return core::guardExport(false, [&]() -> bool {
        log("QD_ProbeGetCalibration, ProbeIndex=%u\n", static_cast<unsigned>(probe));
        log("Erreur : m_pTouchProbes=%p   Probe=%p\n", static_cast<const void*>(nullptr), static_cast<void*>(record));
        return false;
    });
}
