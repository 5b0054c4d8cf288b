// Torvik probe profiles: the selection and its setting, the queries, the built-in profiles and the autodetection.
#include "torvik/link/probe_profiles.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_host.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/torvik_settings.h"

#include <algorithm>
#include <cstdlib>

namespace torvik {
namespace {

// Selects the arm record in use and answers queries about the stored ones. Index 0 means the
// factory record and n means profile slot n - 1; the choice lives in currentProbe of the shared
// arm status. LoadProbeSettings restores it without applying it, SetProbeProfile changes and
// applies it, and AutodetectProbe takes it from the mounted probe's id. Applying means that
// ApplySelectedProbe copies the chosen record into the active one and sets up the arm from it.
constexpr std::u16string_view kToolsSection = u"Tools";
constexpr std::u16string_view kToolInUse = u"toolInUse";
constexpr int kMaxProbeId = kMaxProbeProfiles;

const std::u16string& store() { return GetArmStatus()->settingsStore; }

void writeToolInUse(int index) { ProfileWriteInt(kToolsSection, kToolInUse, index, store()); }

// The record of an index already checked against 0 .. profileCount.
const ArmRecord& recordOf(int index) { return index == 0 ? GetFactoryArmRecord() : *GetProbeProfileRecord(index - 1); }

// An index that names a record: 0, or a profile of the table and of the TAB.
bool validIndex(int index)
{
    // With three profiles in the TAB, 0 to 3 pass and 4 fails; the last test keeps a larger
    // profileCount from reaching past the slots.
    return index >= 0 && index <= GetFactoryArmRecord().profileCount && index <= kMaxProbeProfiles;
}

double diameterOf(const ArmRecord& r) { return r.probeRadius > 0 ? 2.0 * r.probeRadius : 0.0; }

std::u16string number(int v) { return platform::fromUtf8(std::to_string(v)); }

void logSelection()
{
    const ArmStatus& s = *GetArmStatus();
    std::u16string text;
    if (s.autodetectOption) {
        if (s.probeId < 1 || s.probeId > kMaxProbeId)
            return;
        text = u"Probe " + number(s.probeId) + u" (" + GetProbeProfileRecord(s.probeId - 1)->probeName + u")";
    } else if (s.currentProbe == 0) {
        text = u"(" + LoadLangString(kTextFactoryCalibration) + u")";
    } else {
        text = u"Probe " + number(s.currentProbe) + u" (" + recordOf(s.currentProbe).probeName + u")";
    }
    armHost().probeSelected(text);
}

int queryChecks(int index)
{
    if (!GetTabState().accepted)
        return kProbeNoTab;
    if (!validIndex(index))
        return kProbeBadIndex;
    return kProbeOk;
}

} // namespace

int LoadProbeSettings()
{
    ArmStatus& s = *GetArmStatus();
    const ArmRecord& factory = GetFactoryArmRecord();
    // Profiles need a packet connection, a TAB version above kTabVersion4 and a positive model
    // type; otherwise the stored choice is overwritten with 0 and the sphere diameter is not read.
    if (factory.connection != kConnectionPacket || s.tabVersion <= kTabVersion4 || factory.modelType <= 0) {
        s.currentProbe = 0;
        writeToolInUse(0);
        return 0;
    }
    s.currentProbe = ProfileReadInt(kToolsSection, kToolInUse, 0, store());
    s.sphereDiameter =
        std::atof(platform::toUtf8(ProfileReadString(u"Data", u"SphereDiameter", u"0", store())).c_str());
    // A negative index names no record either.
    if (!validIndex(s.currentProbe)) {
        s.currentProbe = 0;
        writeToolInUse(0);
        platform::messageBox(nullptr, LoadLangString(kTextProbeIndexNotCorrect), u"QuendaArm DLL",
                             platform::MB_OK | platform::MB_ICONINFORMATION);
    }
    return 1;
}

void ApplySelectedProbe()
{
    ArmStatus& s = *GetArmStatus();
    if (s.autodetectOption) {
        bool referenced = false;
        SetArmMode(true);
        ConfigureArmAxes(referenced);
    }
    // AutodetectProbe takes the index from the probe id without comparing it with profileCount: id
    // 7 with five profiles ends at 0 here. The stored setting is not rewritten.
    if (!validIndex(s.currentProbe))
        s.currentProbe = 0;
    // The temperatures belong to the session, not to the profile: the reset's entered ambient
    // temperature and the last measured ones stay.
    ArmRecord& active = GetActiveArmRecord();
    const int ambient = active.ambientTemperature;
    const std::array<double, 3> measured = active.armTemperatures;
    CopyArmRecord(active, recordOf(s.currentProbe));
    active.ambientTemperature = ambient;
    active.armTemperatures = measured;
    // Mode and channels come from the copied record, so the copy must be done first. The three
    // channel tests are independent: a profile with two flags set enables two channels.
    SetArmMode(active.markResetMemory != 0);
    if (active.triggeredProbe)
        EnableArmChannel(0);
    if (active.scannerTriggerEcu)
        EnableArmChannel(1);
    if (active.scannerTriggerProbe)
        EnableArmChannel(2);
    GetArmReading().limitsArmed = 1;
    logSelection();
    if (s.autodetectOption)
        armHost().refreshProbeDisplay();
}

int SetProbeProfile(int index)
{
    if (const int r = queryChecks(index); r != kProbeOk)
        return r;
    ArmStatus& s = *GetArmStatus();
    // Choosing the current index again does nothing, so a record edited in place needs a direct
    // call of ApplySelectedProbe to reach the active one.
    if (index != s.currentProbe) {
        s.currentProbe = index;
        writeToolInUse(index);
        ApplySelectedProbe();
    }
    return kProbeOk;
}

int GetCurrentProbeIndex() { return GetTabState().accepted ? GetArmStatus()->currentProbe : kProbeNoTab; }

int GetNbProbeProfiles() { return GetTabState().accepted ? GetFactoryArmRecord().profileCount : kProbeNoTab; }

int GetProbeInfo(int index, int* type, double* diameter)
{
    if (const int r = queryChecks(index); r != kProbeOk)
        return r;
    const ArmRecord& rec = recordOf(index);
    int t = kProbePlain;
    if (rec.triggeredProbe)
        t = kProbeTriggered;
    // Tested last so that a scanner trigger wins when the record has triggeredProbe set as well.
    if (rec.scannerTriggerEcu || rec.scannerTriggerProbe)
        t = kProbeScannerTriggered;
    if (type)
        *type = t;
    if (diameter)
        *diameter = diameterOf(rec);
    return kProbeOk;
}

int GetProbeInfo2(int index, int* type, double* diameter, uint8_t* extraAxis, uint8_t* twoButtons)
{
    if (const int r = GetProbeInfo(index, type, diameter); r != kProbeOk)
        return r;
    const ArmRecord& rec = recordOf(index);
    if (extraAxis)
        *extraAxis = rec.extraScannerAxisEnabled ? 1 : 0;
    if (twoButtons)
        *twoButtons = rec.twoButtonProbe ? 1 : 0;
    return kProbeOk;
}

int GetProbeName(int index, char16_t* name)
{
    if (const int r = queryChecks(index); r != kProbeOk)
        return r;
    const std::u16string text = index == 0 ? std::u16string(u"Factory calibration") : recordOf(index).probeName;
    // The caller's buffer must hold kProbeNameChars units: a longer name is cut to one less, which
    // leaves room for the terminator.
    const size_t n = std::min(text.size(), size_t(kProbeNameChars - 1));
    if (name) {
        std::copy(text.begin(), text.begin() + ptrdiff_t(n), name);
        name[n] = 0;
    }
    return kProbeOk;
}

// Needs no accepted TAB; an index outside the profile slots answers the factory diameter.
double CurrentProbeDiameter()
{
    const int i = GetArmStatus()->currentProbe;
    if (i > 0 && i <= kMaxProbeProfiles)
        return diameterOf(*GetProbeProfileRecord(i - 1));
    return diameterOf(GetFactoryArmRecord());
}

// probeId counts from 1 and must not be lower, since it also indexes kStyli; AutodetectProbe
// checks this. The whole factory record is copied first, so fields not set below keep its values,
// such as the radius for ids 9 and up.
void CreateBuiltInProfile(int probeId)
{
    ArmRecord* profile = GetProbeProfileRecord(probeId - 1);
    if (!profile)
        return;
    const ArmRecord& factory = GetFactoryArmRecord();
    CopyArmRecord(*profile, factory);
    profile->markResetMemory = 1;
    struct Stylus {
        const char16_t* name;
        float radius;
    };
    static constexpr Stylus kStyli[] = {{u"_Stylus 6mm", 3.0f},
                                        {u"_Stylus 4mm", 2.0f},
                                        {u"_Stylus 3mm", 1.5f},
                                        {u"_Stylus 2mm", 1.0f},
                                        {u"_Point probe", 0.0f}};
    if (probeId <= 5) {
        profile->probeName = kStyli[probeId - 1].name;
        profile->probeRadius = kStyli[probeId - 1].radius;
    } else if (probeId <= 8) {
        // AutodetectProbe takes an empty name for a missing profile, so ids 6 to 8 are built anew
        // at each handled detection until they are named.
        profile->probeName.clear();
        profile->probeRadius = -1.0f; // not known until calibrated
    } else {
        const bool scanner = probeId == 9;
        profile->probeName = scanner ? u"_Scanner" : u"_Trigger";
        profile->triggeredProbe = scanner ? 0 : 1;
        profile->scannerTriggerEcu = scanner ? 1 : 0;
        profile->twoButtonProbe = 0;
        profile->scannerTriggerProbe = 0;
    }
}

void AutodetectProbe(uint32_t readStartMs)
{
    ArmStatus& s = *GetArmStatus();
    if (!s.autodetectOption)
        return;
    if (s.probeId == kNoProbeMounted) {
        // State 1 means the missing probe has been reported, so repeated calls beep and open the
        // window only once until a probe is back.
        if (s.autodetectState == 0) {
            s.autodetectState = 1;
            s.autodetectStart = int(readStartMs);
            armHost().beep();
            PostArmStatusText(u"[autodetect] _probe not connected");
            armHost().showAutodetectWindow();
            s.buttons = 0;
        }
        return;
    }
    // 0 before the arm has identified a probe: no profile to apply yet.
    if (s.probeId < 1 || s.probeId > kMaxProbeId)
        return;
    // A mounted probe is handled once: after a reported absence, or when probeCheckPending asks
    // for it.
    if (s.autodetectState <= 0 && !s.probeCheckPending)
        return;
    s.autodetectState = 0;
    s.probeCheckPending = 0;
    RefreshArmAdcReferences();
    // Not written to the settings, unlike the choice made through SetProbeProfile.
    s.currentProbe = s.probeId;
    if (!GetProbeProfileRecord(s.probeId - 1)->probeName.empty()) {
        s.probeProfileCreated = 0;
        ApplySelectedProbe();
        return;
    }
    // A new profile is built and the management window shown; this path does not copy it into the
    // active record.
    s.probeProfileCreated = 1;
    CreateBuiltInProfile(s.probeId);
    armHost().showProbesManagement();
}

void RefreshArmAdcReferences()
{
    if (GetActiveArmRecord().connection != kConnectionPacket)
        return;
    ArmStatus& s = *GetArmStatus();
    // The last references read: the probe factor is recomputed from them when a read fails.
    static uint16_t references[3] = {};
    if (ReadArmAdcReferences(references) == kArmOk) {
        ArmReading& reading = GetArmReading();
        // A reference of 500 gives 9.615 - 3.35 = 6.265 and a scale of about 0.00612. After a
        // failed read the scales stay as they were.
        for (size_t i = 0; i < 3; ++i)
            reading.temperatureScales[i] = (9.615 - references[i] * 0.0067) / 1024;
    }
    // The third reference also sets the probe factor: 500 gives 5 / 6.265, about 0.80, and a
    // reference still at its initial 0 gives about 0.52.
    if (s.autodetectOption)
        s.probeFactor = 5 / (9.615 - references[2] * 0.0067);
}

} // namespace torvik
