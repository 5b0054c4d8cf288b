// CQD_GLPainter: fixed-function OpenGL calls for the graphic items.
#include "framework/ui/gl_painter.h"

#include <GL/gl.h>

// Turns the graphic items' drawing requests into OpenGL calls and keeps no state itself: colour,
// size and attributes live in the context, which must be current. BeginPoints has to be closed by
// EndPoints, and PushFogOff by PopAttributes.
void CQD_GLPainter::Color(float r, float g, float b) { glColor3f(r, g, b); }
// OpenGL rejects a size of 0 or less, so such a size becomes 1.
void CQD_GLPainter::PointSize(float size) { glPointSize(size > 0 ? size : 1.0f); }

void CQD_GLPainter::LitMaterial()
{
    static const float white[4] = {1, 1, 1, 1};
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 80.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
}

void CQD_GLPainter::PushFogOff()
{
    // The enable bit saves every glEnable switch, so PopAttributes also undoes others changed in
    // between.
    glPushAttrib(GL_FOG_BIT | GL_ENABLE_BIT);
    glDisable(GL_FOG);
}

void CQD_GLPainter::PopAttributes() { glPopAttrib(); }
void CQD_GLPainter::BeginPoints() { glBegin(GL_POINTS); }
void CQD_GLPainter::EndPoints() { glEnd(); }
void CQD_GLPainter::Normal(float x, float y, float z) { glNormal3f(x, y, z); }
void CQD_GLPainter::Vertex(const float* xyz) { glVertex3fv(xyz); }
void CQD_GLPainter::Vertex(double x, double y, double z) { glVertex3d(x, y, z); }

void CQD_GLPainter::DrawPoints(const float* xyz, size_t count, size_t stride, const float* normals)
{
    if (count == 0 || !xyz)
        return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The stride counts floats: 6 becomes 24 bytes.
    glVertexPointer(3, GL_FLOAT, GLsizei(stride * sizeof(float)), xyz);
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, GLsizei(stride * sizeof(float)), normals);
    }
    glDrawArrays(GL_POINTS, 0, GLsizei(count));
    glPopClientAttrib();
}
