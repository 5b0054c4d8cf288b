// A simulated Brisel/PellixII control unit with its two-imager head, served as a USB device in-process.
//
// Written from the unit's command tables alone: it parses each packet on endpoint 1, keeps the
// control unit's 16-bit registers, the head's register pages, the processed-image FIFOs, the raw
// images, the six coders, the digital I/O, the volatile word, the byte space and both serial
// flashes, and queues each reply for endpoint 2. Faults on demand: head statuses (BUSY 3,
// TIMEOUT 7 or any byte), failing transfers, a flash that stays busy. Every packet and transfer is
// logged so that tests compare the command sequences byte for byte.
#pragma once

#include "platform/usb_device.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace briselsim {

using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kHeadPageBytes = 528;
inline constexpr uint32_t kEcuPageBytes = 264;
inline constexpr uint32_t kProcessedImageBytes = 4608;

// An AT45DB-style serial flash: pages of `pageBytes` at page x `stride`, buffer 1, status,
// continuous read, the protection register sequences. Commands arrive byte by byte within a
// chip select.
class SerialFlash {
public:
    SerialFlash(uint32_t pageBytes, uint32_t stride) : pageBytes_(pageBytes), stride_(stride) {}
    void select();
    void write(uint8_t byte);
    uint8_t read();
    void release();

    // Page contents (erased pages read 0xFF).
    Bytes page(uint32_t address) const;
    void setPage(uint32_t address, const Bytes& bytes);
    // Bytes from `address` on, walking from page to page as the continuous read does.
    Bytes readAt(uint32_t address, size_t length) const;

    int busyPolls = 0;          // status reads that answer "busy" after each program
    int busyForever = 0;        // non-zero: the flash never becomes ready
    Bytes protection;           // the last protection bytes programmed
    int protectionErases = 0;
    std::vector<uint32_t> programmed; // page addresses in programming order

private:
    uint32_t pageOf(uint32_t address) const { return address / stride_; }
    std::map<uint32_t, Bytes> pages_; // by page number
    Bytes buffer_ = Bytes(1056, 0xFF);
    Bytes command_;
    bool selected_ = false;
    uint32_t readAddress_ = 0;
    int busyLeft_ = 0;
    uint32_t pageBytes_, stride_;
};

class BriselUnit {
public:
    BriselUnit();

    // A USB device bound to this unit. The caller shall guarantee that the unit remains valid as
    // long as the device exists.
    std::unique_ptr<platform::UsbDevice> device();

    // State, free for tests to set and read (under lock() when a device is in use).
    std::array<uint16_t, 64> ecu{};
    std::array<std::array<uint8_t, 128>, 4> head{}; // pages 0-3
    std::array<std::deque<Bytes>, 2> fifos;         // processed images of type 1 and 2
    std::array<Bytes, 2> raw;                       // raw images of imagers A and B
    std::array<uint32_t, 6> coders{};
    uint8_t autotest = 0, pcbRevision = 3, inputs = 0, outputs = 0;
    uint8_t softMajor = 1, softMinor = 4;
    uint32_t volatileWord = 0;
    std::map<uint16_t, uint8_t> byteSpace;
    std::array<Bytes, 3> lut;           // by page (1, 2)
    std::array<Bytes, 3> filter;        // by page
    std::array<Bytes, 3> loadedDeadPixels; // the tables loaded into imagers 1 and 2
    SerialFlash headFlash{kHeadPageBytes, 1024};
    SerialFlash ecuFlash{kEcuPageBytes, 512};
    int pendingEvents = 0;              // image-processed events ready on endpoint 3
    uint8_t acquisitionMode = 0xFF, triggerChannel = 0xFF, sensorLink = 0xFF;
    bool open = false;
    uint8_t deviceIndex = 0; // the index the unit opens at
    int resets = 0;
    std::array<uint32_t, 7> timeouts{};

    // Faults: statuses answered by the next head-register replies, in order.
    std::deque<uint8_t> headStatuses;
    // Failing transfers on an endpoint: the next `count` ones fail.
    std::map<int, int> failTransfers;
    // One failing transfer on an endpoint after this many more succeeded.
    std::map<int, int> failAfter;
    // Called for each software trigger (kind byte, a, code) and each acquisition-mode command.
    std::function<void(BriselUnit&, uint8_t x, uint8_t a, uint8_t y)> onTrigger;

    // The log: every packet on endpoint 1, every transfer's endpoint and length asked.
    std::vector<Bytes> packets;
    struct Transfer {
        int endpoint;
        uint32_t length;
    };
    std::vector<Transfer> transfers;
    // ECU and head register writes in order (head: page x 256 + register; ECU: 0x10000 + register).
    std::vector<std::pair<uint32_t, Bytes>> writes;

    std::recursive_mutex& lock() { return mutex_; }
    // One transfer as the device sees it.
    bool transfer(int endpoint, uint8_t* data, uint32_t& length);

    static uint32_t headKey(uint8_t page, uint8_t reg) { return uint32_t(page) * 256 + reg; }
    static uint32_t ecuKey(uint8_t reg) { return 0x10000u + reg; }

private:
    bool transferFaulted(int endpoint);
    bool deliver(int endpoint, uint8_t* data, uint32_t& length);
    void command(const Bytes& p);
    void writeEcu(uint8_t reg, uint16_t value);
    uint16_t readEcu(uint8_t reg);
    uint8_t writeHead(uint8_t reg, uint8_t page, const uint8_t* data, size_t n);
    uint8_t readHead(uint8_t reg, uint8_t page);
    uint8_t nextStatus();
    void batch(const Bytes& p);
    void reply(Bytes r) { replies_.push_back(std::move(r)); }

    std::recursive_mutex mutex_;
    std::deque<Bytes> replies_;
    int coderByte_ = 0;
    std::array<uint32_t, 6> latched_{};
    size_t rawAt_ = 0;
    std::array<size_t, 3> lutRead_{}, lutWrite_{}, filterRead_{};
    std::array<Bytes, 3> deadPixelLoad_;
    size_t ecuFlashCommandBytes_ = 0; // bytes sent to the control unit's flash since its last release
};

// The control unit's registers as the Parts number them (for tests).
enum : uint8_t { kEcuControl = 2, kEcuRawReady = 4, kEcuError = 6, kEcuTrigger = 8 };

// Whether the control word has the sensor's power bit (bit 1) set.
inline bool SensorPowered(BriselUnit& unit)
{
    std::lock_guard lock(unit.lock());
    return (unit.ecu[kEcuControl] & 2) != 0;
}
// The head-register writes logged so far, and the log emptied.
inline size_t TakeHeadRegisterWrites(BriselUnit& unit)
{
    std::lock_guard lock(unit.lock());
    size_t n = 0;
    for (const auto& write : unit.writes)
        n += write.first < 0x10000u;
    unit.writes.clear();
    return n;
}

} // namespace briselsim
