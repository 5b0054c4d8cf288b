// Test axis-correction plug-in: shifts every axis value by a fixed step plus the first correction value.
#include <cstdint>
#include <cstdlib>

#define EXPORT extern "C" __attribute__((visibility("default")))

#ifndef TEST_STEP
#define TEST_STEP 1.0
#endif

// Not part of the interface: the step tells a test which of the two libraries was loaded.
EXPORT double TestAxis_Step() { return TEST_STEP; }

// A test chooses the answer of Begin through the environment, so one file serves both cases.
EXPORT int32_t Begin()
{
    const char* answer = std::getenv("QUENDA_TEST_AXIS_BEGIN");
    return answer ? std::atoi(answer) : 0;
}
EXPORT void End() {}
EXPORT void DoCorrection(double* values, double* block)
{
    for (int k = 0; k < 6; ++k)
        values[k] += TEST_STEP + (block ? block[0] : 0.0);
}
EXPORT void UnDoCorrection(double* values, double* block)
{
    for (int k = 0; k < 6; ++k)
        values[k] -= TEST_STEP + (block ? block[0] : 0.0);
}
