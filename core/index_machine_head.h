// CQD_IndexMachineHead: the indices of an indexing head and its head file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/geometry/qd_matrix.h"

// One index of the head: its two head angles and the scanner positioning measured there.
struct CQD_IndexMachine {
    std::u16string name;
    double a = 0, b = 0, c = 0; // degrees
    bool PositioningDone = false;
    CQD_Matrix positioning;

    void Display() const;
};

class CQD_IndexMachineHead : public platform::Object {
public:
    CQD_IndexMachineHead() { Reset(); }
    ~CQD_IndexMachineHead() override = default;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    // The version-2 layout; loading accepts versions 1 and 2 of it and skips any other.
    void Serialize(platform::Archive& archive) override;
    static const platform::RuntimeClass runtimeClass;

    // Empties the list; current index -1, head setting 1.
    void Reset();
    // `CurrentHead` from the settings, also kept as the file name.
    bool GetCurrentHeadName(std::u16string& name);
    // An empty name reads `CurrentHead`; the file lies in the data folder. Falls back to the
    // oldest layout when the file is too short for the current one.
    bool ReadHeadFile(const std::u16string& name);
    // The same reading of a file's content.
    bool ReadHeadData(const std::vector<uint8_t>& bytes);
    bool SaveHeadFile(const std::u16string& name);
    bool DeleteHeadFile(const std::u16string& name);
    bool MakeCurrent() const;
    // The point P seen at head angles A and B (degrees), in the machine frame:
    // -(T O Rz(B) Ry(A) H) P with T the tool-holder offset and O the orientation.
    bool PositionConversion(double angleA, double angleB, const CQD_Point& in, CQD_Point& out) const;

    int GetCount() const { return static_cast<int>(indices.size()); }
    CQD_IndexMachine* GetIndex(int i) { return i >= 0 && i < GetCount() ? &indices[i] : nullptr; }

    std::vector<CQD_IndexMachine> indices;
    int32_t currentIndex = -1;
    int32_t headSetting = 1;
    int32_t firstOrientation = 0;  // 0 to 5
    int32_t secondOrientation = 2; // 0 to 5
    bool porteOutilValid = false;
    CQD_Point porteOutil; // tool-holder offset, millimetres
    CQD_Matrix headMatrix;
    bool trailingFlag = false;
    std::u16string fileName;
};

// The orientation matrix O of two orientation codes (identity outside the table).
CQD_Matrix HeadOrientation(int32_t first, int32_t second);
