// The positioning view's redraw of 2,000 and 20,000 lines of 2,047 points, full and while moving, against a plain
// vertex-buffer draw of the same points in the same run, and the cost of adding a line.
#include "framework/ui/dialog_view_positioning.h"
#include "framework/ui/gl_view.h"
#include "framework/config/display_settings.h"
#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/scandata/stripe_xyz_gi.h"
#include "platform/qt/gl_format.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Times the view's redraw and the adding of a line on synthetic sphere scans, and sets the redraw
// times against one draw of the same points from a vertex buffer. Benchmarks get their Scene from
// sceneOf, which keeps a single one alive and rebuilds it when the line count changes. A Scene
// fills the view, then copies the view's float points into its buffer, so both draws share data
// and camera. Counters come from separate secondsOf runs, not from the benchmark loop. The view's
// context must be current for direct GL calls, and main must drop the scene while the QApplication
// still exists.
constexpr int pointsPerLine = 2047;

// Lines of a sphere scan: each a circle arc across a sphere of radius 50, one line per pose.
CQD_ListPoint sphereLine(int index, int count)
{
    CQD_ListPoint points(pointsPerLine, true);
    // Runs from -1.2 up to just below 1.2 radians; index 7 of 10 gives 0.48. Longitude likewise
    // stays within 1.5, so the points cover only the half of the sphere with positive x.
    const double latitude = -1.2 + 2.4 * double(index) / double(count);
    for (int i = 0; i < pointsPerLine; ++i) {
        const double longitude = -1.5 + 3.0 * double(i) / pointsPerLine;
        points.GetBlock()[i] = CQD_CameraPoint(50 * std::cos(latitude) * std::cos(longitude),
                                               50 * std::cos(latitude) * std::sin(longitude), 50 * std::sin(latitude), 1);
    }
    return points;
}

const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class Scene {
public:
    explicit Scene(int lines)
    {
        view = std::make_unique<CQD_DialogViewPositioning>();
        view->resize(800, 600);
        view->show();
        QElapsedTimer clock;
        clock.start();
        // No event loop runs yet, so events are pumped here until the view has its GL object and
        // has painted once. The lines and the buffer below need both; the wait is limited to 30
        // seconds.
        while ((!view->GetGL() || view->FullFrames() == 0) && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        const CQD_Matrix mounting;
        for (int i = 0; i < lines; ++i) {
            const CQD_ListPoint points = sphereLine(i, lines);
            view->AddStripe(&points, identity, 0, mounting, false, false, 0);
        }
        // Done once after all lines are in, and before FitBox, which takes the view's box for the
        // camera used by both draws.
        view->RecomputeBox();
        view->GetGL()->FitBox(view->GetViewBox());
        // The same points in one vertex buffer, for the plain draw.
        view->MakeCurrent();
        // Looked up through the view's context, made current just above. Binding and deleting are
        // kept as members because plainDraw and the destructor need them later.
        auto genBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(view->context()->getProcAddress("glGenBuffers"));
        bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(view->context()->getProcAddress("glBindBuffer"));
        auto bufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(view->context()->getProcAddress("glBufferData"));
        deleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(view->context()->getProcAddress("glDeleteBuffers"));
        std::vector<float> all;
        // Reserved in one go to avoid regrowth: 20,000 lines need 20,000 * 2,047 * 3 = 122,820,000
        // floats, about 491 MB.
        all.reserve(size_t(lines) * pointsPerLine * 3);
        for (size_t i = 0; i < view->GetCount(0); ++i) {
            const _S_fPoint* f = nullptr;
            const uint32_t n = view->GetItem(0, i)->GetFloatPoints(&f);
            // Reads the points as a plain run of floats, which relies on _S_fPoint being exactly
            // three packed floats.
            all.insert(all.end(), &f[0].x, &f[0].x + 3 * n);
        }
        total = GLsizei(all.size() / 3);
        genBuffers(1, &buffer);
        bindBuffer(GL_ARRAY_BUFFER, buffer);
        bufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(float)), all.data(), GL_STATIC_DRAW);
        // Unbound again, since a bound buffer would make later vertex pointers to client memory
        // count as offsets into it.
        bindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~Scene()
    {
        // The buffer belongs to the view's context; the view is still alive here because members
        // are destroyed after this body.
        view->MakeCurrent();
        deleteBuffers(1, &buffer);
    }

    // One frame of the view as its paint draws it, finished.
    void redraw(bool moving)
    {
        view->MakeCurrent();
        view->GetGL()->SetMoving(moving);
        view->PaintNow();
        // Waits until the GL has finished, so the measured time covers the drawing and not just
        // the issuing of commands.
        glFinish();
        view->GetGL()->SetMoving(false);
    }
    // The same points in one draw from the vertex buffer, with the view's camera.
    void plainDraw()
    {
        CQD_GL* gl = view->GetGL();
        view->MakeCurrent();
        gl->BeginDraw(true, true);
        glDisable(GL_LIGHTING);
        glColor3f(0.5f, 0.5f, 0.5f);
        glPointSize(1);
        bindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        // With the buffer bound, the null pointer means offset 0 in it, and stride 0 means tightly
        // packed points.
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glDrawArrays(GL_POINTS, 0, total);
        glDisableClientState(GL_VERTEX_ARRAY);
        bindBuffer(GL_ARRAY_BUFFER, 0);
        gl->EndDraw();
        glFinish();
    }

    std::unique_ptr<CQD_DialogViewPositioning> view;
    GLuint buffer = 0;
    GLsizei total = 0;
    PFNGLBINDBUFFERPROC bindBuffer = nullptr;
    PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
};

