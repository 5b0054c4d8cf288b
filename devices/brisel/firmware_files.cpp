// Update files: whole-file reads, the bitstream's synchronisation search, size checks, pages.
#include "devices/brisel/firmware_files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace brisel {
namespace {

constexpr std::array<uint8_t, 8> kSyncPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0x99, 0x55, 0x66};
constexpr size_t kStartBeforeEnd = 3;
constexpr size_t kLargestFile = 64u << 20; // no update file comes near this

} // namespace

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f)
        return std::nullopt;
    std::vector<uint8_t> data;
    uint8_t block[65536];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, f.get())) > 0) {
        data.insert(data.end(), block, block + n);
        if (data.size() > kLargestFile)
            return std::nullopt;
    }
    if (std::ferror(f.get()))
        return std::nullopt;
    return data;
}

std::optional<size_t> findBitstreamStart(const uint8_t* data, size_t size)
{
    // A run of padding 0xFF longer than four keeps the match at four (a plain restart after a
    // mismatch would never find the pattern behind more than four of them).
    const size_t limit = std::min(size, kSyncSearchBytes);
    size_t matched = 0;
    for (size_t i = 0; i < limit; ++i) {
        const uint8_t b = data[i];
        if (b == kSyncPattern[matched]) {
            if (++matched == kSyncPattern.size())
                return i + 1 - kStartBeforeEnd;
        } else if (b == 0xFF) {
            // Four 0xFF then another: still four; after AA (and more) the 0xFF starts again.
            matched = matched == 4 ? 4 : 1;
        } else {
            matched = 0;
        }
    }
    return std::nullopt;
}

bool ecuFirmwareAcceptable(size_t size) { return size > 0 && size <= kEcuFirmwareLargest; }

bool ecuFpgaAcceptable(size_t size) { return size > 0 && size <= kEcuFpgaLargest; }

size_t ecuFpgaPages(size_t size) { return size / kEcuPageBytes + 1; }

std::vector<std::vector<uint8_t>> pagesOf(const uint8_t* data, size_t size, size_t from, size_t pageBytes)
{
    std::vector<std::vector<uint8_t>> pages;
    for (size_t at = from; at < size; at += pageBytes) {
        std::vector<uint8_t> page(pageBytes, 0xFF);
        std::copy(data + at, data + std::min(size, at + pageBytes), page.begin());
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace brisel
