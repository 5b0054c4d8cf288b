// CQD_GIPainter: what a graphic item draws with; the view implements it with OpenGL, tests record it.
#pragma once

#include <cstddef>

class CQD_GIPainter {
public:
    virtual ~CQD_GIPainter() = default;

    virtual void Color(float r, float g, float b) = 0;
    virtual void PointSize(float size) = 0;
    // The lit material of stripes with normals: shininess 80, white specular, both faces.
    virtual void LitMaterial() = 0;
    // Fog attributes pushed and fog off, and popped back.
    virtual void PushFogOff() = 0;
    virtual void PopAttributes() = 0;

    // One primitive of points opened and closed by the caller, vertices in between.
    virtual void BeginPoints() = 0;
    virtual void EndPoints() = 0;
    virtual void Normal(float x, float y, float z) = 0;
    virtual void Vertex(const float* xyz) = 0;
    virtual void Vertex(double x, double y, double z) = 0;

    // One whole primitive of `count` points (not inside BeginPoints/EndPoints): point i at
    // xyz[i * stride], its normal at normals[i * stride] when normals is not null.
    virtual void DrawPoints(const float* xyz, size_t count, size_t stride, const float* normals) = 0;
};
