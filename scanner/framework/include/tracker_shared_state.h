/* QDNDIShared: the optical-tracker shared-state library's C interface, as the scanner plug-ins bind it. */
#ifndef QD_TRACKER_SHARED_STATE_H
#define QD_TRACKER_SHARED_STATE_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The library is outside the toolkit: the optical tracker's side and the scanner plug-ins share its
 * state within one process. It is looked up as "QDNDIShared.so" (the original "QDNDIShared.dll") in
 * the scanner plug-in's own folder, or taken from one configured absolute path; never from another
 * folder. A library found there must export all six functions below, else the plug-in refuses it.
 *
 * Every function may be called from any thread and returns at once.
 *   SetNDI(on)                               switches the tracker mode on or off
 *   IsNDI()                                  whether the tracker mode is on
 *   UpdateTriggerCount(n)                    adds n triggers (the plug-ins add 1 per triggered launch)
 *   GetTriggerCount()                        the triggers added since the library was loaded
 *   SetArmReadyForTriggeredAcquisition(r)    the tracker side says whether it is ready for a trigger
 *   IsArmReadyForTriggeredAcquisition()      what it last said (the plug-ins ask before each trigger)
 */
typedef void QDNDI_SetNDI(bool on);
typedef bool QDNDI_IsNDI(void);
typedef void QDNDI_UpdateTriggerCount(int32_t count);
typedef int32_t QDNDI_GetTriggerCount(void);
typedef void QDNDI_SetArmReadyForTriggeredAcquisition(bool ready);
typedef bool QDNDI_IsArmReadyForTriggeredAcquisition(void);

#ifdef __cplusplus
}
#endif

#endif
