// CQD_RWFile and CQD_RWQFile: the writable scan-file interface and the raw-scan (RWQ) file.
#pragma once

#include "framework/scandata/scan_file.h"
#include "framework/scandata/stripe.h"

#include <memory>
#include <vector>

class CQD_ListFloatPoint;
class CQD_Matrix;
class CQD_RWQStripe;
class CQD_ScanCalibration;

// A writable scan file: every operation refuses here.
class CQD_RWFile : public CQD_File {
public:
    explicit CQD_RWFile(void* const& owner = nullptr) : CQD_File(owner) {}
    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    static const platform::RuntimeClass runtimeClass;

    bool Open(unsigned, platform::FileError* = nullptr) override { return false; }
    virtual bool AddStripe(std::unique_ptr<CQD_Stripe>, bool) { return false; }
    virtual void DeleteStripes() {}
    virtual bool WriteHeaderBlocks() { return false; }
    virtual bool UpdateHeader() { return false; }
    virtual bool SaveAsCWQ(const CQD_String&) { return false; }

    uint8_t GetAxisCount() const { return m_axisCount; }
    uint32_t GetPointTotal() const { return m_pointTotal; }
    uint32_t GetStripeCount() const { return m_stripeCount; }

protected:
    uint8_t m_axisCount = 6;
    uint32_t m_pointTotal = 0;
    uint32_t m_stripeCount = 0;
    int32_t m_headerPosition = -1;
};

class CQD_RWQFile : public CQD_RWFile {
public:
    static constexpr uint16_t currentVersion = 6;

    CQD_RWQFile();
    CQD_RWQFile(const CQD_String& path, void* owner);
    ~CQD_RWQFile() override;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    static const platform::RuntimeClass runtimeClass;
    void Serialize(platform::Archive& archive) override;

    bool Open(unsigned flags, platform::FileError* error = nullptr) override;
    bool AddStripe(std::unique_ptr<CQD_Stripe> stripe, bool keepInMemoryOnly) override;
    bool AddStripeAndWrite(std::unique_ptr<CQD_Stripe> stripe) { return AddStripe(std::move(stripe), false); }
    void DeleteStripes() override;
    bool WriteHeaderBlocks() override;
    bool UpdateHeader() override;
    bool SaveAsCWQ(const CQD_String& path) override;
    bool WriteStripeBlock(CQD_RWQStripe& stripe);
    bool WriteCalibrationBlock();

    // Not owned; the file deletes only a calibration it owns.
    void SetCalibration(CQD_ScanCalibration* calibration);
    void TakeCalibration(std::unique_ptr<CQD_ScanCalibration> calibration);
    CQD_ScanCalibration* GetCalibration() const { return m_calibration; }

    // The camera count belongs to the file (header byte 0), so files of different counts never mix.
    uint8_t GetCameraCount() const { return m_cameraCount; }
    void SetCameraCount(uint8_t count) { m_cameraCount = count; }
    const CQD_CameraRecord& GetCameraRecord(int i) const { return m_cameraRecords[i]; }
    uint8_t GetModeByte() const { return m_modeByte; }
    // End-of-file offset for a stripe about to be appended; 0 when no file is open.
    int32_t GetEndOffset() const;

    // Lazy readers of a stripe's block at tag offset b.
    std::unique_ptr<CQD_Matrix> ReadStripeMatrix(int32_t b);
    std::unique_ptr<float[]> ReadStripePosition(int32_t b);
    double ReadStripeTemperature(int32_t b);
    std::unique_ptr<CQD_ListFloatPoint> ReadStripePoints(int32_t b);
    // False when the block cannot be read; an empty `words` when the block holds none.
    bool ReadStripeWords(int32_t b, std::vector<uint16_t>& words);

protected:
    bool OnRWQHeaderBlock(uint32_t length, const uint8_t* payload) override;
    bool OnCalibrationBlock(uint32_t length, const uint8_t* payload) override;
    bool OnRWQStripeBlock(uint32_t length, const uint8_t* payload) override;

private:
    std::vector<uint8_t> HeaderPayload(bool withBox) const;
    bool ReadBlockLength(int32_t b, uint32_t& length);

    uint8_t m_modeByte = 1;
    uint8_t m_cameraCount = 2;
    CQD_CameraRecord m_cameraRecords[2];
    CQD_ScanCalibration* m_calibration = nullptr;
    std::unique_ptr<CQD_ScanCalibration> m_ownedCalibration;
};
