// The identification's message texts in English and French, formatted for the caller's callback.
#include "framework/calibration/ident_messages.h"

#include "platform/log.h"

#include <cstdarg>

namespace {

struct MessageRow {
    int id;
    const char16_t* english;
    const char16_t* french;
};

constexpr MessageRow kMessages[] = {
    {kIdentCannotIdentifyDiameter, u"Can not identify the diameter.", u"Impossible d'identifier le diamètre."},
    {kIdentLinesKept, u"Filtering: %d/%d laser lines kept", u"Filtrage : %d/%d lignes laser conservées"},
    {kIdentPositionsNotVaried, u"The positions of the machine are not varied enough.",
     u"Les positions de la machine ne sont pas assez variées."},
    {kIdentFirstStepPassed, u"First step passed ...", u"Première étape franchie ..."},
    {kIdentMatrixResult,
     u"Matrix:\r\nX=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf\r\nSphere center : X=%6.3lf  "
     u"Y=%6.3lf  Z=%6.3lf\r\n",
     u"Matrice :\r\nX=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf\r\nCentre sphère : X=%6.3lf  "
     u"Y=%6.3lf  Z=%6.3lf\r\n"},
    {kIdentPositionsTooClose, u"Warning: positions are too close",
     u"Attention : orientations des positions trop proches"},
    {kIdentIncorrectDiameter, u"Warning: incorrect diameter", u"Mauvais diamètre"},
    {kIdentNotEnoughData, u"Warning: Not enough data", u"Données insuffisantes"},
    {kIdentRegressionFailed, u"Regression failed\r\n", u"Echec de la régression\r\n"},
    {kIdentCameraA, u"Camera A", u"Caméra A"},
    {kIdentCameraB, u"Camera B", u"Caméra B"},
    {kIdentCentreDeviation, u"Sphere center deviation: %f %f %f", u"Ecart des centres de sphère : %f %f %f"},
    {kIdentInterCameraDeflection, u"Inter-camera deflection: %f %f", u"Décalage entre caméras : %f %f"},
    {kIdentInvalidCalibration, u"Invalid calibration file", u"Fichier de calibration invalide"},
};

} // namespace

std::u16string IdentMessageFormat(int id, uint16_t primaryLanguage)
{
    for (const MessageRow& row : kMessages)
        if (row.id == id)
            return primaryLanguage == kIdentLanguageFrench ? row.french : row.english;
    return {};
}

void IdentReporter::Report(int id, ...) const
{
    if (!message)
        return;
    const std::u16string format = IdentMessageFormat(id, language);
    va_list args;
    va_start(args, id);
    IdentMessage m{id, platform::vformatWide(format.c_str(), args)};
    va_end(args);
    message(m);
}
