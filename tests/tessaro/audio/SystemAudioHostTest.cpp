#include "FakeAudioHost.h"

#include "tessaro/audio/SystemAudioHost.h"

#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::testing;

namespace {

// A host whose list the test changes between scans.
class ListedHost final : public AudioHost
{
public:
    AudioDeviceScan ScanOutputDevices() override { return {names, std::chrono::steady_clock::now()}; }
    AudioDeviceScan KnownOutputDevices() override { return ScanOutputDevices(); }
    std::unique_ptr<AudioStream> OpenOutput(const std::string& name, AudioPullFn, void*) override
    {
        opened.push_back(name);
        return nullptr;
    }
    std::vector<std::string> names;
    std::vector<std::string> opened;
};

} // namespace

TEST(SystemAudioHost, TheDevicesKeepTheirPlacesAndTheSinksFollowUnderNamesOfTheirOwn)
{
    ListedHost devices, server;
    devices.names = {"HDA Intel: ALC Analog (hw:0,0)", "pulse", "default"};
    server.names = {"Built-in Audio", "pulse"};
    SystemAudioHost host(devices, server);
    const std::vector<std::string> expected{"HDA Intel: ALC Analog (hw:0,0)", "pulse", "default", "Built-in Audio",
                                            "pulse (2)"};
    EXPECT_EQ(host.ScanOutputDevices().names, expected);

    // Each name opens on its own host, under that host's name; one the list does not have (the list
    // was read while its device was away) is asked of the devices, then of the server.
    host.OpenOutput("pulse", nullptr, nullptr);
    host.OpenOutput("pulse (2)", nullptr, nullptr);
    host.OpenOutput("Built-in Audio", nullptr, nullptr);
    EXPECT_EQ(host.OpenOutput("not listed", nullptr, nullptr), nullptr);
    EXPECT_EQ(devices.opened, (std::vector<std::string>{"pulse", "not listed"}));
    EXPECT_EQ(server.opened, (std::vector<std::string>{"pulse", "Built-in Audio", "not listed"}));

    // Sinks that come and go move no device; the last scan stands until the next.
    server.names = {"USB Headset", "Built-in Audio", "HDMI"};
    EXPECT_EQ(host.KnownOutputDevices().names, expected);
    const auto rescanned = host.ScanOutputDevices().names;
    EXPECT_EQ(std::vector<std::string>(rescanned.begin(), rescanned.begin() + 3),
              std::vector<std::string>(expected.begin(), expected.begin() + 3));
    EXPECT_EQ(rescanned.size(), 6u);
    EXPECT_EQ(host.KnownOutputDevices().names, rescanned);
}

TEST(SystemAudioHost, AHostWithoutDevicesLeavesTheOthersList)
{
    ListedHost devices, server;
    devices.names = {"default"};
    SystemAudioHost host(devices, server);
    EXPECT_EQ(host.ScanOutputDevices().names, std::vector<std::string>{"default"});
    FakeAudioHost fake({"Speakers"});
    SystemAudioHost withFake(devices, fake);
    EXPECT_EQ(withFake.ScanOutputDevices().names, (std::vector<std::string>{"default", "Speakers"}));
    EXPECT_NE(withFake.OpenOutput(
                  "Speakers", [](void*, float*, std::size_t) {}, nullptr),
              nullptr);
}
