// Probe management: the factory calibration and up to ten probe profiles, edited, calibrated on a sphere and saved.
//
// The model of the probe-management dialog. It works on the process-wide TAB records
// (GetFactoryArmRecord, GetActiveArmRecord, GetProbeProfileRecord) and saves them into the loaded
// TAB file (GetTabFilePath). Index 0 of the selection is the factory calibration, which can be
// chosen and applied but never modified or deleted; index i is profile i - 1. While the object
// lives the arm status is `frozen`, so other position reads answer with the last pose;
// endManagement() (called by apply(), and at destruction when nobody did) unfreezes it.
// Single-threaded: the dialog drives it from its timer and its buttons.
#pragma once

#include "torvik/link/arm_record.h"

#include <memory>
#include <string>
#include <vector>

namespace torvik::wizard {

inline constexpr int kMaxAcquiredTouches = 1000;
inline constexpr int kMinTouchesForCompute = 15;
inline constexpr int kSuggestedTouches = 60;

// Probe modes (radio buttons) and how they are stored.
enum class ProbeMode { None = -1, Hard = 0, Trigger = 1, Scanner = 2, ScannerProbe = 3 };
ProbeMode probeModeOf(const ArmRecord& record);
void storeProbeMode(ArmRecord& record, ProbeMode mode);

// One fit of the touches.
struct ProbeFit {
    double sigma = 0;
    double sphereDiameter = 0;
    double offset[3] = {}; // dX, dY, dZ
};

class ProbeManagement {
public:
    // `autodetect`: the dialog was opened for the probe the arm detected (ArmStatus::probeId).
    explicit ProbeManagement(bool autodetect);
    ~ProbeManagement();
    ProbeManagement(const ProbeManagement&) = delete;
    ProbeManagement& operator=(const ProbeManagement&) = delete;

    // The form's fields (the dialog's controls).
    int selected = 0;
    double sphereDiameter = 0; // 0: point calibration
    double probeDiameter = 0;
    bool resetMemory = false, twoButton = false, additionalAxis = false;
    std::u16string name;
    ProbeMode mode = ProbeMode::None;

    // "Factory calibration", then each profile's name; in autodetect mode one entry
    // "AUTODETECT: probe [%i]".
    std::vector<std::u16string> comboEntries() const;
    // Shows the selected record in the form (diameter, name, mode, boxes).
    void showSelected();
    // The selected record's description (a profile's calibration note), empty for the factory.
    std::u16string selectedNote() const;

    bool editing() const { return editing_; }
    bool inCalibration() const { return inCalibration_; }
    int editSlot() const { return editSlot_; }

    // Each answers an empty text when done, else the message to show (nothing changed).
    std::u16string add();    // "Probes buffer full" beyond ten profiles
    std::u16string modify(); // "Impossible to modify factory tool" for index 0
    // Removes the selected profile (after the caller's confirmation) and saves the TAB file.
    std::u16string remove();
    std::u16string deleteRefusal() const; // the text remove() would refuse with, before asking

    // Touches, while editing. `pose` is a position read's 16 doubles (row-major).
    enum class Touch { Taken, NoMode, Ignored, Full, FullSilent };
    Touch takeTouch(const double pose[16]);
    bool removeLastTouch();
    int touchCount() const { return count_; }
    // "%i:  %.3f, %.3f, %.3f" of touch i.
    std::string touchLine(int index) const;

    // The sphere fit with two filter passes. Refuses (the instruction text) with fewer than 15
    // touches, "Insert 'Mode' option" without a mode and "_insert a description for the tool name"
    // without a name. On success `computeLines()` holds the report lines, `lastFit()` the fit.
    std::u16string compute();
    const std::vector<std::u16string>& computeLines() const { return lines_; }
    const ProbeFit& lastFit() const { return fit_; }
    bool fitted() const { return fitted_; }
    int keptTouches() const { return kept_; }
    // The kept touches' residuals after the last fit (mm).
    std::vector<double> keptResiduals() const;

    // Whether save() must first ask "Probe not calibrated..." (touches without a fit) or "Save the
    // probe without calibration?" (no touches, hard or trigger probe).
    bool saveNeedsCalibrationQuestion() const;
    bool saveNeedsNoCalibrationQuestion() const;
    // Stores the form into the edited profile and writes the TAB file. Answers the refusal of the
    // form, or "Error in TAB file saving..." when the file could not be written (the records in
    // memory keep the change, the file keeps its old content).
    std::u16string save();
    // Drops the edit.
    void abort();

    // The selection as the current probe ("Tools"/"toolInUse") and the sphere diameter
    // ("Data"/"sphereDiameter"), then the end of management.
    void apply();
    // Applies the current probe to the arm and unfreezes it; once.
    void endManagement();

    // The acquire instruction ("Acquire 60 points (at least 15)").
    static std::u16string instruction();

private:
    void enterEdit();
    void leaveEdit();
    std::u16string validate() const;
    double fitOn(int count);
    std::u16string resultLine() const;
    std::u16string saveTabFile();

    bool autodetect_;
    bool editing_ = false;
    bool inCalibration_ = false;
    bool adding_ = false;
    bool modeMissingShown_ = false;
    bool fullShown_ = false;
    bool fitted_ = false;
    bool ended_ = false;
    int editSlot_ = 0;
    int count_ = 0;
    int kept_ = 0;
    int extraAxisAtOpening_ = 0;
    ProbeFit fit_;
    std::vector<std::u16string> lines_;
    std::unique_ptr<double[]> touches_; // kMaxAcquiredTouches x 16
    std::unique_ptr<double[]> work_;    // the fit's copies; element 15 receives the residual
    ArmRecord scratch_;
};

} // namespace torvik::wizard
