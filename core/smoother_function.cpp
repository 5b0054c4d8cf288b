// The smoother of the application object: argument checks, the shared progress and cancel, the host's array.
#include "core/toolkit_app.h"

#include "core/point_smoother.h"
#include "core/toolkit_error.h"

#include <cmath>
#include <cstring>

bool CQDToolkitApp::Smoother(const double* points, int32_t count, float radius, float duplicateTolerance, bool smooth,
                             bool removeDuplicates, double** out, uint32_t* outCount, uint8_t* kept)
{
    // A radius not above 0 would size the grid by a division by it; a negative tolerance merges nothing
    // the caller could mean.
    if (count <= 0 || (!smooth && !removeDuplicates) || !points || !out || !outCount ||
        (smooth && !(radius > 0 && std::isfinite(radius))) ||
        (removeDuplicates && !(duplicateTolerance >= 0 && std::isfinite(duplicateTolerance)))) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    BeginComputation();
    *outCount = 0;
    *out = nullptr;
    core::SmootherRequest request;
    request.radius = radius;
    request.duplicateTolerance = duplicateTolerance;
    request.smooth = smooth;
    request.removeDuplicates = removeDuplicates;
    std::vector<double> result;
    const bool done = core::SmoothPoints(std::span<const double>(points, 3 * size_t(count)), request, result,
                                         kept ? std::span<uint8_t>(kept, size_t(count)) : std::span<uint8_t>(),
                                         [this](double progress) {
                                             SetProgress(progress);
                                             return !CheckCancelRequest();
                                         });
    if (!done)
        return false; // the cancel check set error 67 and ended the computation
    void* array = AllocateClientBuffer(std::max<size_t>(1, result.size()) * sizeof(double));
    if (!array) {
        core::setLastError(QD_ERR_NOT_ENOUGH_MEMORY);
        EndComputation();
        return false;
    }
    std::memcpy(array, result.data(), result.size() * sizeof(double));
    *out = static_cast<double*>(array);
    *outCount = uint32_t(result.size() / 3);
    EndComputation();
    return true;
}
