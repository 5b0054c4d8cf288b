// The calibration's active filter settings taken from the plug-in's current video parameters.
#pragma once

class CQD_Calibration;
struct VideoParameters;

// Whether the record holds anything: a record of zeros is the one the plug-in has not filled yet.
bool IsFilledVideoRecord(const VideoParameters& record);

// The record's five AQC limits, each its flag and value, become the calibration's active filters;
// the field limits are recomputed when the depth or the width of field changed.
void ApplyActiveFilters(CQD_Calibration& calibration, const VideoParameters& record);
