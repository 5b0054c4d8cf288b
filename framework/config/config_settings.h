// Accessors of the settings of the Config section and of the per-sensor sections.
#pragma once

#include "framework/config/setting_access.h"

// One row per setting:
//   X(Word, Accessor, key, Section, Form, Default, Limit, Getter, Setter)
// Word: "" for Config, Sensor for the per-sensor section ("Config" + the current `Sensor`);
// the accessors are QD_Get<Word>Config<Accessor> and QD_Set<Word>Config<Accessor>.
// key: the value name. Form: Int (DWORD, signed), Bool, Text, FloatText, DoubleText.
// Limit: the rule the getter applies to what it reads (setting_access.h).
// Getter: Get (from the row), Custom (written by hand, config_settings.cpp), NoGet.
// Setter: Set or NoSet. Every setter answers whether the value was stored.
#define QD_CONFIG_SETTINGS(X)                                                                                    \
    /* scanner, calibration and acquisition */                                                                   \
    X(, Sensor, Sensor, Config, Text, u"PXS", None, Get, Set)                                                     \
    X(, CurrentSensor, CurrentSensor, Config, Text, u"", None, Custom, Set)                                       \
    X(Sensor, CalibrationMethod, CalibrationMethod, Sensor, Int, 1, None, Get, Set)                               \
    X(Sensor, AxisCompensation, AxisCompensation, Sensor, Text, u"", None, Get, Set)                              \
    X(Sensor, BlueLed, BlueLed, Sensor, Bool, true, None, Get, Set)                                               \
    X(Sensor, ContinuousModeAvailable, ContinuousModeAvailable, Sensor, Bool, false, None, Get, Set)              \
    X(Sensor, DisplayLaserLineDuringPause, DisplayLaserLineDuringPause, Sensor, Bool, false, None, Custom, Set)   \
    X(Sensor, UpdateViewDuringScan, UpdateViewDuringScan, Sensor, Bool, false, None, Custom, Set)                 \
    X(Sensor, Frequency, Frequency, Sensor, Text, u"OPTIMIZED_FREQUENCY", None, Get, Set)                         \
    X(Sensor, LastVideoSetup, LastVideoSetup, Sensor, Text, u"<Default>", None, Get, Set)                         \
    X(Sensor, NbDayShiftUpdate, NbDayShiftUpdate, Sensor, Int, 1, None, Get, NoSet)                               \
    X(Sensor, PositioningFrequency, PositioningFrequency, Sensor, Int, 3, None, Get, Set)                         \
    X(Sensor, TemperatureDelay, TemperatureDelay, Sensor, Int, 7, None, Get, NoSet)                               \
    X(, HardwareAcceleration, HardwareAcceleration, Config, Int, 0, None, Get, NoSet)                             \
    X(, Decimation, Decimation, Config, Int, 1, AtLeastOne, Get, Set)                                             \
    X(, Step, Step, Config, Text, u"0.200000", NotEmpty, Get, Set)                                                \
    X(, SelectIn, SelectIn, Config, Bool, true, None, Get, Set)                                                   \
    X(, SelectMode, SelectMode, Config, Int, 0, None, Get, Set)                                                   \
    X(, IdleLaserPower, IdleLaserPower, Config, Int, 0, None, Get, Set)                                           \
    X(, VideoSetupPrecision, VideoSetupPrecision, Config, Int, 1, OneToFive, Get, NoSet)                          \
    X(, Production, Production, Config, Bool, false, None, Get, NoSet)                                            \
    X(, DebugMode, DebugMode, Config, Int, 0, None, Get, NoSet)                                                   \
    X(, Spy, Spy, Config, Bool, false, None, Get, NoSet)                                                          \
    X(, Console, Console, Config, Bool, false, None, Custom, Set)                                                 \
    X(, ScanningSound, ScanningSound, Config, Bool, false, None, Get, Set)                                        \
    X(, CounterDLLName, CounterDLLName, Config, Text, u"", None, Get, Set)                                        \
    X(, ScanServerState, ScanServerState, Config, Text, u"", None, NoGet, Set)                                    \
    /* machine, positioning and probing */                                                                       \
    X(, CurrentMachine, CurrentMachine, Config, Text, u"", None, Get, Set)                                        \
    X(, CurrentHead, CurrentHead, Config, Text, u"PH10.HDR", None, Get, Set)                                      \
    X(, IndexingHeadWarnOnMove, IndexingHeadWarnOnMove, Config, Bool, true, None, Get, Set)                       \
    X(, CurrentProbe, CurrentProbe, Config, Text, u"", None, Get, Set)                                            \
    X(, SphereDiameter, SphereDiameter, Config, Text, u"24.999", None, Get, Set)                                  \
    X(, SphereDiameterForProbeCalibration, SphereDiameterForProbeCalibration, Config, Text, u"24.999", None, Get, \
      Set)                                                                                                       \
    X(, SupportDirection, SupportDirection, Config, Int, 0, None, Get, Set)                                       \
    X(, PositioningOneShot, PositioningOneShot, Config, Bool, true, None, Get, Set)                               \
    X(, PositioningOpenVideoSetup, PositioningOpenVideoSetup, Config, Bool, true, None, Get, Set)                 \
    X(, PositioningRunning, PositioningRunning, Config, Bool, false, None, Custom, Set)                           \
    X(, PositioningStep, PositioningStep, Config, FloatText, u"0.1", None, Get, Set)                              \
    X(, Clearance, Clearance, Config, Bool, true, None, Get, Set)                                                 \
    X(, ClearanceOld, ClearanceOld, Config, Bool, false, None, Custom, Set)                                       \
    X(, ClearanceAxis, ClearanceAxis, Config, Text, u"Z", None, Get, Set)                                         \
    X(, ClearanceAxisOld, ClearanceAxisOld, Config, Text, u"Z", None, Get, Set)                                   \
    X(, ClearanceValue, ClearanceValue, Config, Text, u"0", None, Get, Set)                                       \
    X(, ClearanceValueOld, ClearanceValueOld, Config, Text, u"0", None, Get, Set)                                 \
    X(, ForceArmType, ForceArmType, Config, Bool, false, None, Get, NoSet)                                        \
    X(, IsMachine, IsMachine, Config, Bool, false, None, Get, NoSet)                                              \
    X(, Tolvane, Tolvane, Config, Bool, false, None, Get, NoSet)                                                  \
    X(, BeepOnArmButton, BeepOnArmButton, Config, Bool, false, None, Get, Set)                                    \
    X(, TPEnableSound, TPEnableSound, Config, Bool, true, None, Get, Set)                                         \
    X(, AutomaticCleaning, AutomaticCleaning, Config, Bool, true, None, Get, Set)                                 \
    /* display and user interface */                                                                             \
    X(, GlBitmapMode, glBitmapMode, Config, Int, 0, ZeroOrOne, Get, Set)                                          \
    X(, GlCoefGradient, glCoefGradient, Config, FloatText, u"0.25", None, Get, NoSet)                             \
    X(, GlGradient, glGradient, Config, Bool, true, None, Get, Set)                                               \
    X(, GIDisplayNormal, GIDisplayNormal, Config, Bool, false, None, Get, Set)                                    \
    X(, InvertZoom, InvertZoom, Config, Bool, false, None, Get, Set)                                              \
    X(, ColorMapping, ColorMapping, Config, Bool, false, None, Get, NoSet)                                        \
    X(, LastDisplayAxes, LastDisplayAxes, Config, Bool, false, None, Get, Set)                                    \
    X(, MaxPaintCount, MaxPaintCount, Config, Int, 0, None, Get, NoSet)                                           \
    X(, PGShadingEnabled, PGShadingEnabled, Config, Bool, true, None, Get, Set)                                   \
    X(, PGShadingKernelAutoRadius, PGShadingKernelAutoRadius, Config, Bool, true, None, Get, Set)                 \
    X(, PGShadingKernelDegree, PGShadingKernelDegree, Config, Int, 2, None, Get, Set)                             \
    X(, PGShadingKernelRadius, PGShadingKernelRadius, Config, DoubleText, u"0.6", None, Get, Set)                 \
    X(, Language, Language, Config, Text, u"US", None, Get, Set)                                                  \
    X(, LastPageMesharaSetup, LastPageMesharaSetup, Config, Int, 0, None, Get, Set)                               \
    X(, ConfirmDelete, ConfirmDelete, Config, Bool, false, None, Get, Set)                                        \
    X(, GeomagicProbeItem, GeomagicProbeItem, Config, Bool, true, None, Get, NoSet)

