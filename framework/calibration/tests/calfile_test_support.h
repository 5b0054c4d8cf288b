// Helpers of the CAL file tests: little-endian byte assembly, private settings and a scratch folder.
#pragma once

#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace calfile_test {

// Bytes written out field by field, independently of the code under test.
struct Bytes {
    std::vector<uint8_t> b;

    template <class T>
    Bytes& put(T v)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        b.insert(b.end(), raw, raw + sizeof(T));
        return *this;
    }
    Bytes& u8(uint8_t v) { return put(v); }
    Bytes& u16(uint16_t v) { return put(v); }
    Bytes& u32(uint32_t v) { return put(v); }
    Bytes& i32(int32_t v) { return put(v); }
    Bytes& f64(double v) { return put(v); }
    Bytes& text(const char* s)
    {
        b.insert(b.end(), s, s + std::strlen(s));
        return *this;
    }
    Bytes& raw(const std::vector<uint8_t>& v)
    {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
    // A record: tag, length, then the payload.
    Bytes& record(uint16_t tag, const Bytes& payload) { return u16(tag).u32(uint32_t(payload.b.size())).raw(payload.b); }
};

// Private settings and a scratch folder for one test.
class CalFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quenda-calfile-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "registry");
        previousRegistry_ = platform::registryFolders();
        platform::setRegistryFolders((folder_ / "registry").string(), (folder_ / "machine").string());
    }
    // The hives go back where they were: later tests of the process must not store into a removed folder.
    void TearDown() override
    {
        platform::setRegistryFolders(previousRegistry_.first, previousRegistry_.second);
        std::filesystem::remove_all(folder_);
    }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    std::u16string WidePath(const std::string& name) const
    {
        const std::string p = Path(name);
        return std::u16string(p.begin(), p.end());
    }
    void Save(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::vector<uint8_t> Load(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path folder_;
    std::pair<std::string, std::string> previousRegistry_;
};

}  // namespace calfile_test
