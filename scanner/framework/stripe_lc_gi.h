// CQD_StripeLCGI: one laser line drawn as it lies on the imager (column, line), with the stripe items' selection.
#pragma once

#include "framework/scandata/stripe_gi.h"

#include <memory>
#include <vector>

class CQD_ListLC;

class CQD_StripeLCGI : public CQD_StripeGI {
public:
    // The item owns the stripe it was built from and its image points (empty until filled).
    explicit CQD_StripeLCGI(std::unique_ptr<CQD_Stripe> stripe);
    ~CQD_StripeLCGI() override;

    // Points of size 1 in the item's colour at (column, line, 0), valid ones only.
    void Draw(CQD_GIPainter& painter) override;
    // The highlighted valid points in red at size 2, then the other valid ones in the item's colour.
    void DrawHighlighted(CQD_GIPainter& painter) override;
    // Every point deleted.
    bool IsHidden() override;
    int32_t GetPointCount() override;
    uint32_t GetFloatPoints(const _S_fPoint** buffer) override;

    CQD_ListLC& Points() { return *m_points; }
    // Tells the item its points changed (after filling them).
    void PointsChanged();
    CQD_Stripe* OwnedStripe() const { return m_ownedStripe.get(); }

private:
    std::unique_ptr<CQD_Stripe> m_ownedStripe;
    std::unique_ptr<CQD_ListLC> m_points;
    std::vector<float> m_floats;
    std::vector<float> m_red;
    std::vector<float> m_rest;
};
