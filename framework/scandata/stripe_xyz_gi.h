// CQD_StripeXYZGI: a stripe item holding its own millimetre points and a matrix (the positioning view's lines).
#pragma once

#include "framework/geometry/qd_matrix.h"
#include "framework/scandata/stripe_gi.h"

#include <memory>
#include <vector>

class CQD_CameraPoint;

class CQD_StripeXYZGI : public CQD_StripeGI {
public:
    // No owner window; `stripe` is observed and may be null.
    explicit CQD_StripeXYZGI(CQD_Stripe* stripe = nullptr);
    // The source's stripe and a deep copy of its points; the matrix is not copied (identity).
    CQD_StripeXYZGI(const CQD_StripeXYZGI& source);
    ~CQD_StripeXYZGI() override;

    // Every draw opens and closes its own point primitive.
    void Draw(CQD_GIPainter& painter) override;
    void DrawHighlighted(CQD_GIPainter& painter) override;
    CQD_Box* GetBoundingBox(const int* recompute) override;
    bool IsHidden() override;
    void HideSelection(bool hide) override;
    void DrawMoving(CQD_GIPainter& painter) override;
    void DrawHighlightedMoving(CQD_GIPainter& painter) override;
    std::unique_ptr<CQD_ListPoint> GetValidPoints(bool applyReference) override;
    int32_t GetPointCount() override;
    // The held points as float triples, kept by the item until its points change.
    uint32_t GetFloatPoints(const _S_fPoint** buffer) override;

    // New camera points (coordinates and tag) of the valid held points; null when none.
    virtual std::unique_ptr<CQD_ListPoint> CopyValidPoints();
    // Copies of every held point; null when none are held.
    virtual std::unique_ptr<CQD_ListPoint> CopyAllPoints();

    // Writes the valid points as one stripe with matrix x frame, growing the box and the counts.
    // No valid point: true, nothing written.
    bool SaveToFile(CQD_CBQFile& file, const CQD_Matrix& frame, std::unique_ptr<CQD_Box>& box, int32_t& pointCount,
                    int32_t& stripeCount);

    void SetMatrix(const CQD_Matrix& matrix) { m_matrix = matrix; }
    const CQD_Matrix& GetMatrix() const { return m_matrix; }
    // The item takes the points (camera points); per-point states start afresh.
    void SetPoints(std::unique_ptr<CQD_ListPoint> points);
    const CQD_ListPoint& Points() const { return *m_points; }

private:
    const std::vector<float>& floats();
    // The valid points among 0, s, 2s ... (s = step) whose selection state is `selected` (any when
    // `bySelection` is false), gathered into `out`; their indexes into `indexes` when given.
    void gather(size_t step, bool bySelection, bool selected, std::vector<float>& out, std::vector<uint16_t>* indexes);
    static float movingPointSize();

    CQD_Matrix m_matrix;
    std::unique_ptr<CQD_ListPoint> m_points;
    std::vector<float> m_floats;
    uint64_t m_floatsGeneration = ~uint64_t(0);
    std::vector<float> m_scratch;
    std::vector<uint16_t> m_remembered;
};
