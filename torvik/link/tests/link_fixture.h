// The shared fixture of the link tests: private settings, recorded boxes and host, the driver state reset.
#pragma once

#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "torvik/link/arm_host.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/reference_frame.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/wlan_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace torvik::test {

// A host that records what the core hands it.
class RecordingHost : public ArmHost {
public:
    // The text is copied into the list, so the caller's buffer may go away after the call.
    void addLogLine(std::u16string_view text) override { lines.emplace_back(text); }
    void closeWirelessWindow() override { ++wirelessWindowsClosed; }
    // Both lists are recorded whether or not the call is modal, but the planned choice is returned
    // for a modal call alone.
    int chooseArm(const std::vector<std::u16string>& usb, const std::vector<std::u16string>& wireless,
                  bool modal) override
    {
        usbLists.push_back(usb);
        wirelessLists.push_back(wireless);
        return modal ? choice : -1;
    }
    // Stops at the first attempt that returns 0. With wifiAttempts at 0 nothing is tried and the
    // result is false.
    bool runWifiProgress(const std::function<int()>& connectAttempt) override
    {
        for (int i = 0; i < wifiAttempts; ++i)
            if (connectAttempt() == 0)
                return true;
        return false;
    }

    std::vector<std::u16string> lines;
    std::vector<std::vector<std::u16string>> usbLists, wirelessLists;
    // An index into the list shown, not a device number; -1 stands for choosing nothing.
    int choice = 0;
    int wifiAttempts = 1;
    int wirelessWindowsClosed = 0;
};

// A wireless client service whose interfaces and networks the test sets, recording every call.
class RecordingWlan : public WlanClient {
public:
    // The factory makes a new client whenever it is asked, so the plan and the recorded calls live
    // out here and outlast any one client.
    struct Setup {
        bool opens = true;
        bool lists = true;
        // networks is matched to this list by position: the second interface sees the second list.
        std::vector<uint32_t> interfaces{7};
        std::vector<std::vector<WlanNetwork>> networks{{}};
        bool refuseConnect = false;
        std::vector<std::string> calls;
    };
    explicit RecordingWlan(Setup& setup) : s_(setup) {}
    bool open() override
    {
        s_.calls.push_back("open");
        return s_.opens;
    }
    bool interfaces(std::vector<uint32_t>& indices) override
    {
        indices = s_.interfaces;
        return s_.lists;
    }
    bool availableNetworks(uint32_t index, bool all, std::vector<WlanNetwork>& networks) override
    {
        s_.calls.push_back("networks " + std::to_string(index) + (all ? " all" : ""));
        // The index is looked up by value first: with interfaces 3 and 4, index 4 is at position
        // 1. An interface without a list leaves networks as it was passed in.
        for (size_t i = 0; i < s_.interfaces.size(); ++i)
            if (s_.interfaces[i] == index && i < s_.networks.size())
                networks = s_.networks[i];
        return true;
    }
    bool connectWithProfile(uint32_t index, std::string_view name, WlanBssType type) override
    {
        s_.calls.push_back("profile " + std::to_string(index) + " " + std::string(name) +
                           (type == WlanBssType::Infrastructure ? " infrastructure" : " independent"));
        return !s_.refuseConnect;
    }
    bool connectWithTemporaryProfile(uint32_t index, const WifiTemporaryProfile& profile, WlanBssType type) override
    {
        s_.calls.push_back("temporary " + std::to_string(index) +
                           (type == WlanBssType::Infrastructure ? " infrastructure" : " independent"));
        lastProfile = profile;
        return !s_.refuseConnect;
    }
    void disconnect(uint32_t index) override { s_.calls.push_back("disconnect " + std::to_string(index)); }
    void close() override { s_.calls.push_back("close"); }

    // Static because the driver owns the client and a test has no handle on it. It keeps the last
    // profile across clients.
    static inline WifiTemporaryProfile lastProfile;

private:
    // A reference, so the Setup has to outlive the client.
    Setup& s_;
};

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id separates test programs running side by side, the counter the tests
        // within one program.
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("torvik-link-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The folders are saved before they are replaced, since TearDown has to put them back.
        folders_ = platform::registryFolders();
        platform::setRegistryFolders((folder_ / "user").string(), (folder_ / "machine").string());
        // Answering OK at once keeps a box from halting the run. The handler holds this, so it
        // must be removed before the fixture goes.
        previousBoxes_ = platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::IDOK;
        });
        SetLanguageOffset(kLanguageEnglish);
        setArmHost(&host);
        previousWlan_ = setWlanClientFactory([this] { return std::make_unique<RecordingWlan>(wlan); });
        resetDriver();
    }
    void TearDown() override
    {
        // The driver closes first, while the recording host, client factory and box handler are
        // still in place.
        resetDriver();
        setWlanClientFactory(previousWlan_);
        setArmHost(nullptr);
        platform::setMessageBoxHandler(previousBoxes_);
        platform::setRegistryFolders(folders_.first, folders_.second);
        std::filesystem::remove_all(folder_);
    }

    // Closes whatever is open and starts the driver's state afresh.
    static void resetDriver()
    {
        ArmRecord& active = GetActiveArmRecord();
        active.markResetMemory = 1; // nothing is sent while closing
        active.connection = kConnectionPacket;
        // Closing depends on the connection type in the active record, so it is done twice, once
        // as a packet arm and once with connection 0.
        ChiudePorta();
        active.connection = 0;
        ChiudePorta();
        // The link is reset field by field; whatever is not listed here keeps its value.
        ArmLink& link = GetArmLink();
        link.usb.reset();
        link.usbLibraryState = kUsbLibraryMissing;
        link.tcpPortOverride = 0;
        link.wlanAvailable = 0;
        link.wifiMode = 0;
        link.portName[0] = 0;
        active = ArmRecord{};
        GetFactoryArmRecord() = ArmRecord{};
        *GetArmStatus() = ArmStatus{};
        GetArmReading() = ArmReading{};
        GetTabState() = TabState{};
        GetArmTransforms() = ArmTransforms{};
        ResetApproachHistory();
    }

    std::filesystem::path folder_;
    RecordingHost host;
    RecordingWlan::Setup wlan;
    std::vector<std::u16string> boxes;

private:
    // Static because a new fixture object is built for each test; an ordinary member would start
    // from 0 every time.
    static inline int counter_ = 0;
    std::pair<std::string, std::string> folders_;
    platform::MessageBoxHandler previousBoxes_;
    WlanClientFactory previousWlan_;
};

} // namespace torvik::test
