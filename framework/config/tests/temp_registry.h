// Test fixture: both hives in a fresh temporary folder, instance 0, helpers to plant raw values.
#pragma once

#include "framework/config/registry_store.h"
#include "platform/registry.h"
#include "platform/registry_hive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Gives each test a registry of its own on disk: SetUp puts both hives in a new temporary folder
// and selects instance 0, and TearDown selects instance 0 again and deletes the folder. The typed
// plant helpers encode a value as raw bytes and end in plant, so a test can store data without
// going through the code under test; raw reads bytes back in the same direct way. Both build the
// path with key. Folders and instance are set through free functions, not held by the fixture, so
// every SetUp sets them anew.
class TempRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/quenda-config-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        platform::setRegistryFolders(folder_ + "/user", folder_ + "/machine");
        // Cleared for each test, so that a read-only machine hive set by one test does not stop
        // the next from planting.
        machine().setReadOnly(false);
        SetRegistryInstance(0);
    }
    void TearDown() override
    {
        SetRegistryInstance(0);
        std::filesystem::remove_all(folder_);
    }

    static platform::RegistryFile& user() { return platform::registryHive(platform::RegistryRoot::CurrentUser); }
    static platform::RegistryFile& machine() { return platform::registryHive(platform::RegistryRoot::LocalMachine); }

    // "Software\Quenda Technologies\v20.2.0\<section>" in the user's hive, "SOFTWARE\..." in the machine's.
    static std::u16string key(bool userHive, std::u16string_view section)
    {
        return QD_SettingsKeyPath(userHive, GetRegistryVersionKey(), CQD_String(std::u16string(section)));
    }
    static void plant(platform::RegistryFile& hive, std::u16string_view section, std::u16string_view name, uint32_t type,
                      std::vector<uint8_t> data)
    {
        // The hive is recognised by its address, which decides between the user and the machine
        // form of the path. A failed assertion leaves only this function; the calling test goes
        // on.
        ASSERT_EQ(hive.setValue(key(&hive == &user(), section), name, type, data.data(), static_cast<uint32_t>(data.size())),
                  platform::RegistryStatus::Ok);
    }
    static void plantDword(platform::RegistryFile& hive, std::u16string_view section, std::u16string_view name, uint32_t v)
    {
        // Low byte first: 0x12345678 is stored as 78 56 34 12.
        plant(hive, section, name, platform::kRegDword,
              {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)});
    }
    static void plantBool(platform::RegistryFile& hive, std::u16string_view section, std::u16string_view name, uint8_t v)
    {
        plant(hive, section, name, platform::kRegBinary, {v});
    }
    static void plantText(platform::RegistryFile& hive, std::u16string_view section, std::u16string_view name,
                          std::u16string_view text)
    {
        // UTF-16, low byte first, closed by a two-byte terminator that counts in the size: u"Ab"
        // becomes 41 00 62 00 00 00.
        std::vector<uint8_t> data;
        for (char16_t c : text) {
            data.push_back(static_cast<uint8_t>(c & 0xFF));
            data.push_back(static_cast<uint8_t>(c >> 8));
        }
        data.insert(data.end(), {0, 0});
        plant(hive, section, name, platform::kRegSz, std::move(data));
    }
    // The raw value in a hive, or nothing.
    static std::optional<std::vector<uint8_t>> raw(platform::RegistryFile& hive, std::u16string_view section,
                                                   std::u16string_view name, uint32_t* type = nullptr)
    {
        uint32_t size = 0;
        // The first call passes no buffer and only learns the size, the second fills a vector of
        // that size. A missing value gives nullopt, a present but empty one an empty vector.
        if (hive.queryValue(key(&hive == &user(), section), name, type, nullptr, &size) != platform::RegistryStatus::Ok)
            return std::nullopt;
        std::vector<uint8_t> data(size);
        hive.queryValue(key(&hive == &user(), section), name, type, data.data(), &size);
        return data;
    }

    std::string folder_;
};
