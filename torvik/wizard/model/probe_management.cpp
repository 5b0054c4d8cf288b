// Probe management: profiles added, modified, deleted, calibrated on a sphere with two outlier passes, saved.
#include "torvik/wizard/model/probe_management.h"
#include "platform/ui_text.h"

#include "platform/archive.h"
#include "platform/atomic_file.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/probe_profiles.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/tab_loader.h"
#include "torvik/link/tip_calibration.h"
#include "torvik/link/torvik_settings.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <algorithm>
#include <cmath>

namespace torvik::wizard {

namespace {

// Runs an editing session on arm probe records: add() or modify() opens an edit, takeTouch()
// gathers poses, compute() fits them, and save() or abort() closes the edit. A fit works on
// scratch_ and work_, so it leaves the raw touches and the active record as they were. save() then
// copies scratch_ through the active record into the profile slot and writes the TAB file. The
// constructor freezes the arm status, and endManagement() releases it, called from apply() or the
// destructor.
constexpr int kPoseValues = 16;
// The last element of a 4 x 4 pose: takeTouch() zeroes it, the fit writes the touch's residual
// there and the filter passes read it back.
constexpr int kResidualSlot = 15;
// A filter pass that would leave fewer touches than the fit has unknowns (tip offset and sphere
// centre) is skipped: exact touches have residuals that all sit near their mean.
constexpr int kMinTouchesForFit = 6;

std::u16string fromC(const std::string& text)
{
    return platform::fromUtf8(text);
}

// Selection 0 gives the factory record, selection 3 gives profile slot 2. The reference is to the
// shared record itself, so writing through it changes the loaded data.
ArmRecord& recordOf(int index)
{
    return index <= 0 ? GetFactoryArmRecord() : *GetProbeProfileRecord(index - 1);
}

struct ResidualStats {
    double minimum = 0, maximum = 0, mean = 0;
};

// Reads the residuals the last fit left in work, one per row of 16 values. No rows give zeros,
// which avoids reading row 0 and dividing by zero.
ResidualStats residualStats(const double* work, int count)
{
    ResidualStats s;
    if (count == 0)
        return s;
    s.minimum = s.maximum = work[kResidualSlot];
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double r = work[i * kPoseValues + kResidualSlot];
        s.minimum = std::min(s.minimum, r);
        s.maximum = std::max(s.maximum, r);
        sum += r;
    }
    s.mean = sum / count;
    return s;
}

bool keeps(double residual, const ResidualStats& stats, double sigma, bool pointCalibration)
{
    return pointCalibration ? residual < 2 * sigma : std::abs(residual - stats.mean) < 2 * sigma;
}

} // namespace

// The order of the tests is the precedence: a record with both scannerTriggerProbe and
// triggeredProbe set reads as ScannerProbe. No flag set means Hard; None is never returned.
ProbeMode probeModeOf(const ArmRecord& r)
{
    if (r.scannerTriggerProbe)
        return ProbeMode::ScannerProbe;
    if (r.scannerTriggerEcu)
        return ProbeMode::Scanner;
    if (r.triggeredProbe)
        return ProbeMode::Trigger;
    return ProbeMode::Hard;
}

// Writes all three flags, so that no earlier mode lingers. None would clear them all and read back
// as Hard, which is why save() refuses it beforehand.
void storeProbeMode(ArmRecord& r, ProbeMode mode)
{
    r.triggeredProbe = mode == ProbeMode::Trigger;
    r.scannerTriggerEcu = mode == ProbeMode::Scanner;
    r.scannerTriggerProbe = mode == ProbeMode::ScannerProbe;
}

ProbeManagement::ProbeManagement(bool autodetect)
    : autodetect_(autodetect), touches_(new double[size_t(kMaxAcquiredTouches) * kPoseValues]()),
      work_(new double[size_t(kMaxAcquiredTouches) * kPoseValues]())
{
    ArmStatus& s = *GetArmStatus();
    selected = s.currentProbe;
    sphereDiameter = s.sphereDiameter;
    s.frozen = 1;
    SetArmMode(true);
    // Taken before any edit can alter the active record; endManagement() compares it with the
    // state at closing.
    extraAxisAtOpening_ = GetActiveArmRecord().extraScannerAxisEnabled;
    showSelected();
}

