// Index record names and the toolkit's list of index records.
#include "core/toolkit_index.h"

#include <algorithm>

#include "core/toolkit_error.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace core {

// Converts index names between the fixed byte field of a record and wide text, and keeps an
// ordered list of records with one current position. Lookups hand out copies, so the list changes
// only through its own methods. Lookup by name goes through the same conversion as display, so
// both see identical text. Each change to the list's size also resets or adjusts the current
// position, which is 0 when the list is empty.
CQDToolkitIndex MakeIndex(const char* name, const double positioning[16])
{
    CQDToolkitIndex record{};
    if (name)
        std::memcpy(record.name, name, std::min(std::strlen(name), sizeof record.name - 1));
    std::memcpy(record.positioning, positioning, sizeof record.positioning);
    return record;
}

std::u16string IndexName(const CQDToolkitIndex& record)
{
    // The length is bounded by the field, so a host's name that fills it without a terminator is
    // not read into the bytes behind it.
    const size_t length = strnlen(record.name, sizeof record.name);
    return platform::fromCodePage(std::string_view(record.name, length));
}

void SetIndexName(CQDToolkitIndex& record, const std::u16string& name)
{
    // Zeroing the whole field first supplies the terminator; the strict size test below keeps its
    // last byte zero.
    std::memset(record.name, 0, sizeof record.name);
    const std::string text = platform::toCodePage(name);
    if (text.size() < sizeof record.name)
        std::memcpy(record.name, text.data(), text.size());
}

std::optional<CQDToolkitIndex> IndexRecords::GetIndex(int32_t i) const
{
    if (i < 0 || i >= GetNbIndices())
        return std::nullopt;
    return m_Records[static_cast<size_t>(i)];
}

std::u16string IndexRecords::GetIndexName(int32_t i) const
{
    const std::optional<CQDToolkitIndex> record = GetIndex(i);
    return record ? IndexName(*record) : std::u16string();
}

void IndexRecords::AddIndex(const CQDToolkitIndex* record)
{
    if (!record)
        return;
    m_Records.push_back(*record);
    m_Current = GetNbIndices() - 1;
}

bool IndexRecords::RemoveIndex(const std::u16string& name)
{
    const auto found = std::find_if(m_Records.begin(), m_Records.end(), [&](const CQDToolkitIndex& record) {
        return platform::equalNoCase(IndexName(record), name);
    });
    if (found == m_Records.end()) {
        setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    const auto k = static_cast<int32_t>(found - m_Records.begin());
    m_Records.erase(found);
    // Removing the current record selects its predecessor: 3 gives 2, while 1 and 0 both give 0.
    if (k == m_Current)
        m_Current = k < 2 ? 0 : k - 1;
    // The current number always names a record: removing one before the last would leave it past the end.
    m_Current = std::clamp(m_Current, 0, std::max(GetNbIndices() - 1, 0));
    return true;
}

void IndexRecords::SetIndexMatrix(int32_t i, const double positioning[16], const double quality[3])
{
    if (i < 0 || i >= GetNbIndices() || !positioning)
        return;
    CQDToolkitIndex& record = m_Records[static_cast<size_t>(i)];
    std::memcpy(record.positioning, positioning, sizeof record.positioning);
    // Without quality values the record keeps its earlier ones, yet it is still marked as
    // positioned.
    if (quality)
        std::memcpy(record.quality, quality, sizeof record.quality);
    record.PositioningDone = 1;
}

void IndexRecords::SetIndices(const CQDToolkitIndex* records, int32_t n)
{
    // The list is emptied before the copy, so `records` must not point into it. A null pointer or
    // a count of 0 or less leaves it empty.
    RemoveAll();
    if (records && n > 0)
        m_Records.assign(records, records + n);
}

void IndexRecords::RemoveAll()
{
    m_Records.clear();
    m_Current = 0;
}

} // namespace core
