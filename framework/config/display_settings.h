// The process-wide display settings record shared with scanner plug-ins, and its stored keys.
#pragma once

#include <cstddef>
#include <cstdint>

// Exchanged between separately built libraries: 136 bytes, little-endian, fixed offsets.
// Flags are one byte, 0 or 1; colours are 0x00BBGGRR references.
struct QD_DisplaySettings {
    uint32_t size; // a reader accepts the record only when it reads 136
    uint32_t version;
    uint32_t MovingNbStripes;
    uint32_t MovingNbPoints;
    uint32_t MovingMaxPoints;
    uint8_t MovingBiggerPoints;
    uint8_t updateViewDuringScan;
    uint8_t displayBoundingBox;
    uint8_t displayAbsoluteAxes;
    uint8_t displayRelativeAxes;
    uint8_t displayLaserLineDuringPause;
    uint8_t invertZoom;
    uint8_t reserved27;
    uint32_t glBitmapMode;
    uint32_t glForcePixel;
    uint32_t glShadeMode;
    uint8_t glAmbiantLight;
    uint8_t glLight1;
    uint8_t glLight2;
    uint8_t glDiffuseLight1;
    uint8_t glDiffuseLight2;
    uint8_t reserved45[3];
    uint32_t glBackGround;
    float glPointSize;
    uint8_t glFog;
    uint8_t ShowReference;
    uint8_t ShowBoundsF;
    uint8_t ShowPointsG;
    uint8_t glGradient;
    uint8_t reserved61[7];
    uint32_t glGridColor;
    uint32_t glStripeColor;
    uint32_t glSectionColor;
    uint32_t glFacetColor;
    uint32_t glGeomColor;
    uint32_t glSelectColor;
    float GridBoundsAngle;
    uint8_t reserved96[4];
    uint8_t ConfirmDelete;
    uint8_t FullPath;
    uint8_t reserved102[2];
    uint32_t SizeTree;
    uint8_t reserved108[4];
    double settingA;
    double settingB;
    uint8_t GIDisplayNormal;
    uint8_t TPEnableSound;
    uint8_t reserved130[6];
};

static_assert(sizeof(QD_DisplaySettings) == 136);
static_assert(offsetof(QD_DisplaySettings, size) == 0);
static_assert(offsetof(QD_DisplaySettings, version) == 4);
static_assert(offsetof(QD_DisplaySettings, MovingNbStripes) == 8);
static_assert(offsetof(QD_DisplaySettings, MovingNbPoints) == 12);
static_assert(offsetof(QD_DisplaySettings, MovingMaxPoints) == 16);
static_assert(offsetof(QD_DisplaySettings, MovingBiggerPoints) == 20);
static_assert(offsetof(QD_DisplaySettings, updateViewDuringScan) == 21);
static_assert(offsetof(QD_DisplaySettings, displayBoundingBox) == 22);
static_assert(offsetof(QD_DisplaySettings, displayAbsoluteAxes) == 23);
static_assert(offsetof(QD_DisplaySettings, displayRelativeAxes) == 24);
static_assert(offsetof(QD_DisplaySettings, displayLaserLineDuringPause) == 25);
static_assert(offsetof(QD_DisplaySettings, invertZoom) == 26);
static_assert(offsetof(QD_DisplaySettings, glBitmapMode) == 28);
static_assert(offsetof(QD_DisplaySettings, glForcePixel) == 32);
static_assert(offsetof(QD_DisplaySettings, glShadeMode) == 36);
static_assert(offsetof(QD_DisplaySettings, glAmbiantLight) == 40);
static_assert(offsetof(QD_DisplaySettings, glLight1) == 41);
static_assert(offsetof(QD_DisplaySettings, glLight2) == 42);
static_assert(offsetof(QD_DisplaySettings, glDiffuseLight1) == 43);
static_assert(offsetof(QD_DisplaySettings, glDiffuseLight2) == 44);
static_assert(offsetof(QD_DisplaySettings, glBackGround) == 48);
static_assert(offsetof(QD_DisplaySettings, glPointSize) == 52);
static_assert(offsetof(QD_DisplaySettings, glFog) == 56);
static_assert(offsetof(QD_DisplaySettings, ShowReference) == 57);
static_assert(offsetof(QD_DisplaySettings, ShowBoundsF) == 58);
static_assert(offsetof(QD_DisplaySettings, ShowPointsG) == 59);
static_assert(offsetof(QD_DisplaySettings, glGradient) == 60);
static_assert(offsetof(QD_DisplaySettings, glGridColor) == 68);
static_assert(offsetof(QD_DisplaySettings, glStripeColor) == 72);
static_assert(offsetof(QD_DisplaySettings, glSectionColor) == 76);
static_assert(offsetof(QD_DisplaySettings, glFacetColor) == 80);
static_assert(offsetof(QD_DisplaySettings, glGeomColor) == 84);
static_assert(offsetof(QD_DisplaySettings, glSelectColor) == 88);
static_assert(offsetof(QD_DisplaySettings, GridBoundsAngle) == 92);
static_assert(offsetof(QD_DisplaySettings, ConfirmDelete) == 100);
static_assert(offsetof(QD_DisplaySettings, FullPath) == 101);
static_assert(offsetof(QD_DisplaySettings, SizeTree) == 104);
static_assert(offsetof(QD_DisplaySettings, settingA) == 112);
static_assert(offsetof(QD_DisplaySettings, settingB) == 120);
static_assert(offsetof(QD_DisplaySettings, GIDisplayNormal) == 128);
static_assert(offsetof(QD_DisplaySettings, TPEnableSound) == 129);

