// CQD_Reference comparison and archive form.
#include "framework/geometry/qd_reference.h"

#include "framework/geometry/qd_precision.h"

// Archives and compares a matrix that carries two texts. Serialize lets the base class handle the
// matrix, then adds its own version number and the texts, so the reading order must mirror the
// writing order.
std::unique_ptr<platform::Object> CQD_Reference::CreateObject()
{
    return std::make_unique<CQD_Reference>();
}

const platform::RuntimeClass* CQD_Reference::GetRuntimeClass() const
{
    return &runtimeClass;
}

// The matrix part first; the texts follow only for the reference's own version 1.
void CQD_Reference::Serialize(platform::Archive& archive)
{
    CQD_Matrix::Serialize(archive);
    if (archive.IsStoring()) {
        archive.WriteU16(1);
        archive.WriteString(name);
        archive.WriteString(note);
        return;
    }
    if (archive.ReadU16() != 1)
        return;
    CQD_String newName(archive.ReadString());
    CQD_String newNote(archive.ReadString());
    // Assigned only after both reads, so an exception in the second one leaves the two texts as
    // they were.
    name = std::move(newName);
    note = std::move(newNote);
}

bool CQD_Reference::operator==(const CQD_Reference& other) const
{
    const double eps = CQD_Precision::GetEpsilon();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            if (!(std::fabs(m[r + 4 * c] - other.m[r + 4 * c]) < eps))
                return false;
    return name == other.name && note == other.note;
}
