// The records of a calibration model: grid nodes, cells, imagers, unknown file records, camera-point lists.
#pragma once

#include "framework/geometry/qd_camera_point.h"
#include "framework/geometry/qd_point.h"

#include <cstdint>
#include <memory>
#include <vector>

// One node of the calibration grid (eight doubles).
struct Noeud {
    double ev = 0;  // learned V correction, millimetres
    double Q = 0;   // learning weight, capped by the calibration's QFactorMax
    CQD_Point UVW;  // position in the laser plane; W is the small out-of-plane term
    double L = 0;   // image line
    double C = 0;   // image column
};

// One quadrilateral cell of the grid: image to laser plane, and laser plane to cell-local (s, t).
struct Quadri {
    double a1, a2, a3, a4, a5, a6, a7, a8;  // projective map image -> (U, V)
    double b1, b2, b3, b4;                  // bilinear out-of-plane term W
    int32_t idxNode[4];
    Noeud* pNode[4];  // the nodes idxNode names, in its order; null when an index is out of range
    double s1, s2, s3, s4;
    double t1, t2, t3, t4;
};

// One imager's part of the calibration.
struct Imageur {
    int32_t NbDeadPixels = 0;
    int32_t* DeadPixelFirst = nullptr;
    int32_t* DeadPixelSecond = nullptr;
    int32_t UsedLMin = -1, UsedLMax = -1, UsedCMin = -1, UsedCMax = -1;
    CQD_Point Corners[4];
    float CornerL[4] = {0, 0, 0, 0};
    float CornerC[4] = {0, 0, 0, 0};
    int32_t LMin = -1, LMax = -1, CMin = -1, CMax = -1;
    int32_t NbLines = 1;  // LMax - LMin + 1: the length of one column of the pixel map
    int32_t NbQuadri = 0;
    int32_t NbNodes = 0;
    double Temperature1 = -1000;  // cold calibration, degrees C; -1000 = absent
    double Temperature2 = -1000;  // hot calibration
    // Data blocks from CalAlloc, owned by the calibration that holds this imager.
    Quadri* Quadri1 = nullptr;
    Quadri* Quadri2 = nullptr;
    Noeud* Nodes1 = nullptr;
    Noeud* Nodes2 = nullptr;
    // Column after column: entry (C - CMin) x NbLines + (L - LMin) is the 1-based cell of pixel (L, C), 0 = none.
    uint8_t* mIndexTr = nullptr;

    // Number of entries of the pixel map (0 for an empty or inverted range).
    int64_t PixelMapSize() const
    {
        if (LMax < LMin || CMax < CMin)
            return 0;
        return int64_t(LMax - LMin + 1) * int64_t(CMax - CMin + 1);
    }
};

// A file record whose code the reader does not know, kept to be written back.
struct ExtraRecord {
    ExtraRecord() = default;
    ExtraRecord(const ExtraRecord&) = delete;
    ExtraRecord& operator=(const ExtraRecord&) = delete;
    ~ExtraRecord();

    uint16_t code = 0;
    int32_t size = 0;
    uint8_t* data = nullptr;  // CalAlloc block of `size` bytes
    std::unique_ptr<ExtraRecord> next;
};

// The inverse corner map: w = w0 + wU U + wV V, L = (L0 + LU U + LV V) / w, C = (C0 + CU U + CV V) / w.
struct UVToLC {
    double m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};  // w0, wU, wV, L0, LU, LV, C0, CU, CV
};

// A converted point of a two-imager line with its learned offset and 1-based cell.
struct CQD_DeltaUV {
    CQD_DeltaUV() = default;
    explicit CQD_DeltaUV(const CQD_CameraPoint& p) : point(p) {}
    explicit CQD_DeltaUV(const CQD_Point& p) : point(p.x, p.y, p.z, 0) {}
    CQD_DeltaUV(double x, double y, double z, uint8_t tag, double dV_, int32_t quad_)
        : point(x, y, z, tag), dV(dV_), quad(quad_)
    {
    }

    CQD_CameraPoint point;  // x = U, y = V, tag = imager
    double dV = 0;          // V offset along the laser ray
    int32_t quad = 0;       // 1-based cell number
};

// Growable array of camera points with their offsets.
class CQD_ListDeltaUV {
public:
    size_t GetSize() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    CQD_DeltaUV& operator[](size_t i) { return items_[i]; }
    const CQD_DeltaUV& operator[](size_t i) const { return items_[i]; }
    void Add(const CQD_DeltaUV& item) { items_.push_back(item); }
    void RemoveAll() { items_.clear(); }
    void Reserve(size_t n) { items_.reserve(n); }
    void SetSize(size_t n) { items_.resize(n); }
    CQD_DeltaUV* data() { return items_.data(); }
    const CQD_DeltaUV* data() const { return items_.data(); }

private:
    std::vector<CQD_DeltaUV> items_;
};
