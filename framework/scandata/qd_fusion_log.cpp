// CQD_Fusion's debug report: one session appended to "Fusion.log" per configuration in debug mode.
#include "framework/scandata/qd_fusion.h"

#include <cmath>
#include <cstdio>

namespace {

// Appends one text session to the debug log, laying out the geometry and tuning a configuration
// arrived at: model, camera windows, field corners, row points, angles and map grid. The report
// method is const and only prints members and the arrays passed to it, so it has to be called once
// those are computed. Two small helpers turn enum values into the French labels, and accented
// letters are written as UTF-8 bytes.
constexpr double pi = 3.14159265358979323846;

const char* axisText(CQD_Fusion::AxisCase axis)
{
    switch (axis) {
    case CQD_Fusion::uIncreasing: return "U Croissant";
    // The literal is split after the escape because a hex escape swallows every hex digit that
    // follows; joined up, the c of "croissant" would become part of it.
    case CQD_Fusion::uDecreasing: return "U D\xc3\xa9" "croissant";
    case CQD_Fusion::vIncreasing: return "V Croissant";
    case CQD_Fusion::vDecreasing: return "V D\xc3\xa9" "croissant";
    }
    // Reached only by a value outside the enumerators; the empty string keeps the report's %s
    // valid.
    return "";
}

const char* modelText(CQD_Fusion::Model model)
{
    switch (model) {
    case CQD_Fusion::modelTMS61: return "Modele TMS61";
    case CQD_Fusion::modelTMS181: return "Modele TMS181";
    default: return "Modele Inconnu !!";
    }
}

} // namespace

void CQD_Fusion::writeReport(const Corner cameraCorners[2][4], const Corner fieldCentre[2], const Corner shared[4],
                             const double rowPoint[2][2], const double angles[4]) const
{
    // Append mode keeps earlier sessions. If the file can't be opened the report is dropped, and
    // the void return leaves the caller unaware of it.
    std::FILE* f = std::fopen(logFileName, "a");
    if (!f)
        return;
    // Distances are measured from m_centre, the same point that radii and angles refer to.
    auto dist = [this](double u, double v) { return std::hypot(u - m_centre[0], v - m_centre[1]); };
    std::fprintf(f, "------------------------------------------------------------\n Nouvelle session\n");
    std::fprintf(f, "Distance source TMS61 = %lf, TMS181 = %lf\n", sourceDistance[0], sourceDistance[1]);
    std::fprintf(f, "Largeur bas du champs TMS61 = %lf, TMS181 = %lf, tolerance = %lf\n", bottomWidth[0],
                 bottomWidth[1], widthTolerance);
    // Any mode other than 1 is reported as sampling from the laser source.
    std::fprintf(f, "%s\n",
                 sourceMode == 1 ? "Echantillonnage depuis pt de concours des droites Lig=Const (moy des 2 cams)"
                                 : "Echantillonnage depuis la source laser");
    std::fprintf(f, "%s\n", modelText(m_model));
    std::fprintf(f, "Axe Objet vers capteur : %s\n", axisText(m_axisCase));
    for (int k = 0; k < 2; ++k) {
        std::fprintf(f, "Camera %d : fenetre L %f..%f C %f..%f\n", k + 1, m_windowMin[k][0], m_windowMax[k][0],
                     m_windowMin[k][1], m_windowMax[k][1]);
        for (int n = 0; n < m_coefficientCount; ++n)
            std::fprintf(f, "  a%d = %.12lg\n", n, m_coefficients[k][n]);
    }
    for (int k = 0; k < 2; ++k) {
        std::fprintf(f, "Champs UV camera %d :", k + 1);
        for (int h = 0; h < 4; ++h)
            std::fprintf(f, " (%lf, %lf)", cameraCorners[k][h].U, cameraCorners[k][h].V);
        std::fprintf(f, "\nCentre du champs camera %d : (%lf, %lf)\n", k + 1, fieldCentre[k].U, fieldCentre[k].V);
    }
    std::fprintf(f, "Centre intersection ");
    // Turns the stored factor back into the percentage of the INI file: a factor of 0.1 prints as
    // 100 - 200 * 0.1 = 80.
    if (m_compressed)
        std::fprintf(f, "(Comprim\xc3\xa9" "e \xc3\xa0 %lf pourcent) :", 100 - 200 * m_compressionFactor);
    else
        std::fprintf(f, "(non comprim\xc3\xa9" "e..) :");
    for (int h = 0; h < 4; ++h)
        std::fprintf(f, " (%lf, %lf)", shared[h].U, shared[h].V);
    std::fprintf(f, "\n");
    for (int k = 0; k < 2; ++k) {
        std::fprintf(f, "Boite CL correspondante camera %d : L %f..%f C %f..%f\n", k + 1, m_windowMin[k][0],
                     m_windowMax[k][0], m_windowMin[k][1], m_windowMax[k][1]);
        std::fprintf(f, "Droites Lig=Const camera %d : b1..b6 =", k + 1);
        for (double b : m_rowCoefficients[k])
            std::fprintf(f, " %.12lg", b);
        std::fprintf(f, "\nPoint de concours camera %d : (%lf, %lf) distance %lf\n", k + 1, rowPoint[k][0],
                     rowPoint[k][1], dist(rowPoint[k][0], rowPoint[k][1]));
    }
    std::fprintf(f, "Source laser : (%lf, %lf) distance %lf\n", m_laserSource[0], m_laserSource[1],
                 dist(m_laserSource[0], m_laserSource[1]));
    // These angles are held in radians and printed in both units, so pi / 2 also shows as 90
    // degrees.
    std::fprintf(f, "Angles : reference %lf rad (%lf deg), max %lf rad (%lf deg)\n", m_referenceAngle,
                 m_referenceAngle * 180 / pi, m_angleMax, m_angleMax * 180 / pi);
    std::fprintf(f, "Angles du trapeze :");
    for (int h = 0; h < 4; ++h)
        std::fprintf(f, " %lf", angles[h] * 180 / pi);
    std::fprintf(f, "\nAngle entre lignes : %lf rad (%lf deg)\n", m_rowAngle, m_rowAngle * 180 / pi);
    // Unlike the angles above, parasiteAngle is already in degrees and needs no conversion.
    std::fprintf(f, "Angle parasite : %lf deg, cosinus %lf\n", parasiteAngle, m_cosParasite);
    std::fprintf(f, " ******** SECTION NAPPE ******** \n");
    std::fprintf(f, "Noeuds rayon %d, angle %d\n", m_radiusNodes, m_angleNodes);
    std::fprintf(f, "Pas rayon %lf, pas angle %lf\n", m_radiusStep, m_angleStep);
    std::fprintf(f, "Rayon %lf..%lf, angle %lf..%lf\n", m_radiusMin, m_radiusMax, m_angleMin, m_angleMax);
    std::fprintf(f, "Seuil d'entree %lf\n", m_gapLimit);
    std::fprintf(f, "%s\n", cleanMode ? "Mode clean active" : "Mode clean desactive");
    // No path returns between the successful open and this close, so keep it that way when adding
    // sections or the handle leaks.
    std::fclose(f);
}
