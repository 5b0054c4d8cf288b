// The private settings, data folder, calibration and machine description of a simulated scan.
#include "testing/simulated_setup/simulated_setup.h"

#include "framework/calibration/calfile_current.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/sensor_models.h"
#include "framework/config/registry_store.h"
#include "framework/config/arm_settings.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "platform/archive.h"
#include "platform/profile_ini.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace simulated {

namespace {

// Builds a throw-away environment for a simulated scan and fills it with calibrations and an arm
// machine description. The SimulatedSetup constructor makes the folder tree and redirects the
// settings store and the data folder into it, so it has to run before the write methods. The
// calibration writers store the model's INI file first, then build a one-cell calibration in
// memory and hand it to storeCurrent. The folder paths come from dataFolder, which asks the
// toolkit instead of joining them to m_Root. The destructor deletes the tree unless keep(true) was
// called.
std::filesystem::path makeTemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quenda-simulated.XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer; afterwards `pattern` holds the name of the folder it created.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot create a temporary folder");
    return pattern;
}

// Asks again at every call, so the answer follows the path the constructor sets. Level 0 receives
// the model INI files and machine descriptions; level 1 holds the Calibration folder.
std::string dataFolder(int level) { return platform::toUtf8(QD_GetHardwarePath(level)); }

} // namespace

const calibration_test::CellMap& simulatorMap()
{
    static const calibration_test::CellMap map{{-60, 0.005, 0.4, 80, 0.15, 0.01, 1e-4, 2e-5},
                                               {0.3, 1e-3, -2e-3, 1e-6}};
    return map;
}

const calibration_test::CellMap& harlenMap()
{
    static const calibration_test::CellMap map{{-60, 0.05, 0.4, 80, 0.15, 0.01, 1e-5, 2e-5},
                                               {0.3, 1e-3, -2e-3, 1e-6}};
    return map;
}

std::unique_ptr<CQD_Calibration> makeHarlenCalibration(int32_t serial)
{
    auto c = calibration_test::MakeSingleCell(harlenMap(), kHarlenRange, u"Harlen Wide HW210");
    c->m_ModelNumber = 15;
    c->m_SerialNumber = CQD_String(platform::fromUtf8(std::to_string(serial)));
    c->m_Family = CQD_String(u"HarlenP3");
    // Takes the same model number as m_ModelNumber above; change the two together.
    ApplyBuiltInVideoDefaults(15, c->m_VideoDefaults);
    return c;
}

const calibration_test::CellMap& briselMap()
{
    static const calibration_test::CellMap map{{-60, 0.05, 0.1, 80, 0.15, 0.01, 1e-5, 2e-5},
                                               {0.3, 1e-3, -2e-3, 1e-6}};
    return map;
}

std::unique_ptr<CQD_Calibration> makeBriselCalibration()
{
    const calibration_test::Range range{0, 1024, 0, 1279};
    auto c = calibration_test::MakeSingleCell(briselMap(), range, u"Brisel BR60");
    // Made only to supply the second imager: the swap moves its m_Imageur2 into `c`, and what `c`
    // held there before goes away with `second`. The two flags below then declare the calibration
    // as having two imagers.
    auto second = calibration_test::MakeSingleCell(briselMap(), range, u"Brisel BR60", 2);
    std::swap(c->m_Imageur2, second->m_Imageur2);
    c->m_HasImageur2 = true;
    c->m_BiCamera = true;
    c->m_ModelNumber = 4;
    c->m_Family = CQD_String(u"BXS");
    ApplyBuiltInVideoDefaults(4, c->m_VideoDefaults);
    return c;
}

std::unique_ptr<CQD_Calibration> makePellixCalibration()
{
    auto c = calibration_test::MakeSingleCell(briselMap(), {0, 1024, 0, 1279}, u"PellixII P2-120");
    c->m_ModelNumber = 8;
    c->m_Family = CQD_String(u"PXII");
    ApplyBuiltInVideoDefaults(8, c->m_VideoDefaults);
    return c;
}

SimulatedSetup::SimulatedSetup() : m_Root(makeTemporaryFolder())
{
    const std::filesystem::path user = m_Root / "settings", machine = m_Root / "machine-settings";
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(machine);
    std::filesystem::create_directories(m_Root / "data");
    ::setenv("QUENDA_REGISTRY_USER_DIR", user.c_str(), 1);
    ::setenv("QUENDA_REGISTRY_MACHINE_DIR", machine.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_Root / "data").c_str(), 1);
    ::setenv("QUENDA_MESSAGE_BOXES", "unattended", 1);
    // This copy of the store may have been opened already; the data folder is named outright, so a
    // copy that computed its default folder earlier still finds this one.
    platform::setRegistryFolders(user.string(), machine.string());
    // The path is kept in the settings store, so this has to follow setRegistryFolders; otherwise
    // it would be written to whichever store was in use before.
    if (!QD_SetHardwarePath(CQD_String(platform::fromUtf8((m_Root / "data" / "Quenda Technologies").string()))))
        throw std::runtime_error("cannot write the private settings store");
    std::filesystem::create_directories(dataFolder(0));
    std::filesystem::create_directories(std::filesystem::path(dataFolder(1)) / "Calibration");
}

SimulatedSetup::~SimulatedSetup()
{
    if (m_Keep)
        return;
    // With an error_code, remove_all reports a failed deletion instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_Root, ignored);
}

