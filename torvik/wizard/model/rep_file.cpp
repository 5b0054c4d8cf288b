// The REP calibration report's writer and reader.
#include "torvik/wizard/model/rep_file.h"
#include "platform/ui_text.h"

#include "platform/archive.h"
#include "platform/atomic_file.h"
#include "platform/numbers.h"
#include "torvik/link/tab_file.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace torvik::wizard {

namespace {

// Converts calibration measurements to and from a file made of a binary TAB block and a text
// section of one value per line. Writing checks all input, builds the whole content in memory and
// replaces the file as the last step. Reading runs the TAB reader first and starts the text at the
// position where it stopped. The text has no field names that the reader looks up, so writer and
// reader must handle the same lines in the same order. Parsing fills a local report that is handed
// over only on success.
constexpr std::string_view kMagic = "Calibra";
constexpr std::string_view kParameterTitle = "---- Parametri aggiuntivi ----";

// The limit counts bytes: 99 pass, 100 do not. A line break inside a text would shift all the
// lines after it for the reader.
bool fitsOneLine(const std::string& text)
{
    return text.size() <= kMaxRepLine && text.find_first_of("\r\n") == std::string::npos;
}

class LineWriter {
public:
    explicit LineWriter(std::string& out) : out_(out) {}
    // The line feed goes in front, so the first call closes the line the TAB block ends on and the
    // last line has no terminator.
    void line(std::string_view text)
    {
        out_ += '\n';
        out_ += text;
    }

private:
    std::string& out_;
};

// The text section after the TAB block, read line by line; lines past the end read as empty.
class LineReader {
public:
    // Keeps a reference to the bytes, which must outlive the reader.
    LineReader(const std::vector<uint8_t>& bytes, size_t start) : bytes_(bytes), at_(start) {}
    std::string line()
    {
        std::string text;
        while (at_ < bytes_.size() && bytes_[at_] != '\n')
            text += char(bytes_[at_++]);
        // Steps over the line feed, but not past the end, so further calls keep returning empty
        // text.
        if (at_ < bytes_.size())
            ++at_;
        // Accepts lines ending in CR LF as well: "5\r\n" reads as "5".
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        return text;
    }
    int integer() { return platform::parseLong32(line()); }
    double number() { return platform::parseDouble(line()); }
    void skip(int lines)
    {
        for (int i = 0; i < lines; ++i)
            line();
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_;
};

// Writes 3 lines for the zone and 15 for each point (title, 3 coordinates, 3 temperatures, 8
// axes), so a zone of 2 points takes 33 lines. ParseCalibrationReport() steps through the same
// layout.
void writeZone(LineWriter& w, int index, const AcquisitionZone& zone)
{
    w.line(platform::formatC("---- Zona %i ----", index));
    w.line(platform::formatC("%i", zone.count));
    w.line(platform::formatC("%i", zone.type));
    for (int p = 0; p < zone.count; ++p) {
        w.line(platform::formatC("---- Punto %i ----", p));
        for (double v : zone.positions[p])
            w.line(platform::formatC("%.3f", v));
        for (double v : zone.temperatures[p])
            w.line(platform::formatC("%.3f", v));
        for (double v : zone.axes[p])
            w.line(platform::formatC("%.0f", v));
    }
}

// A "%.3f" line of a huge value could pass 99 characters: such values are no measurement.
bool zoneFits(const AcquisitionZone& zone)
{
    // Checked first, since the count bounds the array indices below.
    if (zone.count < 0 || zone.count > kZoneCapacity)
        return false;
    for (int p = 0; p < zone.count; ++p) {
        for (int c = 0; c < 3; ++c)
            if (!(std::abs(zone.positions[p][c]) < 1e90 && std::abs(zone.temperatures[p][c]) < 1e90))
                return false;
        for (double v : zone.axes[p])
            if (!(std::abs(v) < 1e90))
                return false;
    }
    return true;
}

bool parametersFit(const ReportParameters& parameters)
{
    for (const std::string& text : parameters.texts)
        if (!fitsOneLine(text))
            return false;
    // "%f" adds six decimals: a sign, 90 digits, the point and 6 decimals make 98 characters, just
    // within the 99 allowed.
    for (double v : {parameters.reservedValue1, parameters.barLength, parameters.reservedValue2})
        if (!(std::abs(v) < 1e90))
            return false;
    return true;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // Binary mode keeps the bytes unaltered, which the TAB block and the offset of the text
    // section depend on.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The TAB block into the report's own records; the TAB reader's global tables stay untouched.
bool readTabBlock(platform::Archive& archive, CalibrationReport& report)
{
    // Three tag characters and a fourth byte, which is overwritten with the terminator below. The
    // same tag is given to the main record and to its profiles before each is read.
    char header[4] = {};
    try {
        archive.ReadBytes(header, sizeof header);
    } catch (const platform::ArchiveException&) {
        return false;
    }
    header[3] = 0;
    report.record.setTag(header);
    report.record.name.clear();
    if (ReadTabRecord(archive, report.record, true) != kTabOk)
        return false;
    // The count comes from the main record just read, so that record has to be read first.
    for (int i = 0; i < report.record.profileCount; ++i) {
        ArmRecord& profile = report.profiles[size_t(i)];
        profile.setTag(header);
        if (ReadTabRecord(archive, profile, false) != kTabOk)
            return false;
    }
    return true;
}

} // namespace

int WriteCalibrationReport(std::string_view utf8Path, int zoneCount, const AcquisitionZone* zones,
                           const ReportParameters& parameters)
{
    // A null `zones` is accepted when there are no zones to write.
    if (zoneCount < 0 || zoneCount > kMaxReportZones || (zoneCount > 0 && !zones) || !parametersFit(parameters))
        return kRepNotWritable;
    for (int z = 0; z < zoneCount; ++z)
        if (!zoneFits(zones[z]))
            return kRepNotWritable;

    platform::MemoryStream stream;
    {
        platform::Archive archive(platform::Archive::Mode::Store, stream);
        if (WriteTabFile(archive, GetActiveArmRecord()) != kTabOk)
            return kRepNotWritable;
        archive.Flush();
    }
    // The text is appended directly to the TAB bytes, so both parts reach the file in one
    // replacement.
    std::string bytes(stream.bytes().begin(), stream.bytes().end());
    LineWriter w(bytes);
    w.line(kMagic);
    w.line(platform::formatC("%i", kRepFormatVersion));
    w.line(platform::formatC("%i", zoneCount));
    for (int z = 0; z < zoneCount; ++z)
        writeZone(w, z, zones[z]);
    w.line(kParameterTitle);
    for (const std::string& text : parameters.texts)
        w.line(text);
    w.line(platform::formatC("%i", parameters.languageCode));
    w.line(platform::formatC("%i", parameters.reservedInteger));
    w.line(platform::formatC("%f", parameters.reservedValue1));
    w.line(platform::formatC("%f", parameters.barLength));
    w.line(platform::formatC("%f", parameters.reservedValue2));
    return platform::replaceFile(std::string(utf8Path), bytes) ? kRepWritten : kRepCannotCreate;
}

int ReadCalibrationReport(std::string_view utf8Path, CalibrationReport& report)
{
    std::vector<uint8_t> bytes;
    if (!readWholeFile(std::string(utf8Path), bytes))
        return kRepCannotOpen;
    return ParseCalibrationReport(bytes, report);
}

int ParseCalibrationReport(const std::vector<uint8_t>& bytes, CalibrationReport& report)
{
    // Each refusal below returns with the caller's report untouched.
    CalibrationReport read;
    platform::MemoryStream stream(bytes);
    {
        platform::Archive archive(platform::Archive::Mode::Load, stream);
        if (!readTabBlock(archive, read))
            return kRepTabBlockInvalid;
    }
    // The text begins where the TAB reader stopped; no length is stored for the block.
    LineReader in(bytes, stream.position());
    in.line(); // the rest of the line the TAB block ends on
    if (in.line() != kMagic)
        return kRepFormatNotCompatible;
    read.version = in.integer();
    // Higher versions are accepted and read with the same layout.
    if (read.version < kRepFormatVersion)
        return kRepVersionNotCompatible;
    read.zoneCount = in.integer();
    // Must come before the loop, which indexes a fixed array of zones. A missing line reads as 0
    // zones.
    if (read.zoneCount < 0 || read.zoneCount > kMaxReportZones)
        return kRepSequenceNotCompatible;
    for (int z = 0; z < read.zoneCount; ++z) {
        AcquisitionZone& zone = (*read.zones)[size_t(z)];
        // The zone title is skipped unread, as are the point titles and the parameter title
        // further down.
        in.skip(1);
        zone.count = in.integer();
        // Checked before any point is stored, because the zone's arrays hold 1000 points.
        if (zone.count < 0 || zone.count > kZoneCapacity)
            return kRepSequenceNotCompatible;
        zone.type = in.integer();
        for (int p = 0; p < zone.count; ++p) {
            in.skip(1);
            for (double& v : zone.positions[p])
                v = in.number();
            for (double& v : zone.temperatures[p])
                v = in.number();
            for (double& v : zone.axes[p])
                v = in.number();
        }
    }
    in.skip(1);
    for (std::string& text : read.parameters.texts)
        text = in.line();
    read.parameters.languageCode = in.integer();
    read.parameters.reservedInteger = in.integer();
    read.parameters.reservedValue1 = in.number();
    read.parameters.barLength = in.number();
    read.parameters.reservedValue2 = in.number();
    report = std::move(read);
    return kRepRead;
}

// The default message covers an invalid TAB block, a missing "Calibra" line and any unknown code.
std::u16string repReadMessage(int code)
{
    switch (code) {
    case kRepRead:
        return {};
    case kRepCannotOpen:
        return platform::trText("TorvikWizard", "_error opening rep file");
    case kRepVersionNotCompatible:
        return platform::trText("TorvikWizard", "_rep version not compatible");
    case kRepSequenceNotCompatible:
        return platform::trText("TorvikWizard", "_rep sequence not compatible");
    default:
        return platform::trText("TorvikWizard", "_rep file format not compatible");
    }
}

} // namespace torvik::wizard
