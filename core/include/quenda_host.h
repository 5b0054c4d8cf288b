/* QuendaHost: the window and message loop the original platform gives every program, for hosts without their own (C, Python ctypes, any FFI). */
#ifndef QUENDA_HOST_H
#define QUENDA_HOST_H

#include <stdint.h>
#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The toolkit delivers lines, poses and its callbacks on the thread that called QD_InitQUENDA,
 * through that thread's message loop. A Qt host passes one of its own widgets and runs its own
 * loop. Any other host uses these functions, all from that one thread:
 *
 *   void* window = QDHost_CreateWindow();                  // the QD_InitQUENDA window
 *   QD_InitQUENDA(window, ...); QD_InitAcquisition(...); QD_BeginAcquisition(1);
 *   while (scanning) QDHost_PumpMessages(10);              // callbacks run inside this call
 *   QD_EndAcquisition(); QD_EndQUENDA(0); QDHost_DestroyWindow(window);
 *
 * QD_InitQUENDA refuses (error 41, QD_ERR_INTERNAL_ERROR) a null window and one that is neither one
 * of these nor a live widget of the process's application: a handle is never dereferenced unchecked.
 *
 * A high-level host (quenda_core.h, QDHL_*) gives its window to QDHL_InitializeQuendaToolkit, opens a
 * toolkit window with QDHL_Positioning or QDHL_Scan and keeps pumping while the user works in it;
 * QDHost_TaskWindow gives that window to a host that presses its buttons itself (QDHost_SendCommand).
 * examples/c_host/high_level_scan.c is such a host.
 */

/* A hidden top-level window owned by the toolkit (the application object is created when the
   process has none). Never null; valid until QDHost_DestroyWindow. */
void* QDHost_CreateWindow(void);
/* Destroys a window made by QDHost_CreateWindow; anything else, null included, is ignored.
   Call it after QD_EndQUENDA. */
void QDHost_DestroyWindow(void* window);
/* Sends a window command to a toolkit window a window function handed out (the positioning or scan
   window), as a click on its button: 1044 Scan, 1050 Pause, 1035 Stop (the scan window then closes; its
   stripes are counted in client callback 32, or the QDHL_Scan callback); the positioning window also
   takes 1 Compute, 1010 Save and 2 Close. Handled at once, on the calling (host's) thread. False when
   `window` is not an open toolkit window. */
bool QDHost_SendCommand(void* window, int32_t command);
/* The toolkit's open positioning or scan window (opened by QDHL_Positioning, QDHL_Scan or a window
   function of quenda_core.h), valid until it closes; null when none is open. */
void* QDHost_TaskWindow(void);
/* Dispatches the thread's pending messages, waiting for more for up to `milliseconds` (0: only
   what is pending). The toolkit's callbacks run inside this call. */
void QDHost_PumpMessages(uint32_t milliseconds);
/* Runs the message loop until QDHost_QuitMessageLoop is called (from a callback, say); returns
   the code given to it. */
int32_t QDHost_RunMessageLoop(void);
/* Ends the running QDHost_RunMessageLoop with `code`; without a running loop the next run ends at once. */
void QDHost_QuitMessageLoop(int32_t code);

#ifdef __cplusplus
}
#endif

#endif
