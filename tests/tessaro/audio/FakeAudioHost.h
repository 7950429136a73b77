#pragma once

// An audio host whose devices the test drives: it lists the names it is given, opens a stream on a
// listed device while the device is present, and each stream pulls 10 ms of audio every 10 ms from
// a thread of its own, the way a sound server does, until the test stalls or kills it.
#include "tessaro/audio/AudioHost.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace tessaro::testing {

class FakeAudioHost final : public AudioHost
{
public:
    class Stream final : public AudioStream
    {
    public:
        Stream(FakeAudioHost& host, AudioPullFn pull, void* context) : _host(host), _pull(pull), _context(context)
        {
            _thread = std::thread([this] { Run(); });
        }
        ~Stream() override
        {
            _closing = true;
            _thread.join();
            --_host.streams;
        }
        bool Stopped() const override { return _host.killed.load(); }
        double LatencySeconds() const override { return 0.02; }

    private:
        void Run()
        {
            std::vector<float> block(2 * 480);
            auto start = std::chrono::steady_clock::now() + _host.wakeDelay.load();
            std::this_thread::sleep_until(start);
            // A sound server fills the stream's buffer at once, then may wait while its sink starts.
            for (std::size_t filled = 0; filled < _host.startBurst && !_closing; filled += 480)
                Pull(block);
            start += _host.startStall.load();
            std::this_thread::sleep_until(start);
            for (auto due = start; !_closing; due += std::chrono::milliseconds(10)) {
                std::this_thread::sleep_until(due);
                // A device that resumes goes on from now, with no catching up.
                if (_host.stalled || _host.killed) {
                    due = std::chrono::steady_clock::now();
                    continue;
                }
                Pull(block);
            }
        }

        void Pull(std::vector<float>& block)
        {
            _pull(_context, block.data(), 480);
            _host.pulled += 480;
            std::lock_guard lock(_host.mutex);
            if (_host.keep)
                _host.played.insert(_host.played.end(), block.begin(), block.end());
        }

        FakeAudioHost& _host;
        AudioPullFn _pull;
        void* _context;
        std::atomic<bool> _closing{false};
        std::thread _thread;
    };

    explicit FakeAudioHost(std::vector<std::string> names) : _names(std::move(names)) {}

    AudioDeviceScan ScanOutputDevices() override { return {_names, std::chrono::steady_clock::now()}; }
    AudioDeviceScan KnownOutputDevices() override { return ScanOutputDevices(); }
    std::unique_ptr<AudioStream> OpenOutput(const std::string& name, AudioPullFn pull, void* context) override
    {
        ++opens;
        {
            std::lock_guard lock(mutex);
            opened.push_back(name);
        }
        if (!present)
            return nullptr;
        killed = false;
        ++streams;
        return std::make_unique<Stream>(*this, pull, context);
    }

    // The device can be opened.
    std::atomic<bool> present{true};
    // Streams pull nothing, or have stopped by themselves (a lost sound server).
    std::atomic<bool> stalled{false};
    std::atomic<bool> killed{false};
    // How long a new stream waits before its first pull; how much it then pulls at once, and how long
    // it waits after that before it pulls in step with the clock.
    std::atomic<std::chrono::milliseconds> wakeDelay{std::chrono::milliseconds(0)};
    std::size_t startBurst = 0;
    std::atomic<std::chrono::milliseconds> startStall{std::chrono::milliseconds(0)};

    std::atomic<int> opens{0};
    std::atomic<int> streams{0};
    std::atomic<std::uint64_t> pulled{0};

    std::mutex mutex;
    std::vector<std::string> opened;
    bool keep = false;
    std::vector<float> played; // interleaved, while `keep`

private:
    std::vector<std::string> _names;
};

} // namespace tessaro::testing