ProbeManagement::~ProbeManagement()
{
    endManagement();
}

std::vector<std::u16string> ProbeManagement::comboEntries() const
{
    if (autodetect_)
        return {fromC(platform::formatC("AUTODETECT: probe [%i]", GetArmStatus()->currentProbe))};
    std::vector<std::u16string> entries{LoadLangString(kTextFactoryCalibration)};
    // The clamp keeps the loop inside the profile slots whatever count the record carries.
    const int n = std::clamp(GetFactoryArmRecord().profileCount, 0, kMaxProbeProfiles);
    for (int i = 0; i < n; ++i)
        entries.push_back(GetProbeProfileRecord(i)->probeName);
    return entries;
}

void ProbeManagement::showSelected()
{
    const ArmRecord& r = recordOf(selected);
    // Records store the radius, the form shows the diameter; save() halves it again.
    probeDiameter = 2.0 * double(r.probeRadius);
    name = r.probeName;
    mode = probeModeOf(r);
    resetMemory = r.markResetMemory != 0;
    twoButton = r.twoButtonProbe != 0;
    additionalAxis = r.extraScannerAxisEnabled != 0;
}

std::u16string ProbeManagement::selectedNote() const
{
    return selected <= 0 ? std::u16string() : recordOf(selected).probeCalibrationNote;
}

std::u16string ProbeManagement::instruction()
{
    return LoadLangString(kTextAcquire) + fromC(platform::formatC(" %i ", kSuggestedTouches)) +
           LoadLangString(kTextPoints) + u" (" + LoadLangString(kTextAtLeast) +
           fromC(platform::formatC(" %d)", kMinTouchesForCompute));
}

// Clears what an earlier edit left. save() relies on the zeroed fit_: a sigma of 0 there is stored
// as a note without a result.
void ProbeManagement::enterEdit()
{
    editing_ = true;
    inCalibration_ = true;
    fit_ = {};
    fitted_ = false;
    count_ = 0;
    kept_ = 0;
    modeMissingShown_ = false;
    fullShown_ = false;
    lines_.clear();
}

void ProbeManagement::leaveEdit()
{
    editing_ = false;
    count_ = 0;
}

std::u16string ProbeManagement::add()
{
    ArmRecord& factory = GetFactoryArmRecord();
    if (factory.profileCount + 1 > kMaxProbeProfiles)
        return LoadLangString(kTextProbesBufferFull);
    adding_ = true;
    enterEdit();
    name = fromC(platform::formatC("probe %i", factory.profileCount + 1));
    probeDiameter = 0;
    mode = ProbeMode::None;
    resetMemory = true;
    twoButton = factory.twoButtonProbe != 0;
    additionalAxis = factory.extraScannerAxisEnabled != 0;
    selected = 0;
    // The new probe starts from the factory record. scratch_ receives the same content below, so
    // save() has a complete record to store even when no fit is run.
    CopyArmRecord(GetActiveArmRecord(), factory);
    // The first free slot. The count itself is raised in save(), so an aborted add leaves the list
    // alone: with 3 profiles the edit uses slot 3, and saving makes the count 4.
    editSlot_ = factory.profileCount;
    CopyArmRecord(scratch_, GetActiveArmRecord());
    return {};
}

std::u16string ProbeManagement::modify()
{
    if (selected <= 0)
        return LoadLangString(kTextCannotModifyFactory);
    adding_ = false;
    showSelected(); // the form is disabled while browsing: it holds the selected record
    enterEdit();
    editSlot_ = selected - 1;
    ArmRecord& profile = *GetProbeProfileRecord(editSlot_);
    ArmRecord& active = GetActiveArmRecord();
    // Later fits start from the active record, so the profile is loaded into it unless
    // probeAutodetect is set there.
    if (!active.probeAutodetect)
        CopyArmRecord(active, profile);
    CopyArmRecord(scratch_, profile);
    bool referenced = false;
    ConfigureArmAxes(referenced);
    if (profile.triggeredProbe) {
        // Set explicitly because the active record need not be a copy of the profile.
        active.triggeredProbe = 1;
        EnableArmChannel(0);
    }
    return {};
}

