// CComputeDlg: the transform page's logic, computing the arm-to-tracker transform and saving the transform file.
#pragma once

#include "tracker/page_support.h"

#include <array>
#include <functional>
#include <string>

class CMainDlg;
class CArmDlg;

struct TransformPageControls {
    // Rows X, Y, Z of SMR 1..4, row by row, for the arm and the tracker table.
    std::array<std::u16string, 12> armCells;
    std::array<std::u16string, 12> trackerCells;
    // Element i of the column-major transform, as the grid's edit 1325 + i shows it.
    std::array<std::u16string, 16> transformCells;
    std::u16string result;
    trackmate::Rgb resultColour;
    bool enableChecked = false;
};

class CComputeDlg {
public:
    // `about` owns the record and `armDlg` is the arm page: the caller shall guarantee that both
    // remain valid as long as this page exists. `showMessage` reports a failed save.
    CComputeDlg(CMainDlg* about, CArmDlg* armDlg, std::function<void()> changed = {},
                std::function<void(const std::u16string&)> showMessage = {});

    const TransformPageControls& Controls() const { return m_Controls; }

    void OnInitDialog();
    // The page was shown: computes the transform from the record and shows the result.
    int OnShown();
    // "Save / Apply": writes the transform file; false (and a message) when it failed.
    bool OnSaveApply();
    void OnEnableToggled(bool enabled);

private:
    void ShowData(int code);
    void Changed();

    CMainDlg* m_About; // see the constructor
    CArmDlg* m_ArmDlg; // see the constructor
    std::function<void()> m_Changed;
    std::function<void(const std::u16string&)> m_ShowMessage;
    TransformPageControls m_Controls;
};