// Declarations of the accessors the rows name.
#define QD_SETTING_DECLARE_GET_Get(Word, Accessor, Form) qd_config::Form##Type QD_Get##Word##Config##Accessor();
#define QD_SETTING_DECLARE_GET_Custom(Word, Accessor, Form) QD_SETTING_DECLARE_GET_Get(Word, Accessor, Form)
#define QD_SETTING_DECLARE_GET_NoGet(Word, Accessor, Form)
#define QD_SETTING_DECLARE_SET_Set(Word, Accessor, Form) bool QD_Set##Word##Config##Accessor(qd_config::Form##Type value);
#define QD_SETTING_DECLARE_SET_NoSet(Word, Accessor, Form)
#define QD_SETTING_DECLARE(Word, Accessor, key, Section, Form, Default, Limit, Getter, Setter) \
    QD_SETTING_DECLARE_GET_##Getter(Word, Accessor, Form) QD_SETTING_DECLARE_SET_##Setter(Word, Accessor, Form)

QD_CONFIG_SETTINGS(QD_SETTING_DECLARE)

// `CurrentSensor` when stored; otherwise the single calibration file of the calibration folder
// (pattern "*.cal", or "*.mir" when `CalibrationMethod` is not 1), which is then stored.
// `PositioningRunning` is read for every converted laser line, without allocating: each thread keeps the
// value it read and looks it up again only when `SettingsStamp` moved (a write in this process or, through
// the hive's change counter, in another; another instance).
// `Console` is read once per process: a change takes effect in the next process.
// `ClearanceOld` defaults to the negation of the current `Clearance`.
// `DisplayLaserLineDuringPause` is false for the family "BXS"; `UpdateViewDuringScan` is true for
// "BXS", "Dravel" and "Fictor", in both cases without reading the stored value.
