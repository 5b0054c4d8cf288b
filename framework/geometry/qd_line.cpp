// CQD_Line constructions, distances, intersections and the least-squares line.
#include "framework/geometry/qd_line.h"

CQD_Line::CQD_Line(const CQD_Point& a, const CQD_Point& b) : origin(a), direction(a, b), length(a.Distance(b)) {}
