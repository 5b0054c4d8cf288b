// CQD_Light: one fixed-function OpenGL light with its archive form.
#pragma once

#include "platform/archive.h"

class CQD_Light : public platform::Object {
public:
    enum Attenuation : uint8_t { constant = 1, linear = 2, quadratic = 4 };

    // Every flag 0 but the attenuation kind (constant); Reset gives the defaults.
    CQD_Light() = default;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    static const platform::RuntimeClass runtimeClass;
    // Version 1: nine flags, the kind, 16 floats interleaved by component, the spot direction, and
    // five floats. Loading another version resets the light and reads nothing more.
    void Serialize(platform::Archive& archive) override;

    void Reset();
    void SetPosition(double x, double y, double z, double w);
    // Passes the properties whose flags are set to OpenGL light `index` (0 or 1) and enables it,
    // or disables it. With `recompute`, a light whose position is set is placed first from the
    // view size (f = distance factor x view size): light 0 at (0, 0, 3f), light 1 at (-3f, 3f, f).
    void Apply(int index, bool recompute, float viewSize);

    int32_t enabled = 0;
    int32_t ambientSet = 0, diffuseSet = 0, specularSet = 0, positionSet = 0;
    int32_t spotDirectionSet = 0, spotExponentSet = 0, spotCutoffSet = 0, attenuationSet = 0;
    uint8_t attenuationKind = constant;
    float ambient[4] = {0, 0, 0, 0};
    float diffuse[4] = {0, 0, 0, 0};
    float specular[4] = {0, 0, 0, 0};
    float position[4] = {0, 0, 0, 0};
    float spotDirection[3] = {0, 0, 0};
    float spotExponent = 0, spotCutoff = 0;
    float constantAttenuation = 0, linearAttenuation = 0, quadraticAttenuation = 0;
    float distanceFactor = 12.0f;
};
