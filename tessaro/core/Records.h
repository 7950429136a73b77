#pragma once

#include <cstdint>
#include <string>

namespace tessaro {

enum class DeviceType : std::int32_t {
    IqDevice = 1,
    NetworkIqDevice = 2,
    NetworkAudioDevice = 3,
    NetworkChannelIqDevice = 4,
};

// The result of opening a source.
enum class OpenResult : std::int32_t {
    NoFailure = 0,
    SourceError = 1,
    FullIqStreamingDisabled = 2,
    ChannelIqStreamingDisabled = 3,
    AudioModeStreamingDisabled = 4,
    MaximumNumberOfClientsExceeded = 5,
    InvalidParameter = 6,
    ResourceExhaustion = 7,
    SourceDeviceNotResponding = 101,
    SourceAlreadyOpen = 102,
    SourceInvalidAddress = 103,
    SourceRemoteServerNotResponding = 104,
    SourceRemoteServerProtocolError = 105,
    SourceFileIoError = 106,
    SourceFileFormatError = 107,
    SourceGenericUsbAPIError = 108,
    SourceAuthenticationFailure = 109,
    SourceAuthenticationRequired = 110,
};

// One entry of the device list. `readOnly` marks the records of the engine's own list.
struct DeviceRecord
{
    std::string type;
    std::int32_t deviceType = static_cast<std::int32_t>(DeviceType::IqDevice);
    std::string displayName;
    std::string id;
    std::uint32_t breadcrum = 0;
    bool hasSecondaryReceiver = false;
    bool autoDiscovered = false;
    bool nZeph = false;
    bool readOnly = false;
};

// One configured remote server; `password` is a digest, never the typed text.
struct ServerRecord
{
    std::uint16_t port = 0;
    std::string ip_address;
    std::string host_name;
    std::string display_name;
    std::string user_name;
    std::string password;
    bool nzeph = false;
};

// Type texts of the device list.
inline constexpr const char* TestDeviceType = "TEST";
inline constexpr const char* FileDeviceType = "FILE";
inline constexpr const char* ServerDeviceType = "SERVER";
inline constexpr const char* NetworkDeviceType = "NETWORK-ZEPH";
inline constexpr const char* TestDeviceId = "test-signal-0";
inline constexpr const char* TestDeviceName = "Test Signal Receiver";
// The Test Signal Receiver with two tuners: the first open of its id gets tuner A, the next tuner B.
inline constexpr const char* TestDualDeviceId = "test-signal-dual";
inline constexpr const char* TestDualDeviceName = "Test Signal Receiver (two tuners)";
inline constexpr const char* FileDeviceName = "IQ File";

} // namespace tessaro
