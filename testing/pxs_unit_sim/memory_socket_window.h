// A socket window over bytes in memory, for decoding tests, fuzz targets and benchmarks of the control-unit link.
#pragma once

#include "scanner/pxs/ecu_frame.h"
#include "scanner/pxs/ecu_socket_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace testing_sim {

// Hands out the bytes given to it, at most `chunk` per receive; nothing is ever sent anywhere.
class MemorySocketWindow final : public pxs::EcuSocketWindow {
public:
    explicit MemorySocketWindow(std::vector<uint8_t> bytes, size_t chunk = 4096)
        : bytes_(std::move(bytes)), chunk_(chunk ? chunk : 1)
    {
    }
    void Rewind() { position_ = 0; }

    bool Connect(const std::string&, const std::string&) override { return true; }
    bool HasSocket() const override { return true; }
    int AsyncSelect(unsigned) override { return 1; }
    long Receive(uint8_t* buffer, size_t capacity) override
    {
        const size_t n = std::min({capacity, chunk_, bytes_.size() - position_});
        if (n == 0)
            return -1;
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<long>(n);
    }
    long Send(const uint8_t*, size_t length) override { return static_cast<long>(length); }
    int WaitReadable(int) override { return position_ < bytes_.size() ? 1 : 0; }
    int WaitWritable(int) override { return 1; }
    void CloseSocket() override {}
    bool Exhausted() const { return position_ >= bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
    size_t chunk_;
    size_t position_ = 0;
};

// A frame window that frees what is posted to it and counts it.
class CountingFrame final : public pxs::EcuFrame {
public:
    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        ++posted;
        lastMessage = message;
        lastCode = wParam;
        platform::WindowMessage m{message, wParam, lParam};
        pxs::DisposeEcuMessage(m);
    }
    bool PumpUntil(const std::function<bool()>& done, uint32_t) override { return done(); }
    platform::WindowHandle Handle() const override { return 0; }

    size_t posted = 0;
    uint32_t lastMessage = 0;
    uintptr_t lastCode = 0;
};

} // namespace testing_sim
