// The control-unit steps shared by the Brisel and PellixII device layers.
#include "scanner/usbhead/usb_head_link.h"
#include "platform/log.h"

#include <cstdio>

namespace usbhead {
namespace {

// Carries out the board steps through the UsbHeadApi passed in, so one body of code serves both
// heads and logs under each one's prefix. Nothing is remembered here: the handle, the time of the
// last switch, the dummy-read flag and the sleep function come from the caller. OpenReadyBoard
// supplies the handle the other steps need. Coder counts are 26 bits wide on the board and 64 bits
// outside, converted on each read and write.
constexpr int kAutotestPolls = 20;
constexpr uint8_t kAutotestReady = 0, kAutotestBusy = 4;
constexpr int kAutotestBusyMs = 400;
constexpr int kTemperatureReadsAtConnect = 50;
constexpr uint8_t kCoderBanks = 2;

// Bit 25 is the sign: 0x3FFFFFF gives -1, 0x2000000 gives -33554432 and 0x1FFFFFF stays 33554431.
int64_t signed26(uint32_t v)
{
    const int64_t c = v & 0x3FFFFFF;
    return (c & 0x2000000) ? c - 0x4000000 : c;
}

} // namespace

void LogFailure(const UsbHeadApi& api, const char* call, int code)
{
    platform::log("%s_%s FAILED (%d)\n", api.prefix, call, code);
}

BriselHandle OpenReadyBoard(const UsbHeadApi& api, uint32_t first, bool logOpened)
{
    BriselHandle handle = BRISEL_HANDLE_CLOSED;
    // Tries the indexes from `first` to 15 and stops at the first board that opens; a `first`
    // above 15 opens none.
    for (uint32_t index = first; index <= 15 && handle == BRISEL_HANDLE_CLOSED; ++index) {
        handle = api.OpenBoard(uint8_t(index));
        if (handle == BRISEL_HANDLE_CLOSED)
            platform::log("%s_OpenBoard FAILED\n", api.prefix);
        else if (logOpened)
            platform::log("%s_OpenBoard SUCCESS\n", api.prefix);
    }
    if (handle == BRISEL_HANDLE_CLOSED)
        return handle;
    // Starts at a value that is not ready, so a status the call leaves unwritten does not pass.
    uint8_t status = 0xFF;
    const int r = api.GetAutotestStatus(handle, &status);
    if (r != BRISEL_OK || status != kAutotestReady) {
        platform::log("%s_GetAutotestStatus FAILED (%d,%u)\n", api.prefix, r, unsigned(status));
        api.UsbReset(handle);
        api.CloseBoard(handle);
        return BRISEL_HANDLE_CLOSED;
    }
    return handle;
}

bool HeadConnected(const UsbHeadApi& api, BriselHandle handle, bool acquiring, const std::function<void(int)>& sleepMs)
{
    if (handle == BRISEL_HANDLE_CLOSED)
        return false;
    // During an acquisition the autotest is not queried; an open handle is enough.
    return acquiring || AutotestReady(api, handle, sleepMs);
}

bool AutotestReady(const UsbHeadApi& api, BriselHandle handle, const std::function<void(int)>& sleepMs)
{
    for (int poll = 0; poll < kAutotestPolls; ++poll) {
        uint8_t status = 0xFF;
        if (api.GetAutotestStatus(handle, &status) != BRISEL_OK)
            return false;
        if (status == kAutotestReady)
            return true;
        if (status != kAutotestBusy)
            return false;
        // Only a busy board is asked again: 20 polls 400 ms apart, so about 8 seconds before
        // giving up.
        sleepMs(kAutotestBusyMs);
    }
    return false;
}

void SettleTemperature(const UsbHeadApi& api, BriselHandle handle)
{
    // Stops at the first good reading; if none comes, it returns without reporting it.
    for (int i = 0; i < kTemperatureReadsAtConnect; ++i) {
        uint8_t raw = 0;
        if (api.GetIoTemperature(handle, &raw) == BRISEL_OK && GoodTemperature(raw))
            break;
    }
}

uint8_t ReadTemperatureByte(const UsbHeadApi& api, BriselHandle handle, bool& dummyRead, uint8_t lastGood)
{
    uint8_t raw = 0;
    if (dummyRead) {
        api.GetIoTemperature(handle, &raw);
        // Cleared even if the read failed: the discarded reading is made once per request.
        dummyRead = false;
    }
    for (int attempt = 1; attempt <= kTemperatureReads; ++attempt) {
        raw = 0;
        if (api.GetIoTemperature(handle, &raw) != BRISEL_OK)
            raw = 0;
        if (GoodTemperature(raw))
            break;
        platform::log("%s : Erreur température %.2f°C (préc : %.2f°C) / Essai %d/%d\n", api.prefix, Degrees(raw),
                    Degrees(lastGood), attempt, kTemperatureReads);
    }
    // After the last failed attempt this is the bad byte, or 0 for a failed call. `lastGood` is
    // only logged, so the caller must judge the value.
    return raw;
}

void WaitPowerSwitchGap(int64_t lastSwitch, int64_t now, const std::function<void(int)>& sleepMs)
{
    // A negative `lastSwitch` means there is no earlier switch to keep a distance from.
    if (lastSwitch < 0 || now - lastSwitch >= kPowerSwitchGapMs)
        return;
    const int64_t wait = kPowerSwitchGapMs - (now - lastSwitch);
    platform::log("Warning: recently called. Waiting %ums..\n", unsigned(wait));
    sleepMs(int(wait));
}

bool ReadCoders(const UsbHeadApi& api, BriselHandle handle, int64_t counts[6])
{
    for (uint8_t bank = 0; bank < kCoderBanks; ++bank) {
        int32_t c[3]{};
        if (const int r = api.GetCoderPosition(handle, bank, &c[0], &c[1], &c[2]); r != BRISEL_OK) {
            LogFailure(api, "GetCoderPosition", r);
            return false;
        }
        // Bank 0 fills counts 0 to 2 and bank 1 fills 3 to 5. If bank 1 fails, the first three are
        // already overwritten.
        for (int k = 0; k < 3; ++k)
            counts[bank * 3 + k] = signed26(uint32_t(c[k]));
    }
    return true;
}

bool WriteCoders(const UsbHeadApi& api, BriselHandle handle, const int64_t counts[6])
{
    for (uint8_t bank = 0; bank < kCoderBanks; ++bank) {
        // Keeps the low 26 bits, so -1 is sent as 0x3FFFFFF, which signed26 turns back into -1.
        const auto low26 = [&](int k) { return int32_t(uint64_t(counts[bank * 3 + k]) & 0x3FFFFFF); };
        if (const int r = api.SetCoderPosition(handle, bank, low26(0), low26(1), low26(2)); r != BRISEL_OK) {
            LogFailure(api, "SetCoderPosition", r);
            return false;
        }
    }
    uint32_t word = 0;
    if (const int r = api.GetEcuVolatile(handle, &word); r != BRISEL_OK) {
        LogFailure(api, "GetEcuVolatile", r);
        return false;
    }
    // Set only once both banks are written, and added to the word just read so that its other bits
    // survive.
    if (const int r = api.SetEcuVolatile(handle, word | kCodersInitialised); r != BRISEL_OK) {
        LogFailure(api, "SetEcuVolatile", r);
        return false;
    }
    return true;
}

} // namespace usbhead
