// CQD_DialogViewPositioning: the 3D view of the positioning and scanning windows with its two stripe lists.
#pragma once

#include "framework/ui/dialog_view.h"
#include "framework/ui/gl_painter.h"

#include <memory>
#include <mutex>
#include <vector>

class CQD_ListPoint;
class CQD_Matrix;
class CQD_StripeXYZGI;
class QMenu;

class CQD_DialogViewPositioning : public CQD_DialogView {
public:
    enum Command {
        commandDelete = 32770,
        commandFitAll = 32772,
        commandLasso = 32773,
        commandRectangle = 32774,
        commandView3D = 32776,
        commandViewTop = 32777,
        commandViewBottom = 32778,
        commandViewLeft = 32779,
        commandViewRight = 32780,
        commandViewFront = 32781,
        commandViewBack = 32782,
    };
    enum Key { keyDelete = 46, keyF4 = 115 };

    explicit CQD_DialogViewPositioning(QWidget* parent = nullptr);
    ~CQD_DialogViewPositioning() override;

    // One camera's line: `sensorPoints` (borrowed for the call; null or empty adds nothing) moved by
    // pose x mounting into a new item of list `camera` (0 or 1). With the distance filter only the points
    // closer to the origin than 0.65 x the sphere diameter stay. With paint-now, the previous line is drawn
    // again in red and the new one in white over the image built so far, without a full redraw.
    void AddStripe(const CQD_ListPoint* sensorPoints, const double pose[16], int camera, const CQD_Matrix& mounting,
                   bool paintNow, bool distanceFilter, double sphereDiameter);
    // A line's sensor points of both imagers (`sensorPoints` borrowed for the call; camera points carry
    // their imager's tag, plain points count as the first imager's): each imager's points added as by
    // AddStripe to its list (0 for the first, 1 for the second).
    void AddCameraStripes(const CQD_ListPoint& sensorPoints, const double pose[16], const CQD_Matrix& mounting,
                          bool paintNow, bool distanceFilter, double sphereDiameter);
    // A stripe read back from a file: points already in the machine frame, `matrix` its pose.
    void AddLoadedStripe(int list, std::unique_ptr<CQD_ListPoint> points, const CQD_Matrix& matrix);
    void ClearList(int list);
    void ClearAll();
    // Throws std::invalid_argument for a position outside the list.
    CQD_StripeXYZGI* GetItem(int list, size_t position);
    size_t GetCount(int list);
    void SetListHidden(int list, bool hidden);
    void SetAcquisitionMarker(int marker);
    int GetAcquisitionMarker() const { return m_acquisitionMarker; }
    // Observed windows: the dialog repainted after keyboard and menu changes, and the scanning
    // dialog that receives the Delete key after the view.
    void SetRepaintWindow(QWidget* window) { m_repaintWindow = window; }
    void SetScanningDialog(QWidget* window) { m_scanningDialog = window; }
    void RecomputeBox();
    void OnCommand(int command);
    // The context menu (menu 149) as it would show now.
    std::unique_ptr<QMenu> CreateContextMenu();
    bool IsMenuArmed() const { return m_menuArmed; }
    // The last added item, drawn in red when the next one is added (not owned).
    CQD_StripeXYZGI* GetLastAdded() const { return m_lastAdded; }
    std::recursive_mutex& Lock() { return m_lock; }

    bool ApplySelection(const CQD_Selection& selection) override;
    void ArrowUp(bool extend) override;
    void ArrowDown(bool extend) override;
    void ArrowLeft(bool extend) override;
    void ArrowRight(bool extend) override;

    // Copied from the display settings at construction, for the owning dialogs.
    float pointSize;
    float stripeColor[3];

protected:
    void OnPaint() override;
    void OnKeyDown(int key, int repeatCount) override;
    void OnContextMenu(QPoint position) override;
    void initializeGL() override;

private:
    using List = std::vector<std::unique_ptr<CQD_StripeXYZGI>>;
    bool anyListHidden() const { return m_hidden[0] || m_hidden[1]; }
    void repaintOwner();
    void stepVertical(bool down, bool extend);
    void stepSideways(bool forward, bool extend);
    void setupForBox();

    std::recursive_mutex m_lock;
    bool m_hidden[2] = {false, false};
    CQD_StripeXYZGI* m_lastAdded = nullptr; // observed: an item of the lists
    List m_lists[2];
    QWidget* m_repaintWindow = nullptr;
    int m_acquisitionMarker = -1;
    QWidget* m_scanningDialog = nullptr;
    CQD_GLPainter m_painter;
};
