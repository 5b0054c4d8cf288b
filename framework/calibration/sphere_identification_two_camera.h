// The two-camera identification: each camera alone, the new camera offset, the merge, then both together.
#pragma once

#include "framework/calibration/ident_messages.h"

class CMatrix;
class CQD_Calibration;
class CQD_Matrix;
class CQD_Point;

// IdentifySensorMounting with its two-camera flag (sphere_identification.h), in identification mode `mode`.
bool IdentifyTwoCameras(CQD_Matrix& mounting, CQD_Point& centre, double& sigma, CMatrix& points, CMatrix& poses,
                        double diameter, bool orientation, int cleaningDirection, double tolerance,
                        const IdentReporter& reporter, CQD_Calibration* calibration, int mode);
