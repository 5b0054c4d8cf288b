// The calibration's active filter settings taken from the plug-in's current video parameters.
#include "scanner/framework/active_filters.h"

#include "framework/calibration/calibration.h"
#include "scanner/framework/video_parameters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

// Carries a plug-in's video record into the calibration's active limits, and tells a filled record
// from an empty one. ApplyActiveFilters does not make that check itself: a record of zeros would
// switch all five limits off.
bool IsFilledVideoRecord(const VideoParameters& record)
{
    // Comparing raw bytes covers each field without naming it; a single nonzero byte anywhere is
    // enough.
    uint8_t bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    return std::any_of(std::begin(bytes), std::end(bytes), [](uint8_t b) { return b != 0; });
}

void ApplyActiveFilters(CQD_Calibration& calibration, const VideoParameters& record)
{
    ModelVideoDefaults& active = calibration.m_VideoDefaults;
    // This must come before the assignments, which overwrite the old values. Flags are compared as
    // on or off, so a record flag going from 1 to 2 is no change.
    const bool fieldChanged = active.DepthOfFieldOn != (record.DepthOfFieldOn != 0) ||
                              active.DepthOfField != record.DepthOfField ||
                              active.WidthOfFieldOn != (record.WidthOfFieldOn != 0) ||
                              active.WidthOfField != record.WidthOfField;
    active.DepthOfFieldOn = record.DepthOfFieldOn != 0;
    active.DepthOfField = record.DepthOfField;
    active.MaximumInclinationOn = record.MaximumInclinationOn != 0;
    active.MaximumInclination = record.MaximumInclination;
    active.IsolatedPointsRemovalOn = record.IsolatedPointsRemovalOn != 0;
    active.IsolatedPointsRemoval = record.IsolatedPointsRemoval;
    active.ExposureToleranceOn = record.ExposureToleranceOn != 0;
    // The record's 16 bits unchanged: the calibration holds the same value signed.
    active.ExposureTolerance = static_cast<int16_t>(record.ExposureTolerance);
    active.WidthOfFieldOn = record.WidthOfFieldOn != 0;
    active.WidthOfField = record.WidthOfField;
    // Runs last, once the calibration holds the new values.
    if (fieldChanged)
        calibration.ComputeFieldLimits();
}
