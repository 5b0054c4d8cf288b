// The identification's messages to its caller (string ids and texts) and the progress hooks it calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// String ids of the messages the identification reports.
enum IdentMessageId : int {
    kIdentCannotIdentifyDiameter = 660,
    kIdentLinesKept = 661,           // "%d/%d laser lines kept"
    kIdentPositionsNotVaried = 662,
    kIdentFirstStepPassed = 663,
    kIdentMatrixResult = 664,        // the mounting and the sphere centre
    kIdentPositionsTooClose = 672,
    kIdentIncorrectDiameter = 674,
    kIdentNotEnoughData = 677,
    kIdentRegressionFailed = 714,
    kIdentCameraA = 880,
    kIdentCameraB = 881,
    kIdentCentreDeviation = 882,     // x, y, z
    kIdentInterCameraDeflection = 883, // x, y
    kIdentInvalidCalibration = 884,
};

// The unformatted text of a message id in the interface language in force (platform::trText); empty
// for an unknown id.
std::u16string IdentMessageFormat(int id);

struct IdentMessage {
    int id;
    std::u16string text; // formatted, in the interface language
};

// What an identification calls back, on the calling thread: `step` once after each stage (and by the
// minimisers every fifth iteration), `message` with each message. Either may be empty.
struct IdentReporter {
    std::function<void()> step;
    std::function<void(const IdentMessage&)> message;

    void Step() const
    {
        if (step)
            step();
    }
    // Formats message `id` with printf arguments (numbers only) and hands it to `message`.
    void Report(int id, ...) const;
};
