// QD_Ident.ini: the per-model section of identification thresholds read into the process-wide set.
#include "framework/calibration/ident_tuning.h"

#include "framework/calibration/calibration.h"
#include "framework/config/hardware_path.h"
#include "framework/scandata/ini_file.h"
#include "platform/log.h"
#include "platform/numbers.h"

#include <cmath>

// Turns one sensor model's section of an ini file into the process-wide threshold set. The model
// number selects a section name, each key's text is parsed to a double, passed through a usability
// check and stored in the field of the same index. Key table, field table and index constants
// share one order, so a key inserted in one must be inserted in all. Reading overwrites the shared
// set in place, so it must finish before an identification uses the values.
const char16_t* const kIdentTuningKeys[kIdentTuningCount] = {
    u"MINDATA",       u"MAXTOL",      u"NMAXITERA",     u"RMAX",         u"RMIN",          u"MAXLASERLINE",
    u"CRITERE_R",     u"CRITERE_dT",  u"CRITERE_aT",    u"CRITERE_dR",   u"CRITERE_aR",    u"CRITERE_sa",
    u"CRITERE_ct",    u"CRITERE_er",  u"CRITERE_cut",   u"MINDATA_STEP1", u"MAXTOL_STEP1", u"RMAX_STEP1",
    u"RMIN_STEP1",    u"NMAXITERA_STEP1", u"CRITERE_sa_STEP1", u"CRITERE_ct_STEP1"};

namespace {

// Index 14 ends the first group and 15 starts the second; each group is read only if its first key
// has text.
constexpr int kLastNormalKey = 14;   // CRITERE_cut
constexpr int kFirstStep1Key = 15;   // MINDATA_STEP1
constexpr int kMaxLaserLineKey = 5;
// NMAXITERA and NMAXITERA_STEP1, the two iteration limits, held to the same range.
constexpr int kIterationKeys[] = {2, 19};

// The C library's text-to-double reading in the "C" locale: leading number, anything else gives 0.
double TextToDouble(const CQD_String& text) { return platform::parseDouble(text.ToUtf8()); }

// A value the identification cannot work with gives way to the built-in default.
double Usable(int key, double value)
{
    const char* reason = nullptr;
    // The range tests are written as negated conditions, so a value passes only by lying inside
    // the bounds. MAXLASERLINE=0.5 is refused and becomes 1000; NMAXITERA=2000000 becomes 100.
    // Keys without a range need only be finite.
    if (!std::isfinite(value))
        reason = "n'est pas un nombre fini";
    else if (key == kMaxLaserLineKey && !(value >= 1 && value <= 2147483647.0))
        reason = "doit être compris entre 1 et 2147483647";
    else
        for (int k : kIterationKeys)
            if (key == k && !(value >= 0 && value <= kMaxIdentIterations))
                reason = "doit être compris entre 0 et 1000000";
    if (!reason)
        return value;
    // A fresh struct supplies the built-in value, not the one in force, which an earlier read may
    // have changed.
    IdentTuning defaults;
    const double fallback = IdentTuningValue(defaults, key);
    platform::log(u"QD_Ident.ini : %s=%f refusé (%S), valeur par défaut %f\n", kIdentTuningKeys[key], value,
                  reason, fallback);
    return fallback;
}

} // namespace

// Returns a reference into t, so callers can both read and assign through it. The index must lie
// in 0 to 21.
double& IdentTuningValue(IdentTuning& t, int i)
{
    double* const fields[kIdentTuningCount] = {
        &t.MINDATA,    &t.MAXTOL,     &t.NMAXITERA,  &t.RMAX,          &t.RMIN,         &t.MAXLASERLINE,
        &t.CRITERE_R,  &t.CRITERE_dT, &t.CRITERE_aT, &t.CRITERE_dR,    &t.CRITERE_aR,   &t.CRITERE_sa,
        &t.CRITERE_ct, &t.CRITERE_er, &t.CRITERE_cut, &t.MINDATA_STEP1, &t.MAXTOL_STEP1, &t.RMAX_STEP1,
        &t.RMIN_STEP1, &t.NMAXITERA_STEP1, &t.CRITERE_sa_STEP1, &t.CRITERE_ct_STEP1};
    return *fields[i];
}

IdentTuning& CurrentIdentTuning()
{
    // Built with the defaults on the first call, then kept until the program ends, so values from
    // one read carry over to the next.
    static IdentTuning tuning;
    return tuning;
}

