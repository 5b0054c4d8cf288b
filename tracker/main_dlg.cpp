// The About page's record and the close sequence that offers to save and disconnects both devices.
#include "tracker/main_dlg.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "tracker/api_tracker_dlg.h"
#include "tracker/arm_dlg.h"
#include "tracker/page_support.h"

const char16_t* const CMainDlg::kDescription =
    u"This tool requires a Quenda arm and an API tracker.\n\nIt computes the transform from the coordinate "
    u"system of the arm to the coordinate system of the tracker, from three or four SMRs fixed to the base of the "
    u"arm and measured with both instruments.";
const char16_t* const CMainDlg::kInstructions =
    u"Step 1: probe the three or four SMRs with the arm on the \"QuendaArm\" page.\n\n"
    u"Step 2: detect the same SMRs with the tracker on the \"API-Tracker\" page (to be redone every time the arm "
    u"is moved).\n\n"
    u"Step 3: compute and apply the transform on the \"Transform\" page.";

CMainDlg::CMainDlg(CArmDlg* armDlg, CApiTrackerDlg* trackerDlg, CComputeDlg* computeDlg)
    : m_ArmDlg(armDlg), m_TrackerDlg(trackerDlg), m_ComputeDlg(computeDlg)
{
    ReadTrackerInfo(m_Transform);
    m_Modified = false;
}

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
    m_Modified = false;
    return true;
}

bool CMainDlg::SaveComputed(const ArmToTrackerTransform& computed)
{
    if (!WriteTrackerInfo(computed))
        return false;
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
        ? std::u16string(u"Modifications have not been saved.\n\nWould you like to save them?")
        : u"Modifications have not been saved but the transform could not be computed from the current data.\n\n"
          u"The returned error is: \"" +
            result + u"\"\n\nWould you like to save them anyway?";
    switch (ask(question, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING)) {
    case platform::IDYES:
        if (about.SaveComputed(trial))
            return true;
        return ask(u"Failed to save data! Quit without saving?", platform::MB_YESNO | platform::MB_ICONWARNING) ==
            platform::IDYES;
    case platform::IDNO: return true;
    default: return false;
    }
}

} // namespace

bool RunCloseSequence(CMainDlg& about)
{
    if (!offerToSave(about))
        return false;
    if (CApiTrackerDlg* tracker = about.TrackerDlg(); tracker && tracker->HasWorker())
        tracker->OnConnect();
    if (CArmDlg* arm = about.ArmDlg(); arm && arm->HasBinding())
        arm->OnConnect();
    return true;
}
