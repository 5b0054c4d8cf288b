// CQD_Light: defaults, archive form and passing the light to OpenGL.
#include "framework/ui/gl_light.h"

#include <GL/gl.h>

// Holds the settings of one fixed-function light, stores and loads them, and hands them to OpenGL.
// Each property has its own flag, and Apply passes just the flagged ones, so a value whose flag is
// 0 is kept and archived but has no effect on the context. Reset and SetPosition set values
// together with their flags, while Serialize carries both as they are.
const platform::RuntimeClass CQD_Light::runtimeClass("CQD_Light", 1, true, &CQD_Light::CreateObject,
                                                     &platform::Object::runtimeClass);

std::unique_ptr<platform::Object> CQD_Light::CreateObject() { return std::make_unique<CQD_Light>(); }

const platform::RuntimeClass* CQD_Light::GetRuntimeClass() const { return &runtimeClass; }

// Assigning a default object first clears the spot and attenuation flags and puts the distance
// factor back to 12; the flags and colours of the basic properties are then set on top.
void CQD_Light::Reset()
{
    *this = CQD_Light();
    enabled = ambientSet = diffuseSet = specularSet = positionSet = 1;
    const float a = 10.0f / 255.0f, d = 150.0f / 255.0f;
    const float am[4] = {a, a, a, 1}, di[4] = {d, d, d, 1}, sp[4] = {10, 10, 10, 1}, po[4] = {0, 0, 100, 1};
    for (int i = 0; i < 4; ++i) {
        ambient[i] = am[i];
        diffuse[i] = di[i];
        specular[i] = sp[i];
        position[i] = po[i];
    }
}

// With w = 1 OpenGL takes x, y, z as a point; with w = 0 it takes them as a direction.
void CQD_Light::SetPosition(double x, double y, double z, double w)
{
    position[0] = float(x);
    position[1] = float(y);
    position[2] = float(z);
    position[3] = float(w);
    positionSet = 1;
}

void CQD_Light::Serialize(platform::Archive& archive)
{
    // The order of these two tables is the archive's order for both storing and loading, so moving
    // an entry makes existing archives load wrongly. The distance factor is not stored and keeps
    // its value when version 1 is loaded.
    int32_t* flags[9] = {&enabled,          &ambientSet,      &diffuseSet,    &specularSet,   &positionSet,
                         &spotDirectionSet, &spotExponentSet, &spotCutoffSet, &attenuationSet};
    float* tail[5] = {&spotExponent, &spotCutoff, &constantAttenuation, &linearAttenuation, &quadraticAttenuation};
    if (archive.IsStoring()) {
        archive.WriteU16(1);
        for (int32_t* f : flags)
            archive.WriteI32(*f);
        archive.WriteU8(attenuationKind);
        for (int i = 0; i < 4; ++i) {
            archive.WriteFloat(ambient[i]);
            archive.WriteFloat(diffuse[i]);
            archive.WriteFloat(specular[i]);
            archive.WriteFloat(position[i]);
        }
        for (float v : spotDirection)
            archive.WriteFloat(v);
        for (float* v : tail)
            archive.WriteFloat(*v);
        return;
    }
    if (archive.ReadU16() != 1) {
        Reset();
        return;
    }
    for (int32_t* f : flags)
        *f = archive.ReadI32();
    attenuationKind = archive.ReadU8();
    for (int i = 0; i < 4; ++i) {
        ambient[i] = archive.ReadFloat();
        diffuse[i] = archive.ReadFloat();
        specular[i] = archive.ReadFloat();
        position[i] = archive.ReadFloat();
    }
    for (float& v : spotDirection)
        v = archive.ReadFloat();
    for (float* v : tail)
        *v = archive.ReadFloat();
}

void CQD_Light::Apply(int index, bool recompute, float viewSize)
{
    // Any index other than 0 selects the second light.
    const GLenum light = index == 0 ? GL_LIGHT0 : GL_LIGHT1;
    if (!enabled) {
        glDisable(light);
        return;
    }
    // This overwrites the held position. View size 100 with factor 12 gives f = 1200, so light 0
    // goes to (0, 0, 3600) and light 1 to (-3600, 3600, 1200).
    if (recompute && positionSet) {
        const float f = distanceFactor * viewSize;
        if (index == 0)
            SetPosition(0, 0, 3 * f, 1);
        else
            SetPosition(-3 * f, 3 * f, f, 1);
    }
    if (ambientSet)
        glLightfv(light, GL_AMBIENT, ambient);
    // One coefficient is sent, chosen by the kind; the other two stay as the context has them. An
    // unknown kind counts as constant.
    if (attenuationSet) {
        if (attenuationKind == linear)
            glLightf(light, GL_LINEAR_ATTENUATION, linearAttenuation);
        else if (attenuationKind == quadratic)
            glLightf(light, GL_QUADRATIC_ATTENUATION, quadraticAttenuation);
        else
            glLightf(light, GL_CONSTANT_ATTENUATION, constantAttenuation);
    }
    if (diffuseSet)
        glLightfv(light, GL_DIFFUSE, diffuse);
    // OpenGL transforms the position by the model-view matrix current at this call, so the
    // caller's matrix decides whether the light follows the model. The spot direction below
    // depends on it too.
    if (positionSet)
        glLightfv(light, GL_POSITION, position);
    if (specularSet)
        glLightfv(light, GL_SPECULAR, specular);
    if (spotCutoffSet)
        glLightf(light, GL_SPOT_CUTOFF, spotCutoff);
    if (spotDirectionSet)
        glLightfv(light, GL_SPOT_DIRECTION, spotDirection);
    if (spotExponentSet)
        glLightf(light, GL_SPOT_EXPONENT, spotExponent);
    glEnable(light);
}
