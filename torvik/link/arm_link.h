// The Torvik arm link: choosing, opening and closing the transport (serial, USB, or TCP over Wi-Fi).
//
// The link is process-wide and single-instance, used from one thread at a time. The active arm
// record decides the family: `connection` 1 is a packet arm (USB first, then Wi-Fi), anything
// else a serial arm. Serial port names ("COM1" .. "COM4") map to devices through the setting
// "QuendaArm" / "Serial port" / <name>, default "/dev/ttyS<n-1>".
#pragma once

#include "torvik/link/usb_api.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace torvik {

class SerialPort;
class WlanClient;

// Results of the link operations.
inline constexpr int kLinkOk = 0;
inline constexpr int kLinkFailed = -1;              // nothing could be opened
inline constexpr int kLinkSerialSettingsUnreadable = -2;
inline constexpr int kLinkSerialSettingsRefused = -3;
inline constexpr int kLinkSerialTimeoutsRefused = -4;
inline constexpr int kLinkNothingOpen = -10;        // closing a packet link: nothing was open
inline constexpr int kLinkWlanUnavailable = -10;    // listing: no WLAN client
inline constexpr int kLinkSocketCloseFailed = -100;
// JoinArmWifi.
inline constexpr int kWifiBluetoothRecord = -20;
inline constexpr int kWifiNoClient = -21;
inline constexpr int kWifiNoInterfaceList = -22;
inline constexpr int kWifiNoInterface = -23;
inline constexpr int kWifiNotFound = -24;
inline constexpr int kWifiConnectRefused = -25;

// The arm's TCP port.
inline constexpr uint16_t kArmTcpPort = 9760;

struct ArmLink {
    char portName[5] = {};
    int portChosen = 0;
    std::unique_ptr<SerialPort> com; // the open serial port, or null
    int usbLibraryState = kUsbLibraryMissing;
    std::unique_ptr<UsbApi> usb;
    int usbDeviceIndex = -1;
    UsbApi::Pipe usbWritePipe = UsbApi::kInvalidPipe;
    UsbApi::Pipe usbReadPipe = UsbApi::kInvalidPipe;
    int socketState = -1; // 0 open
    int socket = -1;
    int wifiMode = 0; // 0 the arm's ad-hoc network, 1 the arm as access point
    std::unique_ptr<WlanClient> wlan; // kept from a successful join until the link closes
    int wlanInterface = -1;
    bool wlanJoined = false;
    int wlanAvailable = 0;
    int lastSocketError = 0;
    // Tests reach armsim's loopback listener through these; 0 keeps kArmTcpPort.
    uint16_t tcpPortOverride = 0;
};

ArmLink& GetArmLink();

// Copies at most 4 characters; a longer name leaves the port name empty. Always 0.
int AprePorta(const char* portName);
inline int OpenArmConnection(const char* portName) { return AprePorta(portName); }
int OpenArmLink();
int ChiudePorta();
inline int CloseArmConnection() { return ChiudePorta(); }
int LoadUsbApi();
void UnloadUsbApi();
int EnumerateArmDevices(bool interactive);
int JoinArmWifi(bool join);
int ConnectArmSocket();
// 0 serial family; 1 USB open, 2 socket open, -1 nothing open (packet family).
int GetArmLinkKind();
// Whether the link of the active record's family is open.
bool IsArmLinkOpen();
void HandleUsbPipeError();

// Whether Wi-Fi can be used: a WLAN client opens and lists at least one interface (run at driver start).
int DetectWlanAvailable();

// The device a serial port name stands for.
std::string serialDeviceOf(const char* portName);

} // namespace torvik
