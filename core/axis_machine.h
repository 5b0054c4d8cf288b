// CQD_AxisMachine: a machine read by encoder counters, its full description file and its position.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/axis.h"
#include "scanner/framework/include/counter_axis_config.h"
#include "core/machine_description.h"

class CQD_GenericAxisCorrection;

// The header of a kind-1 file; its meaning beyond flags 1 and 2 and the text is the plug-ins'.
struct AxisMachineHeader {
    bool flags[7] = {false, false, false, true, true, false, false}; // header flags 1 to 7
    double values[3] = {static_cast<double>(0.03f), static_cast<double>(0.05f), 1.0};
    double headerValues[6] = {};
    std::u16string text;
};

class CQD_AxisMachine : public platform::Object {
public:
    CQD_AxisMachine();
    ~CQD_AxisMachine() override;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    // The whole machine file: version 13 and the body of the machine's kind when storing.
    void Serialize(platform::Archive& archive) override;
    static const platform::RuntimeClass runtimeClass;

    // An empty name reads the current machine. Calibrates the rotary axes when
    // "positionnements.txt" is in the current directory, then sets up the axis correction.
    bool ReadMachineFile(const std::u16string& name);
    // A non-empty name replaces the file name kept; the file lies in the data folder.
    bool SaveMachineFile(const std::u16string& name);
    bool MakeCurrent() const;

    // Corrects the six values (X, Y, Z, A, B, C; in place), sets the axes and rebuilds the
    // machine matrix P0 V0 P1 V1 ... over the used slots. Nothing happens for null.
    void SetAxesValues(double* values);
    bool GetPositionMatrix(CQD_Matrix& out) const;

    int FindAxis(char letter) const;
    CQD_Axis* GetAxis(int slot);
    CQD_Axis* GetLinearAxis(int i);
    CQD_Axis* GetRotaryAxis(int i);
    void MapAxes();

    void BuildCounterConfig();
    bool ApplyCounterConfig();
    void DisplayMachineData() const;
    const CounterAxisConfig& GetCounterConfig() const { return m_CounterConfig; }
    CounterAxisConfig& GetCounterConfig() { return m_CounterConfig; }

    // The process-wide axis-correction binder, or null. A temporary machine's destruction
    // leaves it alone: it serves the machine that scans.
    static bool SetupAxisCorrection(const std::u16string& folder);
    static CQD_GenericAxisCorrection* GetAxisCorrection();
    static void CloseAxisCorrection();

    std::u16string name;       // arm short name or controller name for kinds 2 and 3
    std::u16string secondName; // kind 3
    int32_t kind = MachineAxes;
    CQD_Matrix machineMatrix;
    std::u16string fileName; // as given to the last read or save
    std::array<CQD_Axis, 6> axes;
    AxisMachineHeader header;
    ArmRecord arm;
    std::u16string controllerPath;
    double correction[3] = {}; // handed to the axis-correction library with every set of values
    uint16_t version = 0;
    int32_t axisIndex[6] = {-1, -1, -1, -1, -1, -1}; // slot of "XYZABC"[k], or -1

private:
    void CalibrateFromPositionsFile();

    CounterAxisConfig m_CounterConfig{};
};
