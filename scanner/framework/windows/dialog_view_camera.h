// CQD_DialogViewCamera: the video set-up's GL view of the last laser line, in image pixels or in millimetres.
#pragma once

#include "framework/ui/dialog_view.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_string.h"

#include <memory>
#include <mutex>
#include <vector>

class CQD_Calibration;
struct VideoParameters;

// What a plug-in line changes of the view: its imager's size, zoom and point drawing.
struct CameraViewStyle {
    int lines = 1088; // image lines (the production frame's first coordinate)
    int columns = 2048; // image columns
    // View size: the box diagonal divided by `windowDivisor` with a sensor window, times
    // `calibrationFactor` when the box comes from the calibration's corners.
    double windowDivisor = 2.8;
    double calibrationFactor = 1.0 / 2.6;
    // The divisor for the window of a sensor named "Production" (0: `windowDivisor`).
    double productionTitleDivisor = 0;
    // The image display's box: the sensor window widened by `boxMarginBefore` pixels before its
    // first index and `boxMarginAfter` after its last, along both axes.
    int boxMarginBefore = 15;
    int boxMarginAfter = 20;
    // The image display's centre cross: its reach each way along the view's Y and X axes, in pixels.
    int crossReachY = 100;
    int crossReachX = 30;
    // Normal display: size 2 in the points' own colours (else blue); the simulator: red, size 1.
    float pointSize = 2.0f;
    bool redPoints = false;
    // The imager's columns along the view's X axis and its lines along Y (by default lines are on X):
    // the image frame, grid, cross and points, and the sensor window's first pair, follow it.
    bool columnsAlongX = false;
};

// Production display: lines along x and columns along y as the imager holds them (image frame or
// calibration grid, field centre cross, raw points in red). Normal display: the calibration grid,
// the depth- and width-of-field limit lines and origin cross in millimetres, and the points converted
// through the calibration. Every SetPoints repaints at once.
class CQD_DialogViewCamera : public CQD_DialogView {
public:
    // `video` is the plug-in's current record, read for the field limit lines; the caller shall
    // guarantee that it remains valid as long as the view exists.
    CQD_DialogViewCamera(const VideoParameters& video, const CameraViewStyle& style, QWidget* parent = nullptr);
    ~CQD_DialogViewCamera() override;

    // The first pair is the window along the view's X axis, the second along Y. The calibration is
    // observed: the caller shall guarantee that it remains valid as long as the view exists (null: none).
    void SetSensorWindow(int firstLine, int lastLine, int firstColumn, int lastColumn, const CQD_String& title,
                         CQD_Calibration* calibration);
    // A copy of the points (null: none), drawn at once.
    void SetPoints(const _S_point_lc* points, size_t count, bool production);
    void SetPoints(const CQD_ListLC* points, bool production);
    // "Fit all" (F4 or the context menu).
    void FitAll();

    bool Production() const { return m_Production; }
    // Which imager of the calibration the view shows (1 or 2; 1 until set): its grid, its used
    // image area for the field centre, and the side its points are converted as.
    void SetImager(int imager) { m_Imager = imager == 2 ? 2 : 1; }
    int Imager() const { return m_Imager; }
    // The name given with the sensor window.
    const CQD_String& Title() const { return m_Title; }
    bool HasPoints() const { return !m_Points.empty(); }
    // The view size the last sensor window asked for (0 before one).
    float ViewSize() const { return m_ViewSize; }
    // The field centre in the image: column and line nearest the millimetre origin.
    float CentreColumn() const { return m_CentreColumn; }
    float CentreLine() const { return m_CentreLine; }
    // The model-view transform the frame applies before drawing (after the camera's), column-major.
    void DisplayTransform(double m[16]) const;

protected:
    // What a plug-in line changes with its calibration: the millimetre display's scale; the reach l
    // of the depth-of-field band, whose far line lies (depth x l / 100 + 100 - l) / 200 of the field
    // from its middle (the near one depth / 200); the points' colour when the calibration gives none.
    virtual double MillimetreScale() const { return 1.2; }
    virtual double DepthBandReach() const { return 20; }
    virtual void PointColour(double rgb[3]) const { rgb[0] = 0, rgb[1] = 0.4, rgb[2] = 1; }
    // The view size per millimetre of the calibration box's diagonal (0: the size stays as it was),
    // and the half height of the origin cross in millimetres (its half width is twice it).
    virtual double CalibrationViewFactor() const { return m_Style.calibrationFactor; }
    virtual double OriginCrossHalfHeight() const { return 5; }
    // Whether a calibration without a node grid shows its laser plane's quadrilateral, filled grey
    // (else nothing), and whether the origin cross is drawn without the field limit lines too.
    virtual bool FillsPlaneWithoutGrid() const { return false; }
    virtual bool OriginCrossAlways() const { return false; }
    // Whether the image display, with a calibration and outside the "Production" window, leaves out
    // the points that the calibration does not convert.
    virtual bool SkipsUncalibratedImagePoints() const { return false; }
    // Whether the millimetre display, without a calibration or for a sensor named "Production",
    // draws the image frame (else nothing).
    virtual bool FramesImageWithoutCalibration() const { return false; }
    // Whether the calibration grid is drawn as its outline (the nodes along its four borders) rather
    // than every row and column.
    virtual bool GridOutlineOnly() const { return false; }
    CQD_Calibration* ViewCalibration() const { return m_Calibration; }
    // The sensor window was named "Production".
    bool ProductionTitle() const { return m_ProductionTitle; }
    // The field centre's search, run with each sensor window, and the image display's centre cross
    // (by default 100 pixels each way along Y and 30 along X around the centre found).
    virtual void FindFieldCentre();
    virtual void DrawImageCross();
    // The image display's transform, given the identity (column-major) while a view box exists: X
    // stretched by ImageStretchX, Y mirrored when MirrorsImageY, a half turn about Z, then the box
    // centre moved to the origin.
    virtual void ImageTransform(double m[16]) const;
    virtual double ImageStretchX() const { return 1; }
    virtual bool MirrorsImageY() const { return true; }
    // The sensor window along the view's X and Y axes.
    void ImageWindow(int& firstX, int& lastX, int& firstY, int& lastY) const
    {
        firstX = m_FirstLine, lastX = m_LastLine, firstY = m_FirstColumn, lastY = m_LastColumn;
    }

    void OnPaint() override;
    void OnKeyDown(int key, int repeatCount) override;
    void OnContextMenu(QPoint point) override;

private:
    void BoxFromCalibration();
    void DrawProduction();
    void DrawImageFrame();
    void DrawNormal();
    void DrawGrid(bool image);
    void DrawPlaneQuadrilateral(bool image);
    void DrawOriginCross();
    // A point of the image (line, column) in the view's plane.
    void ImageVertex(double line, double column) const;

    const VideoParameters& m_Video; // the plug-in's current record
    CameraViewStyle m_Style;
    CQD_String m_Title;
    bool m_Production = false;
    bool m_ProductionTitle = false;
    int m_FirstLine = 1, m_LastLine = 1088, m_FirstColumn = 1, m_LastColumn = 2048;
    CQD_Calibration* m_Calibration = nullptr; // the plug-in's
    int m_Imager = 1;
    float m_CentreColumn = 0, m_CentreLine = 0;
    float m_ViewSize = 0; // the view size the box asks for; 0 until a window or calibration is known
    std::vector<_S_point_lc> m_Points;
    std::recursive_mutex m_PaintLock;
};
