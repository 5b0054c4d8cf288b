// CQD_RWQStripe: a raw laser line: image words, sensor points, matrix, axis values and temperature.
#pragma once

#include "framework/scandata/stripe.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQD_ListFloatPoint;
class CQD_Matrix;
class CQD_RWQFile;

class CQD_RWQStripe : public CQD_Stripe {
public:
    CQD_RWQStripe();
    // A stripe of a file being read: everything is read from its block on first use.
    CQD_RWQStripe(CQD_RWQFile* owner, int32_t block, int32_t fileIndex);
    // A stripe of a running scan: words copied, sensor points computed at once.
    CQD_RWQStripe(CQD_RWQFile* owner, size_t wordCount, const uint16_t* words, double temperature);
    CQD_RWQStripe(CQD_RWQFile* owner, size_t wordCount, const uint16_t* words, const double matrix[16],
                  const double* position, double temperature);
    // A stripe without owner; no points computed, no position kept.
    CQD_RWQStripe(size_t wordCount, const uint16_t* words, const double matrix[16], const double* position,
                  double temperature, const uint8_t* colours, uint16_t count1, uint16_t count2);
    ~CQD_RWQStripe() override;

    std::unique_ptr<CQD_ListLC> GetListLC(int camera) override;
    std::unique_ptr<CQD_ListPoint> ToMachineFrame(const CQD_ListPoint* points) override;
    std::unique_ptr<CQD_ListPoint> GetPoints() override;
    std::unique_ptr<CQD_ListPoint> GetPoints(bool applyReference) override;
    uint32_t GetFloatPoints(const _S_fPoint** buffer) override;
    CQD_Box* GetBoundingBox() override;
    void SetMatrix(const double matrix[16]) override;
    void SetPosition(const double* six) override;
    void SetTemperature(double t) override { m_temperature = t; }
    double ReadTemperature() override;
    void GetMatrix(CQD_Matrix& out) override;
    bool HasImagePoints() override;
    bool ContainsPoints() override;
    const CQD_CameraRecord* GetCameraRecord(int camera) const override;

    std::unique_ptr<CQD_ListPoint> GetRawPoints(bool stored, bool second);
    double GetTemperature() const { return m_temperature; }
    void ComputeXYZ();

    const std::vector<uint16_t>& GetWords() const { return m_words; }
    const CQD_ListFloatPoint* GetSensorPoints();
    const float* GetPosition();
    size_t GetPositionCount() const { return m_positionCount; }
    static size_t FloatBufferCapacity();
    static void ReleaseFloatBuffer();

private:
    CQD_RWQFile* rwqOwner() const;
    bool loadWords(std::vector<uint16_t>& words);
    // The stripe's matrix, then the reference frame's: the product used by points and box alike.
    CQD_Matrix machineMatrix();
    std::unique_ptr<CQD_ListPoint> convert(bool fuse, bool applyAB);
    static size_t ImageWordCapacityFor(const std::vector<uint16_t>& words);

    std::vector<uint16_t> m_words;
    std::vector<uint8_t> m_colours;
    std::unique_ptr<CQD_ListFloatPoint> m_sensorPoints;
    bool m_sensorPointsRead = false;
    std::unique_ptr<CQD_Matrix> m_matrix;
    std::unique_ptr<float[]> m_position;
    bool m_positionRead = false;
    size_t m_positionCount = 0;
    double m_temperature = 30.0;
    bool m_temperatureRead = false;
    CQD_CameraRecord m_cameraRecords[2];
    uint8_t m_cameraFlags[2] = {0, 0};
};
