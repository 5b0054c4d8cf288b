// CQD_Fusion: fuses the laser lines of a two-camera sensor into one line with a learned gap map.
//
// Tuning comes from "QFUSION.INI", section "FUSION", read once per object from the folder named by
// the environment variable QUENDA_FUSION_INI_DIR, else from the data folder given by the source
// installed with CQD_Fusion::SetDataFolderSource (the toolkit installs QD_GetHardwarePath; with no
// source and no variable the file is absent and the defaults hold). In debug mode Configure appends
// a report to "Fusion.log" in the current directory.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstdint>
#include <memory>

class CQD_ListLC;
class CQD_ListPoint;

namespace platform {
class Archive;
}

// One image point of one camera on its way through a Fuse call.
struct QD_FusionRecord {
    float L = 0, C = 0;
    double U = 0, V = 0;
    uint8_t camera = 0;
    uint8_t valid = 0;
    uint8_t accepted = 0;
    double radius = 0;
    double angle = 0; // around the centre, from the reference angle, in [0, 2 pi)
    double outU = 0, outV = 0;
};

// A gap map node: the learned gap (mm), its learning count, its radius and its angle.
struct QD_FusionMapNode {
    double gap = 0;
    double count = 0;
    double radius = 0;
    double angle = 0;
};

// The keys of "QFUSION.INI", in reading order.
namespace qd_fusion_keys {
inline constexpr const char16_t* section = u"FUSION";
inline constexpr const char16_t* all[17] = {
    u"DISTANCE_SOURCE_FOR_TMS61",
    u"DISTANCE_SOURCE_FOR_TMS181",
    u"WIDTH_BOTTOM_FIELD_FOR_TMS61",
    u"WIDTH_BOTTOM_FIELD_FOR_TMS181",
    u"BOTTOM_FIELD_TOLERANCE",
    u"ANGLE_PARASITE",
    u"DEBUG_MODE",
    u"DEBUG_STRIPE_NUMBER",
    u"COMPRESS_PERCENT",
    u"SOURCE",
    u"U_MAP_SIZE",
    u"V_MAP_SIZE",
    u"GAP_LIMIT_BETWEEN_TWO_CAMERA_FOR_TMS61",
    u"GAP_LIMIT_BETWEEN_TWO_CAMERA_FOR_TMS181",
    u"CLEAN_MODE",
    u"WEIGHTS_LIMIT",
    u"DECIMATION",
};
} // namespace qd_fusion_keys

class CQD_Fusion {
public:
    enum Model { modelUnknown = 0, modelTMS61 = 1, modelTMS181 = 2 };
    enum AxisCase { uIncreasing, uDecreasing, vIncreasing, vDecreasing };
    static constexpr int recordCapacity = 2048;
    static constexpr const char16_t* iniFileName = u"QFUSION.INI";
    static constexpr const char* logFileName = "Fusion.log";

    // The context is only observed: without one no record buffer exists and Fuse answers null.
    CQD_Fusion(void* context, int compressPercent, int sourceMode);
    virtual ~CQD_Fusion();
    CQD_Fusion(const CQD_Fusion&) = delete;
    CQD_Fusion& operator=(const CQD_Fusion&) = delete;

    // count coefficients per camera (camera 1's, then camera 2's); false when a buffer can't be had.
    bool Configure(uint8_t count, const double* coefficients, int radiusNodes, int angleNodes,
                   const QD_FusionMapNode* initialNodes);
    // A new list (caller owns) of the fused points, or null.
    CQD_ListPoint* Fuse(const CQD_ListLC* line1, const CQD_ListLC* line2, uint8_t* quality);
    void SerializeMap(platform::Archive& archive);
    bool AllocateMap(int radiusNodes, int angleNodes, const QD_FusionMapNode* initialNodes);
    bool ReadSettings();
    // Null without a map or for a node outside it.
    QD_FusionMapNode* GetMapCell(int i, int j) const;

    // The camera's projective model; PlaneToImage is false where the model can't be inverted.
    void ImageToPlane(int camera, double L, double C, double& U, double& V) const;
    bool PlaneToImage(int camera, double U, double V, double& L, double& C) const;
    // b1..b6 of the plane lines of the camera's image rows.
    void RowLineCoefficients(int camera, double b[6]) const;
    static bool RowLinesPoint(const double b[6], double& U, double& V);
    static double RowAngle(const double b[6], double L1, double L2);
    static double PolarAngle(double U, double V, double centreU, double centreV);
    // Index of the candidate nearest to the reference; the earlier one on a tie.
    static int NearestOfFour(const double candidates[4][2], const double reference[2]);
    // The folder of "QFUSION.INI" when QUENDA_FUSION_INI_DIR is unset (level 1 of the data folder).
    static void SetDataFolderSource(CQD_String (*source)(int level));
    static CQD_String SettingsPath();