CQD_String IdentSectionForModel(int32_t type)
{
    switch (type) {
    case 1: return u"QUENDA_CALIBRATION_PL30";
    case 2: return u"QUENDA_CALIBRATION_PL60";
    case 3: return u"QUENDA_CALIBRATION_PL120";
    case 4: return u"QUENDA_CALIBRATION_BR60";
    // Three model numbers share one section.
    case 6:
    case 9:
    case 12: return u"CORVEL_CALIBRATION_CV120";
    case 7: return u"QUENDA_CALIBRATION_DV80";
    case 8: return u"QUENDA_CALIBRATION_P2-120";
    case 10: return u"QUENDA_CALIBRATION_SIM";
    case 11: return u"QUENDA_CALIBRATION_P2-80";
    case 13: return u"CORVEL_CALIBRATION_CBC70";
    case 14: return u"QUENDA_CALIBRATION_N10";
    case 15: return u"QUENDA_CALIBRATION_HW210";
    case 16: return u"QUENDA_CALIBRATION_HE110";
    case 17: return u"QUENDA_CALIBRATION_HO110";
    case 18: return u"QUENDA_CALIBRATION_P3-160";
    case 19: return u"QUENDA_CALIBRATION_P3-120";
    case 20: return u"QUENDA_CALIBRATION_P3-60";
    default: return u"";
    }
}

CQD_String IdentTuningFilePath()
{
    const CQD_String folder = QD_GetHardwarePath(0);
    // Without the test, an empty folder would give "/QD_Ident.ini", a path at the root.
    return folder.empty() ? CQD_String(u"QD_Ident.ini") : CQD_String(folder + u"/QD_Ident.ini");
}

void ReadIdentTuning(const CQD_Calibration* calibration)
{
    ReadIdentTuningFrom(IdentTuningFilePath(),
                        calibration ? IdentSectionForModel(calibration->m_ModelNumber) : CQD_String());
}

void ReadIdentTuningFrom(const CQD_String& path, const CQD_String& section)
{
    IdentTuning& tuning = CurrentIdentTuning();
    CQD_IniFile ini;
    ini.SetFileName(path);
    platform::log(u"Capteur type %s\n", section.c_str());

    // Stays empty when no section is given, which skips all storing below.
    CQD_String text;
    // An empty section name finds no key: the values in force stay.
    if (!section.empty())
        ini.ReadString(section, kIdentTuningKeys[0], text);
    // MINDATA serves as the sign that the section exists; the loop then reads it again along with
    // the others.
    if (!text.empty()) {
        for (int key = 0; key <= kLastNormalKey; ++key) {
            ini.ReadString(section, kIdentTuningKeys[key], text);
            IdentTuningValue(tuning, key) = Usable(key, TextToDouble(text));
        }
        ini.ReadString(section, kIdentTuningKeys[kFirstStep1Key], text);
        // Without MINDATA_STEP1 the seven step-1 fields keep what they held, defaults or values of
        // an earlier read, while the first fifteen are already replaced.
        if (text.empty()) {
            platform::log("Les données ont été lues partiellement\n");
        } else {
            for (int key = kFirstStep1Key; key < kIdentTuningCount; ++key) {
                ini.ReadString(section, kIdentTuningKeys[key], text);
                IdentTuningValue(tuning, key) = Usable(key, TextToDouble(text));
            }
            platform::log("Toutes les données ont été lues\n");
        }
    }
    // Reached on every path, so the log shows the values in force even when nothing was read.
    const IdentTuning& t = tuning;
    platform::log("MINDATA=%f MAXTOL=%f NMAXITERA=%f RMAX=%f RMIN=%f MAXLASERLINE=%f\t\tCRITERE_R=%f "
                  "CRITERE_dT=%f CRITERE_aT=%f CRITERE_dR=%f CRITERE_aR=%f\t\tCRITERE_sa=%f CRITERE_ct=%f "
                  "CRITERE_er=%f CRITERE_cut=%f\t\tMINDATA_STEP1=%f MAXTOL_STEP1=%f RMAX_STEP1=%f "
                  "RMIN_STEP1=%f\t\tNMAXITERA_STEP1=%f CRITERE_sa_STEP1=%f CRITERE_ct_STEP1=%f\n",
                  t.MINDATA, t.MAXTOL, t.NMAXITERA, t.RMAX, t.RMIN, t.MAXLASERLINE, t.CRITERE_R, t.CRITERE_dT,
                  t.CRITERE_aT, t.CRITERE_dR, t.CRITERE_aR, t.CRITERE_sa, t.CRITERE_ct, t.CRITERE_er,
                  t.CRITERE_cut, t.MINDATA_STEP1, t.MAXTOL_STEP1, t.RMAX_STEP1, t.RMIN_STEP1,
                  t.NMAXITERA_STEP1, t.CRITERE_sa_STEP1, t.CRITERE_ct_STEP1);
}
