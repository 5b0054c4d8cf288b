// The Torvik arm record and the process-wide records of the loaded TAB.
#include "torvik/link/arm_record.h"

#include <cstring>

namespace torvik {
namespace {

struct Records {
    ArmRecord active;
    ArmRecord factory;
    ArmRecord profiles[kMaxProbeProfiles];
    TabState tab;
};

// Built on first use, so code running during static initialisation elsewhere can already call the
// getters.
Records& records()
{
    static Records r;
    return r;
}

} // namespace

// Keeps at most three characters and a terminator: "t401" is stored as "t40".
void ArmRecord::setTag(const char* text)
{
    std::memset(tag, 0, sizeof tag);
    std::strncpy(tag, text, sizeof tag - 1);
}

// Compares the terminator too, so a stored "t40" matches neither "t4" nor "t401".
bool ArmRecord::tagIs(const char* text) const
{
    return std::strncmp(tag, text, sizeof tag) == 0;
}

void CopyArmRecord(ArmRecord& destination, const ArmRecord& source)
{
    if (&destination != &source)
        destination = source;
}

ArmRecord& GetActiveArmRecord()
{
    return records().active;
}

ArmRecord& GetFactoryArmRecord()
{
    return records().factory;
}

ArmRecord* GetProbeProfileRecord(int index)
{
    if (index < 0 || index >= kMaxProbeProfiles)
        return nullptr;
    return &records().profiles[index];
}

// Passing the active record itself is harmless, as CopyArmRecord skips self-assignment.
void GetActiveArmRecordCopy(ArmRecord& destination)
{
    CopyArmRecord(destination, GetActiveArmRecord());
}

TabState& GetTabState()
{
    return records().tab;
}

} // namespace torvik
