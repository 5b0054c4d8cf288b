// Merging single-temperature calibrations: classification, imager copies and the shared out-of-plane term.
#include "framework/calibration/calfile_merge.h"
#include "platform/log.h"

#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/calibration.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

namespace {

// The imager a single-imager calibration holds: 1, 2, or 0 for both or neither.
int ImagerOf(const CQD_Calibration& c)
{
    // Equal flags mean both imagers or neither, and such a calibration cannot be assigned to one
    // side of a merge.
    if (c.m_HasImageur1 == c.m_HasImageur2)
        return 0;
    return c.m_HasImageur1 ? 1 : 2;
}

// The calibration's temperature, false when it has none that can be told.
bool TemperatureOf(const CQD_Calibration& c, int imager, double& t)
{
    const Imageur& im = imager == 1 ? c.m_Imageur1 : c.m_Imageur2;
    // -1000 means not set. Two set temperatures are ambiguous and refused. With none set, imager 1
    // counts as 25 degrees while imager 2 is refused. `t` is written only on success.
    const bool has1 = im.Temperature1 != -1000, has2 = im.Temperature2 != -1000;
    if (has1 && has2)
        return false;
    if (has1)
        t = im.Temperature1;
    else if (has2)
        t = im.Temperature2;
    else if (imager == 1)
        t = 25;
    else
        return false;
    return true;
}

// Compares year, then month, then day. Equal dates are not earlier, so on a tie the date already
// chosen stays.
bool Earlier(const CQD_Calibration& a, int32_t year, int month, int day)
{
    if (a.m_CalibratedYear != year)
        return a.m_CalibratedYear < year;
    if (a.m_CalibratedMonth != month)
        return a.m_CalibratedMonth < month;
    return a.m_CalibratedDay < day;
}

// Solves the 4 x 4 system by elimination with partial pivoting; false when it is singular.
bool Solve4(double m[4][5])
{
    // Each column is cleared above and below its pivot, so only the diagonal is left and no back
    // substitution is needed. The matrix is overwritten and the solution ends up in column 4.
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c]))
                pivot = r;
        // The pivot is the largest value left in the column, so a zero here means the whole rest
        // of it is zero.
        if (m[pivot][c] == 0)
            return false;
        for (int k = 0; k < 5; ++k)
            std::swap(m[c][k], m[pivot][k]);
        for (int r = 0; r < 4; ++r) {
            if (r == c)
                continue;
            const double f = m[r][c] / m[c][c];
            for (int k = c; k < 5; ++k)
                m[r][k] -= f * m[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        m[r][4] /= m[r][r];
    return true;
}

} // namespace

// Call once for each k from 1 to 4, after all inputs are loaded, because each one is compared with
// the others of its imager. For imager 1 with input 1 at 40 degrees and input 2 at 20, the first
// call makes input 2 cold and input 1 hot, and the second finds the pair settled.
bool ClassifyCalibration(int k, const CQD_String& fileName, CQD_Calibration* const all[4], CQD_Calibration*& cold1,
                         CQD_Calibration*& cold2, CQD_Calibration*& hot1, CQD_Calibration*& hot2)
{
    // An unused input is no error.
    if (fileName.empty())
        return true;
    CQD_Calibration* s = all[k - 1];
    const int imager = ImagerOf(*s);
    double ts;
    if (imager == 0 || !TemperatureOf(*s, imager, ts))
        return false;
    CQD_Calibration*& cold = imager == 1 ? cold1 : cold2;
    CQD_Calibration*& hot = imager == 1 ? hot1 : hot2;
    // The count includes `s` itself. One imager can take two calibrations at most, a cold and a
    // hot one.
    int same = 0;
    for (int i = 0; i < 4; ++i)
        same += all[i] && ImagerOf(*all[i]) == imager ? 1 : 0;
    if (same > 2)
        return false;
    // A calibration alone on its imager is the cold one whatever its temperature, so a hot one
    // never stands without a cold one.
    if (same == 1) {
        cold = s;
        return true;
    }
    if (cold)
        return true;
    for (int i = 0; i < 4; ++i) {
        CQD_Calibration* o = all[i];
        if (!o || o == s || ImagerOf(*o) != imager)
            continue;
        double to;
        if (!TemperatureOf(*o, imager, to))
            return false;
        if (ts < to) {
            cold = s;
            hot = o;
        } else if (ts > to) {
            cold = o;
            hot = s;
        } else {
            // At equal temperatures the input classified first is kept as cold, and the other is
            // not used.
            cold = s;
        }
    }
    return true;
}