std::u16string ProbeManagement::deleteRefusal() const
{
    return selected <= 0 ? LoadLangString(kTextCannotModifyFactory) : std::u16string();
}

std::u16string ProbeManagement::remove()
{
    if (auto refusal = deleteRefusal(); !refusal.empty())
        return refusal;
    ArmRecord& factory = GetFactoryArmRecord();
    const int n = std::clamp(factory.profileCount, 0, kMaxProbeProfiles);
    // Closes the gap by moving later profiles down one slot. With 4 profiles and selection 2, slot
    // 2 goes to 1 and 3 to 2, then slot 3 is cleared, the count becomes 3 and the selection moves
    // to 1.
    for (int i = selected; i < n; ++i)
        CopyArmRecord(*GetProbeProfileRecord(i - 1), *GetProbeProfileRecord(i));
    if (n > 0)
        *GetProbeProfileRecord(n - 1) = ArmRecord{};
    factory.profileCount = std::max(0, n - 1);
    --selected;
    showSelected();
    return saveTabFile();
}

// Answers what became of the touch, so that the caller can show a message. Full and NoMode are
// each answered once, and repeats turn into FullSilent and Ignored.
ProbeManagement::Touch ProbeManagement::takeTouch(const double pose[16])
{
    if (!editing_)
        return Touch::Ignored;
    if (count_ >= kMaxAcquiredTouches) {
        if (fullShown_)
            return Touch::FullSilent;
        fullShown_ = true;
        return Touch::Full;
    }
    // The mode is checked on the first touch only. Both scanner modes take no touches.
    if (count_ == 0) {
        if (mode == ProbeMode::None) {
            if (modeMissingShown_)
                return Touch::Ignored;
            modeMissingShown_ = true;
            return Touch::NoMode;
        }
        if (mode == ProbeMode::Scanner || mode == ProbeMode::ScannerProbe)
            return Touch::Ignored;
    }
    double* t = &touches_[size_t(count_) * kPoseValues];
    // These are the three upper rows of the row-major matrix, with the position in elements 3, 7
    // and 11. The bottom row is cleared, residual slot included.
    std::copy_n(pose, 12, t);
    std::fill_n(t + 12, 4, 0.0);
    ++count_;
    // Lets Full be answered again if removeLastTouch() makes room and the buffer fills once more.
    fullShown_ = false;
    return Touch::Taken;
}

bool ProbeManagement::removeLastTouch()
{
    if (!editing_ || count_ == 0)
        return false;
    --count_;
    return true;
}

std::string ProbeManagement::touchLine(int index) const
{
    const double* t = &touches_[size_t(index) * kPoseValues];
    return platform::formatC("%i:  %.3f, %.3f, %.3f", index + 1, t[3], t[7], t[11]);
}

std::u16string ProbeManagement::validate() const
{
    if (mode == ProbeMode::None)
        return LoadLangString(kTextInsertMode);
    if (name.empty())
        return platform::trText("TorvikWizard", "_insert a description for the tool name");
    return {};
}

// A fit on a fresh copy of the active record, so that corrections never add up across fits.
double ProbeManagement::fitOn(int count)
{
    CopyArmRecord(scratch_, GetActiveArmRecord());
    double result[4] = {};
    // The form holds diameters, the fit takes radii. work_ must already hold the `count` touches
    // from its first row on.
    const double sigma =
        CalibrateProbeOnSphere(scratch_, work_.get(), count, probeDiameter / 2, sphereDiameter / 2, result);
    fit_.sigma = sigma;
    fit_.offset[0] = result[0];
    fit_.offset[1] = result[1];
    fit_.offset[2] = result[2];
    fit_.sphereDiameter = result[3];
    kept_ = count;
    return sigma;
}

