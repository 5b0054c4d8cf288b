// CQD_Stripe: one laser line of a scan: points, matrix, cached box and plane, and its owner file.
#pragma once

#include "framework/geometry/qd_list_stripe.h"

#include <cstdint>
#include <memory>

class CQD_Box;
class CQD_File;
class CQD_ListLC;
class CQD_ListPoint;
class CQD_Matrix;
class CQD_Plane;
class CQD_Reference;
struct _S_fPoint;

// Extents of one camera's image points: minimum column, minimum line, maximum column, maximum line.
struct CQD_CameraRecord {
    float v[4] = {127.0f, 31.0f, 840.0f, 605.0f};
};

class CQD_Stripe : public CQD_StripeElement {
public:
    CQD_Stripe() = default;
    ~CQD_Stripe() override;
    CQD_Stripe(const CQD_Stripe&) = delete;
    CQD_Stripe& operator=(const CQD_Stripe&) = delete;

    virtual std::unique_ptr<CQD_ListLC> GetListLC(int camera);
    virtual std::unique_ptr<CQD_ListPoint> ToMachineFrame(const CQD_ListPoint* points);
    // Points in the machine frame; the caller owns the list.
    virtual std::unique_ptr<CQD_ListPoint> GetPoints();
    virtual std::unique_ptr<CQD_ListPoint> GetPoints(bool applyReference);
    // x, y, z floats in a buffer shared by the stripes of this kind; valid until the next call.
    virtual uint32_t GetFloatPoints(const _S_fPoint** buffer);
    virtual bool UpdatePoints(const CQD_ListPoint* points);
    virtual CQD_Box* GetBoundingBox();
    virtual void SetMatrix(const double[16]) {}
    virtual void SetPosition(const double*) {}
    virtual void SetTemperature(double) {}
    virtual double ReadTemperature() { return 30.0; }
    virtual std::unique_ptr<CQD_Plane> GetPlane();
    virtual void GetMatrix(CQD_Matrix& out);
    virtual bool HasImagePoints() { return true; }
    virtual bool ContainsPoints() { return true; }
    void SetIndex(int32_t block) { m_block = block; }
    void SetSecondIndex(int32_t index) { m_secondIndex = index; }
    virtual void ClearPointCount() { m_pointCount = 0; }
    virtual const CQD_CameraRecord* GetCameraRecord(int camera) const;
    uint32_t* GetFileColor() const;
    uint32_t GetFileFlags() const;
    int32_t* GetFileIndexPtr() { return &m_fileIndex; }
    void OnReferenceChanged(const CQD_Reference* reference);

    int32_t GetBlockPosition() const { return m_block; }
    int32_t GetPointCount() const { return m_pointCount; }
    CQD_File* GetOwnerFile() const { return m_ownerFile; }
    CQD_ListPoint* GetOwnedList() const { return m_ownedList.get(); }

protected:
    int32_t m_block = -1;
    int32_t m_secondIndex = -1;
    std::unique_ptr<CQD_Box> m_box;
    CQD_File* m_ownerFile = nullptr;
    int32_t m_pointCount = 0;
    int32_t m_fileIndex = 0;
    std::unique_ptr<CQD_ListPoint> m_ownedList;
};