// Fills one temperature slot of an imager from the first slot of the source. Bounds, counts and
// pixel map are shared by both slots, so a second copy into the other slot replaces them.
void CopyImagerCalibration(CQD_Calibration& d, int imager, int slot, const CQD_Calibration& s)
{
    Imageur& to = imager == 1 ? d.m_Imageur1 : d.m_Imageur2;
    const Imageur& from = imager == 1 ? s.m_Imageur1 : s.m_Imageur2;
    to.LMin = from.LMin;
    to.LMax = from.LMax;
    to.CMin = from.CMin;
    to.CMax = from.CMax;
    to.NbLines = from.NbLines;
    to.NbQuadri = from.NbQuadri;
    to.NbNodes = from.NbNodes;
    (slot == 1 ? to.Temperature1 : to.Temperature2) = from.Temperature1;
    CalFree(to.mIndexTr);
    if (from.mIndexTr) {
        to.mIndexTr = CalAllocArray<uint8_t>(from.PixelMapSize());
        if (to.mIndexTr)
            std::memcpy(to.mIndexTr, from.mIndexTr, size_t(from.PixelMapSize()));
    }
    // References, so the old blocks are freed and the new ones stored in the chosen slot itself.
    Noeud*& nodes = slot == 1 ? to.Nodes1 : to.Nodes2;
    Quadri*& cells = slot == 1 ? to.Quadri1 : to.Quadri2;
    CalFree(nodes);
    CalFree(cells);
    if (from.Nodes1) {
        nodes = CalAllocArray<Noeud>(from.NbNodes);
        for (int32_t i = 0; nodes && i < from.NbNodes; ++i)
            nodes[i] = from.Nodes1[i];
    }
    if (from.Quadri1) {
        cells = CalAllocArray<Quadri>(from.NbQuadri);
        // The raw copy takes the pNode pointers along, and these still lead to the source's nodes.
        if (cells)
            std::memcpy(static_cast<void*>(cells), from.Quadri1, sizeof(Quadri) * size_t(from.NbQuadri));
    }
    // Must come after both copies, as it works on the new cells and nodes. A block that is missing
    // is passed with a count of 0.
    CQD_Calibration::LinkCellNodes(cells, cells ? to.NbQuadri : 0, nodes, nodes ? to.NbNodes : 0);
}

void RecomputeOutOfPlaneTerms(Imageur& im, int slot)
{
    Quadri* cells = slot == 1 ? im.Quadri1 : im.Quadri2;
    if (!cells)
        return;
    for (int32_t q = 0; q < im.NbQuadri; ++q) {
        Quadri& cell = cells[q];
        double m[4][5];
        bool complete = true;
        for (int k = 0; k < 4; ++k) {
            const Noeud* n = cell.pNode[k];
            if (!n) {
                complete = false;
                break;
            }
            m[k][0] = 1;
            m[k][1] = n->L;
            m[k][2] = n->C;
            m[k][3] = n->L * n->C;
            m[k][4] = n->UVW.z;
        }
        // A cell whose corners do not fix the term keeps the one it has.
        if (!complete || !Solve4(m))
            continue;
        cell.b1 = m[0][4];
        cell.b2 = m[1][4];
        cell.b3 = m[2][4];
        cell.b4 = m[3][4];
    }
}

