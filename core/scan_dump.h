// The scan dump: a text file with every converted point of an acquisition, for production checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class CQD_CameraPoint;

namespace core {

// Whether an acquisition writes a dump: the `Spy` option, outside positioning scans.
bool scanDumpWanted(bool spy, uint8_t method, bool positioningRunning);

class ScanDump {
public:
    // Opens "<folder>/Scan<n>.txt", n the smallest number from 1 whose file does not exist, creating the
    // folder when needed. Never replaces a file. False, logged, when no file could be made.
    bool open(const std::u16string& folder);
    // Flushes and closes; a write that failed is logged.
    void close();
    bool isOpen() const { return m_File != nullptr; }

    // One text line per point: dump line number, output x y z, sensor x y z; then the number advances.
    // `output` holds x, y, z per point; null means the points were output as the sensor gave them.
    // Each laser line reaches the file whole before the call returns.
    void writeLine(const double* output, const CQD_CameraPoint* sensor, size_t count);

    uint32_t lineNumber() const { return m_LineNumber; }
    const std::u16string& path() const { return m_Path; }

    ScanDump() = default;
    ~ScanDump() { close(); }
    ScanDump(const ScanDump&) = delete;
    ScanDump& operator=(const ScanDump&) = delete;

private:
    void fail();

    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> m_File;
    std::string m_Text; // one laser line's text, kept for its capacity
    std::u16string m_Path;
    uint32_t m_LineNumber = 0;
};

} // namespace core
