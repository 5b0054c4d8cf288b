// The scanner plug-in's export names in binding order, each tied to its slot.
#include "core/scanner_slots.h"

namespace core {
namespace {

// Builds the constant tables that drive binding, pairing each export's name with the
// `ScannerFunctions` member that receives its address. The macro uses one token for both the
// member pointer and the text, so the two cannot drift apart and a misspelt member fails to
// compile. Required slots form one array; optional ones are split into small arrays, which
// `kGroups` ties to capability texts. `IsSupported` is among the required slots, so it can be
// bound before the groups that depend on its answer. The two functions at the end expose both
// tables as read-only views.
#define SLOT(name) makeSlot<ScannerFunctions, &ScannerFunctions::name>(#name)

constexpr ScannerSlot kRequired[] = {
    SLOT(SetMeshara), SLOT(SetInstance), SLOT(DispatchMessageToDLL), SLOT(FilterDllMsg),
    SLOT(ProcessDllIdle), SLOT(Install), SLOT(SetClientHwnd), SLOT(Uninstall), SLOT(Setup),
    SLOT(IsSupported), SLOT(OnLanguageChange), SLOT(BeginSensor), SLOT(EndSensor), SLOT(IsConnected),
    SLOT(GetWidthStripe), SLOT(BeginDigitization), SLOT(EndDigitization), SLOT(BeginAcquisition),
    SLOT(EndAcquisition), SLOT(MaximumAuthorizedFrequency), SLOT(GetFrequencyMax), SLOT(VideoSetup),
    SLOT(CloseVideoSetup), SLOT(EnableVideoSetup), SLOT(IsVideoSetupVisible), SLOT(LockVideoSetup),
    SLOT(UnlockVideoSetup), SLOT(SetVideoSetting), SLOT(SetVideoSettings), SLOT(GetVideoSettings),
    SLOT(GetVideoSettings2), SLOT(NumberOfVideoSetting), SLOT(FillTitleOfVideoSetting),
    SLOT(StoreCalibration), SLOT(UpdateCalibration), SLOT(GetCalibration), SLOT(SetVideoSettingsParameters),
    SLOT(GetVideoSettingsParameters), SLOT(SetIniVideoParameterSettings), SLOT(GetIniVideoParameterSettings),
    SLOT(SetDefaultVideoParameterSettings),
};
// Must change together with the table. It catches an entry dropped or added by accident, but not
// one listed twice in place of another.
static_assert(std::size(kRequired) == 41);

constexpr ScannerSlot kDriver[] = {SLOT(CN_MODE), SLOT(CN_VITESSE), SLOT(CN_DEPLACEMENT), SLOT(CN_POSITION),
                                   SLOT(CN_POSITION_COURANTE), SLOT(CN_REFERENCE), SLOT(CN_INITIALISE)};
constexpr ScannerSlot kCounter[] = {SLOT(COUNTER_INITIALISE), SLOT(COUNTER_PRESET), SLOT(COUNTER_READ),
                                    SLOT(COUNTER_CURRENT_READ), SLOT(COUNTER_RESET), SLOT(COUNTER_DUMMY)};
constexpr ScannerSlot kTouchProbe[] = {SLOT(BeginTouchProbe), SLOT(EndTouchProbe)};
constexpr ScannerSlot kSensorParameters[] = {SLOT(GetSensorParameters)};
constexpr ScannerSlot kHardwareFilter[] = {SLOT(SetHardwareFilter)};
constexpr ScannerSlot kVideoSettingsAQC[] = {SLOT(GetVideoSettingsAQC), SLOT(SetVideoSettingsAQC)};
constexpr ScannerSlot kSynchronous[] = {SLOT(RequestAcquisition)};
constexpr ScannerSlot kTriggerDuration[] = {SLOT(SetExternalTriggerDuration)};
constexpr ScannerSlot kAcquisitionDelay[] = {SLOT(SetAcquisitionDelay)};
// The group is asked for as a whole, under the single text "SwitchOffSensor", so these four
// exports stand or fall on one answer.
constexpr ScannerSlot kSwitchOff[] = {SLOT(SetSensorStateWhenClose), SLOT(SetSensorState), SLOT(SensorScanning),
                                      SLOT(SensorSwitchOffByUser)};
constexpr ScannerSlot kCSYN[] = {SLOT(SubscribeToAcquisitionCSYN), SLOT(UnSubscribeFromAcquisitionCSYN)};
constexpr ScannerSlot kNewFrequencies[] = {SLOT(SetNewFrequenciesCallback)};
constexpr ScannerSlot kOutput[] = {SLOT(SetOutput), SLOT(GetInput)};
constexpr ScannerSlot kSensorState[] = {SLOT(GetSensorState)};
constexpr ScannerSlot kScanningDistance[] = {SLOT(SetBlueLED)};
constexpr ScannerSlot kLaserPermanent[] = {SLOT(SetLaserPermanent)};
constexpr ScannerSlot kProperties[] = {SLOT(PropertiesWindow)};
constexpr ScannerSlot kTimeStamp[] = {SLOT(GetTimeStamp)};
constexpr ScannerSlot kBusy[] = {SLOT(SetBusy), SLOT(IsBusy)};

#undef SLOT

// The texts are what `IsSupported` is asked, and many differ from the export names: "HasOutput"
// covers `SetOutput` and `GetInput`, and "ShowScanningDistance" covers `SetBlueLED`. Changing one
// changes the question put to the plug-in.
constexpr ScannerCapabilityGroup kGroups[] = {
    {"HasDriver", kDriver},
    {"HasCounter", kCounter},
    {"HasTouchProbe", kTouchProbe},
    {"GetSensorParameters", kSensorParameters},
    {"HardwareFilter", kHardwareFilter},
    {"VideoSettingsAQC", kVideoSettingsAQC},
    {"SynchronousAcquisition", kSynchronous},
    {"SetExternalTriggerDuration", kTriggerDuration},
    {"SetAcquisitionDelay", kAcquisitionDelay},
    {"SwitchOffSensor", kSwitchOff},
    {"CSYNAcquisition", kCSYN},
    {"SetNewFrequencies", kNewFrequencies},
    {"HasOutput", kOutput},
    {"SensorState", kSensorState},
    {"ShowScanningDistance", kScanningDistance},
    {"LaserPermanent", kLaserPermanent},
    {"PropertiesWindow", kProperties},
    {"TimeStamp", kTimeStamp},
    {"Busy", kBusy},
};
static_assert(std::size(kGroups) == 19);

} // namespace

// The view points into a constant array with static storage, so it stays valid for the whole run
// and callers may keep it.
std::span<const ScannerSlot> scannerRequiredSlots() { return kRequired; }
std::span<const ScannerCapabilityGroup> scannerCapabilityGroups() { return kGroups; }

} // namespace core
