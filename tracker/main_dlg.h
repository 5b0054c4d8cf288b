// CMainDlg: the About page's state, owner of the shared transform record and of the modified flag.
#pragma once

#include "arm/base/arm_to_tracker_transform.h"

class CArmDlg;
class CApiTrackerDlg;
class CComputeDlg;

class CMainDlg {
public:
    // Reads "TrackerInfo.txt" once (a missing or malformed file leaves the record reset);
    // the modified flag starts clear. The pages are observed, not owned: the caller shall
    // guarantee that they remain valid as long as this page exists.
    CMainDlg(CArmDlg* armDlg, CApiTrackerDlg* trackerDlg, CComputeDlg* computeDlg);
    // Sets the page pointers, for pages built after this one (the same guarantee holds).
    void LinkPages(CArmDlg* armDlg, CApiTrackerDlg* trackerDlg, CComputeDlg* computeDlg);

    ArmToTrackerTransform& Record() { return m_Transform; }
    bool IsModified() const { return m_Modified; }
    void SetModified() { m_Modified = true; }
    // Writes the record; a successful write clears the modified flag.
    bool Save();
    // Writes `computed` (the record after a computation) and, on success, makes it the record.
    bool SaveComputed(const ArmToTrackerTransform& computed);

    CArmDlg* ArmDlg() const { return m_ArmDlg; }
    CApiTrackerDlg* TrackerDlg() const { return m_TrackerDlg; }
    CComputeDlg* ComputeDlg() const { return m_ComputeDlg; }

    // The About page's texts (UTF-8 English sources, translated where they are shown).
    static const char* const kDescription;
    static const char* const kInstructions;

private:
    ArmToTrackerTransform m_Transform;
    bool m_Modified = false;
    CArmDlg* m_ArmDlg;
    CApiTrackerDlg* m_TrackerDlg;
    CComputeDlg* m_ComputeDlg;
};

// The sheet's close sequence, in page order: the save question when the data changed (with the
// transform computed from the current record), then the tracker and the arm disconnected.
// True when the sheet may close; false leaves everything as it was (both devices still
// connected). The questions go through platform::messageBox.
bool RunCloseSequence(CMainDlg& about);
