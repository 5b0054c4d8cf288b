// CQD_GenericArm: the machine description of an arm, whose machine operations go to an arm plug-in.
#pragma once

#include <memory>
#include <string>

#include "arm/include/arm_functions.h"
#include "core/machine_description.h"

namespace core {

using arm_api::ArmFunctions;
class PluginModule;
}

class CQD_GenericArm : public CQDVM {
public:
    // Reads the machine description `machineName` (empty: the current machine) and, for a
    // non-empty `shortName`, loads and binds the arm plug-in of that short name.
    CQD_GenericArm(const std::u16string& shortName, const std::u16string& machineName);
    CQD_GenericArm() : CQD_GenericArm(u"", u"") {}
    ~CQD_GenericArm() override;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    // The version word, the kind (2) and the arm record from the class-level positioning.
    void Serialize(platform::Archive& archive) override;
    static const platform::RuntimeClass runtimeClass;

    // True when nothing had to be loaded, or the plug-in loaded with its 13 required functions.
    bool IsReady() const { return m_Ready; }

    // Forwarded to the plug-in; without a bound plug-in they answer as a disconnected arm.
    bool IsConnected() override;
    int32_t BeginArm() override;
    int32_t EndArm() override;
    int32_t EndAcquisition() override;
    bool IsArm() const override { return true; }
    virtual int32_t BeginAcquisition(int32_t mode);
    virtual int32_t GetAcquisitionMode();
    virtual int32_t GetCurrentPosition(double* pose, uint8_t* buttons);
    virtual int32_t GetTriggeredPosition(double* pose, uint8_t* buttons);
    virtual int32_t GetButtonState(uint8_t* buttons);
    virtual bool GetParameter(const char* name, void* value);
    virtual bool SetParameter(const char* name, void* value);
    virtual bool HasPropertiesWindow();
    virtual void PropertiesWindow(void* parent);

    // `ProbeCalibration` is bound when present, not required.
    const arm_api::ArmFunctions& GetFunctions() const { return m_Functions; }

private:
    void LoadPlugin(const std::u16string& shortName);

    std::unique_ptr<core::PluginModule> m_Module;
    arm_api::ArmFunctions m_Functions;
    bool m_Ready = false;
};
