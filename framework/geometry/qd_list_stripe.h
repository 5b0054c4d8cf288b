// CQD_ListStripe: the owned stripes of a scan file; the stripe class itself is the scan data's.
#pragma once

#include "framework/geometry/qd_array.h"

#include <memory>

class CQD_Stripe;

// The base through which the list owns and deletes stripes: the scan data's CQD_Stripe
// derives from it, so the kernel needs no knowledge of stripes.
class CQD_StripeElement {
public:
    virtual ~CQD_StripeElement() = default;
};

class CQD_ListStripe : public QD_Array<std::unique_ptr<CQD_StripeElement>> {
public:
    CQD_ListStripe() = default;
    // n null entries.
    explicit CQD_ListStripe(size_t n) { SetSize(n); }
    struct GrowBy {
        size_t step;
    };
    explicit CQD_ListStripe(GrowBy growBy) { SetGrowBy(growBy.step); }
    // No copy: a copy sharing stripes with a list that deletes them would delete them twice.
    CQD_ListStripe(const CQD_ListStripe&) = delete;
    CQD_ListStripe& operator=(const CQD_ListStripe&) = delete;
    virtual ~CQD_ListStripe() = default;

    // Typed access, resolved where the stripe class is complete.
    template <class S = CQD_Stripe> S* GetStripe(size_t i) const { return static_cast<S*>(GetAt(i).get()); }
};
