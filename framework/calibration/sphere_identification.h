// The two entries to the mounting identification: a positioning window's sphere scan, and identified stripes.
#pragma once

#include "framework/calibration/ident_messages.h"
#include "framework/geometry/cmatrix.h"

#include <vector>

class CQD_Calibration;
class CQD_CameraPoint;
class CQD_Matrix;
class CQD_Point;

// The stripes of a sphere scan as the identification reads them (the positioning window's first camera
// list). Index i from 0 to StripeCount() - 1.
class SphereStripeSource {
public:
    virtual ~SphereStripeSource() = default;
    virtual int StripeCount() const = 0;
    // The machine position of stripe i (tool to machine); false when the stripe is absent.
    virtual bool Position(int i, CQD_Matrix& position) const = 0;
    // The points of stripe i that are neither deleted nor masked, in machine coordinates with their camera tag.
    virtual void ValidPoints(int i, std::vector<CQD_CameraPoint>& points) const = 0;
};

// True when the bottom row is exactly (0, 0, 0, 1) and each rotation column has a squared length within
// 1e-7 of 1 (orthogonality is not tested).
bool IsValidPose(const double position[16]);

// Sorts the rows of every run of equal stripe numbers (integer part) by x, ascending, keeping equal x in order.
void SortPointsWithinStripes(CMatrix& points);

// Identification from a sphere scan: the stripes' points are carried into the scanner's frame under the
// current mounting (every k-th stripe when more than MAXLASERLINE stripes have over 50 points), then
// IdentifySensorMounting runs with tolerance 1e-5. `pointsOut` and `posesOut` receive the tables as the
// identification left them. `calibration` (may be null) chooses the tuning section and, with `twoCamera`,
// is the calibration updated. True when a mounting was identified.
bool RunSphereIdentification(CQD_Matrix& mounting, CQD_Point& centre, double diameter, bool orientation,
                             int cleaningDirection, CMatrix& pointsOut, CMatrix& posesOut,
                             const IdentReporter& reporter, const SphereStripeSource& source, bool twoCamera,
                             CQD_Calibration* calibration);

// Reads the tuning for `calibration` and identifies the mounting from the points table (stripe from 1,
// camera 1 or 2, scanner-frame x, y, z) and the pose table (see CQD_LMSIdent::Identify for both and for
// the outputs). With `twoCamera`, each camera is identified alone first; their mountings give the new
// offset of camera 2 (the calibration's AB) and a correction of the learned node values; camera 2's points
// are moved by the new offset, merged with camera 1's by the two-imager fusion, and identified together.
// Once both cameras are identified, the new offset and node values are set into the calibration and
// written to its file (replaced whole) before the joint run, whatever that run gives; a camera that fails
// ends the call before anything is changed. Without a calibration the current one is read; when it
// cannot be read, message 884 is reported and the joint run takes the points unmerged, as they are.
bool IdentifySensorMounting(CQD_Matrix& mounting, CQD_Point& centre, double& sigma, CMatrix& points, CMatrix& poses,
                            double diameter, bool orientation, int cleaningDirection, double tolerance,
                            const IdentReporter& reporter, bool twoCamera, CQD_Calibration* calibration);
