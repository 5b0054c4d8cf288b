// Test fixture with a private data folder and settings store, and a byte writer for archive layouts.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/config/hardware_path.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace core_test {

// Little-endian bytes written out by hand from the file layouts, independent of the archive class.
struct Bytes {
    std::vector<uint8_t> data;

    Bytes& u8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& i32(int32_t v)
    {
        const auto u = static_cast<uint32_t>(v);
        return u16(u & 0xFFFF).u16(u >> 16);
    }
    Bytes& f64(double v)
    {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            u8(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes& f32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return i32(static_cast<int32_t>(u));
    }
    // 0xFF, the marker 0xFFFE, the length, then UTF-16LE.
    Bytes& str(const std::u16string& s)
    {
        u8(0xFF).u16(0xFFFE);
        if (s.size() < 0xFF)
            u8(static_cast<uint8_t>(s.size()));
        else
            u8(0xFF).u16(static_cast<uint16_t>(s.size()));
        for (char16_t c : s)
            u16(c);
        return *this;
    }
    // 16 doubles with no version word.
    Bytes& bareMatrix(const double m[16])
    {
        for (int i = 0; i < 16; ++i)
            f64(m[i]);
        return *this;
    }
    // The matrix's own form: version 1, then 16 doubles.
    Bytes& matrix(const double m[16]) { return u16(1).bareMatrix(m); }
    Bytes& identity()
    {
        const double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        return matrix(id);
    }
};

// Every test gets its own data folder and settings, so tests may run in parallel.
class MachineFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        m_Root = std::filesystem::temp_directory_path() /
                 ("core_tests_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(m_Root / "registry");
        platform::setRegistryFolders((m_Root / "registry").string(), (m_Root / "registry-machine").string());
        ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8((m_Root / "data").string()))));
        std::filesystem::create_directories(dataFolder());
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }

    std::filesystem::path dataFolder() const { return std::filesystem::path(platform::toUtf8(QD_GetHardwarePath(0))); }

    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(dataFolder() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> readFile(const std::string& name) const
    {
        std::ifstream in(dataFolder() / name, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dataFolder() / name); }

    std::filesystem::path m_Root;
};

} // namespace core_test