// Always points at the one static record (all zero when the library is loaded).
extern QD_DisplaySettings* CurrentDisplaySettings;

// Mode 1 loads the fields the toolkit's initialisation needs, mode 0 stores the moving-view
// values and the background; any other mode does nothing. The first argument is not used.
void QD_SerializeDisplaySettings(void* object, int mode);
// Points `CurrentDisplaySettings` at the static record and clears `glBitmapMode`.
void QD_ResetDisplaySettings();

// For the set-up command: every field's default (size 136, version 1), then every key loaded with
// its default and range, and every key stored back. Storing answers whether all were stored.
void QD_SetDefaultDisplaySettings(QD_DisplaySettings& settings);
void QD_LoadAllDisplaySettings(QD_DisplaySettings& settings);
bool QD_StoreAllDisplaySettings(const QD_DisplaySettings& settings);
// Stores only what the set-up dialog edits (no colours, bitmap modes, grid angle or tree settings).
bool QD_StoreSetupDisplaySettings(const QD_DisplaySettings& settings);

// Resets the record when constructed; one static instance exists from library load.
class CQD_DisplaySettingsLink {
public:
    CQD_DisplaySettingsLink();
};

// Sections Display and Machine: the user's hive only, no machine fallback.
bool QD_GetDisplayConfigDisplayAbsoluteAxes();
bool QD_SetDisplayConfigDisplayAbsoluteAxes(bool value);
bool QD_GetDisplayConfigDisplayBoundingBox();
bool QD_SetDisplayConfigDisplayBoundingBox(bool value);
bool QD_GetDisplayConfigDisplayRelativeAxes();
bool QD_SetDisplayConfigDisplayRelativeAxes(bool value);
bool QD_GetMachineConfigDriven();
bool QD_SetMachineConfigDriven(bool value);

// The 48-bit real: b0 the biased exponent, b5 bit 7 the sign, the 39-bit fraction from b5 down to b1.
class real {
public:
    real();
    real(const real& other) = default;
    explicit real(const uint8_t (&bytes)[6]);
    // Refuses (std::range_error) values outside the positive float range; the bytes stay zero.
    explicit real(double value);

    double AsDouble() const;
    // Refuses (std::range_error) values outside the positive float range, 0 included.
    operator float() const;

private:
    uint8_t bytes_[6];
};
