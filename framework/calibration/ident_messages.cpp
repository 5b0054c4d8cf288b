// The identification's message texts (English sources, shown in the interface language), formatted for the caller's callback.
#include "framework/calibration/ident_messages.h"

#include "platform/log.h"
#include "platform/ui_text.h"

#include <cstdarg>

namespace {

// Turns a message number and its values into interface-language text and hands both to the
// caller's callback. Report looks up the format through IdentMessageFormat, which finds the
// English source in the table and translates it, then fills in the variable arguments.
struct MessageRow {
    int id;
    const char* text;
};

// The conversions in each text fix what Report must be passed: two ints for the kept lines, nine
// doubles for the matrix result. The compiler does not check this through the id, and a
// translation has to keep the same conversions in the same order.
constexpr MessageRow kMessages[] = {
    {kIdentCannotIdentifyDiameter, QD_UI_TEXT_NOOP("IdentMessage", "Can not identify the diameter.")},
    {kIdentLinesKept, QD_UI_TEXT_NOOP("IdentMessage", "Filtering: %d/%d laser lines kept")},
    {kIdentPositionsNotVaried, QD_UI_TEXT_NOOP("IdentMessage", "The positions of the machine are not varied enough.")},
    {kIdentFirstStepPassed, QD_UI_TEXT_NOOP("IdentMessage", "First step passed ...")},
    {kIdentMatrixResult,
     QD_UI_TEXT_NOOP(
         "IdentMessage",
         "Matrix:\r\nX=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf\r\nSphere center : X=%6.3lf  "
         "Y=%6.3lf  Z=%6.3lf\r\n")},
    {kIdentPositionsTooClose, QD_UI_TEXT_NOOP("IdentMessage", "Warning: positions are too close")},
    {kIdentIncorrectDiameter, QD_UI_TEXT_NOOP("IdentMessage", "Warning: incorrect diameter")},
    {kIdentNotEnoughData, QD_UI_TEXT_NOOP("IdentMessage", "Warning: Not enough data")},
    {kIdentRegressionFailed, QD_UI_TEXT_NOOP("IdentMessage", "Regression failed\r\n")},
    {kIdentCameraA, QD_UI_TEXT_NOOP("IdentMessage", "Camera A")},
    {kIdentCameraB, QD_UI_TEXT_NOOP("IdentMessage", "Camera B")},
    {kIdentCentreDeviation, QD_UI_TEXT_NOOP("IdentMessage", "Sphere center deviation: %f %f %f")},
    {kIdentInterCameraDeflection, QD_UI_TEXT_NOOP("IdentMessage", "Inter-camera deflection: %f %f")},
    {kIdentInvalidCalibration, QD_UI_TEXT_NOOP("IdentMessage", "Invalid calibration file")},
};

} // namespace

std::u16string IdentMessageFormat(int id)
{
    for (const MessageRow& row : kMessages)
        if (row.id == id)
            return platform::trText("IdentMessage", row.text);
    // An unknown id gives an empty format; Report still calls back with that id.
    return {};
}

void IdentReporter::Report(int id, ...) const
{
    // Without a callback, neither translation nor formatting is done.
    if (!message)
        return;
    const std::u16string format = IdentMessageFormat(id);
    va_list args;
    va_start(args, id);
    IdentMessage m{id, platform::vformatWide(format.c_str(), args)};
    // The argument list is closed before the callback runs, as the text is already built.
    va_end(args);
    message(m);
}