    // Results of the last Configure, for callers and reports.
    Model GetModel() const { return m_model; }
    AxisCase GetAxisCase() const { return m_axisCase; }
    double GetGapLimitInUse() const { return m_gapLimit; }
    double GetReferenceAngle() const { return m_referenceAngle; }
    double GetAngleMax() const { return m_angleMax; }
    double GetRadiusMin() const { return m_radiusMin; }
    double GetRadiusMax() const { return m_radiusMax; }
    double GetRowAngle() const { return m_rowAngle; }
    double GetCentreU() const { return m_centre[0]; }
    double GetCentreV() const { return m_centre[1]; }
    int GetRadiusNodes() const { return m_radiusNodes; }
    int GetAngleNodes() const { return m_angleNodes; }
    // Window of a camera: L min, C min, L max, C max.
    void GetWindow(int camera, float window[4]) const;
    bool IsCompressed() const { return m_compressed != 0; }
    double GetCompressionFactor() const { return m_compressionFactor; }

    // Tuning, as read from the INI file or set by the caller.
    double sourceDistance[2] = {407.6, 552.6}; // TMS61, TMS181
    double bottomWidth[2] = {25, 70};
    double widthTolerance = 5;
    double parasiteAngle = 40; // degrees
    int32_t debugMode = 0;
    int32_t debugStripeNumber = -1;
    int32_t decimation = 1;
    int32_t sourceMode = 0;
    double gapLimitFor[2] = {0.4, 0.7}; // TMS61, TMS181
    double weightsLimit = 100;
    uint8_t cleanMode = 0;

private:
    struct Corner {
        double U = 0, V = 0;
    };
    void freeBuffers();
    void buildSharedField(Corner shared[4], Corner cameraCorners[2][4], Corner fieldCentre[2]);
    void setMapNodes();
    void mapIndices(double radius, double angle, int& i, int& j, double& wr, double& wt) const;
    double interpolateMap(double radius, double angle) const;
    void learnMap(double radius, double angle, double residual);
    void rejectSpikes(int camera, int recordCount);
    int findPrevious(int index, int camera) const;
    int findNext(int index, int camera, int recordCount) const;
    bool radialGap(const QD_FusionRecord& p, const QD_FusionRecord& a, const QD_FusionRecord& b, double& gap) const;
    void movePoint(QD_FusionRecord& p, double gap) const;
    void writeReport(const Corner cameraCorners[2][4], const Corner fieldCentre[2], const Corner shared[4],
                     const double rowPoint[2][2], const double angles[4]) const;

    int32_t m_callCounter = 0;
    uint8_t m_settingsRead = 0;
    uint8_t m_compressed = 0;
    double m_compressionFactor = 0;
    int m_coefficientCount = 0;
    std::unique_ptr<double[]> m_coefficients[2];
    float m_windowMin[2][2] = {}; // (L, C) per camera
    float m_windowMax[2][2] = {};
    double m_rowCoefficients[2][6] = {};
    double m_referenceAngle = 0;
    double m_centre[2] = {0, 0};
    double m_laserSource[2] = {0, 0};
    double m_cosParasite = 0;
    Model m_model = modelUnknown;
    AxisCase m_axisCase = uIncreasing;
    double m_nearSide = 0;
    int32_t m_reverseOrder[2] = {0, 0};
    void* m_context = nullptr;
    std::unique_ptr<QD_FusionRecord[]> m_records;
    int32_t m_angleNodes = 10;
    int32_t m_radiusNodes = 10;
    double m_gapLimit = 0.4;
    double m_angularGapLimit = 0;
    std::unique_ptr<QD_FusionMapNode[]> m_map;
    double m_rowAngle = 0;
    double m_radiusMax = 0, m_angleMax = 0, m_radiusMin = 0, m_angleMin = 0;
    double m_radiusStep = 0, m_angleStep = 0;
    const CQD_ListLC* m_line[2] = {nullptr, nullptr};
};
