// The transform page: the computation at each showing, its result line, the tables, the grid, save and enable.
#include "tracker/compute_dlg.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "platform/ui_text.h"
#include "tracker/arm_dlg.h"
#include "tracker/main_dlg.h"

using trackmate::coordinateText;

namespace {

// Recomputes the transform whenever the page is shown and turns the record into table text.
// OnShown runs Compute on the shared record and hands its code to ShowData, which fills both point
// tables and the grid and, after a success, refreshes the arm page. Saving and enabling go through
// CMainDlg, which owns the record and its modified flag.
void showPoints(const std::array<uint8_t, 4>& valid, const std::array<ArmToTrackerTransform::Point, 4>& points,
                std::array<std::u16string, 12>& cells)
{
    for (size_t k = 0; k < 4; ++k) {
        cells[k] = coordinateText(valid[k] != 0, points[k].x);
        cells[4 + k] = coordinateText(valid[k] != 0, points[k].y);
        cells[8 + k] = coordinateText(valid[k] != 0, points[k].z);
    }
}

} // namespace

CComputeDlg::CComputeDlg(CMainDlg* about, CArmDlg* armDlg, std::function<void()> changed,
                         std::function<void(const std::u16string&)> showMessage)
    : m_About(about), m_ArmDlg(armDlg), m_Changed(std::move(changed)), m_ShowMessage(std::move(showMessage))
{
}

void CComputeDlg::Changed()
{
    if (m_Changed)
        m_Changed();
}

void CComputeDlg::OnInitDialog()
{
    m_Controls.enableChecked = m_About->Record().IsEnabled();
    Changed();
}

int CComputeDlg::OnShown()
{
    std::u16string text;
    // Works on the record itself, not on a copy, so the tables have to be filled after it.
    const int code = m_About->Record().Compute(text);
    m_Controls.result = text;
    m_Controls.resultColour = code == ArmToTrackerTransform::kComputed ? trackmate::kGreen : trackmate::kDarkRed;
    ShowData(code);
    Changed();
    return code;
}

void CComputeDlg::ShowData(int code)
{
    const ArmToTrackerTransform& r = m_About->Record();
    showPoints(r.armValid, r.armPoints, m_Controls.armCells);
    if (code == ArmToTrackerTransform::kComputed && m_ArmDlg) {
        // The computation may have reordered the arm reflectors.
        m_ArmDlg->ResetProbedPoints();
        m_ArmDlg->ShowRecordCentres();
    }
    showPoints(r.trackerValid, r.trackerPoints, m_Controls.trackerCells);
    for (size_t i = 0; i < 16; ++i)
        m_Controls.transformCells[i] =
            code == ArmToTrackerTransform::kComputed ? trackmate::formatFixed(r.transform[i], 9) : std::u16string();
}

bool CComputeDlg::OnSaveApply()
{
    if (m_About->Save())
        return true;
    // The flag stays set, so closing asks again; the user learns now that nothing was written.
    if (m_ShowMessage)
        m_ShowMessage(platform::withArgument(platform::trText("Trackmate", "Failed to save data to \"%1\"!"),
                                             trackerInfoFilePath()));
    return false;
}

// Changes only the record in memory; the file follows when the user saves.
void CComputeDlg::OnEnableToggled(bool enabled)
{
    m_About->Record().SetEnabled(enabled);
    m_Controls.enableChecked = enabled;
    m_About->SetModified();
    Changed();
}
