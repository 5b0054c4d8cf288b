// The geometry fits of the exported interface on a caller's point triples, with iterative cleaning.
#pragma once

#include <cstdint>

namespace core {

// The cleaning fits: `count` points in, and, when a cleaned fit is kept with `compact`, its points
// copied in input order over the beginning of `points` and their number in `count`. False (error 66)
// when the first fit fails; outputs are written only on success.
bool FitSphere(double* points, uint32_t* count, double* centre, double* radius, double* sigma, bool clean, bool compact);
bool FitPlane(double* points, uint32_t* count, double* point, double* normal, double* deviation, bool clean,
              bool compact);
bool FitCircle(double* points, uint32_t* count, double* centre, double* normal, double* radius, double* deviation,
               bool clean, bool compact);
bool FitLine(double* points, uint32_t* count, double* point, double* direction, double* length, double* deviation,
             bool clean, bool compact);

bool FitGeometricCircle(const double* points, int32_t count, double* centre, double* normal, double* radius,
                        double* deviation);
bool FitCylinder(const double* points, int32_t count, double* axisPoint, double* axisDirection, double* length,
                 double* radius, double* residual);
bool FitMiniball(const double* points, int32_t count, double* centre, double* radius);
bool FitPoint(const double* points, int32_t count, double* point, double* sigma);
bool FitOblongHole(const double* points, int32_t count, double* firstCentre, double* secondCentre, double* normal,
                   double* centreDistance, double* radius, double* residual);

// The polyline reduced to the points a chord of `chordTolerance` cannot skip, in a new array of the
// process heap; lists of 5 points or fewer keep none.
bool ChordalFilter(const double* points, int32_t count, float chordTolerance, float gapDistance, double** out,
                   uint32_t* outCount);

} // namespace core