bool MergeCalibrationFiles(const CQD_String inputs[4], const CQD_String& output)
{
    // Owns the loaded inputs until the function returns; the cold and hot pointers below only
    // refer to them.
    std::unique_ptr<CQD_Calibration> owned[4];
    CQD_Calibration* all[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < 4; ++i) {
        if (inputs[i].empty())
            continue;
        owned[i] = std::make_unique<CQD_Calibration>();
        if (!ReadCalibrationFile(*owned[i], inputs[i], false))
            return false;
        all[i] = owned[i].get();
    }
    CQD_Calibration *cold1 = nullptr, *cold2 = nullptr, *hot1 = nullptr, *hot2 = nullptr;
    for (int k = 1; k <= 4; ++k) {
        if (!ClassifyCalibration(k, inputs[k - 1], all, cold1, cold2, hot1, hot2))
            return false;
    }
    // Also ensures that one of the two exists when the identity is taken further down.
    if (!cold1 && !cold2)
        return false;
    // Cold and hot share one set of bounds and counts per imager: calibrations that differ cannot merge.
    for (auto [cold, hot, n] : {std::tuple{cold1, hot1, 1}, std::tuple{cold2, hot2, 2}}) {
        if (!cold || !hot)
            continue;
        // The hot copy overwrites the bounds and counts set by the cold one, so a difference would
        // leave the cold cells and nodes with the wrong counts.
        const Imageur& a = n == 1 ? cold->m_Imageur1 : cold->m_Imageur2;
        const Imageur& b = n == 1 ? hot->m_Imageur1 : hot->m_Imageur2;
        if (a.NbNodes != b.NbNodes || a.NbQuadri != b.NbQuadri || a.LMin != b.LMin || a.LMax != b.LMax ||
            a.CMin != b.CMin || a.CMax != b.CMax)
            return false;
    }
    CQD_Calibration result;
    result.m_HasImageur1 = cold1 != nullptr;
    result.m_HasImageur2 = cold2 != nullptr;
    result.m_BiCamera = cold1 && cold2;
    result.m_BiTemperature = cold1 && hot1 && ((cold2 && hot2) || (!cold2 && !hot2));
    // An absent source copies nothing.
    if (cold1)
        CopyImagerCalibration(result, 1, 1, *cold1);
    if (cold2)
        CopyImagerCalibration(result, 2, 1, *cold2);
    if (hot1)
        CopyImagerCalibration(result, 1, 2, *hot1);
    if (hot2)
        CopyImagerCalibration(result, 2, 2, *hot2);

    // The merged calibration takes the earliest date of its parts: 10 May and 22 March of one year
    // give 22 March. Without a cold calibration for imager 1, year 99999 lets the first real date
    // win.
    int32_t year = cold1 ? cold1->m_CalibratedYear : 99999;
    int month = cold1 ? cold1->m_CalibratedMonth : 0, day = cold1 ? cold1->m_CalibratedDay : 0;
    for (const CQD_Calibration* c : {cold2, hot1, hot2}) {
        if (c && Earlier(*c, year, month, day)) {
            year = c->m_CalibratedYear;
            month = c->m_CalibratedMonth;
            day = c->m_CalibratedDay;
        }
    }
    result.m_CalibratedYear = year;
    result.m_CalibratedMonth = uint8_t(month);
    result.m_CalibratedDay = uint8_t(day);
    const CQD_Calibration& identity = cold1 ? *cold1 : *cold2;
    result.m_TypeCapteur = identity.m_TypeCapteur;
    result.m_ModelNumber = identity.m_ModelNumber;
    result.m_Family = identity.m_Family;
    result.m_SerialNumber = identity.m_SerialNumber;
    if (!result.m_BiCamera)
        return WriteCalibrationFile(result, output, false);

    Imageur& a = result.m_Imageur1;
    Imageur& b = result.m_Imageur2;
    // Nodes are paired by index below, which needs equal counts on both imagers.
    if (a.NbNodes != b.NbNodes)
        return false;
    for (int slot = 1; slot <= 2; ++slot) {
        Noeud* na = slot == 1 ? a.Nodes1 : a.Nodes2;
        Noeud* nb = slot == 1 ? b.Nodes1 : b.Nodes2;
        // A temperature that one of the imagers lacks has nothing to average with and stays as it
        // was copied.
        if (!na || !nb)
            continue;
        for (int32_t j = 0; j < a.NbNodes; ++j) {
            CQD_Point& p = na[j].UVW;
            CQD_Point& q = nb[j].UVW;
            platform::log("T:%d ; N:%2d ; U:%f,%f(%f) ; V:%f,%f(%f) ; W:%f,%f(%f)\n", slot, j, p.x, q.x,
                         p.x - q.x, p.y, q.y, p.y - q.y, p.z, q.z, p.z - q.z);
            // Both imagers get the same out-of-plane value: 0.2 and 0.4 become 0.3 on each. The
            // in-plane values x and y stay separate.
            p.z = q.z = (p.z + q.z) / 2;
        }
        // Has to wait until all nodes of the slot are averaged, because a cell draws on four of
        // them and its b coefficients must match the new values.
        RecomputeOutOfPlaneTerms(a, slot);
        RecomputeOutOfPlaneTerms(b, slot);
    }
    return WriteCalibrationFile(result, output, false);
}