bool SimulatedSetup::storeCurrent(CQD_Calibration& made, const std::string& fileName)
{
    const CQD_String name(platform::fromUtf8(fileName));
    // MakeCurrent runs only once the file has been written. The read-back goes into a fresh
    // object, so the result also tells whether the file can be parsed; if only that last step
    // fails, the calibration is already current and calibrationName() already gives the new name.
    if (!WriteCalibrationFile(made, name, false) || !MakeCurrent(made))
        return false;
    m_CalibrationName = fileName;
    CQD_Calibration readBack;
    return ReadCalibrationFile(readBack, name, false);
}

bool SimulatedSetup::writeSensorCalibration(const std::string& fileName)
{
    return writeCalibration(fileName, u"Fictor SIM", 10, "Fictor.ini");
}

bool SimulatedSetup::writeCorvelCalibration(const std::string& fileName)
{
    return writeCalibration(fileName, u"Corvel CV120", 6, "CV120.ini");
}

bool SimulatedSetup::writeCalibration(const std::string& fileName, const char16_t* model, int32_t modelNumber,
                                      const char* modelFile)
{
    // The model's own file: lines go out as generated (no software filter).
    const std::u16string filter = u"1.0";
    if (!platform::writeProfileString(u"VIDEOSETUP", u"DefaultSoftwareFilter", &filter,
                                      (std::filesystem::path(dataFolder(0)) / modelFile).string()))
        return false;
    auto made = calibration_test::MakeSingleCell(simulatorMap(), {0, 760, 0, 479}, model);
    made->m_ModelNumber = modelNumber;
    return storeCurrent(*made, fileName);
}

// The settings go in before the calibration, and the first failed write returns false without
// touching the current one. The 500 lines per second set below leave room for the 480 the Harlen
// chain test asks for.
bool SimulatedSetup::writeHarlenCalibration(const std::string& fileName)
{
    const std::u16string filter = u"1.0";
    if (!platform::writeProfileString(u"VIDEOSETUP", u"DefaultSoftwareFilter", &filter,
                                      (std::filesystem::path(dataFolder(0)) / "HW210.ini").string()))
        return false;
    const CQD_String section(u"ConfigHarlenP3");
    // The arm may pace up to the head's highest line rate (the toolkit caps an arm's rate at this setting).
    if (!QD_SetArmsConfigArmMaxFrequency(CQD_String(u"500")))
        return false;
    for (const char16_t* setting : {u"HeadAddress", u"BoardAddress"})
        if (!WriteRegistryString(GetRegistryVersionKey(), section, CQD_String(setting), CQD_String(u"127.0.0.1"), true))
            return false;
    // The temporary calibration lives until storeCurrent returns, so the reference passed to it
    // stays valid throughout the call.
    return storeCurrent(*makeHarlenCalibration(), fileName);
}

namespace {

// A USB head's model file: no software filter and a wide exposure tolerance (every simulated point kept).
bool wideModelFile(const char* file)
{
    // True means that all three keys were stored: a failed tolerance write returns at once, and
    // the filter's write gives the final result.
    const std::string modelFile = (std::filesystem::path(dataFolder(0)) / file).string();
    const std::u16string filter = u"1.0", tolerance = u"12";
    for (const char16_t* key : {u"DefaultMINExposureTolerance", u"DefaultMAXExposureTolerance"})
        if (!platform::writeProfileString(u"VIDEOSETUP", key, &tolerance, modelFile))
            return false;
    return platform::writeProfileString(u"VIDEOSETUP", u"DefaultSoftwareFilter", &filter, modelFile);
}

} // namespace

bool SimulatedSetup::writeBriselCalibration(const std::string& fileName)
{
    // Runs before storeCurrent, so a failure here leaves the previous calibration current.
    if (!wideModelFile("BR60.ini"))
        return false;
    return storeCurrent(*makeBriselCalibration(), fileName);
}

bool SimulatedSetup::writePellixCalibration(const std::string& fileName)
{
    if (!wideModelFile("P2-120.ini"))
        return false;
    return storeCurrent(*makePellixCalibration(), fileName);
}

bool SimulatedSetup::writeArmMachine(const std::string& fileName)
{
    // Version 13, kind 2 (arm), then the arm record: display name, positioning valid, positioning,
    // and the model and serial number of the calibration it was made for.
    platform::MemoryStream bytes;
    {
        // The inner scope ends the archive before `bytes` is read below. The values carry no names
        // in the stream, so their order and widths are the format.
        platform::Archive archive(platform::Archive::Mode::Store, bytes);
        archive.WriteU16(13);
        archive.WriteI32(2);
        archive.WriteString(u"Simulateur");
        archive.WriteI32(1);
        const CQD_Matrix identity;
        for (double v : identity.m)
            archive.WriteDouble(v);
        // Model 10 is the number writeSensorCalibration gives its calibration, so this description
        // belongs with that one.
        archive.WriteI32(10);
        archive.WriteI32(1);
    }
    platform::FileStream file((std::filesystem::path(dataFolder(0)) / fileName).string(), true);
    if (!file.isOpen())
        return false;
    file.write(bytes.bytes().data(), bytes.bytes().size());
    // Only the bare file name is stored as the current machine; the file itself lies in the level
    // 0 data folder.
    return QD_SetConfigCurrentMachine(CQD_String(platform::fromUtf8(fileName)));
}

} // namespace simulated