std::u16string ProbeManagement::resultLine() const
{
    // The diameter entered in the form decides the wording, not the fitted one; 0 is a point
    // calibration.
    if (sphereDiameter != 0)
        return LoadLangString(kTextMeasuredSphereDiameter) + fromC(platform::formatC("=%.3f ", fit_.sphereDiameter)) +
               LoadLangString(kTextSigma) + fromC(platform::formatC("=%.3f", fit_.sigma));
    return LoadLangString(kTextPointAcquisition) + u" " + LoadLangString(kTextSigma) +
           fromC(platform::formatC("=%.3f", fit_.sigma));
}

// Fits up to three times: on all touches, after the first filter, and after the second if that one
// removes something. Each filter uses the residuals and sigma of the fit before it, so the steps
// cannot be reordered.
std::u16string ProbeManagement::compute()
{
    if (auto refusal = validate(); !refusal.empty())
        return refusal;
    if (count_ < kMinTouchesForCompute)
        return instruction();
    const bool point = sphereDiameter == 0;
    // The raw touches stay intact, so compute() can be run again after touches are added or
    // removed.
    std::copy_n(touches_.get(), size_t(count_) * kPoseValues, work_.get());
    if (fitOn(count_) == kTipCalibrationRefused)
        return platform::trText("TorvikWizard", "_the probe cannot be calibrated with this TAB record");
    lines_ = {u"", LoadLangString(kTextReport), resultLine(),
              fromC(platform::formatC("dX = %.3f, dY = %.3f, dZ = %.3f", fit_.offset[0], fit_.offset[1],
                                      fit_.offset[2]))};

    // First pass: the touches as taken, those near the mean residual kept.
    ResidualStats stats = residualStats(work_.get(), count_);
    std::vector<int> keep;
    for (int i = 0; i < count_; ++i)
        if (keeps(work_[size_t(i) * kPoseValues + kResidualSlot], stats, fit_.sigma, point))
            keep.push_back(i);
    // Too few left: all touches are kept, the fit is repeated on them, and the report shows 0
    // removed.
    if (int(keep.size()) < kMinTouchesForFit) {
        keep.resize(size_t(count_));
        for (int i = 0; i < count_; ++i)
            keep[size_t(i)] = i;
    }
    // Rebuilt from the raw touches, which also resets the residual slots before the next fit.
    for (size_t k = 0; k < keep.size(); ++k)
        std::copy_n(&touches_[size_t(keep[k]) * kPoseValues], kPoseValues, &work_[k * kPoseValues]);
    int kept = int(keep.size());
    fitOn(kept);
    // Reads fit_.sigma when called, so each call must follow the fit it reports.
    const auto filterLine = [&](const std::u16string& label, int removed) {
        return label + fromC(platform::formatC(" %i/%i ", removed, count_)) +
               LoadLangString(kTextSigma) + fromC(platform::formatC("=%.3f", fit_.sigma));
    };
    lines_.push_back(filterLine(platform::trText("TorvikWizard", "_Filtering (pass 1)..."), count_ - kept));

    // Second pass: on the kept touches with the new sigma, compacted in place.
    stats = residualStats(work_.get(), kept);
    // Counted before anything moves, because the pass is dropped when it would remove nothing or
    // leave under 6 touches.
    int second = 0;
    for (int i = 0; i < kept; ++i)
        if (keeps(work_[size_t(i) * kPoseValues + kResidualSlot], stats, fit_.sigma, point))
            ++second;
    if (second >= kMinTouchesForFit && second < kept) {
        int to = 0;
        for (int i = 0; i < kept; ++i)
            if (keeps(work_[size_t(i) * kPoseValues + kResidualSlot], stats, fit_.sigma, point)) {
                // `to` never passes i, so a copy lands on a row already examined and no unread
                // residual is lost.
                if (to != i)
                    std::copy_n(&work_[size_t(i) * kPoseValues], kPoseValues, &work_[size_t(to) * kPoseValues]);
                ++to;
            }
        // Relative to the first pass but printed against all touches: with 20 taken, 17 kept and
        // then 16, the lines show 3/20 and 1/20.
        const int removed = kept - to;
        fitOn(to);
        lines_.push_back(filterLine(platform::trText("TorvikWizard", "_Filtering (pass 2)..."), removed));
    }
    fitted_ = true;
    return {};
}

