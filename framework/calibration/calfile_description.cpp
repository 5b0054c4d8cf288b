// The calibration description text, piece by piece in its fixed order.
#include "framework/calibration/calfile_description.h"

#include "framework/calibration/calibration.h"
#include "platform/log.h"

using platform::formatWide;

namespace {

// Builds the description by appending formatted pieces to one string, from the format version down
// to the unknown records. DescribeCalibrationFile handles what belongs to the whole calibration
// and calls DescribeImager for each imager present, between the gain and the AB offset. Many
// optional parts get a line of their own when absent, while a few, such as the field centre, are
// left out. The calibration is read and not changed, and the flags and pointers tested along the
// way decide which fields are printed.
void DescribeImager(CQD_String& out, const CQD_Calibration& cal, const Imageur& im, int number)
{
    out += formatWide(u"\r\nImageur %d :\r\n", number);
    out += formatWide(u"- Lignes : %d->%d (utilis\u00e9es : %d->%d) ; Colonnes : %d->%d (utilis\u00e9es : %d->%d)\r\n",
                      im.LMin, im.LMax, im.UsedLMin, im.UsedLMax, im.CMin, im.CMax, im.UsedCMin, im.UsedCMax);
    const auto& P = im.Corners;
    // Corners are printed in the order 0, 1, 3, 2, which puts corner 3 under corner 0 and corner 2
    // under corner 1. The casts give %d an int and %.3f a double whatever the fields' own types
    // are.
    out += formatWide(u"- Plan laser : \r\n     (%7.3f,%7.3f)[L:%d,C:%.3f]    (%7.3f,%7.3f)[L:%d,C:%.3f]\r\n"
                      u"  (%7.3f,%7.3f)[L:%d,C:%.3f]          (%7.3f,%7.3f)[L:%d,C:%.3f]\r\n",
                      P[0].x, P[0].y, int(im.CornerL[0]), double(im.CornerC[0]), P[1].x, P[1].y, int(im.CornerL[1]),
                      double(im.CornerC[1]), P[3].x, P[3].y, int(im.CornerL[3]), double(im.CornerC[3]), P[2].x,
                      P[2].y, int(im.CornerL[2]), double(im.CornerC[2]));
    // A positive count is not enough: both lists must exist, since entry i of each makes one
    // printed pair.
    if (im.NbDeadPixels > 0 && im.DeadPixelFirst && im.DeadPixelSecond) {
        out += u"- Pixels morts :";
        for (int32_t i = 0; i < im.NbDeadPixels; ++i)
            out += formatWide(u" (%d,%d)", im.DeadPixelFirst[i], im.DeadPixelSecond[i]);
        out += u"\r\n";
    } else {
        out += u"- Pas de pixels morts.\r\n";
    }
    for (int pass = 1; pass <= 2; ++pass) {
        const Noeud* nodes = pass == 1 ? im.Nodes1 : im.Nodes2;
        const Quadri* cells = pass == 1 ? im.Quadri1 : im.Quadri2;
        // Nodes decide whether a temperature exists; without them its cells are not printed
        // either.
        if (!nodes) {
            out += formatWide(u"- Pas de temp\u00e9rature %d.\r\n", pass);
            continue;
        }
        out += formatWide(u"- Temp\u00e9rature %d : %.1f\u00b0C\r\n", pass,
                          pass == 1 ? im.Temperature1 : im.Temperature2);
        // Cells may be missing while nodes are present, and the nodes are then still listed.
        if (cells) {
            for (int32_t k = 0; k < im.NbQuadri; ++k) {
                const Quadri& q = cells[k];
                // Numbered from 1 for the reader: cells[0] appears as 1 here, but as Quadri[0] in
                // the debug dump.
                out += formatWide(u"  Quadri %2d :\r\n    a1: %.12f ; a2: %.12f ; a3: %.12f ; a4: %.12f\r\n"
                                  u"    a5: %.12f ; a6: %.12f ; a7: %.12f ; a8: %.12f\r\n"
                                  u"    b1: %.12f ; b2: %.12f ; b3: %.12f ; b4: %.12f\r\n",
                                  k + 1, q.a1, q.a2, q.a3, q.a4, q.a5, q.a6, q.a7, q.a8, q.b1, q.b2, q.b3, q.b4);
            }
        }
        for (int32_t k = 0; k < im.NbNodes; ++k) {
            const Noeud& n = nodes[k];
            out += formatWide(u"  Noeud %2d :\r\n    LC: (%.6f,%.6f)\r\n    UVW: (%.6f,%.6f,%.6f)\r\n", k + 1, n.L,
                              n.C, n.UVW.x, n.UVW.y, n.UVW.z);
            // ev and Q are shown for two-camera calibrations alone.
            if (cal.m_BiCamera)
                out += formatWide(u"    ev: %.6f ; Q: %.6f\r\n", n.ev, n.Q);
        }
    }
}

} // namespace

