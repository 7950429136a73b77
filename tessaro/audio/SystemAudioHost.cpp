/*
 * Joins two hosts into one list and sends each opening to the host that owns the name. A scan
 * fills the shown names and the entries side by side, so that a position in one fits the other,
 * and swaps both in under the mutex. Opening copies the entry out and calls the host with the
 * mutex released.
 */
#include "tessaro/audio/SystemAudioHost.h"

#include "tessaro/audio/PortAudioHost.h"
#include "tessaro/audio/PulseAudioHost.h"

#include <algorithm>

namespace tessaro {

AudioHost& AudioHost::System()
{
    // Both hosts are built before this one, as its arguments, and so outlive it at exit.
    static SystemAudioHost host(PortAudioHost::Instance(), PulseAudioHost::Instance());
    return host;
}

SystemAudioHost::SystemAudioHost(AudioHost& devices, AudioHost& server) : _devices(devices), _server(server) {}

AudioDeviceScan SystemAudioHost::ScanOutputDevices()
{
    const AudioDeviceScan devices = _devices.ScanOutputDevices();
    const AudioDeviceScan sinks = _server.ScanOutputDevices();
    AudioDeviceScan scan;
    std::vector<Entry> entries;
    for (const std::string& name : devices.names) {
        scan.names.push_back(name);
        entries.push_back({&_devices, name});
    }
    for (const std::string& name : sinks.names) {
        std::string shown = name;
        // If a device is already called "Speakers", the sink is shown as "Speakers (2)", while its
        // entry keeps "Speakers", the name its own host knows.
        for (int n = 2; std::find(scan.names.begin(), scan.names.end(), shown) != scan.names.end(); ++n)
            shown = name + " (" + std::to_string(n) + ")";
        scan.names.push_back(shown);
        entries.push_back({&_server, name});
    }
    scan.scanned = std::max(devices.scanned, sinks.scanned);
    std::lock_guard lock(_mutex);
    _scan = scan;
    _entries = std::move(entries);
    _haveScan = true;
    return scan;
}

AudioDeviceScan SystemAudioHost::KnownOutputDevices()
{
    {
        std::lock_guard lock(_mutex);
        if (_haveScan)
            return _scan;
    }
    return ScanOutputDevices();
}

std::unique_ptr<AudioStream> SystemAudioHost::OpenOutput(const std::string& name, AudioPullFn pull, void* context)
{
    // A null host means that the name is not in the last list.
    Entry entry{nullptr, {}};
    {
        std::lock_guard lock(_mutex);
        const auto at = std::find(_scan.names.begin(), _scan.names.end(), name);
        if (at != _scan.names.end())
            entry = _entries[static_cast<std::size_t>(at - _scan.names.begin())];
    }
    if (entry.host)
        return entry.host->OpenOutput(entry.name, pull, context);
    // Not in the last list (a scan while a device or the server was away): whichever host has it now.
    if (auto stream = _devices.OpenOutput(name, pull, context))
        return stream;
    return _server.OpenOutput(name, pull, context);
}

} // namespace tessaro