std::vector<double> ProbeManagement::keptResiduals() const
{
    std::vector<double> r;
    for (int i = 0; i < kept_; ++i)
        r.push_back(work_[size_t(i) * kPoseValues + kResidualSlot]);
    return r;
}

bool ProbeManagement::saveNeedsCalibrationQuestion() const
{
    return count_ > 0 && !fitted_;
}

bool ProbeManagement::saveNeedsNoCalibrationQuestion() const
{
    return count_ == 0 && (mode == ProbeMode::Hard || mode == ProbeMode::Trigger);
}

// Serialises the factory record in memory first; the file is replaced only if that succeeded and a
// path is known.
std::u16string ProbeManagement::saveTabFile()
{
    platform::MemoryStream stream;
    bool written = false;
    {
        platform::Archive archive(platform::Archive::Mode::Store, stream);
        written = WriteTabFile(archive, GetFactoryArmRecord()) == kTabOk;
        // Flushed before the stream's bytes are read below.
        archive.Flush();
    }
    const std::u16string& path = GetTabFilePath();
    const std::string bytes(stream.bytes().begin(), stream.bytes().end());
    if (!written || path.empty() || !platform::replaceFile(platform::nativePath(path), bytes))
        return LoadLangString(kTextTabSaveError);
    return {};
}

std::u16string ProbeManagement::save()
{
    if (!editing_)
        return {};
    if (auto refusal = validate(); !refusal.empty())
        return refusal;
    ArmRecord& active = GetActiveArmRecord();
    // Brings in the corrections of the last fit, or the record prepared by add() or modify() when
    // there was none. It must precede the form's fields, which it would otherwise overwrite.
    CopyArmRecord(active, scratch_);
    active.probeRadius = float(probeDiameter / 2);
    active.probeName = name;
    active.probeCalibrationNote = fit_.sigma == 0 ? u" -" : resultLine();
    storeProbeMode(active, mode);
    active.markResetMemory = resetMemory;
    active.twoButtonProbe = twoButton;
    active.extraScannerAxisEnabled = additionalAxis;
    // Copied once all fields are set, so the slot and the active record agree.
    CopyArmRecord(*GetProbeProfileRecord(editSlot_), active);
    if (adding_) {
        GetFactoryArmRecord().profileCount = editSlot_ + 1;
        selected = editSlot_ + 1;
    }
    const std::u16string failure = saveTabFile();
    // After a failed write the edit still ends, but inCalibration() stays true.
    if (failure.empty())
        inCalibration_ = false;
    leaveEdit();
    showSelected();
    // In autodetect mode, saving also ends the management, through apply().
    if (autodetect_) {
        GetArmStatus()->probeProfileCreated = 0;
        apply();
    }
    return failure;
}

void ProbeManagement::abort()
{
    count_ = 0;
    inCalibration_ = false;
    leaveEdit();
    showSelected();
    if (autodetect_)
        apply();
}

void ProbeManagement::apply()
{
    ArmStatus& s = *GetArmStatus();
    // In autodetect mode the current probe and the sphere diameter in the arm status are left
    // alone, and the value written below is the status's own.
    if (!autodetect_) {
        s.currentProbe = selected;
        ProfileWriteInt(u"Tools", u"toolInUse", selected, s.settingsStore);
        s.sphereDiameter = sphereDiameter;
    }
    ProfileWriteString(u"Data", u"sphereDiameter", fromC(platform::formatC("%.4f", s.sphereDiameter)),
                       s.settingsStore);
    endManagement();
}

// Called from both apply() and the destructor, hence the guard.
void ProbeManagement::endManagement()
{
    if (ended_)
        return;
    ended_ = true;
    bool referenced = false;
    ConfigureArmAxes(referenced);
    ApplySelectedProbe();
    // Tested after ApplySelectedProbe(), for an extra axis that was off at opening and is on now.
    if (!extraAxisAtOpening_ && GetActiveArmRecord().extraScannerAxisEnabled) {
        SendArmCommand50();
        ResetEncoder();
    }
    // Comes last, so the status stays frozen while the arm is being set up.
    GetArmStatus()->frozen = 0;
}

} // namespace torvik::wizard
