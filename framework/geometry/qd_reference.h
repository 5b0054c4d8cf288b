// CQD_Reference: a named reference frame, a rigid transform with a name and a note.
#pragma once

#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_string.h"

class CQD_Reference : public CQD_Matrix {
public:
    CQD_Reference() = default;
    CQD_Reference(const CQD_Reference& other) = default;
    CQD_Reference& operator=(const CQD_Reference& other) = default;
    ~CQD_Reference() override = default;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    void Serialize(platform::Archive& archive) override;
    static const platform::RuntimeClass runtimeClass;

    // Rows 0 to 2 within the equality tolerance (strictly), and both texts equal exactly.
    bool operator==(const CQD_Reference& other) const;
    bool operator!=(const CQD_Reference& other) const { return !(*this == other); }

    CQD_String name;
    CQD_String note;
};
