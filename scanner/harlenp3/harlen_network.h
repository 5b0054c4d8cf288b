// Where the Harlen/P3 head and the TriECU board are: their configured addresses, the adapter of their subnet.
#pragma once

#include "platform/net_adapters.h"
#include "platform/net_neighbour.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace harlen_p3 {

// Installation values (section Config<Sensor>: "HeadAddress", "BoardAddress", "HeadHardwareAddress").
struct NetworkSettings {
    std::string headAddress = "192.168.100.10";
    std::string boardAddress = "192.168.100.20";
    platform::HardwareAddress headHardwareAddress{};
    bool hasHardwareAddress = false;
    static NetworkSettings FromSettings();
};

// "aa:bb:cc:dd:ee:ff" (or with '-'); false for anything else.
bool ParseHardwareAddress(const std::string& text, platform::HardwareAddress& out);

// The interface index of the first adapter holding an address that starts like `deviceAddress` up to
// and including its last '.', or -1.
int FindDeviceAdapter(const std::string& deviceAddress, const std::vector<platform::NetworkAdapter>& adapters);

// The system calls of the connection; tests replace them with recording fakes (changing the neighbour
// table needs privileges).
struct NetworkSystem {
    std::function<std::vector<platform::NetworkAdapter>()> listAdapters;
    std::function<std::unique_ptr<platform::NeighbourTable>()> openNeighbours;
};
NetworkSystem& networkSystem();
void resetNetworkSystem();

// Pins the head's neighbour entry on the adapter of its subnet (a static entry, so that no address
// resolution delays a frame); logs what failed. False when nothing was pinned.
bool PinHeadNeighbour(const NetworkSettings& settings);

} // namespace harlen_p3
