// Fuzz target: arbitrary calibrations, settings and image points through the whole line conversion.
#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/calibration.h"
#include "framework/geometry/qd_list_lc.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Builds a calibration, its settings and image points from a fuzzer's bytes, then runs the line
// conversion on them. The input is a cursor drained in a fixed order, so the place of a read
// decides which value a byte feeds, and a read added in the middle shifts the meaning of those
// after it. Once the bytes run out, reads give zeros, so a short input still makes a complete
// case. The image points come last and take what is left.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <class T>
    T Take()
    {
        T value{};
        if (size_ >= sizeof(T)) {
            std::memcpy(&value, data_, sizeof(T));
            data_ += sizeof(T);
            size_ -= sizeof(T);
        } else {
            // A read that does not fit also drops the remaining bytes: with 3 left, a double gives
            // 0 and later reads give 0 too.
            size_ = 0;
        }
        return value;
    }
    size_t Left() const { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
};

// Small, mostly sane coefficients with an occasional extreme one.
double Coefficient(Input& in)
{
    const int16_t raw = in.Take<int16_t>();
    // One bit pattern is the escape to a raw double, which may be huge, infinite or NaN. The rest
    // lie between -32 and 32, for example 512 gives 0.5.
    if (raw == INT16_MIN)
        return in.Take<double>();
    return raw / 1024.0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    const uint16_t flags = in.Take<uint16_t>();
    const int lMin = in.Take<int8_t>(), cMin = in.Take<int8_t>();
    // The remainder keeps each span at 1 to 48 values, so the maximum is never below the minimum
    // and the map has 1 to 2304 entries.
    const int lMax = lMin + in.Take<uint8_t>() % 48, cMax = cMin + in.Take<uint8_t>() % 48;
    const int cells = 3;
    std::vector<uint8_t> map(size_t(lMax - lMin + 1) * size_t(cMax - cMin + 1));
    for (uint8_t& m : map)
        m = uint8_t(in.Take<uint8_t>() % 5);  // 4 names no cell
    std::vector<double> a(8 * cells), b(4 * cells), s(4 * cells), t(4 * cells);
    for (double& v : a)
        v = Coefficient(in);
    for (double& v : b)
        v = Coefficient(in);
    for (double& v : s)
        v = Coefficient(in);
    for (double& v : t)
        v = Coefficient(in);
    std::vector<int32_t> idx(4 * cells);
    std::vector<Noeud> nodes(4 * cells);
    for (int i = 0; i < 4 * cells; ++i) {
        // The remainder keeps the sign, so values run from -11 to 11; those from 0 up are
        // positions in the 12 nodes.
        idx[i] = in.Take<int8_t>() % 12;  // some out of the grid
        nodes[i].UVW = CQD_Point(Coefficient(in), Coefficient(in), Coefficient(in));
        nodes[i].L = Coefficient(in);
        nodes[i].C = Coefficient(in);
        nodes[i].ev = Coefficient(in);
        nodes[i].Q = in.Take<uint8_t>();
    }
    const char16_t* models[] = {u"Fictor SIM", u"Corvel CV120", u"Ensenso N10", u"Brisel BR60"};
    const CQD_String model(models[flags & 3]);
    CQD_Calibration c(model, 5, 0, 1, 20, lMin, lMax, cMin, cMax, cells, 9, map.data(),
                      a.data(), b.data(), nodes.data(), idx.data(), s.data(), t.data(), 1, 1, 2020, 1, 1, 2020, 1,
                      1, 2020, CQD_Point(), CQD_Matrix(), 0);
    if (flags & 4) {
        // Imager 2 as a copy of imager 1, moved by an arbitrary offset.
        CQD_Calibration second(c);
        // The swap leaves the previous second imager of c in the temporary, which ends with this
        // block.
        std::swap(c.m_Imageur2, second.m_Imageur1);
        c.m_HasImageur2 = true;
        c.m_BiCamera = flags & 8;
        c.m_MatrixAB.EulerToMatrix(Coefficient(in), Coefficient(in), Coefficient(in), Coefficient(in),
                                   Coefficient(in), Coefficient(in));
    }
    if (flags & 16) {
        Imageur& im = c.m_Imageur1;
        im.Temperature2 = in.Take<int8_t>();
        im.Quadri2 = CalAllocArray<Quadri>(im.NbQuadri);
        // The cast to void* marks the bytewise copy of a class type as intended. The test covers a
        // failed allocation and an empty grid.
        if (im.Quadri2 && im.Quadri1 && im.NbQuadri > 0)
            std::memcpy(static_cast<void*>(im.Quadri2), im.Quadri1, sizeof(Quadri) * size_t(im.NbQuadri));
        c.m_BiTemperature = true;
    }
    ModelVideoDefaults& v = c.m_VideoDefaults;
    v.NeighbourCount = in.Take<uint8_t>() % 4;
    v.DepthOfFieldOn = flags & 32;
    v.DepthOfField = in.Take<uint8_t>();
    v.WidthOfFieldOn = flags & 64;
    v.WidthOfField = in.Take<uint8_t>();
    v.IsolatedPointsRemovalOn = flags & 128;
    v.IsolatedPointsRemoval = in.Take<uint16_t>();
    v.MaximumInclinationOn = flags & 256;
    v.MaximumInclination = in.Take<uint8_t>();
    c.m_DistMinSq = Coefficient(in);
    // Zero and negative steps are possible here, as the byte is signed.
    c.m_DecimationStep = in.Take<int8_t>();
    c.m_SourceLaserU = Coefficient(in);
    c.m_SourceLaserV = Coefficient(in);
    c.m_ThermalMode = in.Take<uint8_t>() % 3;
    c.m_PointFilter = in.Take<int8_t>();
    c.m_StripeFilter = in.Take<int8_t>();
    c.m_QFactorMax = in.Take<int8_t>();
    c.m_WidthMaxSq = Coefficient(in);
    c.m_DepthMaxSq = Coefficient(in);
    c.m_Production = flags & 512;
    c.m_PivotA = Coefficient(in);
    c.m_PivotB = Coefficient(in);
    if (flags & 1024) {
        c.m_MapByte = static_cast<int8_t*>(CalAlloc(1000 * 1000));
        // The fill is 0 to 31 and shares bit 11 with an argument of the conversion below: flags
        // 0x0C00 fill with 1 and set that argument.
        std::memset(c.m_MapByte, flags >> 11, 1000 * 1000);
        c.m_MapU0 = Coefficient(in);
        c.m_MapV0 = Coefficient(in);
        c.m_MapUScale = Coefficient(in);
        c.m_MapVScale = Coefficient(in);
    }
    c.ComputeLaserPlaneCorners();
    c.ComputeUsedArea();
    CQD_Point corners[4];
    float lines[4], columns[4];
    c.GetLaserPlaneCorners(corners, lines, columns, true);

    std::vector<_S_point_lc> pointsA, pointsB;
    std::vector<uint8_t> colours;
    // Eight bytes are the two floats of one point, so neither read can fall short. Up to 7
    // trailing bytes stay unused.
    while (in.Left() >= 8) {
        const _S_point_lc p{in.Take<float>(), in.Take<float>()};
        (pointsA.size() % 3 == 2 ? pointsB : pointsA).push_back(p);
    }
    colours.assign(3 * pointsA.size(), 7);
    CQD_ConvertedLine line;
    // The same line object takes the result of each pass, so later passes start from a used one.
    for (int pass = 0; pass < 3; ++pass) {
        c.ConvertLaserLine(pointsA.data(), pointsA.size(), colours.data(), (flags & 4) ? pointsB.data() : nullptr,
                           pointsB.size(), nullptr, pass == 2 ? -1000 : 30, flags & 2048, true, line);
    }
    return 0;
}
