// SimulatedSetup: a private settings store and data folder holding a scanner-simulator calibration.
#pragma once

#include "framework/calibration/tests/calibration_fixture.h"

#include <filesystem>
#include <string>

namespace simulated {

// The image-to-millimetre map of the simulator's calibration: one projective cell over image lines
// 0 to 760 (the stripe's 752 points) and columns 0 to 479 (its row), about 0.15 mm from point to
// point along the stripe, so that no point filter of the conversion removes a point.
const calibration_test::CellMap& simulatorMap();

// The Harlen/P3 head's calibration (model 15, "Harlen Wide HW210", serial 123): the head's columns 100 to
// 1099 along the stripe are the calibration's lines, its rows 300 to 500 across it the columns, mapped by
// one projective cell of about 0.05 mm from point to point.
const calibration_test::CellMap& harlenMap();
inline constexpr calibration_test::Range kHarlenRange{100, 1099, 300, 500};
std::unique_ptr<CQD_Calibration> makeHarlenCalibration(int32_t serial = 123);

// The Brisel head's calibration (model 4, "Brisel BR60", two imagers with the same map): image lines
// 0 to 1,024 and positions 0 to 1,279 of each imager mapped by one projective cell of about 0.16 mm from
// line to line.
const calibration_test::CellMap& briselMap();
std::unique_ptr<CQD_Calibration> makeBriselCalibration();
// The PellixII P2-120's (model 8, one imager): the Brisel head's map over the same 1,280 x 1,024 imager.
std::unique_ptr<CQD_Calibration> makePellixCalibration();

class SimulatedSetup {
public:
    // Makes the folders under a new temporary folder and points this process's environment at them
    // (settings store, data folder, unattended message boxes), before any library reads it: every
    // library loaded later carries its own copy of the platform layer and reads the same variables.
    SimulatedSetup();
    // Removes the folder unless it is kept.
    ~SimulatedSetup();
    SimulatedSetup(const SimulatedSetup&) = delete;
    SimulatedSetup& operator=(const SimulatedSetup&) = delete;

    // Writes the simulator's calibration (model 10) as a CAL file, reads it back and makes it
    // current; the simulator's model file switches its line filter off, so lines stay as generated.
    bool writeSensorCalibration(const std::string& fileName = "Fictor-sim.cal");
    // The same map as a Corvel CV120's calibration (model 6, family "Corvel"), made current; its model
    // file likewise switches the line filter off.
    bool writeCorvelCalibration(const std::string& fileName = "Corvel-sim.cal");
    // The same for the Harlen/P3 plug-in: its calibration made current, its model file's software filter
    // off, the head's and board's addresses (loopback) in its settings, and the arm's highest line rate
    // raised to the head's (500 lines/s).
    bool writeHarlenCalibration(const std::string& fileName = "Harlen-sim.cal");
    // The Brisel plug-in's: its calibration made current, its model file's software filter off and its
    // exposure tolerance wide (every simulated point kept).
    bool writeBriselCalibration(const std::string& fileName = "Brisel-sim.cal");
    // The same for the PellixII plug-in (a P2-120).
    bool writePellixCalibration(const std::string& fileName = "PellixII-sim.cal");
    // Writes a machine description of the simulated arm ("Simulateur") and makes it current.
    bool writeArmMachine(const std::string& fileName = "simulated-arm.par");

    // The CAL file written last.
    const std::string& calibrationName() const { return m_CalibrationName; }
    const std::filesystem::path& root() const { return m_Root; }
    void keep(bool keepFolder) { m_Keep = keepFolder; }

private:
    bool writeCalibration(const std::string& fileName, const char16_t* model, int32_t modelNumber, const char* modelFile);
    // Writes `made` as the CAL file `fileName`, makes it current and reads the file back.
    bool storeCurrent(CQD_Calibration& made, const std::string& fileName);

    std::filesystem::path m_Root;
    std::string m_CalibrationName;
    bool m_Keep = false;
};

} // namespace simulated
