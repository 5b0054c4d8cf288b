// CQD_CBQFile and CQD_CBQStripe: the CWQ file of millimetre stripes, its writers and lazy readers.
#pragma once

#include "framework/scandata/scan_file.h"
#include "framework/scandata/stripe.h"

#include <memory>
#include <vector>

class CQD_Box;
class CQD_ListPoint;
class CQD_Point;
class CQD_Matrix;
struct _S_fPoint;

// Sent synchronously to the file's owner window after a stripe read (message 37889, wParam 0,
// lParam the stripe's block position). The host installs one that checks the window is shown.
using CQD_StripeNotifier = void (*)(void* owner, uint32_t message, uintptr_t wParam, intptr_t lParam);
constexpr uint32_t QD_STRIPE_READ_MESSAGE = 37889;

class CQD_CBQFile : public CQD_File {
public:
    static constexpr uint32_t maxPointsPerBlock = 32000;

    CQD_CBQFile();
    CQD_CBQFile(const CQD_String& path, void* owner);
    ~CQD_CBQFile() override;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    static const platform::RuntimeClass runtimeClass;
    void Serialize(platform::Archive& archive) override;
    static void SetStripeNotifier(CQD_StripeNotifier notifier);

    // No flags: read (mapped read-only). Write or read-write flag: mapped writable for in-place edits.
    // Create flag: a new file with its header, unmapped.
    bool Open(unsigned flags, platform::FileError* error = nullptr) override;
    CQD_Box* GetBoundingBox() override;
    bool RevertToBackup() override;

    bool WriteHeaderBlock();
    bool UpdateHeader(const CQD_Box& box, int32_t pointTotal, int32_t stripeCount);
    bool WriteStripesOf(CQD_File& source);
    // Camera points (shaded ones when withVectors), in runs of at most 32000 points per block.
    bool WriteStripe(CQD_ListPoint& points, const CQD_Matrix& matrix, bool withVectors);
    bool WritePointsInPlace(const CQD_ListPoint& points, uint32_t recordCount);
    int WriteFlagBlock();
    static bool WriteStripeFromPoints(CQD_CBQFile& file, CQD_ListPoint& points, const CQD_Matrix* matrix);
    bool WriteCalibrationBlock(int16_t a, int16_t b, int16_t c, double x, double y);
    bool WriteCalibrationText(const CQD_String& text);

    std::unique_ptr<CQD_ListPoint> ReadStripePoints(int32_t p, bool applyReference = true);
    std::unique_ptr<CQD_Matrix> ReadStripeMatrix(int32_t p);
    // Pointers to the 13-byte records in the view; empty when refused.
    std::vector<const uint8_t*> GetRecords(int32_t p);
    bool UpdateStripePoints(int32_t p, const CQD_ListPoint* points);
    uint32_t ReadStripeFloatPoints(int32_t p, const _S_fPoint** buffer);
    static size_t FloatBufferCapacity();

    void SetFlagByte(uint8_t flag) { m_flagByte = flag; }
    void SetLinkedFile(CQD_File* file) { m_LinkedFile = file; }
    const CQD_String& GetLinkedFileName() const { return m_LinkedFileName; }
    const CQD_String& GetCalibrationText() const { return m_CalibrationText; }
    uint8_t BackupFound() const { return m_BackupFound; }
    int32_t GetPointTotal() const { return m_PointTotal; }
    int32_t GetStripeCount() const { return m_StripeCount; }
    int32_t GetStripeBlocksWritten() const { return m_blocksWritten; }
    CQD_String GetBackupPath() const;
    void NotifyOwner(int32_t blockPosition) const;

protected:
    bool OnCBQHeaderBlock(uint32_t length, const uint8_t* payload) override;
    bool OnCBQStripeBlock(uint32_t length, const uint8_t* payload) override;
    bool OnPointsBlock(uint32_t length, const uint8_t* payload) override;
    bool OnFlagBlock(uint32_t length, const uint8_t* payload) override;
    bool OnCalibrationTextBlock(uint32_t length, const uint8_t* payload) override;

private:
    bool ReadCount(int32_t p, uint16_t& n);
    bool WriteRun(const std::vector<CQD_Point*>& points, size_t first, size_t n, const CQD_Matrix& matrix,
                  bool withVectors, bool fromBlock);
    bool MakeBackup();

    int32_t m_PointTotal = 0;
    int32_t m_StripeCount = 0;
    int32_t m_stripesRead = 0;
    bool m_headerRead = false;
    bool m_outOfOrder = false; // a stripe or vector block with no place in the list
    CQD_File* m_LinkedFile = nullptr;
    CQD_String m_LinkedFileName;
    CQD_String m_CalibrationText;
    uint8_t m_BackupFound = 0;
    bool m_backupMade = false;
    int32_t m_blocksWritten = 0;
    int64_t m_headerPayload = -1;
    std::vector<uint8_t> m_writeBuffer; // a stripe block on its way to the file
};

class CQD_CBQStripe : public CQD_Stripe {
public:
    CQD_CBQStripe(CQD_CBQFile* owner, int32_t block, int32_t pointCount, int32_t fileIndex);

    std::unique_ptr<CQD_ListPoint> GetPoints() override;
    std::unique_ptr<CQD_ListPoint> GetPoints(bool applyReference) override;
    std::vector<const uint8_t*> GetRecords();
    uint32_t GetFloatPoints(const _S_fPoint** buffer) override;
    bool UpdatePoints(const CQD_ListPoint* points) override;
    void GetMatrix(CQD_Matrix& out) override;
    void ClearPointCount() override {}
    std::unique_ptr<CQD_ListPoint> GetRawPoints();
    void SetVectors(std::unique_ptr<CQD_ListPoint> vectors);

private:
    CQD_CBQFile* cbqOwner() const { return static_cast<CQD_CBQFile*>(m_ownerFile); }
};
