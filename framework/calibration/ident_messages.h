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

// Primary language identifiers with texts of their own; any other language gets the English texts.
constexpr uint16_t kIdentLanguageEnglish = 9;
constexpr uint16_t kIdentLanguageFrench = 12;

// The unformatted text of a message id in a language; empty for an unknown id.
std::u16string IdentMessageFormat(int id, uint16_t primaryLanguage);

struct IdentMessage {
    int id;
    std::u16string text;  // formatted, in the reporter's language
};

// What an identification calls back, on the calling thread: `step` once after each stage (and by the
// minimisers every fifth iteration), `message` with each message. Either may be empty.
struct IdentReporter {
    std::function<void()> step;
    std::function<void(const IdentMessage&)> message;
    uint16_t language = kIdentLanguageEnglish;

    void Step() const
    {
        if (step)
            step();
    }
    // Formats message `id` with printf arguments (numbers only) and hands it to `message`.
    void Report(int id, ...) const;
};
