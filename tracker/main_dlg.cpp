// The About page's record and the close sequence that offers to save and disconnects both devices.
#include "tracker/main_dlg.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/ui_text.h"
#include "tracker/api_tracker_dlg.h"
#include "tracker/arm_dlg.h"
#include "tracker/page_support.h"

// Holds the record that the pages share and decides when it reaches the file. The constructor
// loads it, the pages change it and mark it modified, and Save or SaveComputed writes it and
// clears the mark. RunCloseSequence first settles unsaved changes with the user and only then
// disconnects the tracker and the arm.
const char* const CMainDlg::kDescription = QD_UI_TEXT_NOOP(
    "Trackmate",
    "This tool requires a Quenda arm and an API tracker.\n\nIt computes the transform from the coordinate "
    "system of the arm to the coordinate system of the tracker, from three or four SMRs fixed to the base of the "
    "arm and measured with both instruments.");
const char* const CMainDlg::kInstructions = QD_UI_TEXT_NOOP(
    "Trackmate",
    "Step 1: probe the three or four SMRs with the arm on the \"QuendaArm\" page.\n\n"
    "Step 2: detect the same SMRs with the tracker on the \"API-Tracker\" page (to be redone every time the arm "
    "is moved).\n\n"
    "Step 3: compute and apply the transform on the \"Transform\" page.");

CMainDlg::CMainDlg(CArmDlg* armDlg, CApiTrackerDlg* trackerDlg, CComputeDlg* computeDlg)
    : m_ArmDlg(armDlg), m_TrackerDlg(trackerDlg), m_ComputeDlg(computeDlg)
{
    ReadTrackerInfo(m_Transform);
    // The record has just been read, so there is nothing to save yet.
    m_Modified = false;
}

// The arm and transform pages take a CMainDlg pointer in their constructors, so this object can be
// made first and given its pages afterwards.
void CMainDlg::LinkPages(CArmDlg* armDlg, CApiTrackerDlg* trackerDlg, CComputeDlg* computeDlg)
{
    m_ArmDlg = armDlg;
    m_TrackerDlg = trackerDlg;
    m_ComputeDlg = computeDlg;
}

bool CMainDlg::Save()
{
    if (!WriteTrackerInfo(m_Transform))
        return false;
    // Cleared only after a successful write; after a failure, closing asks again.
    m_Modified = false;
    return true;
}

bool CMainDlg::SaveComputed(const ArmToTrackerTransform& computed)
{
    if (!WriteTrackerInfo(computed))
        return false;
    // The shared record takes over the computed one only once it is written, so a failed write
    // leaves both the record and the flag as they were.
    m_Transform = computed;
    m_Modified = false;
    return true;
}

namespace {

constexpr char16_t kCaption[] = u"Quenda Trackmate";

int ask(const std::u16string& text, unsigned flags) { return platform::messageBox(nullptr, text, kCaption, flags); }

// The About page's step: false when the user keeps the sheet open.
bool offerToSave(CMainDlg& about)
{
    if (!about.IsModified())
        return true;
    // Computed on a copy: computing reorders the slots, and only a save adopts the result.
    ArmToTrackerTransform trial = about.Record();
    std::u16string result;
    const int code = trial.Compute(result);
    const std::u16string question = code == ArmToTrackerTransform::kComputed
        ? platform::trText("Trackmate", "Modifications have not been saved.\n\nWould you like to save them?")
        : platform::withArgument(platform::trText("Trackmate",
                                                  "Modifications have not been saved but the transform could not be "
                                                  "computed from the current data.\n\nThe returned error is: \"%1\"\n\n"
                                                  "Would you like to save them anyway?"),
                                 result);
    switch (ask(question, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING)) {
    case platform::IDYES:
        if (about.SaveComputed(trial))
            return true;
        // Here Yes means quitting without the changes, and any other answer keeps the sheet open.
        return ask(platform::trText("Trackmate", "Failed to save data! Quit without saving?"),
                   platform::MB_YESNO | platform::MB_ICONWARNING) == platform::IDYES;
    case platform::IDNO: return true;
    // Cancel, or any answer other than Yes and No, stops the close.
    default: return false;
    }
}

} // namespace

bool RunCloseSequence(CMainDlg& about)
{
    // Asked before any device is touched, so a cancelled close leaves both connections running.
    if (!offerToSave(about))
        return false;
    if (CApiTrackerDlg* tracker = about.TrackerDlg(); tracker && tracker->HasWorker())
        tracker->OnConnect();
    // OnConnect is a toggle: without the HasBinding test it would start a connection while
    // closing.
    if (CArmDlg* arm = about.ArmDlg(); arm && arm->HasBinding())
        arm->OnConnect();
    return true;
}
