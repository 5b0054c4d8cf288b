// The scan dump file: its name chosen without replacing a file, and one text line per converted point.
#include "core/scan_dump.h"

#include "core/laser_queues.h"
#include "framework/geometry/qd_camera_point.h"
#include "platform/log.h"
#include "platform/paths.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

using platform::log;

namespace core {
namespace {

// Beyond this many dumps in the folder something is wrong; give up instead of probing for ever.
constexpr unsigned kMaxDumpNumber = 100000;

// The text stream's default number format: six significant digits, as %g writes them.
void appendNumber(std::string& text, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    text.push_back(' ');
    text.append(buffer, result.ptr);
}

} // namespace

bool scanDumpWanted(bool spy, uint8_t method, bool positioningRunning)
{
    return spy && !(method & kMethodPositioning) && !positioningRunning;
}

bool ScanDump::open(const std::u16string& folder)
{
    close();
    m_LineNumber = 0;
    m_Path.clear();
    std::error_code ignored; // a folder that exists already is fine
    std::filesystem::create_directory(platform::nativePath(folder), ignored);
    for (unsigned n = 1; n <= kMaxDumpNumber; ++n) {
        const std::u16string path = platform::joinPath(folder, u"Scan" + platform::fromUtf8(std::to_string(n)) + u".txt");
        // "x": created here or not at all, so no file (nor a link planted in its place) is ever replaced.
        std::FILE* file = std::fopen(platform::nativePath(path).c_str(), "wx");
        if (file) {
            m_File.reset(file);
            m_Path = path;
            return true;
        }
        if (errno != EEXIST) {
            log(u"Scan dump: impossible de creer '%s' (%s)\n", path.c_str(),
                platform::fromUtf8(std::strerror(errno)).c_str());
            return false;
        }
    }
    log(u"Scan dump: plus de numero libre dans '%s'\n", folder.c_str());
    return false;
}

void ScanDump::writeLine(const double* output, const CQD_CameraPoint* sensor, size_t count)
{
    if (!m_File || count == 0)
        return;
    m_Text.clear();
    const std::string number = std::to_string(m_LineNumber);
    for (size_t k = 0; k < count; ++k) {
        m_Text += number;
        const CQD_CameraPoint& s = sensor[k];
        if (output) {
            appendNumber(m_Text, output[3 * k]);
            appendNumber(m_Text, output[3 * k + 1]);
            appendNumber(m_Text, output[3 * k + 2]);
        } else {
            appendNumber(m_Text, s.x);
            appendNumber(m_Text, s.y);
            appendNumber(m_Text, s.z);
        }
        appendNumber(m_Text, s.x);
        appendNumber(m_Text, s.y);
        appendNumber(m_Text, s.z);
        m_Text.push_back('\n');
    }
    ++m_LineNumber;
    // Flushed per laser line: a host that dies mid-scan leaves every line it output in the file.
    if (std::fwrite(m_Text.data(), 1, m_Text.size(), m_File.get()) != m_Text.size() || std::fflush(m_File.get()) != 0)
        fail();
}

void ScanDump::close()
{
    if (!m_File)
        return;
    std::FILE* file = m_File.release();
    if (std::fclose(file) != 0)
        log(u"Scan dump: erreur a la fermeture de '%s'\n", m_Path.c_str());
}

void ScanDump::fail()
{
    // The scan goes on without its dump: a full disk must not stop a measurement.
    log(u"Scan dump: erreur d'ecriture sur '%s' (%s), le dump s'arrete\n", m_Path.c_str(),
        platform::fromUtf8(std::strerror(errno)).c_str());
    std::FILE* file = m_File.release();
    std::fclose(file);
}

} // namespace core
