// Test helper: a scanner plug-in loaded and bound by the core's binder under a model's family, with its own settings hives.
#pragma once

#include "core/generic_sensor.h"
#include "core/plugin_host.h"
#include "framework/calibration/sensor_models.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace testing_support {

// The fixture of a plug-in's export tests: the plug-in of model `modelNumber`'s family, found beside
// the test program, and settings hives in a fresh folder (`folder`, removed at the end).
class LoadedPlugin : public ::testing::Test {
protected:
    explicit LoadedPlugin(int modelNumber) : m_ModelNumber(modelNumber) {}

    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("plugin-" + std::to_string(m_ModelNumber) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
        model = FindSensorModel(m_ModelNumber);
        ASSERT_NE(model, nullptr);
        sensor = std::make_unique<CQD_GenericSensor>(false, model->family, core::hostExecutableDirectory());
        ASSERT_TRUE(sensor->IsLoaded());
    }
    void TearDown() override
    {
        sensor.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    const SensorModel* model = nullptr;
    std::unique_ptr<CQD_GenericSensor> sensor;

private:
    int m_ModelNumber;
};

} // namespace testing_support