CQD_String DescribeCalibrationFile(const CQD_Calibration& cal)
{
    CQD_String out;
    // Going through uint16_t prints the low 16 bits without a sign, so a value of -1 would show as
    // 65535.
    out += formatWide(u"Format CAL%u (sous-version %u).\r\n", unsigned(uint16_t(cal.m_FormatVersion)),
                      unsigned(uint16_t(cal.m_FormatSubVersion)));
    out += formatWide(u"\r\nCapteur : %s-%s (%s-cam\u00e9ra ; %s-temp\u00e9rature).\r\n", cal.m_TypeCapteur.c_str(),
                      cal.m_SerialNumber.c_str(), cal.m_BiCamera ? u"Bi" : u"Mono",
                      cal.m_BiTemperature ? u"Bi" : u"Mono");
    if (cal.m_ModelNumber == 7)
        out += formatWide(u"\r\nN\u00b0 s\u00e9rie cam\u00e9ra Dravel Firefly MV : %u.\r\n", cal.m_CameraSerial);
    out += formatWide(u"\r\nCalibr\u00e9 le %02u/%02u/%04u.\r\n", unsigned(cal.m_CalibratedDay),
                      unsigned(cal.m_CalibratedMonth), unsigned(cal.m_CalibratedYear));
    // All three parts must be non-zero; a date with its year still 0 reads as not certified.
    if (cal.m_CertifiedDay && cal.m_CertifiedMonth && cal.m_CertifiedYear)
        out += formatWide(u"Certifi\u00e9 le %02u/%02u/%04u.\r\n", unsigned(cal.m_CertifiedDay),
                          unsigned(cal.m_CertifiedMonth), unsigned(cal.m_CertifiedYear));
    else
        out += u"Non certifi\u00e9.\r\n";
    if (cal.m_MapByte || cal.m_MapFloat) {
        // Both maps can be present together, and the exclamation mark points that out. One origin,
        // scale and pivot is printed because the two maps share them.
        const char16_t* kind = cal.m_MapByte && cal.m_MapFloat ? u"octet+float!" : cal.m_MapByte ? u"octet" : u"float";
        out += formatWide(u"\r\nMapp\u00e9 (%s) :\r\nU0 : %.3f/ U-scale : %.8f\r\nV0 : %.3f/ V-scale : %.8f\r\n"
                          u"Pivot A : %.8f / Pivot B : %.8f.\r\n",
                          kind, cal.m_MapU0, cal.m_MapUScale, cal.m_MapV0, cal.m_MapVScale, cal.m_PivotA, cal.m_PivotB);
    } else {
        out += u"\r\nNon mapp\u00e9.\r\n";
    }
    // The mode selects which coefficients are printed; a mode other than 0, 1 or 2 gets a notice
    // and the description goes on.
    switch (cal.m_ThermalMode) {
    case 0:
        out += u"\r\nSans compensation thermique.\r\n";
        break;
    case 1:
        out += formatWide(u"\r\nCompensation thermique 1 :\r\nC : %.6f ; %.6f ; %.6f\r\nCoefFortal : %.8f.\r\n",
                          cal.m_ThermalCentre.x, cal.m_ThermalCentre.y, cal.m_ThermalCentre.z, cal.m_CoefFortal);
        break;
    case 2:
        out += formatWide(u"\r\nCompensation thermique 2 :\r\nAU : %.8f\r\nAV : %.8f\r\nAW : %.8f\r\nBV : %.8f\r\n"
                          u"BW : %.8f.\r\n",
                          cal.m_AU, cal.m_AV, cal.m_AW, cal.m_BV, cal.m_BW);
        break;
    default:
        out += u"\r\nCompensation thermique inconnue !!!\r\n";
    }
    out += formatWide(u"\r\nGain : %u\r\n", unsigned(cal.m_Gain));
    for (int n = 1; n <= 2; ++n) {
        // An absent imager gets one line, so its ranges and node pointers are not read.
        if (cal.HasImager(n))
            DescribeImager(out, cal, n == 1 ? cal.m_Imageur1 : cal.m_Imageur2, n);
        else
            out += formatWide(u"\r\nPas d'Imageur %d.\r\n", n);
    }
    if (cal.m_BiCamera) {
        out += formatWide(u"\r\nD\u00e9calage AB (date dernier calcul : %02u/%02u/%04u) :\r\n", unsigned(cal.m_ABDay),
                          unsigned(cal.m_ABMonth), unsigned(cal.m_ABYear));
        const double* m = cal.m_MatrixAB.m;
        // The matrix is stored column by column, so a printed row steps by 4: row 0 is m[0], m[4],
        // m[8], m[12].
        for (int r = 0; r < 4; ++r)
            out += formatWide(u"%.6f  %.6f  %.6f  %.6f\r\n", m[r], m[r + 4], m[r + 8], m[r + 12]);
    }
    const CQD_Point& f = cal.m_FieldCentre;
    // A centre of exactly (0, 0, 0) counts as not set and is left out.
    if (f.x != 0 || f.y != 0 || f.z != 0)
        out += formatWide(u"\r\nCentre champ (cam\u00e9ra A1) : (%.3f ; %.3f ; %.3f).\r\n", f.x, f.y, f.z);
    if (cal.m_ExtraRecords) {
        out += u"\r\nIl y a des param\u00e8tres inconnus :\r\n";
        // Walks the chain with plain pointers, so ownership of the records stays with the
        // calibration.
        for (const ExtraRecord* r = cal.m_ExtraRecords.get(); r; r = r->next.get())
            out += formatWide(u"- Code %05u (taille : %d octets).\r\n", unsigned(r->code), r->size);
    }
    return out;
}
