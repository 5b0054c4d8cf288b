// CQD_StripeGI: a laser stripe of a scan file as a graphic item, with one state byte per point.
#pragma once

#include "framework/scandata/graphic_item.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQD_CameraPoint;
class CQD_ListPoint;
class CQD_Matrix;
class CQD_CBQFile;
class CQD_Stripe;
struct _S_fPoint;

class CQD_StripeGI : public CQD_GI {
public:
    // Per-point selection states; a point is selected when any of the bits 0x0E is set.
    enum : uint8_t { stateRegion = 2, stateWhole = 4, stateCursor = 8, selectedMask = 0x0E };
    // Per-point visibility: 0 visible, 2 hidden by the user, 4 removed by a thinning filter.
    enum : uint8_t { visibleShown = 0, visibleHidden = 2, visibleFiltered = 4 };
    // The loops over points count in 16 bits.
    static constexpr size_t maxPoints = 65535;

    // Point size and colour from the display settings; `stripe` is observed (its file owns it),
    // `owner` is observed.
    CQD_StripeGI(CQD_Stripe* stripe, CQD_GIOwner* owner);
    explicit CQD_StripeGI(CQD_GIOwner* owner);
    ~CQD_StripeGI() override;
    // A new item whose colour is then set through SetColor with the current stripe colour.
    static std::unique_ptr<CQD_StripeGI> Create(CQD_Stripe* stripe, CQD_GIOwner* owner);

    void SetSelected(bool selected) override;
    // Deletes the selected points; true when every point is deleted (the caller removes the item).
    bool DeleteSelection() override;
    // Inside the caller's point primitive.
    void Draw(CQD_GIPainter& painter) override;
    void DrawHighlighted(CQD_GIPainter& painter) override;
    CQD_Box* GetBoundingBox(const int* recompute) override;
    bool IsHidden() override;
    bool IsSelectionHidden() override;
    // The owner file's colour (the bytes are used only when the stripe has no file).
    void SetColor(const uint8_t* rgb) override;
    using CQD_GI::SetColor;
    void HideSelection(bool hide) override;
    void SetHidden(bool hidden) override;
    bool IsSelected() override { return !m_pointStates.empty(); }
    bool IsInSelectionRect(const CQD_Selection& selection) override;
    bool SelectInRegion(const CQD_Selection& selection) override;
    bool PickPoint(const CQD_Selection& selection) override;
    bool HasStripe() const override { return m_stripe != nullptr; }

    virtual void DrawMoving(CQD_GIPainter& painter);
    virtual void DrawHighlightedMoving(CQD_GIPainter& painter);
    virtual void DrawPointsRed(CQD_GIPainter& painter);
    virtual void DrawPointsWhite(CQD_GIPainter& painter);
    virtual void Decimate(int step, bool onlySelected);
    virtual void Filter(double chordalTolerance, double maximumDistance, double gapDistance, bool onlySelected);
    virtual void SelectNextPoint(bool extend);
    virtual void SelectPreviousPoint(bool extend);
    // New camera points (with the vectors of the stripe's vector list) for the valid points; null when none.
    virtual std::unique_ptr<CQD_ListPoint> GetValidPoints(bool applyReference);
    virtual std::unique_ptr<CQD_ListPoint> GetSelectedPoints();
    virtual int32_t GetPointCount();
    virtual std::unique_ptr<CQD_ListPoint> GetStripePoints(bool applyReference);
    // x, y, z triples valid until the next call of any item's point operations.
    virtual uint32_t GetFloatPoints(const _S_fPoint** buffer);

