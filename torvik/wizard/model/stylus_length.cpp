// New TAB files for another stylus: the manual stylus length and the stylus calibration wizard.
#include "torvik/wizard/model/stylus_length.h"

#include "platform/archive.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/tab_loader.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <algorithm>

namespace torvik::wizard {

namespace {

// Writes TAB files for a different stylus by changing the active record in place, storing it and
// putting the old values back. StylusWizard::finish() moves the zero offsets if needed, then hands
// the length change to writeTabWithProbeLengthChange(), which alters the probe length around the
// call of writeActiveWithoutProfiles(). Each layer restores what it changed itself; the zero
// offsets alone stay changed, and only after a successful write.
bool samePath(const std::u16string& a, const std::u16string& b)
{
    return platform::toSlashes(a) == platform::toSlashes(b);
}

int writeActiveWithoutProfiles(const std::u16string& path)
{
    ArmRecord& active = GetActiveArmRecord();
    const int profiles = active.profileCount;
    // The count is zero only while the record is stored, and is put back before the result is
    // examined, so a failure leaves the profiles in memory as well.
    active.profileCount = 0;
    platform::MemoryStream stream;
    int r = kTabRefused;
    {
        platform::Archive archive(platform::Archive::Mode::Store, stream);
        r = WriteTabFile(archive, active);
        archive.Flush();
    }
    active.profileCount = profiles;
    const std::string bytes(stream.bytes().begin(), stream.bytes().end());
    if (r != kTabOk || !platform::replaceFile(platform::nativePath(path), bytes))
        return kStylusCannotCreate;
    return kStylusWritten;
}

} // namespace

float* probeLengthOf(ArmRecord& r)
{
    // With six axes the index is 24 for model type 0 and 41 for the others.
    const long index = r.modelType == 0 ? 4L * r.axisCount : 6L * r.axisCount + 5;
    if (r.axisCount < 0 || index < 0 || index >= long(r.kinematics.size()))
        return nullptr;
    return &r.kinematics[size_t(index)];
}

int writeTabWithProbeLengthChange(const std::u16string& path, double delta)
{
    if (path.empty() || samePath(path, GetTabFilePath()))
        return kStylusSameFile;
    float* length = probeLengthOf(GetActiveArmRecord());
    if (!length)
        return kStylusNoProbeLength;
    // The old value is kept and put back; subtracting delta again could leave a rounding
    // difference.
    const float kept = *length;
    *length = float(double(kept) + delta);
    const int r = writeActiveWithoutProfiles(path);
    *length = kept;
    return r;
}

bool StylusWizard::hasRestPage()
{
    return GetActiveArmRecord().markReset == 0;
}

void StylusWizard::acceptFirstStylus(int choice, double radius)
{
    // planeHeight1 must already hold the touched height, since the radius is taken from it in
    // place: 100 with radius 3 becomes 97.
    if (choice == kSphere)
        planeHeight1 -= radius;
}

std::u16string StylusWizard::acceptNewStylus(int choice, double radius, const std::u16string& path)
{
    if (choice != kConic && choice != kSphere)
        return LoadLangString(kTextSelectStylus);
    // Choice and radius are stored even if the path is then rejected.
    newChoice = choice;
    newRadius = radius;
    if (samePath(path, GetTabFilePath()))
        return LoadLangString(kTextSameTabName);
    return {};
}

double StylusWizard::probeLengthChange() const
{
    // Heights of 100 and 110 with a new sphere of radius 2 give a change of 8.
    return planeHeight2 - planeHeight1 - (newChoice == kSphere ? newRadius : 0.0);
}

int StylusWizard::finish(const std::u16string& path)
{
    ArmRecord& active = GetActiveArmRecord();
    const auto offsets = active.zeroOffsets;
    if (hasRestPage()) {
        const int n = std::clamp(active.axisCount, 0, int(restCounts.size()));
        for (int i = 0; i < n; ++i)
            active.zeroOffsets[size_t(i)] += restCounts[size_t(i)];
        // Comes after the loop so that it overrides the sum formed for the first axis.
        active.zeroOffsets[0] = 0;
    }
    // The offsets must be moved before this call, because the writer stores the active record as
    // it stands.
    const int r = writeTabWithProbeLengthChange(path, probeLengthChange());
    if (r != kStylusWritten)
        active.zeroOffsets = offsets;
    return r;
}

} // namespace torvik::wizard
