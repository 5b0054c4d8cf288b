// A dialog with a QOpenGLWidget drawing with fixed-function GL and GLU, read back pixel by pixel.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QVBoxLayout>

#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

namespace {

// Left half red through a display list, right half the blue clear colour, a green
// point in the middle through GLU's projection.
class FixedFunctionView : public QOpenGLWidget {
public:
    using QOpenGLWidget::QOpenGLWidget;
    QString vendor;
    int paints = 0;

protected:
    void initializeGL() override
    {
        vendor = QString::fromLatin1(reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
        // GL_COMPILE only records the quad, colour included; nothing is drawn until paintGL()
        // calls the list. The context is current here, as GL calls require.
        list_ = glGenLists(1);
        glNewList(list_, GL_COMPILE);
        glBegin(GL_QUADS);
        glColor3f(1.0f, 0.0f, 0.0f);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(0.5f, 0.0f);
        glVertex2f(0.5f, 1.0f);
        glVertex2f(0.0f, 1.0f);
        glEnd();
        glEndList();
    }
    void paintGL() override
    {
        ++paints;
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // With the depth test off, drawing order alone decides what is on top.
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Maps 0..1 on both axes to the whole view, so the quad's edge at x = 0.5 is the middle at
        // any size.
        gluOrtho2D(0.0, 1.0, 0.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glCallList(list_);
        glPointSize(9.0f);
        glBegin(GL_POINTS);
        // The list leaves red as the current colour, so the point must set its own.
        glColor3f(0.0f, 1.0f, 0.0f);
        glVertex2f(0.75f, 0.5f);
        glEnd();
    }

private:
    GLuint list_ = 0;
};

} // namespace

TEST(GlSmoke, FixedFunctionDrawingReadsBack)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new FixedFunctionView(&dialog);
    view->setFixedSize(120, 80);
    layout->addWidget(view);
    dialog.show();
    dialog.activateWindow();
    QElapsedTimer clock;
    clock.start();
    // The context is created only once the view is shown, so events are processed until it exists
    // or ten seconds have passed.
    while (!view->isValid() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(view->isValid()) << "no GL context for the view";

    const QSurfaceFormat format = view->context()->format();
    EXPECT_NE(format.profile(), QSurfaceFormat::CoreProfile) << "fixed-function calls need a compatibility context";
    EXPECT_FALSE(view->vendor.isEmpty());

    // Renders the scene again before reading it back, so the image does not depend on an earlier
    // paint having reached the screen.
    const QImage image = view->grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(view->paints, 1);
    const int w = image.width();
    const int h = image.height();
    ASSERT_GE(w, 100);
    // At 120 by 80 the samples are (30, 40) in the quad, (105, 20) on the clear colour and (90,
    // 40) at the point's centre. The point is 9 pixels wide, so it covers its sample despite
    // rounding and stays clear of the other two.
    const QColor left = image.pixelColor(w / 4, h / 2);
    const QColor right = image.pixelColor(w * 7 / 8, h / 4);
    const QColor point = image.pixelColor(w * 3 / 4, h / 2);
    EXPECT_EQ(left, QColor(255, 0, 0)) << left.name().toStdString();
    EXPECT_EQ(right, QColor(0, 0, 255)) << right.name().toStdString();
    EXPECT_EQ(point, QColor(0, 255, 0)) << point.name().toStdString();
}
