/* The Torvik arm driver libraries QuendaArm2.so and QuendaArm.so: the 35 functions a host binds by name.
 *
 * Load the library (it starts itself: settings store, USB library, the console of QuendaArm2), then
 * call, from one thread: AprePorta, LeggeParametri2 (or LeggeParametri), ResetEncoder, LeggeQuota
 * as often as needed, ChiudePorta. The English names forward to their Italian twins and return
 * their results unchanged. Integers are 32-bit; narrow texts are 8-bit in the system code page,
 * wide texts UTF-16 (char16_t). Every buffer is the caller's and is borrowed for the call.
 *
 * Poses are 16 doubles, a row-major 4 x 4 matrix in millimetres (rotation rows, translation in
 * elements 3, 7 and 11). QuendaArm's LeggeQuota returns queued points instead (see below).
 *
 * Event word of LeggeQuota (sum): 1 button 1, 2 button 2, 4 third button (or a long press of a
 * two-button probe's button 2), 255 a scanner-trigger probe's trigger with button 1, 256 the
 * trigger when a joint comes back within its limits, 512 a joint beyond its limits (the pose and
 * the other events are then not evaluated).
 *
 * Windows and threads: call every function from one thread. When that thread runs the host's Qt
 * application (a QApplication), the driver shows its windows there: QuendaArm2 its hidden console
 * window ("QuendaArm Console"; closed by hand it only hides) and its joint-limits, battery and
 * probe-autodetect windows, QuendaArm its battery window (low battery only) and its open-port and
 * approach dialog ("QuendaArm - Reset dialog"); both the probe management ("Quenda Arm: Probes
 * management", modal, from GestioneTastatori). They are made by the first call on that thread,
 * updated after every call and by the host's event loop, and destroyed when the library is
 * unloaded. AprePorta of QuendaArm runs its dialog modally; the approach dialog (a 2 s hold of
 * button 2) opens beside the polling, which goes on. Without a Qt application nothing is shown
 * and the dialogs take the values stored in the driver's settings ("COM"/"Name", "TAB"/"Name",
 * "CAPPS"/"cappsAvvicinamento"). There is no tray icon: Linux gives a library no notification
 * area. QuendaArm polls the arm on a thread of its own between ResetEncoder and ChiudePorta.
 *
 * Results: 0 success; negative codes as listed below.
 */
#ifndef TORVIK_DRIVER_H
#define TORVIK_DRIVER_H

#include <stdint.h>
#if !defined(__cplusplus)
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results. */
#define TORVIK_OK 0
#define TORVIK_ERR_LINK -1              /* link not open / cannot be opened; no TAB (probe queries) */
#define TORVIK_ERR_SHORT -2             /* serial reply short; TAB not parsable; index out of range */
#define TORVIK_ERR_WIRELESS_NEWER -3    /* LeggeParametri2: wireless settings of a newer layout */
#define TORVIK_ERR_RADIO_NEWER -4       /* LeggeParametri2: radio settings of a newer layout; reset: marks cancelled */
#define TORVIK_ERR_OTHER_ARM -5         /* ResetEncoder: the TAB is the calibration of another arm */
#define TORVIK_ERR_TRANSPORT -11
#define TORVIK_ERR_BAD_REPLY -12
#define TORVIK_ERR_SOCKET_CLOSED -28    /* LeggeQuota: six socket failures in a row, link closed */
#define TORVIK_ERR_BUSY -50             /* a read or reset entered again from a window of the driver */
#define TORVIK_ERR_AUTODETECT_CANCELLED -123
#define TORVIK_PROBE_NAME_CHARS 100     /* GetProbeName's buffer, terminator included */
#define TORVIK_VERSION 4471

/* Names the port (at most 4 characters, "COM1".."COM4" for serial arms, any text for USB or
 * Wi-Fi arms). QuendaArm: ignores the name and shows its open-port dialog (port, TAB, approach):
 * -1 when cancelled; "_COM/USB is already open" when a link is open. */
int32_t AprePorta(const char* port);
int32_t ChiudePorta(void);
int32_t LeggeParametri(const char* tabPath);       /* as LeggeParametri2 */
int32_t LeggeParametri2(const char16_t* tabPath); /* 0, -1 cannot open (or path over 260), -2, -3, -4 */
int32_t ResetEncoder(void);                        /* the reset; QuendaArm also starts its polling worker */
/* One pose read: 0, -28, -123 or a link error. QuendaArm: the oldest queued point (first in,
 * first out): X, Y, Z in elements 0..2, direction I, J, K in 12..14, the point's event; with an
 * empty queue the current position and direction with event 0. Never writes past 16 doubles. */
int32_t LeggeQuota(double pose[16], int32_t* event);
int32_t LeggeQuota2(double pose[16], int32_t* event, double* probeDiameter);
int32_t LeggeTacche(int32_t* foundMarks); /* 1 all required marks passed, 0 not yet, or an error */
int32_t LeggeVersione(void);              /* 4471 */
int32_t VedePulsante(void);               /* -1 */
int32_t RuotaTerna(int32_t mode);         /* 0 remove, 1 define (-1 link closed, -2 points failed), else -3 */
int32_t LeggeTerna(void);
int32_t VedeCinematica(int32_t unitFlags, double result[10]);
int32_t VedeMaxAssi(void); /* 8 */
int32_t VedeCinematica2(int32_t unitFlag, int32_t* jointCount, double* angles8, double lengths[4], int32_t* flags);
int32_t GestioneTastatori(void); /* -1 port not named, -2 TAB not accepted, -4 not reset, else 0 */
int32_t OpenArmConnection(const char* port);
int32_t CloseArmConnection(void);
int32_t ReadArmParameters(const char* tabPath);
int32_t ResetArm(void);
int32_t ReadArmData(double pose[16], int32_t* event);
int32_t ReadDllVersion(void);
int32_t ReadArmKinematics(int32_t unitFlags, double result[10]);
int32_t ReadArmData2(double pose[16], int32_t* event, double* probeDiameter);
int32_t ReadArmMaxAxis(void);
int32_t ReadArmKinematics2(int32_t unitFlag, int32_t* jointCount, double* angles8, double lengths[4], int32_t* flags);
int32_t OpenProbeManagement(void);
/* identity: 4 characters and a terminator; version "M.m" and a terminator. 0, -1, -11, -12. */
int32_t ReadArmInfo(char identity[5], char version[4]);
/* The pose of caller counts: n from 0 to 9 (-3 beyond), -2 without a TAB. */
int32_t ComputePosition(int32_t n, const int32_t* counts, double pose[16]);
int32_t ReadArmParameters2(const char16_t* tabPath);
int32_t GetNbProbeProfiles(void);   /* profile count, -1 without an accepted TAB */
int32_t GetCurrentProbeIndex(void); /* 0 factory calibration, i profile i - 1; -1 without a TAB */
/* type 0 plain, 1 triggered, 2 scanner-triggered; diameter 2 x radius (0 when unknown); 0, -1, -2. */
int32_t GetProbeInfo(int32_t index, int32_t* type, double* diameter);
int32_t GetProbeName(int32_t index, char16_t name[TORVIK_PROBE_NAME_CHARS]);
int32_t SetProbeProfile(int32_t index);

#ifdef __cplusplus
}
#endif

#endif