    // Neither deleted nor hidden or filtered (an entry beyond an array's size counts as 0).
    bool IsPointValid(size_t i) const
    {
        return (i >= m_deleted.size() || m_deleted[i] == 0) && (i >= m_visibility.size() || m_visibility[i] == 0);
    }
    static bool IsSelectedState(uint8_t state) { return (state & selectedMask) != 0; }
    size_t CountSelectedPoints() const;
    const _S_fPoint* GetFloatPoint(size_t index);
    // The stripe's 13-byte records of the valid selected, or valid, points (CWQ stripes only); empty when none.
    std::vector<const uint8_t*> GetSelectedRecords();
    std::vector<const uint8_t*> GetValidRecords();
    std::unique_ptr<CQD_ListPoint> GetUndeletedShadedPoints(bool applyReference);
    bool UpdateStripePoints(const CQD_ListPoint* points);
    bool RewritePoints(bool applyReference);
    // Writes the valid points (moved by `matrix` when given) as one stripe, growing the box and counts.
    bool SaveValidPoints(CQD_CBQFile& file, std::unique_ptr<CQD_Box>& box, int32_t& pointCount,
                         int32_t& stripeCount, const CQD_Matrix* matrix);
    void SetColorMapping(bool on);
    bool FillValidFloatPoints();
    bool FillDrawItems();
    // Tells the owner window of the current point: moved by the inverse of the file's reference frame.
    void ShowCurrentPoint(const _S_fPoint* point, CQD_File* file);

    CQD_Stripe* GetStripe() const { return m_stripe; }
    // Changes whenever the valid points or their coordinates may have changed (for drawing caches).
    uint64_t Generation() const { return m_generation; }
    const std::vector<uint8_t>& PointStates() const { return m_pointStates; }
    const std::vector<uint8_t>& Visibility() const { return m_visibility; }
    const std::vector<uint8_t>& Deleted() const { return m_deleted; }

    // The module-wide draw buffers: capacity in entries (200 at start, n + 50 once grown).
    static size_t DrawBufferCapacity();
    static void ResetDrawBuffers();
    // The 16-entry palette of the per-point colour indexes.
    static const float palette[16][3];

protected:
    // The per-point operations over n points (n limited to maxPoints).
    bool selectInRegion(const CQD_Selection& selection, const _S_fPoint* points, size_t n);
    bool pickPoint(const CQD_Selection& selection, const _S_fPoint* points, size_t n);
    void stepPoint(bool forward, bool extend, size_t n);
    bool deleteSelection();
    void hideSelection(bool hide);
    bool isHiddenByPoints() const;
    void drawSelectedPoints(CQD_GIPainter& painter, const _S_fPoint* points, size_t n, size_t step);
    CQD_File* ownerFile() const;
    const CQD_Matrix* ownerReference() const;
    virtual const _S_fPoint* floatPointAt(size_t index);
    void pointsChanged() { ++m_generation; }
    // GetFloatPoints with the shared buffers grown to hold them (filled count 0); null when none.
    const _S_fPoint* prepareDrawBuffers(uint32_t& n);
    // The draw of the valid points, every `step`-th one when the stripe has vectors.
    void drawValidItems(CQD_GIPainter& painter, size_t step);
    // Decimate and Filter leave an item whose first m points are all user-hidden; else sizes visibility.
    bool prepareThinning(size_t m);
    static void countSavedPoints(const CQD_ListPoint& points, std::unique_ptr<CQD_Box>& box, int32_t& pointCount,
                                 int32_t& stripeCount);

    CQD_Stripe* m_stripe = nullptr; // observed: the stripe list of its file owns it
    std::vector<uint8_t> m_pointStates;
    std::vector<uint8_t> m_visibility;
    std::vector<uint8_t> m_deleted;
    bool m_colorMapping = false;
    std::unique_ptr<uint8_t[]> m_colorIndexes;
    // Grows whenever the set of valid points or their coordinates may have changed.
    uint64_t m_generation = 0;
};

// The shared draw buffers, for the items and the views that draw their points.
struct QD_StripeDrawBuffers {
    std::vector<float> floats; // x, y, z per entry
    std::vector<float> items;  // x, y, z, vx, vy, vz per entry
    size_t capacity = 200;
    size_t filled = 0;

    void Grow(size_t n);
    void Reset();
    static QD_StripeDrawBuffers& Instance();
};
