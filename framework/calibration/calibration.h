// CQD_Calibration: one scanner's calibration and its image-to-millimetre conversion.
#pragma once

#include "framework/calibration/calibration_types.h"
#include "framework/calibration/model_video_defaults.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_string.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQD_ListLC;
class CQD_ListPoint;
struct _S_point_lc;
struct LineScratch;

// A converted line in plain arrays: the points and, when one coloured list was converted, 3 bytes a point.
struct CQD_ConvertedLine {
    std::vector<CQD_CameraPoint> points;
    std::vector<uint8_t> colours;
};

// Not copyable by assignment: blocks are owned once; use the copy constructor or Copy.
// Conversion updates the learning state, so one object converts one line at a time.
class CQD_Calibration {
public:
    CQD_Calibration();
    CQD_Calibration(const CQD_Calibration& other);
    // A one-imager calibration built from its values; arrays hold nbQuadri cells' worth of
    // coefficients (a: 8, b: 4, nodes: 4, idxNode: 4, s: 4, t: 4 per cell).
    CQD_Calibration(const CQD_String& modelName, int32_t serialNumber, uint32_t cameraSerial, int32_t imager,
                    double temperature1, int32_t lMin, int32_t lMax, int32_t cMin, int32_t cMax, int32_t nbQuadri,
                    int32_t nbNodes, const uint8_t* pixelMap, const double* a, const double* b, const Noeud* nodes,
                    const int32_t* idxNode, const double* s, const double* t, uint8_t calibratedDay,
                    uint8_t calibratedMonth, int32_t calibratedYear, uint8_t certifiedDay, uint8_t certifiedMonth,
                    int32_t certifiedYear, uint8_t abDay, uint8_t abMonth, int32_t abYear,
                    const CQD_Point& fieldCentre, const CQD_Matrix& matrixAB, uint8_t gain);
    CQD_Calibration& operator=(const CQD_Calibration&) = delete;
    ~CQD_Calibration();

    // Every field to its empty value (blocks are not freed) and a fresh seed of the generator.
    void Reset();
    // Deep copy of another calibration into this one (this object's blocks are freed first).
    void Copy(const CQD_Calibration& other);
    bool HasImager(int n) const;
    // Frees every data block and the unknown records; for readers about to refill the object.
    void FreeBlocks();
    // Points each cell's node references at the nodes its idxNode names.
    static void LinkCellNodes(Quadri* cells, int32_t nbQuadri, Noeud* nodes, int32_t nbNodes);
    // Prepends an unknown file record (the list runs in reverse file order); the block is taken over.
    void AddExtraRecord(uint16_t code, int32_t size, uint8_t* block);

    // The model's INI path in the versioned data folder and its built-in video defaults.
    void GetModelIniPath(CQD_String& path, ModelVideoDefaults& defaults) const;

    // Image to sensor millimetres.
    CQD_CameraPoint PixelToXYZ(float L, float C, int imager, double temperature, uint8_t* cellCode = nullptr,
                               bool applyAB = false) const;
    bool QuadriToUVW(float L, float C, const Quadri& cell, CQD_Point& out) const;
    std::unique_ptr<CQD_ListPoint> ConvertLaserLine(const CQD_ListLC* listA, const CQD_ListLC* listB,
                                                    double temperature, bool fuse, bool applyAB);
    // The same on plain arrays; a null array is an absent list. `out` keeps its capacity from line to line.
    void ConvertLaserLine(const _S_point_lc* pointsA, size_t countA, const uint8_t* coloursA,
                          const _S_point_lc* pointsB, size_t countB, const uint8_t* coloursB, double temperature,
                          bool fuse, bool applyAB, CQD_ConvertedLine& out);
    void ThermalCompensation(double temperature, CQD_ListPoint& points) const;

    // Used image area, laser-plane corners and field limits.
    void ComputeUsedArea();
    int32_t GetUsedLineMin(int imager);
    int32_t GetUsedLineMax(int imager);
    int32_t GetUsedColumnMin(int imager);
    int32_t GetUsedColumnMax(int imager);
    void ComputeLaserPlaneCorners();
    void ComputeFieldLimits();
    void GetLaserPlaneCorners(CQD_Point corners[4], float* lines = nullptr, float* columns = nullptr,
                              bool shrink = false) const;
    UVToLC CornerInverseMap(int imager) const;
    CQD_String GetCalibrationFilePath(bool full) const;
    bool GetCurrentCalibrationName(CQD_String& name);

    // Two-imager fusion and correction learning.
    double HalfGapOnRay(const CQD_Point& P, const CQD_Point& N, const CQD_Point& R) const;
    void NodeCorrection(const CQD_Point& point, const Quadri& cell, int sign, double& dU, double& dV) const;
    void CollectLearningTargets(const CQD_ListDeltaUV& listA, const CQD_ListDeltaUV& listB,
                                CQD_ListDeltaUV& targets) const;
    void LearnNodeCorrections(const CQD_ListDeltaUV& targets);
    void FuseImagers(const CQD_ListDeltaUV& listA, const CQD_ListDeltaUV& listB, CQD_ListDeltaUV& fused,
                     bool trainedOnly) const;

