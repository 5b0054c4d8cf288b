// The touch-probe list: records of the interface, the list's rules and its UTF-16LE INI file.
#include "core/touch_probes.h"

#include "core/include/quenda_core.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/profile_ini.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

// Keeps the named touch probes in memory, converts each to and from the fixed-layout interface
// record, and moves the whole list to and from an INI file with one section per probe. Load builds
// the list from the file's sections; Add and Del change it through Find, which matches names
// without regard to case. Save refuses to write until a Load or an Add has set m_Loaded, so an
// untouched list cannot replace the file with an empty one. The current probe is kept by name in
// the configuration, not in the list, and its index is searched for when asked.
static_assert(sizeof(QD_ProbeRecord) == 72 && offsetof(QD_ProbeRecord, x) == 24 &&
              offsetof(QD_ProbeRecord, diameter) == 56 && offsetof(QD_ProbeRecord, triggered) == 64);

namespace {

// The profile functions hand the file to whoever reads it in 16-bit characters: a new file starts as
// a UTF-16LE byte-order mark.
constexpr std::string_view kUtf16Mark = "\xFF\xFE";

std::u16string onOff(bool on) { return on ? u"on" : u"off"; }

// A missing key reads as 0.0, so a section without X, Y, Z and Sigma gives a probe that counts as
// not calibrated.
double number(const platform::ProfileDocument& file, const std::u16string& section, const char16_t* key)
{
    const auto value = file.get(section, key);
    return value ? platform::parseDouble(platform::toUtf8(*value)) : 0.0;
}

// Only the word "on", in any letter case, is true; a missing key or another value such as "1"
// reads as false.
bool isOn(const platform::ProfileDocument& file, const std::u16string& section, const char16_t* key)
{
    const auto value = file.get(section, key);
    return value && platform::equalNoCase(*value, std::u16string_view(u"on"));
}

// Binary mode matters: the file is UTF-16LE, and a text-mode translation of line ends would damage
// its characters. A file that does not open gives an empty string.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

} // namespace

CQD_TouchProbe::CQD_TouchProbe(const QD_ProbeRecord& record)
{
    Name = platform::fromCodePage(std::string_view(record.name, strnlen(record.name, sizeof record.name)));
    X = record.x, Y = record.y, Z = record.z, Sigma = record.sigma;
    // One number carries two values: -6.0 gives Diameter 6 with Auto, 6.0 gives Diameter 6 without
    // it, and 0 reads as Auto.
    Diameter = std::fabs(record.diameter);
    Auto = record.diameter <= 0;
    Triggered = record.triggered != 0;
}

void CQD_TouchProbe::Set(const std::u16string& name, double x, double y, double z, double sigma, double diameter,
                         bool triggered, bool automatic)
{
    Name = name;
    X = x, Y = y, Z = z, Sigma = sigma;
    Diameter = diameter;
    Triggered = triggered;
    Auto = automatic;
}

void CQD_TouchProbe::SetPosition(double x, double y, double z, double sigma) { X = x, Y = y, Z = z, Sigma = sigma; }

void CQD_TouchProbe::GetPosition(double* x, double* y, double* z, double* sigma) const
{
    if (x)
        *x = X;
    if (y)
        *y = Y;
    if (z)
        *z = Z;
    if (sigma)
        *sigma = Sigma;
}

void CQD_TouchProbe::ToRecord(QD_ProbeRecord& record) const
{
    // Clearing the record first supplies the name's terminator, since at most 20 bytes of the
    // field are filled below.
    std::memset(&record, 0, sizeof record);
    const std::string name = platform::toCodePage(Name.substr(0, CQD_TouchProbes::kRecordNameChars));
    // The length is limited again in bytes, whatever the conversion of the 20 characters gave.
    std::memcpy(record.name, name.data(), std::min(name.size(), CQD_TouchProbes::kRecordNameChars));
    record.x = X, record.y = Y, record.z = Z, record.sigma = Sigma;
    record.diameter = Auto ? -Diameter : Diameter;
    record.triggered = Triggered ? 1 : 0;
}

void CQD_TouchProbe::Dump() const
{
    platform::log("CQD_TouchProbe\n");
    platform::log(u"\tName: %s   Diameter: %f\n", Name.c_str(), Diameter);
    platform::log("\tX Y Z Sigma : %f %f %f %f\n", X, Y, Z, Sigma);
    platform::log("\tTriggered? %u\n", unsigned(Triggered));
    platform::log("\tAuto? %u\n", unsigned(Auto));
}

CQD_TouchProbes::CQD_TouchProbes(std::string path)
    : m_Path(path.empty() ? platform::toUtf8(QD_GetTouchProbeIniPath()) : std::move(path))
{
}

// The list keeps ownership. The pointer stays good while other probes are added, because the
// vector holds pointers and not the probes themselves, and ends when its probe is deleted or the
// list is cleared or reloaded.
CQD_TouchProbe* CQD_TouchProbes::GetAt(int index) const
{
    return index < 0 || index >= GetCount() ? nullptr : m_Probes[size_t(index)].get();
}

CQD_TouchProbe* CQD_TouchProbes::Find(const std::u16string& name) const
{
    for (const auto& probe : m_Probes)
        if (platform::equalNoCase(probe->Name, name))
            return probe.get();
    return nullptr;
}

