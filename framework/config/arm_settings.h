// Accessors of the arm settings: the section Arms and one subsection per arm family.
#pragma once

#include "framework/config/config_settings.h"

// Rows as in config_settings.h; Word is Arms for the section Arms and the family's name for
// the subsections "Arms\<family>". DWORD settings read unsigned here (Form Dword).
#define QD_ARM_SETTINGS(X)                                                                         \
    X(Arms, ArmMaxFrequency, ArmMaxFrequency, Arms, Text, u"250", Frequency, Get, Set)             \
    X(Arms, ProbingButtonProbe, ProbingButtonProbe, Arms, Dword, 0, Button, Get, Set)              \
    X(Arms, ProbingButtonNextComp, ProbingButtonNextComp, Arms, Dword, 1, Button, Get, Set)        \
    X(Arms, ProbingButtonUndo, ProbingButtonUndo, Arms, Dword, 2, Button, Get, Set)                \
    X(Arms, ProbingButtonsSelected, ProbingButtonsSelected, Arms, Bool, false, None, Get, Set)     \
    X(Cimcore, CimcoreBeep, CimcoreBeep, Cimcore, Bool, true, None, Get, Set)                      \
    X(Faro, FaroWithoutTR, FaroWithoutTR, Faro, Bool, true, None, Get, Set)                        \
    X(QuendaArm, CalibrationFile, CalibrationFile, QuendaArm, Text, u"", None, Get, Set)           \
    X(QuendaArm, NbButtons, NbButtons, QuendaArm, Dword, 2, None, Get, Set)                        \
    X(QuendaArm, Port, Port, QuendaArm, Text, u"USB", None, Get, Set)                              \
    X(QuendaArm, MouseControl, MouseControl, QuendaArm, Dword, 1, None, Get, Set)                  \
    X(MicroScribe, MaxDelay, MaxDelay, MicroScribe, Text, u"20.0", None, Get, NoSet)               \
    X(MicroScribe, MaxDistance, MaxDistance, MicroScribe, Text, u"0.3", None, Get, NoSet)          \
    X(NDI, BackgroundMode, BackgroundMode, NDI, Dword, 3, None, Get, Set)                          \
    X(NDI, CamFile, CamFile, NDI, Text, u"standard", None, Get, Set)                               \
    X(NDI, ToolTrayMaxRate, ToolTrayMaxRate, NDI, Text, u"64.0", None, Get, Set)                   \
    X(NDI, NasPath, NasPath, NDI, Text, u"", None, Get, Set)                                       \
    X(NDI, NeedsReset, NeedsReset, NDI, Bool, false, None, Get, Set)                               \
    X(NDI, ScanRate, ScanRate, NDI, Dword, 50, None, Get, Set)                                     \
    X(NDI, StrictMode, StrictMode, NDI, Bool, false, None, Get, Set)                               \
    X(NDI, ToolIndex, ToolIndex, NDI, Dword, 0, None, Get, Set)                                    \
    X(NDI, TouchTriggerProbe, TouchTriggerProbe, NDI, Bool, false, None, Get, Set)

// Turns each row of the table into the declarations of its accessors, so the NDI row ScanRate
// yields QD_GetNDIConfigScanRate and QD_SetNDIConfigScanRate. The Getter and Setter words are
// pasted into macro names that choose what is emitted: the two MicroScribe rows say NoSet and so
// get a getter alone. Form picks the value type, while key, section, default and limit play no
// part in a declaration. The same table is expanded again in arm_settings.cpp for the definitions,
// where a static_assert holds it to 22 rows, so adding or removing a row means changing that
// number too.
QD_ARM_SETTINGS(QD_SETTING_DECLARE)