std::unique_ptr<Scene> scene;
int sceneLines = 0;

Scene& sceneOf(int lines)
{
    // The old scene is released before the new one is built, so two views and two point buffers
    // never exist together. The initial count 0 forces a build on first use.
    if (sceneLines != lines) {
        scene.reset();
        scene = std::make_unique<Scene>(lines);
        sceneLines = lines;
    }
    return *scene;
}

// Returns the mean seconds per call; f has to wait for the GL itself, as the draw methods do with
// glFinish.
double secondsOf(const std::function<void()>& f, int repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

void BM_FullRedraw(benchmark::State& state)
{
    Scene& s = sceneOf(int(state.range(0)));
    // One untimed frame first, so that work done only on a first redraw stays out of the loop.
    s.redraw(false);
    for (auto _ : state)
        s.redraw(false);
    // 20,000 lines get 3 repeats and 2,000 get 10, to keep the large scene's run short.
    const int repeats = state.range(0) > 5000 ? 3 : 10;
    const double plain = secondsOf([&] { s.plainDraw(); }, repeats);
    const double ours = secondsOf([&] { s.redraw(false); }, repeats);
    state.counters["points"] = double(s.total);
    state.counters["vbo_ms"] = plain * 1e3;
    state.counters["redraw_ms"] = ours * 1e3;
    state.counters["ratio_to_vbo"] = ours / plain;
    // The goal: within 2x of the plain draw (1 or less meets it).
    state.counters["ratio_to_goal"] = ours / plain / 2.0;
}

void BM_MovingRedraw(benchmark::State& state)
{
    Scene& s = sceneOf(int(state.range(0)));
    for (auto _ : state)
        s.redraw(true);
    const int repeats = state.range(0) > 5000 ? 3 : 10;
    // The reference is the plain draw of all points, even though the view is drawn in its moving
    // state.
    const double plain = secondsOf([&] { s.plainDraw(); }, repeats);
    const double moving = secondsOf([&] { s.redraw(true); }, repeats);
    state.counters["moving_ms"] = moving * 1e3;
    state.counters["ratio_to_vbo_full"] = moving / plain;
}

// Adding a line (with its red and white drawing) against one full redraw of the same view.
void BM_AddStripe(benchmark::State& state)
{
    Scene& s = sceneOf(int(state.range(0)));
    // Built once outside the loop, so the timing leaves out the sines and cosines.
    const CQD_ListPoint points = sphereLine(7, 10);
    const CQD_Matrix mounting;
    const int framesBefore = s.view->FullFrames();
    for (auto _ : state) {
        s.view->AddStripe(&points, identity, 0, mounting, true, false, 0);
        glFinish();
    }
    const double add = secondsOf(
        [&] {
            s.view->AddStripe(&points, identity, 0, mounting, true, false, 0);
            glFinish();
        },
        20);
    const double full = secondsOf([&] { s.redraw(false); }, 3);
    state.counters["add_ms"] = add * 1e3;
    state.counters["full_redraw_ms"] = full * 1e3;
    state.counters["add_to_full"] = add / full;
    // Adding must not have painted a full frame.
    state.counters["full_frames_while_adding"] = double(s.view->FullFrames() - framesBefore);
    // The scene must stay as built for the next benchmark.
    scene.reset();
    // Cleared together with the scene; otherwise sceneOf would take the same count as already
    // built and dereference a null pointer.
    sceneLines = 0;
}

} // namespace

BENCHMARK(BM_FullRedraw)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MovingRedraw)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
// The fixed count bounds the growth of the scene: 20 iterations and 20 repeats for the counter add
// 40 lines.
BENCHMARK(BM_AddStripe)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    // Comes before the application and its first context; plainDraw uses fixed-function calls,
    // which a core profile does not offer.
    platform::useCompatibilityGlFormat();
    QApplication app(argc, argv);
    QD_SetDefaultDisplaySettings(*CurrentDisplaySettings);
    // Set after the defaults, so that filling them in cannot overwrite it.
    CurrentDisplaySettings->glFog = 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // As a global, the scene would otherwise outlive app, and a widget must be destroyed while the
    // QApplication exists.
    scene.reset();
    benchmark::Shutdown();
    return 0;
}
