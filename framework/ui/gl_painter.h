// CQD_GLPainter: the graphic items' painter on the current OpenGL context (fixed-function calls).
#pragma once

#include "framework/scandata/gi_painter.h"

class CQD_GLPainter : public CQD_GIPainter {
public:
    void Color(float r, float g, float b) override;
    void PointSize(float size) override;
    void LitMaterial() override;
    void PushFogOff() override;
    void PopAttributes() override;
    void BeginPoints() override;
    void EndPoints() override;
    void Normal(float x, float y, float z) override;
    void Vertex(const float* xyz) override;
    void Vertex(double x, double y, double z) override;
    // Client-side vertex arrays: one draw call for the whole primitive.
    void DrawPoints(const float* xyz, size_t count, size_t stride, const float* normals) override;
};
