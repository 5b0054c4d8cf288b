// The toolkit's own icons and pictures (SVG drawings in the Qt resources), for every window of every program.
#pragma once

class QAbstractButton;
class QIcon;
class QLabel;
class QPixmap;
class QSize;
class QString;

// Each drawing once: its name in the code and its file in framework/icons (compiled in).
#define QD_ICON_SET(X)                                                                                       \
    /* programs and their windows */                                                                         \
    X(application, "application") X(server, "server") X(arm, "arm") X(tracker, "tracker")                   \
    X(network, "network") X(simulator, "simulator") X(videoSetup, "video-setup")                             \
    /* the arm driver's tray: no host reading, a host reading; each with the Wi-Fi form */                    \
    X(armDisconnected, "arm-disconnected") X(armConnected, "arm-connected")                                  \
    X(armDisconnectedWifi, "arm-disconnected-wifi") X(armConnectedWifi, "arm-connected-wifi")                \
    /* acquisition and the acquisition tool bar */                                                           \
    X(scan, "scan") X(pause, "pause") X(stop, "stop") X(record, "record")                                    \
    /* selection tools */                                                                                    \
    X(selectRectangle, "select-rectangle") X(selectLasso, "select-lasso") X(selectInside, "select-inside")   \
    X(selectOutside, "select-outside")                                                                       \
    /* toolkit windows */                                                                                    \
    X(folder, "folder") X(refresh, "refresh") X(sphereOrientation, "sphere-orientation")                     \
    X(information, "information")                                                                            \
    /* help pictures */                                                                                      \
    X(helpPositioning, "help-positioning") X(helpProbeCircumference, "help-probe-circumference")             \
    X(helpProbeVertical, "help-probe-vertical") X(helpProbeHorizontal, "help-probe-horizontal")              \
    /* video set-up */                                                                                       \
    X(presetSave, "preset-save") X(presetDelete, "preset-delete") X(contrastBlack, "contrast-black")         \
    X(contrastWhite, "contrast-white") X(contrastBoth, "contrast-both") X(link, "link")                      \
    /* control unit installations: working, then done */                                                     \
    X(machineDriver, "machine-driver") X(machineDriverDone, "machine-driver-done")                           \
    X(unitUpdate, "unit-update") X(unitUpdateDone, "unit-update-done")                                       \
    /* arm buttons, probes, links and options */                                                             \
    X(buttonTrigger, "button-trigger") X(button1Blue, "button1-blue") X(button1Green, "button1-green")       \
    X(button1Red, "button1-red") X(button2Yellow, "button2-yellow") X(button2White, "button2-white")         \
    X(button3Green, "button3-green") X(triggerInput, "trigger-input") X(probeNone, "probe-none")             \
    X(probeTriggered, "probe-triggered") X(probeScanner, "probe-scanner") X(probeHard, "probe-hard")         \
    X(bluetooth, "bluetooth") X(wifi, "wifi") X(wifiNoAdapter, "wifi-no-adapter")                            \
    X(temperature, "temperature") X(battery, "battery") X(trackerTransform, "tracker-transform")             \
    X(referenceFrame, "reference-frame") X(statusOff, "status-off") X(statusOn, "status-on")                 \
    X(jointLimit, "joint-limit")                                                                             \
    /* stylus pictures */                                                                                    \
    X(stylusM4, "stylus-m4") X(stylusM8, "stylus-m8") X(stylusPlane, "stylus-plane") X(stylusRest, "stylus-rest") \
    /* the arm simulator's three buttons: none, the left, the middle or the right one pressed */             \
    X(armButtonsNone, "arm-buttons-none") X(armButtonsLeft, "arm-buttons-left")                              \
    X(armButtonsMiddle, "arm-buttons-middle") X(armButtonsRight, "arm-buttons-right")

#define QD_ICON_ENUM(name, file) name,
enum class QD_IconName { QD_ICON_SET(QD_ICON_ENUM) };
#undef QD_ICON_ENUM

// Every drawing of the set, in the order above (for tests and contact sheets).
const QD_IconName* QD_AllIcons(int* count);
// The drawing's file name without folder or extension ("select-lasso").
const char* QD_IconFile(QD_IconName name);

// The icon drawn at the usual sizes (16 to 64 pixels, and twice that for high-density screens).
// Empty when the drawing cannot be read (it always can in a build: the drawings are compiled in).
QIcon QD_Icon(QD_IconName name);

// The drawing at `size`, its aspect kept (centred, the rest transparent): for pictures that are not square.
// A null pixmap when the drawing cannot be read.
QPixmap QD_Picture(QD_IconName name, const QSize& size);

// Makes `button` an icon button: the icon at `iconSize`, its text (kept, translated as it was) moved to the
// tool tip and the accessible name, so the button needs no room for it.
void QD_SetIconButton(QAbstractButton* button, QD_IconName name, const QSize& iconSize);
// A button's text in the language in force: the tool tip and accessible name of an icon button,
// the text of any other.
void QD_SetButtonText(QAbstractButton* button, const QString& text);

// Shows the drawing at `size` in `label` (a picture control); a text the label had becomes its tool tip and
// accessible name.
void QD_SetPicture(QLabel* label, QD_IconName name, const QSize& size);