    // Identity and dates.
    uint8_t m_CertifiedDay, m_CertifiedMonth;
    int32_t m_CertifiedYear;
    bool m_Production;
    CQD_String m_TypeCapteur;
    CQD_String m_DisplayName;
    int32_t m_ModelNumber;
    CQD_String m_Family;
    CQD_String m_SerialNumber;
    uint32_t m_CameraSerial;
    uint8_t m_Gain;
    ModelVideoDefaults m_VideoDefaults;
    uint8_t m_CalibratedDay, m_CalibratedMonth;
    int32_t m_CalibratedYear;

    // The image-to-millimetre model.
    Imageur m_Imageur1, m_Imageur2;
    bool m_BiCamera;
    bool m_HasImageur1, m_HasImageur2;
    bool m_BiTemperature;
    CQD_Point m_FieldCentre;
    CQD_Matrix m_MatrixAB;  // imager 2 relative to imager 1
    uint8_t m_ABDay, m_ABMonth;
    int32_t m_ABYear;
    bool m_ABOutOfDate;
    bool m_FromMemory;
    int32_t m_DecimationStep;
    int16_t m_FormatVersion, m_FormatSubVersion;
    CQD_String m_FileName;
    bool m_QuadsLoaded;
    bool m_UsedAreaComputed;

    // Fusion and learning of two-imager sensors.
    bool m_LearnPending;
    int32_t m_LearnCounter;
    int32_t m_FusionOn;
    int32_t m_StripeFilter;
    int32_t m_PointFilter;
    double m_DepthMaxSq;
    double m_WidthMaxSq;
    double m_DistMinSq;
    double m_MeanTemperature1;
    double m_MeanTemperature2;
    std::unique_ptr<ExtraRecord> m_ExtraRecords;

    // Thermal compensation.
    int32_t m_ThermalMode;  // 0 none, 1 expansion about a centre, 2 linear per axis
    CQD_Point m_ThermalCentre;
    double m_CoefFortal;
    double m_AU, m_AV, m_AW, m_BV, m_BW;
    double m_SourceLaserU, m_SourceLaserV;

    // Correction maps (1000 x 1000, CalAlloc blocks) and the pivot.
    int8_t* m_MapByte;   // micrometres, -128 = no data
    float* m_MapFloat;   // millimetres, FLT_MAX = no data
    double m_MapU0, m_MapV0, m_MapUScale, m_MapVScale;
    double m_PivotA, m_PivotB;
    int32_t m_QFactorMax;
    // Slope and intercept of the near, far, 0-3 and 1-2 field-limit lines.
    double m_FieldLimits[8];

private:
    void ComputeImagerUsedArea(Imageur& imager);
    bool ImagerCorners(Imageur& imager);
    void PixelMapCorners();
    bool FieldLimitsOn() const { return m_VideoDefaults.DepthOfFieldOn || m_VideoDefaults.WidthOfFieldOn; }
    bool EvaluateCell(float L, float C, const Quadri& cell, bool fieldLimitsOn, double out[3]) const;
    bool ConvertPixel(int imager, float L, float C, double temperature, bool fieldLimitsOn, bool applyAB,
                      uint8_t& code, double out[3]) const;
    // One line into the scratch line's columns, then its cleaning steps; the points come out of FinishLine.
    void ConvertLine(const _S_point_lc* pointsA, size_t countA, const uint8_t* coloursA,
                     const _S_point_lc* pointsB, size_t countB, const uint8_t* coloursB, double temperature,
                     bool fuse, bool applyAB, const uint8_t*& colours);
    void ConvertOneList(const _S_point_lc* points, size_t count, int imager, double temperature, bool applyAB);
    void ConvertTwoLists(const _S_point_lc* pointsA, size_t countA, const _S_point_lc* pointsB, size_t countB,
                         double temperature, bool fuse, bool applyAB);
    // Over the scratch line, whose first `firstCount` points are imager 1's: both imagers' points merged
    // in one sequence by slope, then the learning pass and the fusion on that sequence. Unless the sequence
    // is wanted `forLearning`, a line whose slopes turn is left for the fusion to sort.
    void MergeLine(size_t firstCount, bool forLearning);
    void LearnFromLine();
    void FuseLine();
    void RemoveIsolatedPoints();
    void RemoveInclinedPoints();
    // The minimum spacing over the scratch line; returns the number of points it keeps.
    size_t SpaceLine();
    // The correction maps and pivot and the thermal compensation of the `spaced` points SpaceLine kept, in
    // one pass that writes the points out (out has room for all of them); returns the number written.
    size_t FinishLine(double temperature, bool positioningRunning, size_t spaced, const uint8_t* colours,
                      CQD_CameraPoint* out, uint8_t* outColours);

    // Buffers reused from line to line, so a line costs no allocation once they have grown.
    std::unique_ptr<LineScratch> m_Scratch;
};

// Maps a laser-plane point back to an image line and column and names the cell there;
// false (outputs untouched) only when the map's denominator is 0 at the point.
bool UV2LC(const CQD_Calibration& calibration, double U, double V, int imager, const UVToLC& map, int32_t& line,
           int32_t& column, int32_t& cell);
