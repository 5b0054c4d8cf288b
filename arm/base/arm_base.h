// CQD_ArmBase: the application object of an arm plug-in, one virtual operation per arm export.
#pragma once

#include <cstddef>
#include <cstdint>

class CQD_ArmBase {
public:
    CQD_ArmBase();
    virtual ~CQD_ArmBase() = default;
    CQD_ArmBase(const CQD_ArmBase&) = delete;
    CQD_ArmBase& operator=(const CQD_ArmBase&) = delete;

    virtual int32_t IsConnected() = 0;
    virtual int32_t BeginArm() = 0;
    virtual int32_t EndArm() = 0;
    virtual int32_t BeginAcquisition(int32_t mode) = 0;
    virtual int32_t GetAcquisitionMode() = 0;
    virtual int32_t EndAcquisition() = 0;
    virtual int32_t GetCurrentPosition(double* pose, uint8_t* buttons) = 0;
    // No joint angles here: the count is 0 and the angles none, then the plain position.
    virtual int32_t GetCurrentPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* angleCount,
                                                     double** angles, uint8_t flag);
    virtual int32_t GetTriggeredPosition(double* pose, uint8_t* buttons) = 0;
    virtual int32_t GetTriggeredPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* angleCount,
                                                       double** angles, uint8_t flag);
    virtual int32_t GetButtonState(uint8_t* buttons) = 0;
    virtual bool GetParameter(const char* name, void* value) = 0;
    virtual bool SetParameter(const char* name, void* value) = 0;
    virtual bool HasPropertiesWindow() = 0;
    virtual void PropertiesWindow(void* parentWindow) = 0;
    // Type 2 (pivot) from `poseCount` poses of 16 doubles; `probe` is the caller's probe record, whose
    // tip X, Y, Z and quality (doubles from byte 24) it fills. 1, or -1 when it failed; the pivot
    // stores its last estimate even then. Type 1 (reference sphere of `sphereDiameter`, the ball's
    // diameter read from byte 56 of the record): tip and sigma stored only when found.
    virtual int32_t ProbeCalibration(int32_t poseCount, const double* poses, int32_t type, void* probe,
                                     double sphereDiameter);

    static constexpr size_t kProbeTipOffset = 24;
    static constexpr size_t kProbeDiameterOffset = 56;

private:
    int32_t CalibrateOnReferenceSphere(int32_t poseCount, const double* poses, uint8_t* record, double sphereDiameter);
};
