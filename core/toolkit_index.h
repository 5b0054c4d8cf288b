// The CMM index records: their byte layouts, the copies made from the host's records, and the toolkit's list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/include/quenda_core.h"

// Hosts exchange these records as raw bytes: the layouts are fixed byte for byte.
static_assert(sizeof(QD_PublicIndex) == 176);
static_assert(offsetof(QD_PublicIndex, positioning) == 24);
static_assert(offsetof(QD_PublicIndex, a) == 152);
static_assert(sizeof(CQDToolkitIndex) == 208);
static_assert(offsetof(CQDToolkitIndex, positioning) == 24);
static_assert(offsetof(CQDToolkitIndex, a) == 152);
static_assert(offsetof(CQDToolkitIndex, PositioningDone) == 176);
static_assert(offsetof(CQDToolkitIndex, quality) == 184);
static_assert(sizeof(QD_MachineData) == 32);
static_assert(offsetof(QD_MachineData, resolution) == 8);

namespace core {

// Copies the name (its 21 bytes), the positioning matrix and the head angles of a public or an
// extended record; the rest of `to` is kept.
template <class Record>
void CopyIndex(CQDToolkitIndex& to, const Record& from)
{
    std::memcpy(to.name, from.name, sizeof to.name);
    std::memcpy(to.positioning, from.positioning, sizeof to.positioning);
    to.a = from.a;
    to.b = from.b;
    to.c = from.c;
}

// The same, and the destination's measurement (bytes 176 to 207) is cleared.
template <class Record>
void CopyIndexClearingResults(CQDToolkitIndex& to, const Record& from)
{
    CopyIndex(to, from);
    to.PositioningDone = 0;
    std::memset(to.reserved2, 0, sizeof to.reserved2);
    std::memset(to.quality, 0, sizeof to.quality);
}

template <class Record>
void CopyIndices(CQDToolkitIndex* to, const Record* from, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        CopyIndex(to[i], from[i]);
}

template <class Record>
void CopyIndicesClearingResults(CQDToolkitIndex* to, const Record* from, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        CopyIndexClearingResults(to[i], from[i]);
}

// A record holding only a name (cut to 20 bytes) and a matrix.
CQDToolkitIndex MakeIndex(const char* name, const double positioning[16]);
// The name field as wide text: 8-bit code page, at most 21 bytes read even without a terminator.
std::u16string IndexName(const CQDToolkitIndex& record);
// Writes the name field; a name that takes more than 20 code-page characters leaves it empty.
void SetIndexName(CQDToolkitIndex& record, const std::u16string& name);

// The toolkit's index records and the number of the current one; the XYZ output uses record 0.
class IndexRecords {
public:
    int32_t GetNbIndices() const { return static_cast<int32_t>(m_Records.size()); }
    // A copy of record i, or none outside 0 to count - 1.
    std::optional<CQDToolkitIndex> GetIndex(int32_t i) const;
    // Empty outside 0 to count - 1.
    std::u16string GetIndexName(int32_t i) const;
    // Appends a copy (nothing for null) and makes it the current record.
    void AddIndex(const CQDToolkitIndex* record);
    // Removes the first record of that name, ignoring case; false when there is none (error 41).
    bool RemoveIndex(const std::u16string& name);
    // Stores a measured positioning (16 elements) and its three quality values in record i;
    // another i changes nothing.
    void SetIndexMatrix(int32_t i, const double positioning[16], const double quality[3]);
    // Replaces every record by copies of n records; record 0 becomes current.
    void SetIndices(const CQDToolkitIndex* records, int32_t n);
    void RemoveAll();
    int32_t Current() const { return m_Current; }
    // Makes record i current; another i changes nothing.
    void SetCurrent(int32_t i)
    {
        if (i >= 0 && i < GetNbIndices())
            m_Current = i;
    }

private:
    std::vector<CQDToolkitIndex> m_Records;
    int32_t m_Current = 0;
};

} // namespace core
