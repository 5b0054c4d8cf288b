// Test support for the graphic items: a painter that records, a frame whose pixels are the points' x and y.
#pragma once

#include "framework/scandata/gi_painter.h"
#include "framework/scandata/view_projection.h"

#include <array>
#include <vector>

namespace gitest {

// Captures what an item draws as a plain list of calls, so a test can check the output without a
// graphics context. Each painter override appends one record, a kind with three doubles padded
// with zeros, in the order of the calls. A bulk draw is unrolled into the same begin, vertex and
// end records as single calls, so tests read both the same way through count and vertices. The
// separate frame helper fixes the projection, which lets expected pixels be written straight from
// world coordinates.
struct Recorded {
    enum Kind { color, pointSize, material, fogOff, pop, begin, end, normal, vertex } kind;
    std::array<double, 3> v{};
};

class RecordingPainter : public CQD_GIPainter {
public:
    void Color(float r, float g, float b) override { add(Recorded::color, r, g, b); }
    void PointSize(float size) override { add(Recorded::pointSize, size, 0, 0); }
    void LitMaterial() override { add(Recorded::material, 0, 0, 0); }
    void PushFogOff() override { add(Recorded::fogOff, 0, 0, 0); }
    void PopAttributes() override { add(Recorded::pop, 0, 0, 0); }
    void BeginPoints() override { add(Recorded::begin, 0, 0, 0); }
    void EndPoints() override { add(Recorded::end, 0, 0, 0); }
    void Normal(float x, float y, float z) override { add(Recorded::normal, x, y, z); }
    void Vertex(const float* xyz) override { add(Recorded::vertex, xyz[0], xyz[1], xyz[2]); }
    void Vertex(double x, double y, double z) override { add(Recorded::vertex, x, y, z); }
    // The stride counts floats, not bytes: with a stride of 6, point 2 starts at xyz[12]. The last
    // pointer is ignored and leaves no record.
    void DrawPoints(const float* xyz, size_t count, size_t stride, const float*) override
    {
        add(Recorded::begin, 0, 0, 0);
        for (size_t i = 0; i < count; ++i)
            add(Recorded::vertex, xyz[i * stride], xyz[i * stride + 1], xyz[i * stride + 2]);
        add(Recorded::end, 0, 0, 0);
    }

    size_t count(Recorded::Kind kind) const
    {
        size_t n = 0;
        for (const Recorded& r : calls)
            n += r.kind == kind;
        return n;
    }
    std::vector<std::array<double, 3>> vertices() const
    {
        std::vector<std::array<double, 3>> out;
        for (const Recorded& r : calls)
            if (r.kind == Recorded::vertex)
                out.push_back(r.v);
        return out;
    }
    std::vector<Recorded> calls;

private:
    void add(Recorded::Kind kind, double a, double b, double c) { calls.push_back({kind, {a, b, c}}); }
};

// An orthographic frame of w x h pixels in which the point (x, y, z) lands on pixel (x, h - y).
inline QD_ViewFrame pixelFrame(int w = 200, int h = 100)
{
    QD_ViewFrame f;
    f.viewport[2] = w;
    f.viewport[3] = h;
    f.clientWidth = w;
    f.clientHeight = h;
    // glOrtho(0, w, 0, h, -1000, 1000)
    for (double& v : f.projection)
        v = 0;
    // The matrix is column-major, so 12 and 13 are the shifts. With w = 200, x = 50 gives 50 *
    // 0.01 - 1 = -0.5, which is a quarter of the way across, pixel 50.
    f.projection[0] = 2.0 / w;
    f.projection[5] = 2.0 / h;
    f.projection[10] = -2.0 / 2000.0;
    f.projection[12] = -1;
    f.projection[13] = -1;
    f.projection[15] = 1;
    return f;
}

} // namespace gitest
