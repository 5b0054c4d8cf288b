// The identification's tuning parameters (QD_Ident.ini) and the one process-wide set they live in.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstdint>

class CQD_Calibration;

// The 22 values in the file's key order. Defaults are the built-in ones; every value is a double
// as in the file, integer uses take the integer part.
struct IdentTuning {
    double MINDATA = 10;          // a trace needs more points than this
    double MAXTOL = 0.1;          // a trace's circle-fit deviation must be below this, mm
    double NMAXITERA = 100;       // iteration limit of the three-centre start, the minimisers, the probe solvers
    double RMAX = 1.05;           // a trace's circle radius must be below RMAX x sphere radius
    double RMIN = 0.25;           // ... and above RMIN x sphere radius
    double MAXLASERLINE = 1000;   // laser lines above which a sphere run keeps every k-th line (at least 1)
    double CRITERE_R = 0.9;       // picked traces: circle radius at least this x sphere radius
    double CRITERE_dT = 15;       // picked traces: smallest distance between circle centres, mm
    double CRITERE_aT = 40;       // picked traces: smallest angle of the centres' triangle, degrees
    double CRITERE_dR = 30;       // picked traces: smallest angular distance of orientations, degrees
    double CRITERE_aR = 40;       // picked traces: smallest angle of the orientations' triangle, degrees
    double CRITERE_sa = 10;       // smallest arc angle of a trace, degrees
    double CRITERE_ct = 5;        // largest gap between consecutive points of a trace, mm
    double CRITERE_er = 2;        // cleaning: largest distance of a point from the sphere, mm
    double CRITERE_cut = 2;       // cleaning: height of the removed pole cap, mm
    double MINDATA_STEP1 = 30;    // first selection's MINDATA
    double MAXTOL_STEP1 = 0.08;   // first selection's MAXTOL
    double RMAX_STEP1 = 1.05;     // first selection's RMAX
    double RMIN_STEP1 = 0.85;     // first selection's RMIN
    double NMAXITERA_STEP1 = 25;  // iteration limit of the four-centre start
    double CRITERE_sa_STEP1 = 40; // first preparation's CRITERE_sa
    double CRITERE_ct_STEP1 = 5;  // first preparation's CRITERE_ct
};

constexpr int kIdentTuningCount = 22;
// The file's keys in the order of the fields above.
extern const char16_t* const kIdentTuningKeys[kIdentTuningCount];
// Field i of the struct, in key order.
double& IdentTuningValue(IdentTuning& tuning, int i);

// The process-wide set every identification reads. Unguarded: one identification runs at a time.
IdentTuning& CurrentIdentTuning();

// The section of QD_Ident.ini for a sensor type; empty for types without one (5, unlisted).
CQD_String IdentSectionForModel(int32_t sensorType);
// "<version data folder>/QD_Ident.ini", or the bare name when that folder is empty.
CQD_String IdentTuningFilePath();

// The largest iteration limit a file may set (higher limits could keep a failing run going for hours).
constexpr double kMaxIdentIterations = 1e6;

// Reads the calibration's section of QD_Ident.ini into the process-wide set (a null calibration reads
// no section). Without MINDATA in the section nothing changes; with it, the keys MINDATA to CRITERE_cut
// are stored (a missing one stores 0), then the seven step-1 keys when MINDATA_STEP1 is present. A
// value that cannot be used (not finite, MAXLASERLINE below 1, an iteration limit below 0 or above
// kMaxIdentIterations) is refused with a log line and the built-in default stored in its place.
// Logs the section name and the 22 values in force.
void ReadIdentTuning(const CQD_Calibration* calibration);
// The same on an explicit file and section (for tools and tests).
void ReadIdentTuningFrom(const CQD_String& path, const CQD_String& section);
