// Writing the calibration debug dump in the "%f" formats its readers know.
#include "framework/calibration/calfile_dump.h"

#include "framework/calibration/calibration.h"
#include "platform/file.h"
#include "platform/text.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Lines in code page 1252 with "\n" turned into CR LF, as a text-mode stream writes them.
class DumpText {
public:
    // The attribute lets the compiler check the arguments against the format. Its positions are 2
    // and 3 because the hidden object pointer counts as argument 1.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char buffer[512];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        if (n > 0)
            Add(std::string(buffer, size_t(n) < sizeof buffer ? size_t(n) : sizeof buffer - 1));
    }
    // Our own formats are UTF-8; the file holds the 8-bit code page.
    void Add(const std::string& utf8)
    {
        // Converting first means the loop sees bytes of the code page: the degree sign, two bytes
        // in UTF-8, is one byte here.
        for (char c : platform::toCodePage(platform::fromUtf8(utf8))) {
            if (c == '\n')
                text_ += '\r';
            text_ += c;
        }
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

void Nodes(DumpText& out, const Imageur& im, const Noeud* nodes)
{
    // An imager without these nodes leaves just the heading that the caller has already written.
    if (!nodes)
        return;
    for (int32_t i = 0; i < im.NbNodes; ++i)
        out.Line("%f %f %f %f %f\n", nodes[i].L, nodes[i].C, nodes[i].UVW.x, nodes[i].UVW.y, nodes[i].UVW.z);
}

void NodeDifferences(DumpText& out, const Imageur& im)
{
    // The subtraction pairs node i of both temperatures, so both lists are needed; one NbNodes
    // serves for the two.
    if (!im.Nodes1 || !im.Nodes2)
        return;
    for (int32_t i = 0; i < im.NbNodes; ++i)
        out.Line("%f %f\n", im.Nodes1[i].L - im.Nodes2[i].L, im.Nodes1[i].C - im.Nodes2[i].C);
}

void Cells(DumpText& out, const Imageur& im, const Quadri* cells)
{
    for (int32_t i = 0; i < im.NbQuadri; ++i) {
        const Quadri& q = cells[i];
        // Copied into arrays so that a loop can label them; coefficient labels start at 1, while
        // cell and node indices start at 0.
        const double a[8] = {q.a1, q.a2, q.a3, q.a4, q.a5, q.a6, q.a7, q.a8};
        const double b[4] = {q.b1, q.b2, q.b3, q.b4};
        for (int k = 0; k < 8; ++k)
            out.Line("Quadri[%d].a%d  = %f\n", i, k + 1, a[k]);
        for (int k = 0; k < 4; ++k)
            out.Line("Quadri[%d].b%d  = %f\n", i, k + 1, b[k]);
        for (int k = 0; k < 4; ++k) {
            const Noeud* n = q.pNode[k];
            // A corner with no node attached prints 0, the same as a real zero.
            out.Line("Quadri[%d].idxNode[%d].ev = %f\n", i, k, n ? n->ev : 0.0);
            out.Line("Quadri[%d].idxNode[%d].Q = %f\n", i, k, n ? n->Q : 0.0);
        }
    }
}

} // namespace

// Collects the whole dump in memory and writes it in one go at the end. Levels add up: 1 gives the
// nodes, 2 gives the nodes and then the names, ranges and cells. A level below 1 still opens the
// file but puts no text in it. If the file cannot be opened, the function returns without a
// report.
void DumpCalibration(const CQD_Calibration& cal, const std::string& path, int level)
{
    platform::File file;
    if (!file.open(platform::fromUtf8(path), platform::File::modeWrite | platform::File::modeCreate))
        return;
    DumpText out;
    const Imageur& i1 = cal.m_Imageur1;
    const Imageur& i2 = cal.m_Imageur2;
    if (level >= 1) {
        out.Line("imageur1, noeud1 : T\u00b0=%f\n", i1.Temperature1);
        Nodes(out, i1, i1.Nodes1);
        out.Line("imageur2, noeud1 : T\u00b0=%f\n", i2.Temperature1);
        Nodes(out, i2, i2.Nodes1);
        if (cal.m_BiTemperature) {
            out.Line("imageur1, noeud2 : T\u00b0=%f\n", i1.Temperature2);
            Nodes(out, i1, i1.Nodes2);
            out.Line("imageur2, noeud2 : T\u00b0=%f\n", i2.Temperature2);
            Nodes(out, i2, i2.Nodes2);
            out.Add("diff\u00e9rence entre noeuds en LC pour imageur1\n");
            NodeDifferences(out, i1);
            out.Add("diff\u00e9rence entre noeuds en LC pour imageur2\n");
            NodeDifferences(out, i2);
        }
    }
    if (level >= 2) {
        // Added directly rather than through Line, so a long name is not cut at the buffer size
        // and a percent sign in it is plain text.
        out.Add("m_TypeCapteur  = " + cal.m_TypeCapteur.ToUtf8() + "\n");
        out.Add("m_SerialNumber = " + cal.m_SerialNumber.ToUtf8() + "\n");
        for (int a = 0; a < 2; ++a) {
            const Imageur& im = a == 0 ? i1 : i2;
            out.Line("Imageur %d\n", a);
            out.Line("Imageur->LMin         = %d\n", im.LMin);
            out.Line("Imageur->LMax         = %d\n", im.LMax);
            out.Line("Imageur->CMin         = %d\n", im.CMin);
            out.Line("Imageur->CMax         = %d\n", im.CMax);
            out.Line("Imageur->NbQuadri     = %d\n", im.NbQuadri);
            if (im.mIndexTr) {
                for (int32_t l = im.LMin; l <= im.LMax; ++l) {
                    for (int32_t c = im.CMin; c <= im.CMax; ++c)
                        out.Line("m_Imageur1.mIndexTr     = %d\n",
                                 im.mIndexTr[int64_t(c - im.CMin) * im.NbLines + (l - im.LMin)]);
                }
            }
            out.Add("Calibration froide\n");
            if (im.Quadri1)
                Cells(out, im, im.Quadri1);
            if (im.Quadri2) {
                out.Add("Calibration chaude\n");
                Cells(out, im, im.Quadri2);
            }
        }
    }
    file.write(out.Text().data(), out.Text().size());
    file.close();
}
