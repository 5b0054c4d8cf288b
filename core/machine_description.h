// CQDVM: the machine description file and the generic machine interface the arm binder fills in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/geometry/qd_matrix.h"
#include "platform/archive.h"

// Machine kinds of a description file.
enum MachineKind : int32_t { MachineAxes = 1, MachineArm = 2, MachineController = 3 };

// The arm record of a kind-2 file: the scanner's positioning on the arm.
struct ArmRecord {
    std::u16string displayName;
    bool positioningValid = false;
    CQD_Matrix positioning;
    int32_t scannerModel = -1;  // model type number of the calibration the matrix was made for
    int32_t scannerSerial = -1; // that calibration's serial number
};

namespace core {
// The arm record as stored; the model and serial numbers only from `version` 13 on.
void readArmRecord(platform::Archive& archive, uint16_t version, ArmRecord& record);
void writeArmRecord(platform::Archive& archive, const ArmRecord& record);
} // namespace core

class CQDVM : public platform::Object {
public:
    // Clears the class-level is-arm flag and header flags 1 and 2.
    CQDVM();
    ~CQDVM() override;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    // The version word only: 13 when storing.
    void Serialize(platform::Archive& archive) override;
    static const platform::RuntimeClass runtimeClass;

    // Reads a file into the class-level state: only versions 12 and 13 of kinds 1 and 2 pass.
    bool Check(const std::u16string& fileName);
    // The same check of a file's content.
    static bool CheckContent(const std::vector<uint8_t>& bytes);
    // Reads a file through this object's own Serialize; checks neither version nor kind.
    bool Read(const std::u16string& fileName);
    // Writes this object; an empty name keeps the remembered one.
    bool Save(const std::u16string& fileName);

    // The generic machine interface: neutral answers here, the arm plug-in's in the arm binder.
    virtual bool IsConnected() { return false; }
    virtual int32_t BeginArm() { return 0; }
    virtual int32_t EndArm() { return 0; }
    virtual int32_t EndAcquisition() { return 0; }
    virtual std::u16string GetArmShortName() const { return state().armShortName; }
    virtual bool GetHeaderFlag2() const { return state().headerFlag2; }
    virtual bool IsArm() const { return state().isArm; }
    virtual bool GetHeaderFlag1() const { return state().headerFlag1; }
    virtual void ResetDefaults() { m_Setting = 0.2f; }

    const std::u16string& GetFileName() const { return m_FileName; }

    // State shared by every machine description, filled by Check and by the arm record's load.
    struct ClassState {
        uint16_t version = 0;
        bool isArm = false;
        bool headerFlag1 = false;
        bool headerFlag2 = false;
        std::u16string armShortName;
        ArmRecord arm;
    };
    static const ClassState& GetClassState() { return state(); }
    static void SetArmShortName(const std::u16string& shortName) { state().armShortName = shortName; }
    static void SetArmPositioning(const ArmRecord& record) { state().arm = record; }

protected:
    static ClassState& state();

private:
    std::u16string m_FileName;
    float m_Setting = 0.0f;
};