bool CQD_TouchProbes::Add(const CQD_TouchProbe* probe)
{
    if (!probe) {
        platform::log("CQD_TouchProbes::Add : NewProbe = NULL !\n");
        return false;
    }
    // Find ignores case, so "TIP1" is refused when "tip1" is in the list.
    if (Find(probe->Name)) {
        platform::log("CQD_TouchProbes::Add : Le probe a ajouter existe d\u00e9j\u00e0 !\n");
        return false;
    }
    auto copy = std::unique_ptr<CQD_TouchProbe>(new (std::nothrow) CQD_TouchProbe(*probe));
    if (!copy) {
        platform::log("CQD_TouchProbes::Add : Pas assez de m\u00e9moire !\n");
        return false;
    }
    m_Probes.push_back(std::move(copy));
    // A list built only in memory counts as loaded, so Save accepts it and replaces the file with
    // just these probes.
    m_Loaded = true;
    return true;
}

bool CQD_TouchProbes::Del(const std::u16string& name)
{
    const CQD_TouchProbe* probe = Find(name);
    if (!probe) {
        platform::log(u"CQD_TouchProbes::Del, le probe '%s' n'existe pas\n", name.c_str());
        return false;
    }
    // The match is by address, so exactly the probe Find returned goes, even when Load brought in
    // another whose name differs only in case.
    m_Probes.erase(std::find_if(m_Probes.begin(), m_Probes.end(), [&](const auto& p) { return p.get() == probe; }));
    return true;
}

void CQD_TouchProbes::RemoveAll() { m_Probes.clear(); }

bool CQD_TouchProbes::Load()
{
    RemoveAll();
    const std::string bytes = readBytes(m_Path);
    const platform::ProfileDocument file = platform::ProfileDocument::fromBytes(bytes);
    // Every section, however long the list of names: a list cut short would lose probes at the next save.
    // No duplicate test: a section repeating a name in another case is a probe too, read by that name
    // as the profile functions read it (the first section of the name).
    for (const std::u16string& name : file.sectionHeaders()) {
        auto probe = std::make_unique<CQD_TouchProbe>();
        probe->Set(name, number(file, name, u"X"), number(file, name, u"Y"), number(file, name, u"Z"),
                   number(file, name, u"Sigma"), number(file, name, u"D"), isOn(file, name, u"TRIGGER"),
                   isOn(file, name, u"AUTO"));
        m_Probes.push_back(std::move(probe));
    }
    // Set even when the file gave no section, so that Save may follow and write a first file.
    m_Loaded = true;
    return true;
}

bool CQD_TouchProbes::Save() const
{
    if (!m_Loaded) {
        platform::log("CQD_TouchProbes::Save\n");
        platform::log("Appel a Save sans appel precedent a Load\n");
        return false;
    }
    // The document starts empty instead of from the file on disk, so the sections of deleted
    // probes disappear at this save.
    platform::ProfileDocument file = platform::ProfileDocument::fromBytes(kUtf16Mark);
    for (const auto& probe : m_Probes) {
        const std::u16string& section = probe->Name;
        // "%f" keeps six decimals: 12.3456789 is written as 12.345679, and that is what the next
        // Load reads.
        const std::pair<const char16_t*, std::u16string> keys[] = {
            {u"X", platform::fromUtf8(platform::formatC("%f", probe->X))},
            {u"Y", platform::fromUtf8(platform::formatC("%f", probe->Y))},
            {u"Z", platform::fromUtf8(platform::formatC("%f", probe->Z))},
            {u"Sigma", platform::fromUtf8(platform::formatC("%f", probe->Sigma))},
            {u"D", platform::fromUtf8(platform::formatC("%f", probe->Diameter))},
            {u"TRIGGER", onOff(probe->Triggered)},
            {u"AUTO", onOff(probe->Auto)},
        };
        for (const auto& [key, value] : keys) {
            // A name the file cannot hold (a line break, a ']') would come back as another probe.
            if (!file.set(section, key, &value)) {
                platform::log(u"CQD_TouchProbes::Save, nom de probe '%s' impossible a ecrire\n", section.c_str());
                // The file has not been touched yet, so one name that cannot be written keeps the
                // previous file whole.
                return false;
            }
        }
    }
    // One replacement of the whole file: a failed write leaves the previous probes in place.
    if (!platform::replaceFile(m_Path, file.toBytes())) {
        platform::log("CQD_TouchProbes::Save, echec d'ecriture de %s\n", m_Path.c_str());
        return false;
    }
    return true;
}

int CQD_TouchProbes::CountCalibrated() const
{
    return int(std::count_if(m_Probes.begin(), m_Probes.end(), [](const auto& p) { return p->IsCalibrated(); }));
}

// The result 0 does not prove a match: it is also the first probe's index and the answer for an
// empty list, where GetAt(0) gives null.
int CQD_TouchProbes::GetCurrentProbeIndex() const
{
    const std::u16string current = QD_GetConfigCurrentProbe();
    for (int i = 0; i < GetCount(); ++i)
        if (platform::equalNoCase(m_Probes[size_t(i)]->Name, current))
            return i;
    return 0;
}

void CQD_TouchProbes::SetCurrentProbe(const std::u16string& name) { QD_SetConfigCurrentProbe(name); }

// The name is stored, not the index, so the choice stays with its probe when others are deleted.
// An index out of range leaves the setting as it was.
void CQD_TouchProbes::SetCurrentProbeIndex(int index)
{
    if (const CQD_TouchProbe* probe = GetAt(index))
        SetCurrentProbe(probe->Name);
}

void CQD_TouchProbes::Dump() const
{
    platform::log("CQD_TouchProbes\n");
    for (const auto& probe : m_Probes)
        probe->Dump();
}
