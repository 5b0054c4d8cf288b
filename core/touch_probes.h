// CQD_TouchProbe and CQD_TouchProbes: the toolkit's named touch probes and their file "QDTouchProbe.ini".
#pragma once

#include <memory>
#include <string>
#include <vector>

struct QD_ProbeRecord;

// A stylus ending in a ball: X, Y, Z place the ball centre in the arm's flange frame (mm). A probe whose
// X, Y, Z and Sigma are all 0 counts as not calibrated.
class CQD_TouchProbe {
public:
    CQD_TouchProbe() = default;
    // From the interface's record: the name is read within the record's 24 bytes (a record without a
    // terminator gives its first 24 characters); a diameter <= 0 means Auto, its absolute value is the
    // Diameter.
    explicit CQD_TouchProbe(const QD_ProbeRecord& record);

    void Set(const std::u16string& name, double x, double y, double z, double sigma, double diameter, bool triggered,
             bool automatic);
    void SetPosition(double x, double y, double z, double sigma);
    // A null output is skipped.
    void GetPosition(double* x, double* y, double* z, double* sigma) const;
    // The record form: the name cut to 20 characters in the 8-bit code page, the diameter negated when Auto.
    void ToRecord(QD_ProbeRecord& record) const;
    bool IsCalibrated() const { return X != 0 || Y != 0 || Z != 0 || Sigma != 0; }
    void Dump() const;

    std::u16string Name; // the list's key, compared without regard to case
    double X = 0, Y = 0, Z = 0;
    double Sigma = 0;
    double Diameter = 0;
    bool Triggered = false;
    bool Auto = false; // exchanged as a non-positive diameter
};

// The ordered list of probes; it owns them. Used on the host's thread only.
class CQD_TouchProbes {
public:
    static constexpr size_t kRecordNameChars = 20;

    // The file the list loads from and saves to; QD_GetTouchProbeIniPath() by default.
    explicit CQD_TouchProbes(std::string path = {});

    int GetCount() const { return int(m_Probes.size()); }
    // Null for an index out of range.
    CQD_TouchProbe* GetAt(int index) const;
    // The first probe of that name, compared without regard to case; null when none.
    CQD_TouchProbe* Find(const std::u16string& name) const;
    bool IsLoaded() const { return m_Loaded; }

    // Appends a copy; false (with a log line) for a null probe or a name already present.
    bool Add(const CQD_TouchProbe* probe);
    bool Del(const std::u16string& name);
    // Deletes every probe; Loaded does not change.
    void RemoveAll();
    // Replaces the list by the file's probes, every section of the file in file order; a missing file
    // gives an empty list. Always true.
    bool Load();
    // Writes the whole list as a new UTF-16LE file replacing the old one at once, so a failed write
    // leaves the previous file. False before any Load or Add, or when the file could not be written.
    bool Save() const;
    int CountCalibrated() const;
    // The index of the probe named by the setting `CurrentProbe`; 0 when none is.
    int GetCurrentProbeIndex() const;
    void SetCurrentProbe(const std::u16string& name);
    void SetCurrentProbeIndex(int index);
    void Dump() const;

private:
    std::string m_Path;
    std::vector<std::unique_ptr<CQD_TouchProbe>> m_Probes;
    bool m_Loaded = false;
};
