// The table of scanner models: type number, full name, family, INI file and built-in video defaults.
#pragma once

#include <cstdint>

struct ModelVideoDefaults;

// One row of the model table; strings are null when the model has none.
struct SensorModel {
    int32_t type;
    const char16_t* fullName;
    const char16_t* family;
    const char16_t* iniFile;
    // Share (percent) of the depth-of-field restriction that moves the near edge.
    int32_t fieldRestrictionWeight;
    bool thermalCompensation;
};

constexpr int32_t kLastSensorModel = 20;

// The row of a type from 1 to 20; null for 0 and unlisted types.
const SensorModel* FindSensorModel(int32_t type);

// Whole-name, case-sensitive lookup; null when no model bears the name.
const SensorModel* FindSensorModelByName(const char16_t* fullName);

// The field-restriction weight of a type (20 for unlisted types).
int32_t FieldRestrictionWeight(int32_t type);

// True for the types whose lines get thermal compensation.
bool HasThermalCompensation(int32_t type);

// Fills the built-in video defaults of a model that has an INI file and sets
// ModelParameter; false (record untouched but for ModelParameter) for the others.
bool ApplyBuiltInVideoDefaults(int32_t type, ModelVideoDefaults& defaults);
