/*
 * Streams samples from one source to its receivers and holds the settings that shape the stream.
 * Setters check a value against the source's limits and store it in _state; the stream thread in
 * Run copies that state for each block, reads, delivers, runs the IF AGC and sleeps to keep real
 * time. Parameter, gain and HDR reports go through the dispatcher, while samples and playback
 * statistics are delivered on the stream thread. _controlMutex orders starting and stopping, and
 * separate mutexes guard the state, the source pointer and the receiver lists. Close is final:
 * Start refuses afterwards.
 */
#include "tessaro/device/Device.h"

#include "tessaro/dsp/OverloadDetector.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

namespace tessaro {

namespace {

// Shared by all devices, so that receivers of different devices get different ids.
std::atomic<std::uint64_t> nextReceiverId{1};

using Clock = std::chrono::steady_clock;

// 16384 samples of two 4-byte floats are 128 KiB.
constexpr std::size_t DeliveryPiece = 16384; // samples
// Blocks of 20 to 40 ms: with 40 ms the audio output holds its 60 ms on average and under 90 ms at
// its fullest, before the output device's own latency.
constexpr double kMinBlocksPerSecond = 25.0;
// Run clamps the display rate to these bounds: 60 rows a second give 50 blocks of 20 ms, 10 rows
// give 25 blocks of 40 ms.
constexpr double kMaxBlocksPerSecond = 50.0;

// std::norm is the squared magnitude. This is a sum, not a mean, so pieces of a block can be added
// up; RunIfAgc divides by the count.
double SummedPower(const std::complex<float>* samples, std::size_t count)
{
    double power = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        power += std::norm(samples[i]);
    return power;
}

} // namespace

// Members are initialised in the order of their declaration, so _source has to be declared before
// _capabilities and _state, which are read from it. The source must not be null.
Device::Device(std::uint64_t id, std::string identifier, std::unique_ptr<IqSource> source, EventDispatcher& dispatcher)
    : _id(id), _identifier(std::move(identifier)), _source(std::move(source)), _dispatcher(dispatcher),
      _capabilities(_source->Capabilities()), _state(_source->InitialState())
{
    _display.SetRate(_capabilities.displayFftRateDefault);
}

Device::~Device()
{
    Close();
    // Close leaves the thread unjoined when it runs on the stream thread itself. A thread cannot
    // join itself, and destroying a std::thread that is still joinable ends the program.
    if (_stream.joinable() && _stream.get_id() != std::this_thread::get_id())
        _stream.join();
    else if (_stream.joinable())
        _stream.detach();
}

DeviceState Device::State() const
{
    std::lock_guard lock(_stateMutex);
    return _state;
}

// The returned copy keeps the source alive for the caller even if Close takes it out of the device
// meanwhile. It is null after Close, which is why each query below has a fallback value.
std::shared_ptr<IqSource> Device::SourceRef() const
{
    std::lock_guard lock(_sourceMutex);
    return _source;
}

FrontEnd Device::FrontEndFor(const DeviceState& state) const
{
    auto source = SourceRef();
    return source ? source->FrontEndFor(state) : FrontEnd{};
}

std::uint8_t Device::AntennaMax(std::uint64_t centerFrequency) const
{
    auto source = SourceRef();
    return source ? source->AntennaMax(centerFrequency) : 0;
}

std::uint32_t Device::LnaStateMax(std::uint64_t centerFrequency) const
{
    auto source = SourceRef();
    return source ? source->LnaStateMax(centerFrequency) : 0;
}

std::int32_t Device::SetPointMin(double sampleRate) const
{
    auto source = SourceRef();
    return source ? source->SetPointMin(sampleRate) : 0;
}

std::int32_t Device::SetPointMax() const
{
    auto source = SourceRef();
    return source ? source->SetPointMax() : 0;
}

bool Device::AcceptsSampleRate(double rate) const
{
    auto source = SourceRef();
    return source && source->AcceptsSampleRate(rate);
}

bool Device::AcceptsCenterFrequency(std::uint64_t frequency) const
{
    auto source = SourceRef();
    return source && source->AcceptsCenterFrequency(frequency);
}

SourceLimitTable Device::LimitTable() const
{
    auto source = SourceRef();
    return source ? source->LimitTable() : SourceLimitTable{};
}

bool Device::PlaybackStats(std::uint32_t& totalSeconds, std::uint32_t& currentSeconds) const
{
    auto source = SourceRef();
    return source && source->PlaybackStats(totalSeconds, currentSeconds);
}

bool Device::AtEnd() const
{
    auto source = SourceRef();
    return source && source->AtEnd();
}

bool Device::HaveExclusiveControl() const
{
    auto source = SourceRef();
    return source && source->HaveExclusiveControl();
}

// Called with _controlMutex held. On the stream thread it only asks for the stop and returns,
// leaving _stream joinable for a later call.
void Device::JoinStream()
{
    _stopRequested = true;
    _wake.notify_all();
    if (_stream.joinable() && _stream.get_id() != std::this_thread::get_id())
        _stream.join();
}

bool Device::Start()
{
    std::lock_guard lock(_controlMutex);
    if (_closed)
        return false;
    // Already running with no stop pending, so there is nothing to do.
    if (_streaming && !_stopRequested)
        return true;
    // A thread that has ended must still be joined: assigning to a joinable std::thread would end
    // the program.
    JoinStream();
    if (_stream.joinable()) // Stop was asked from the stream thread itself, which is still ending
        return false;
    _stopRequested = false;
    _streaming = true;
    // Done before the thread exists, because the thread uses _display from then on.
    _display.Reset();
    _stream = std::thread([this] { Run(); });
    return true;
}

bool Device::Stop()
{
    std::lock_guard lock(_controlMutex);
    const bool wasStreaming = _streaming.exchange(false);
    JoinStream();
    // True also for a device that was not streaming, as long as it is not closed.
    return wasStreaming || !_closed;
}

void Device::Close()
{
    // Only the first caller does the work. Another one returns at once, even while the first is
    // still closing.
    if (_closed.exchange(true))
        return;
    {
        std::lock_guard lock(_controlMutex);
        _streaming = false;
        JoinStream();
    }
    // The source is let go first, so that nothing asks it any more, and ends what it runs of its own.
    std::shared_ptr<IqSource> source;
    {
        std::lock_guard lock(_sourceMutex);
        // Swapped out under the lock but closed outside it, so that queries can still take
        // _sourceMutex and find null.
        source.swap(_source);
    }
    if (source)
        source->Close();
    std::vector<std::shared_ptr<Receiver>> receivers;
    {
        std::lock_guard lock(_receiversMutex);
        // The list is emptied under the lock and worked through without it. Purge may wait for a
        // handler in progress, and that handler may call a method here that needs _receiversMutex.
        receivers.swap(_receivers);
    }
    for (auto& receiver : receivers) {
        receiver->MarkRemoved();
        _dispatcher.Purge(receiver.get());
    }
    _dispatcher.Purge(this);
    {
        std::lock_guard lock(_receiversMutex);
        // Removed receivers are kept instead of freed, so that a raw pointer obtained from
        // GetReceiver still points at an object.
        _removedReceivers.insert(_removedReceivers.end(), receivers.begin(), receivers.end());
    }
    // Nothing runs any more: what streamed goes (the source with its file, the display's buffers and
    // plans), and so do the program's callback objects.
    source.reset();
    _display.Release();
    // Emptying a slot drops the device's reference to the peer; an Invoke in progress holds a
    // reference of its own.
    paramsChanged.Set(nullptr);
    iq.Set(nullptr);
    remoteInformation.Set(nullptr);
    networkStatistics.Set(nullptr);
    disconnected.Set(nullptr);
}

bool Device::AddReceiver(std::uint64_t* outId)
{
    if (_closed || !outId)
        return false;
    std::lock_guard lock(_receiversMutex);
    // At the limit the call fails and outId is left untouched.
    if (_receivers.size() >= _receiverLimit)
        return false;
    const std::uint64_t id = nextReceiverId++;
    auto receiver = std::make_shared<Receiver>(*this, id);
    _receivers.push_back(receiver);
    *outId = id;
    return true;
}

bool Device::RemoveReceiver(std::uint64_t id)
{
    std::shared_ptr<Receiver> receiver;
    {
        std::lock_guard lock(_receiversMutex);
        auto found = std::find_if(_receivers.begin(), _receivers.end(), [id](auto& r) { return r->Id() == id; });
        if (found == _receivers.end())
            return false;
        receiver = *found;
        // Taken off the list first, so that the next block no longer finds it. A Deliver in
        // progress may still hold it in its copied list; MarkRemoved then tells the receiver
        // itself.
        _receivers.erase(found);
        _removedReceivers.push_back(receiver);
    }
    receiver->MarkRemoved();
    // Outside _receiversMutex for the same reason as in Close: this can wait for a running
    // handler.
    _dispatcher.Purge(receiver.get());
    return true;
}

void Device::StartReceiver(std::uint64_t id)
{
    auto receiver = FindReceiver(id);
    if (!receiver)
        return;
    // Started before the two reports, since both skip receivers that are not started. They give
    // the new receiver the present values without repeating them to the others.
    receiver->Start();
    ReportGain(receiver);
    ReportHdrMode(receiver);
}

void Device::StopReceiver(std::uint64_t id)
{
    if (auto receiver = FindReceiver(id)) {
        receiver->Stop();
        // Drops gain and HDR reports still queued for this receiver and waits for one in progress.
        _dispatcher.Purge(receiver.get());
    }
}

std::shared_ptr<Receiver> Device::FindReceiver(std::uint64_t id) const
{
    std::lock_guard lock(_receiversMutex);
    for (const auto& receiver : _receivers)
        if (receiver->Id() == id)
            return receiver;
    return nullptr;
}

// The pointer carries no ownership: the device's lists keep the receiver alive, not the caller.
Receiver* Device::GetReceiver(std::uint64_t id) const
{
    return FindReceiver(id).get();
}

std::vector<std::shared_ptr<Receiver>> Device::Receivers() const
{
    std::lock_guard lock(_receiversMutex);
    return _receivers;
}

bool Device::SetCenterFrequency(std::uint64_t frequency)
{
    auto source = SourceRef();
    if (_closed || !source || !source->AcceptsCenterFrequency(frequency))
        return false;
    bool hdrDropped = false;
    Moves moves;
    {
        std::lock_guard lock(_stateMutex);
        _state.centerFrequency = frequency;
        // HDR is dropped before KeepInHdrRange runs. Otherwise that call would pull the requested
        // frequency back into the HDR range.
        if (_state.hdrMode && frequency >= kHdrMaxCenterFrequency) {
            _state.hdrMode = false;
            hdrDropped = true;
        }
        const std::uint32_t lnaMax = source->LnaStateMax(frequency);
        _state.lnaState = std::min(_state.lnaState, lnaMax);
        moves = KeepInHdrRange(*source);
    }
    // Reported after _stateMutex is released, because ReportHdrMode and ReportGain read the state
    // through State(), which locks it again.
    if (hdrDropped) {
        ReportParamChanged(ChangedParamType::HdrEnable);
        ReportHdrMode();
    }
    ReportMoves(moves);
    return true;
}

// Called with _stateMutex held. Changes the state only in HDR mode, and returns what it moved so
// that the caller can report it after unlocking.
Device::Moves Device::KeepInHdrRange(const IqSource& source)
{
    Moves moves;
    if (!_state.hdrMode)
        return moves;
    // The centre is settled first, because the LNA and antenna limits below are those of the new
    // centre.
    const std::uint64_t centre = std::clamp(_state.centerFrequency, kHdrLowestCenter, kHdrHighestCenter);
    if (centre != _state.centerFrequency) {
        _state.centerFrequency = centre;
        moves.center = true;
    }
    const std::uint32_t lnaMax = source.LnaStateMax(centre);
    if (_state.lnaState > lnaMax) {
        _state.lnaState = lnaMax;
        moves.lna = true;
    }
    if (_state.antennaInput > source.AntennaMax(centre)) {
        // An input the new centre does not offer falls back to input 0, not to the highest one
        // allowed.
        _state.antennaInput = 0;
        moves.antenna = true;
    }
    return moves;
}

void Device::ReportMoves(const Moves& moves)
{
    if (moves.center)
        ReportParamChanged(ChangedParamType::CenterFrequency);
    if (moves.lna) {
        ReportParamChanged(ChangedParamType::LnaState);
        ReportGain();
    }
    if (moves.antenna)
        ReportParamChanged(ChangedParamType::AntennaInput);
}

bool Device::SetSampleRate(double rate)
{
    auto source = SourceRef();
    if (_closed || !source || !std::isfinite(rate) || !source->AcceptsSampleRate(rate))
        return false;
    std::lock_guard lock(_stateMutex);
    // Diversity holds the rate at exactly kDiversitySampleRate. SetDiversityEnable checks the same
    // from its side, so neither order of calls gets past it.
    if (_state.diversity && rate != kDiversitySampleRate)
        return false;
    _state.sampleRate = rate;
    return true;
}

bool Device::SetPpmCorrection(double ppm)
{
    // The explicit finite test is needed because NaN > 1000.0 is false and would pass. The limits
    // themselves, -1000 and 1000, are accepted.
    if (_closed || !_capabilities.ppmCorrection || !std::isfinite(ppm) || std::fabs(ppm) > 1000.0)
        return false;
    std::lock_guard lock(_stateMutex);
    _state.ppmCorrection = ppm;
    return true;
}

bool Device::SetAntennaInput(std::uint32_t input)
{
    auto source = SourceRef();
    if (_closed || !source)
        return false;
    std::lock_guard lock(_stateMutex);
    // Compared under the lock, so that the centre frequency cannot change between the check and
    // the store.
    if (input > source->AntennaMax(_state.centerFrequency))
        return false;
    _state.antennaInput = input;
    return true;
}

bool Device::SetLnaState(std::uint32_t state)
{
    auto source = SourceRef();
    if (_closed || !source)
        return false;
    {
        std::lock_guard lock(_stateMutex);
        if (state > source->LnaStateMax(_state.centerFrequency))
            return false;
        _state.lnaState = state;
    }
    // After the lock, as ReportGain takes _stateMutex itself.
    ReportGain();
    return true;
}

bool Device::SetSetPoint(std::int32_t setPoint)
{
    auto source = SourceRef();
    if (_closed || !source)
        return false;
    std::lock_guard lock(_stateMutex);
    // The lower limit depends on the sample rate, so it is read under the same lock as the rate.
    if (setPoint < source->SetPointMin(_state.sampleRate) || setPoint > source->SetPointMax())
        return false;
    _state.setPoint = setPoint;
    return true;
}

bool Device::SetIfGainReduction(std::uint32_t ifGr)
{
    if (_closed || ifGr > 59)
        return false;
    {
        std::lock_guard lock(_stateMutex);
        _state.ifGainReduction = ifGr;
    }
    ReportGain();
    return true;
}

bool Device::SetAgcEnable(bool enable)
{
    if (_closed)
        return false;
    bool moved = false;
    {
        std::lock_guard lock(_stateMutex);
        // Without a change nothing is reported, and a running AGC is not restarted.
        if (_state.agcEnable == enable)
            return true;
        const std::uint32_t before = EffectiveIfGainReduction(_state);
        // The AGC sets out from the reduction that was set; off, that one holds again.
        _state.agcGainReduction = static_cast<float>(_state.ifGainReduction);
        _state.agcEnable = enable;
        // The AGC may have moved away from the set reduction. Going back to it is then a change
        // the program has to hear of, besides the switch it asked for.
        moved = EffectiveIfGainReduction(_state) != before;
    }
    // Makes the stream thread reseed its IF AGC from agcGainReduction at its next update.
    _ifAgcRestart = true;
    if (moved)
        ReportParamChanged(ChangedParamType::IfGainReduction);
    ReportGain();
    return true;
}

bool Device::SetHdrEnable(bool enable)
{
    auto source = SourceRef();
    if (_closed || !source)
        return false;
    Moves moves;
    {
        std::lock_guard lock(_stateMutex);
        // Refused at kHdrMaxCenterFrequency itself too, matching SetCenterFrequency, which drops
        // HDR from that value on.
        if (enable && (!_capabilities.hdr || _state.centerFrequency >= kHdrMaxCenterFrequency))
            return false;
        if (_state.hdrMode == enable)
            return true;
        _state.hdrMode = enable;
        // Switching on can move the centre, LNA state and antenna input; switching off moves
        // nothing.
        moves = KeepInHdrRange(*source);
    }
    ReportMoves(moves);
    ReportHdrMode();
    return true;
}

bool Device::SetDiversityEnable(bool enable)
{
    // Neither on nor off is accepted while streaming; only switching on needs the capability.
    if (_closed || (enable && !_capabilities.diversity) || _streaming)
        return false;
    std::lock_guard lock(_stateMutex);
    if (enable && _state.sampleRate != kDiversitySampleRate)
        return false;
    _state.diversity = enable;
    return true;
}

bool Device::SetDiversityAmplitude(float amplitude)
{
    // The bound holds for the magnitude, so negative amplitudes are accepted.
    if (_closed || !std::isfinite(amplitude) || std::fabs(amplitude) > kMaxDiversityAmplitude)
        return false;
    std::lock_guard lock(_stateMutex);
    _state.diversityAmplitude = amplitude;
    return true;
}

bool Device::SetDiversityPhase(float phaseDegrees)
{
    if (_closed || !std::isfinite(phaseDegrees) || std::fabs(phaseDegrees) > kMaxDiversityPhase)
        return false;
    std::lock_guard lock(_stateMutex);
    _state.diversityPhase = phaseDegrees;
    return true;
}

bool Device::SetSeek(std::uint32_t seconds)
{
    auto source = SourceRef();
    if (_closed || !source || !_capabilities.streamSeeking)
        return false;
    if (!source->Seek(seconds))
        return false;
    _wake.notify_all();
    return true;
}

// Checks a whole state without changing anything. It stops at the first value out of range and
// describes that one in why, which is left untouched on success.
bool Device::StateWithinLimits(const DeviceState& s, const SourceLimitTable& table,
                               const DeviceCapabilities& capabilities, std::string& why)
{
    auto fail = [&](const std::string& what) {
        why = what;
        return false;
    };
    auto number = [](double value) {
        char text[32];
        // Nine significant digits: 100000000 is printed in full, 1234567890 as 1.23456789e+09.
        std::snprintf(text, sizeof text, "%.9g", value);
        return std::string(text);
    };
    if (!table.AcceptsSampleRate(s.sampleRate))
        return fail("sample rate " + number(s.sampleRate) + " out of range");
    if (!table.AcceptsCenterFrequency(s.centerFrequency))
        return fail("centre frequency " + number(static_cast<double>(s.centerFrequency)) + " out of range");
    // Written as a negated <= so that NaN, which fails every comparison, is refused. The diversity
    // weights below use the same form.
    if (!(std::fabs(s.ppmCorrection) <= 1000.0))
        return fail("frequency correction out of range");
    // Both limits are those of the centre frequency in the same state, not of the one the device
    // has now.
    if (s.antennaInput > table.AntennaMax(s.centerFrequency) || s.lnaState > table.LnaStateMax(s.centerFrequency))
        return fail("antenna input or LNA state out of range");
    if (s.setPoint < table.SetPointMin(s.sampleRate) || s.setPoint > table.setPointMax)
        return fail("set point " + std::to_string(s.setPoint) + " out of range");
    if (s.ifGainReduction > 59)
        return fail("IF gain reduction " + std::to_string(s.ifGainReduction) + " out of range");
    if (!(std::fabs(s.diversityAmplitude) <= kMaxDiversityAmplitude) ||
        !(std::fabs(s.diversityPhase) <= kMaxDiversityPhase))
        return fail("diversity weights out of range");
    if ((s.hdrMode && !capabilities.hdr) || (s.diversity && !capabilities.diversity))
        return fail("a mode the source does not have");
    return true;
}

// Replaces the state as a whole or not at all, then reports each listed parameter that differs.
bool Device::ApplyRemoteState(const DeviceState& expected, const DeviceState& state)
{
    auto source = SourceRef();
    std::string why;
    if (_closed || !source || !StateWithinLimits(state, source->LimitTable(), _capabilities, why))
        return false;
    DeviceState before;
    {
        std::lock_guard lock(_stateMutex);
        // If a setter changed the state after the caller took expected, the call fails instead of
        // overwriting that change. Comparing and storing under one lock leaves no gap between
        // them.
        if (!(_state == expected))
            return false;
        before = _state;
        _state = state;
    }
    using T = ChangedParamType;
    const std::pair<bool, T> changes[] = {
        {before.centerFrequency != state.centerFrequency, T::CenterFrequency},
        {before.sampleRate != state.sampleRate, T::SampleRate},
        {before.antennaInput != state.antennaInput, T::AntennaInput},
        {before.agcEnable != state.agcEnable, T::AgcEnable},
        {before.ifGainReduction != state.ifGainReduction, T::IfGainReduction},
        {before.lnaState != state.lnaState, T::LnaState},
        {before.rfNotch != state.rfNotch, T::RfNotch},
        {before.dabNotch != state.dabNotch, T::DabNotch},
        {before.refClkOutput != state.refClkOutput, T::RefClockEnable},
        {before.biasT != state.biasT, T::BiasT},
        {before.setPoint != state.setPoint, T::SetPoint},
        {before.ifAgcAttack != state.ifAgcAttack, T::IfAgcAttack},
        {before.ifAgcDecay != state.ifAgcDecay, T::IfAgcDecay},
        {before.ifAgcDecayDelay != state.ifAgcDecayDelay, T::IfAgcDecayDelay},
        {before.ifAgcDecayThreshold != state.ifAgcDecayThreshold, T::IfAgcDecayThreshold},
        {before.hdrMode != state.hdrMode, T::HdrEnable},
    };
    for (const auto& [changed, type] : changes)
        if (changed)
            ReportParamChanged(type);
    // Three settings bear on the gain, but one report covers them however many changed.
    if (before.lnaState != state.lnaState || before.ifGainReduction != state.ifGainReduction ||
        before.agcEnable != state.agcEnable)
        ReportGain();
    if (before.hdrMode != state.hdrMode)
        ReportHdrMode();
    return true;
}

void Device::ReportParamChanged(ChangedParamType type)
{
    // Queued under the device as owner, so that the Purge(this) in Close drops it. That purge also
    // makes it sound to capture the bare pointer.
    _dispatcher.Post(this, [this, type] {
        if (!_closed)
            paramsChanged.Invoke(static_cast<std::int32_t>(type));
    });
}

// Without a receiver given, it goes to every started one. Must not be called with _stateMutex
// held, because State() locks it.
void Device::ReportGain(const std::shared_ptr<Receiver>& only)
{
    const FrontEnd frontEnd = FrontEndFor(State());
    for (const auto& receiver : only ? std::vector<std::shared_ptr<Receiver>>{only} : Receivers()) {
        if (!receiver->Started())
            continue;
        // The queued report does not keep the receiver alive. The raw pointer serves only as the
        // owner key for Purge.
        std::weak_ptr<Receiver> weak = receiver;
        _dispatcher.Post(receiver.get(), [weak, gain = frontEnd.gainDb, ifgr = frontEnd.ifGainReduction] {
            if (auto r = weak.lock())
                r->DeliverGain(gain, ifgr);
        });
    }
}

void Device::ReportHdrMode(const std::shared_ptr<Receiver>& only)
{
    // Read once, so that all receivers are told the same mode.
    const bool hdr = State().hdrMode;
    for (const auto& receiver : only ? std::vector<std::shared_ptr<Receiver>>{only} : Receivers()) {
        if (!receiver->Started())
            continue;
        std::weak_ptr<Receiver> weak = receiver;
        _dispatcher.Post(receiver.get(), [weak, hdr] {
            if (auto r = weak.lock())
                r->DeliverHdrMode(hdr);
        });
    }
}

void Device::DeliverPlaybackStats(std::uint32_t total, std::uint32_t current, bool stop)
{
    // Called directly on the stream thread, so a slow handler delays the next block.
    for (const auto& receiver : Receivers())
        receiver->DeliverPlaybackStats(total, current, stop);
}

void Device::Deliver(const std::complex<float>* samples, std::size_t count, const DeviceState& state,
                     std::uint64_t firstSample, bool discontinuity)
{
    // The program gets interleaved floats, two per sample: 16384 samples are passed as 32768.
    if (_iqEnabled)
        iq.Invoke(reinterpret_cast<const float*>(samples), static_cast<std::uint32_t>(count * 2));
    const auto receivers = Receivers();
    IqBlock block{samples, count, state.sampleRate, state.centerFrequency, firstSample, discontinuity};
    bool display = false;
    for (const auto& receiver : receivers) {
        if (!receiver->Started())
            continue;
        // Overload is the converter's: one scan of the block serves every receiver, and so does one
        // split of it for their channel decimators.
        if (block.peak < 0.0f) {
            block.peak = dsp::OverloadDetector::Peak(reinterpret_cast<const dsp::Complex*>(samples), count);
            // Reset before the split runs, so that nothing kept from before the break mixes with
            // the new samples.
            if (discontinuity)
                _split.Reset();
            block.split = &_split.Execute(reinterpret_cast<const dsp::Complex*>(samples), count);
        }
        receiver->OnIq(block);
        display = display || receiver->WantsMainDisplay();
    }
    // The display transform is skipped unless a started receiver wants its rows.
    if (!display)
        return;
    _display.Process(samples, count, state.sampleRate, [&](const float* power, std::size_t bins) {
        for (const auto& receiver : receivers)
            receiver->OnMainDisplayFrame(power, bins, state.sampleRate);
    });
}

// Runs on the stream thread once per block, after the block was delivered, so the new reduction
// first applies to the next one. The count must not be zero; Run ensures that by skipping empty
// blocks.
void Device::RunIfAgc(double power, std::size_t count, const DeviceState& state)
{
    // The exchange clears the request as it reads it, so each one reseeds the loop once.
    if (_ifAgcRestart.exchange(false)) {
        _ifAgc.Reset(state.agcGainReduction);
        _reportedAgcReduction = EffectiveIfGainReduction(state);
    }
    // Mean power in dB: a mean of 0.01 gives -20. The floor of 1e-30 turns pure silence into -300
    // instead of the logarithm of zero.
    const double level = 10.0 * std::log10(std::max(power / static_cast<double>(count), 1e-30));
    const dsp::IfAgc::Settings settings{state.setPoint, state.ifAgcAttack, state.ifAgcDecay, state.ifAgcDecayDelay,
                                        state.ifAgcDecayThreshold};
    // The loop is told how much signal time passed: 40000 samples at 2000000 a second are 0.02 s.
    const double reduction = _ifAgc.Update(level, static_cast<double>(count) / state.sampleRate, settings);
    std::uint32_t now;
    {
        std::lock_guard lock(_stateMutex);
        // The program may have switched or restarted the AGC since the state was copied. The
        // result then belongs to the old run and is dropped.
        if (!_state.agcEnable || _ifAgcRestart)
            return;
        _state.agcGainReduction = static_cast<float>(reduction);
        now = EffectiveIfGainReduction(_state);
    }
    // agcGainReduction is a fraction that can shift with every block. Only a change of the
    // whole-number value is reported, which keeps the dispatcher from filling up.
    if (now != _reportedAgcReduction) {
        _reportedAgcReduction = now;
        ReportParamChanged(ChangedParamType::IfGainReduction);
        ReportGain();
    }
}

// Loops until a stop is asked. Each round fixes the state, fills one block, delivers it in pieces
// and then sleeps until that much signal time has passed.
void Device::Run()
{
    const auto source = SourceRef();
    if (!source)
        return;
    std::vector<std::complex<float>> buffer;
    // No real rate is 0, so the first round takes the branch that sets up the pacing.
    double pacedRate = 0.0;
    std::uint64_t pacedCenter = 0;
    Clock::time_point clockStart = Clock::now();
    std::uint64_t produced = 0;
    std::uint64_t firstSample = 0;
    bool discontinuity = true;
    bool endReported = false;
    // Stands for no second reported yet, so that second 0 is reported as well.
    std::uint32_t lastReportedSecond = ~0u;
    std::optional<Clock::time_point> lastRead;

    while (!_stopRequested) {
        // One copy serves the whole block; a setter called meanwhile takes effect with the next.
        const DeviceState state = State();
        // A new rate makes the old sample count useless for timing, and a new centre makes the
        // display's gathered samples stale, so both start over.
        if (state.sampleRate != pacedRate || state.centerFrequency != pacedCenter) {
            pacedRate = state.sampleRate;
            pacedCenter = state.centerFrequency;
            clockStart = Clock::now();
            produced = 0;
            discontinuity = true;
            _display.Reset();
        }
        // One wake-up per row of the main display, every 20 to 40 ms: each wake-up costs its sleep and
        // a cold cache, so the blocks are as long as the rows and the audio latency allow.
        const double blocks = std::clamp<double>(_display.Rate(), kMinBlocksPerSecond, kMaxBlocksPerSecond);
        // At 2000000 samples a second and 50 blocks this is 40000. The bounds keep a block between
        // 256 and 1048576 samples.
        const std::size_t wanted = std::clamp<std::size_t>(static_cast<std::size_t>(pacedRate / blocks), 256, 1 << 20);
        // A source that makes its samples when asked is read piece by piece, each piece still in the
        // cache while every receiver and the display take their turn; another hands on what it has.
        const bool byPiece = source->ReadsWithoutWaiting();
        const bool ifAgc = state.agcEnable && source->HasIfAgc();
        buffer.resize(byPiece ? std::min(wanted, DeliveryPiece) : wanted);
        std::size_t got = 0;
        double power = 0.0; // summed over the block, for the IF AGC
        while (got < wanted && !_stopRequested) {
            const std::size_t asked = byPiece ? std::min(DeliveryPiece, wanted - got) : wanted;
            const auto readAt = Clock::now();
            if (lastRead) {
                const std::int64_t gap = std::chrono::nanoseconds(readAt - *lastRead).count();
                std::int64_t longest = _longestReadGap.load();
                // Raises the shared maximum without a lock. A failed exchange loads the current
                // value into longest, and the loop ends once that is at least as large as the gap.
                while (gap > longest && !_longestReadGap.compare_exchange_weak(longest, gap)) {
                }
            }
            lastRead = readAt;
            const std::size_t read = source->Read(buffer.data(), asked, state);
            // Asked after the read but before delivery, so that the samples just read carry the
            // mark. The end and the seconds may then be reported anew.
            if (source->TakeDiscontinuity()) {
                discontinuity = true;
                endReported = false;
                lastReportedSecond = ~0u;
                _display.Reset();
            }
            if (ifAgc)
                power += SummedPower(buffer.data(), read);
            for (std::size_t at = 0; at < read; at += DeliveryPiece) {
                // A long read is cut up here: 40000 samples go out as 16384, 16384 and 7232.
                const std::size_t piece = std::min(DeliveryPiece, read - at);
                Deliver(buffer.data() + at, piece, state, firstSample, discontinuity);
                // Only the first piece after a break carries the mark.
                discontinuity = false;
                firstSample += piece;
            }
            got += read;
            // A short read means the source has no more for now, so the block goes on with what it
            // has.
            if (read < asked)
                break;
        }
        if (got == 0) {
            // The end is reported once, not every 20 ms while the device idles there.
            if (source->AtEnd() && !endReported) {
                endReported = true;
                std::uint32_t total = 0, current = 0;
                source->PlaybackStats(total, current);
                DeliverPlaybackStats(total, current, true);
            }
            std::unique_lock lock(_wakeMutex);
            _wake.wait_for(lock, std::chrono::milliseconds(20), [&] { return _stopRequested.load(); });
            // Time spent without samples does not count; otherwise the next blocks would rush to
            // catch up.
            clockStart = Clock::now();
            produced = 0;
            continue;
        }
        if (ifAgc)
            RunIfAgc(power, got, state);
        produced += got;

        std::uint32_t total = 0, current = 0;
        // Several blocks fall in one second, but the position is delivered only when its second
        // changes.
        if (source->PlaybackStats(total, current) && current != lastReportedSecond) {
            lastReportedSecond = current;
            DeliverPlaybackStats(total, current, false);
        }

        // Computed from all samples since clockStart, not from the previous wake-up, so that late
        // wake-ups do not add up. At 2000000 a second, 40000 samples are due after 20 ms and 80000
        // after 40 ms.
        const auto due = clockStart + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(produced / pacedRate));
        const auto now = Clock::now();
        if (now - due > std::chrono::milliseconds(500)) {
            // Far behind (a slow machine): go on from now instead of catching up in a burst.
            clockStart = now;
            produced = 0;
            continue;
        }
        std::unique_lock lock(_wakeMutex);
        // Returns at once when the time has already passed, which lets a device that is slightly
        // late catch up. The predicate ends the wait early for a stop.
        _wake.wait_until(lock, due, [&] { return _stopRequested.load(); });
    }
    // The receivers stay started, with nothing to play meanwhile.
    for (const auto& receiver : Receivers())
        receiver->Pause();
}

} // namespace tessaro
