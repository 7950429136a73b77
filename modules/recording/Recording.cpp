/*
 * Moves sample blocks from the caller into a WAV file on a separate writer thread. Start resets
 * the counters and launches the writer, which creates the file, writes the pre-roll and then
 * drains the ring each time it is woken. Write picks its target by the running flag: the ring
 * while recording, the pre-roll otherwise. Stop lowers that flag, wakes the writer and joins it,
 * so the file is closed on return. Progress and failures found by the writer are posted to the UI
 * thread instead of being emitted directly.
 */
#include "modules/recording/Recording.h"

#include "engine/UiDispatcher.h"
#include "modules/recording/WavFileWriter.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>

Recording::Recording(QObject* parent) : QObject(parent) {}

Recording::~Recording()
{
    // The writer uses this object's members, so it has to end before they are destroyed; a
    // std::thread destroyed while joinable would also terminate the program.
    Stop();
    JoinWriter();
}

void Recording::Start(const QString& fileName, std::uint16_t channels, std::uint32_t sampleRate,
                      bool calculatePeakValues)
{
    if (_workerThreadRunning.load(std::memory_order_acquire))
        return;
    // A writer stopped from its own thread may still be finishing its file.
    JoinWriter();
    // Relaxed stores are enough: the previous writer has been joined, and creating the new thread
    // makes them visible to it.
    _headPosition.store(0, std::memory_order_relaxed);
    _tailPosition.store(0, std::memory_order_relaxed);
    _outputSize.store(0, std::memory_order_relaxed);
    _overflows.store(0, std::memory_order_relaxed);
    _leftPeakValue.store(-100.0f, std::memory_order_relaxed);
    _rightPeakValue.store(-100.0f, std::memory_order_relaxed);
    {
        std::lock_guard lock(_fileNameMutex);
        _fileName = fileName;
    }
    _channels = channels;
    _sampleRate = sampleRate;
    _calculatePeakValues = calculatePeakValues;
    _aborted = false;
    ++_recordingNumber;
    // Raised before the thread exists, because a writer that found it false would skip its loop
    // and finish at once.
    _workerThreadRunning.store(true, std::memory_order_release);
    try {
        _workerThread = std::thread([this] { WorkerThreadLoop(); });
    } catch (const std::system_error& error) {
        // Still recording, so that the receiver's stop balances what it took at the start.
        SignalRecordingAborted(QStringLiteral("Cannot start the recording of \"%1\": %2")
                                   .arg(fileName, QString::fromLocal8Bit(error.what())));
    }
}

void Recording::Stop()
{
    // A thread cannot join itself, so a call from the writer only asks for the end and returns.
    if (_workerThread.joinable() && std::this_thread::get_id() == _workerThread.get_id()) {
        // The writer finishes its file and ends; the next Start or Stop on another thread joins it.
        _workerThreadRunning.store(false, std::memory_order_release);
        _writeEvent.Set();
        return;
    }
    if (_workerThreadRunning.load(std::memory_order_acquire)) {
        // The flag goes down before the event is set; the other way round, the writer could wake,
        // still see it raised and wait again.
        _workerThreadRunning.store(false, std::memory_order_release);
        _writeEvent.Set();
    }
    JoinWriter();
}

void Recording::Write(std::span<const float> samples)
{
    if (samples.empty())
        return;
    if (!_workerThreadRunning.load(std::memory_order_relaxed)) {
        WritePreroll(samples);
        return;
    }
    const std::uint32_t head = _headPosition.load(std::memory_order_relaxed);
    // At most 15 blocks wait in the 16 slots: with the head at 15 and the tail at 0, next is 0 and
    // the block is dropped.
    const std::uint32_t next = (head + 1) % QueueSize;
    // One slot stays free: a full ring never looks empty, and the slot being written is never refilled.
    if (next == _tailPosition.load(std::memory_order_acquire)) {
        _overflows.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    std::vector<float>& slot = _data[head];
    // Blocks of a steady length reuse the slot's storage; only a changed length allocates.
    if (slot.size() != samples.size())
        slot = std::vector<float>(samples.begin(), samples.end());
    else
        std::copy(samples.begin(), samples.end(), slot.begin());
    _headPosition.store(next, std::memory_order_release);
    _writeEvent.Set();
}

void Recording::ResetPreroll()
{
    std::lock_guard lock(_prerollMutex);
    ResetPrerollLocked();
}

bool Recording::PrerollEnabled() const
{
    std::lock_guard lock(_prerollMutex);
    return _prerollEnabled;
}

void Recording::SetPrerollEnabled(bool enabled)
{
    std::lock_guard lock(_prerollMutex);
    // Setting the same value again keeps the audio gathered so far.
    if (enabled == _prerollEnabled)
        return;
    ResetPrerollLocked();
    _prerollEnabled = enabled;
}

std::uint32_t Recording::PrerollFillCount() const
{
    std::lock_guard lock(_prerollMutex);
    return _prerollFillCount;
}

std::uint64_t Recording::Overflows() const
{
    return _overflows.load(std::memory_order_relaxed);
}

float Recording::LeftPeak() const
{
    return _leftPeakValue.load(std::memory_order_relaxed);
}

float Recording::RightPeak() const
{
    return _rightPeakValue.load(std::memory_order_relaxed);
}

QString Recording::FileName() const
{
    // The writer replaces the name once the file is created, hence the lock and the copy.
    std::lock_guard lock(_fileNameMutex);
    return _fileName;
}

std::uint64_t Recording::OutputSize() const
{
    // The counter holds single values over all channels, each two bytes in the file.
    return 2 * _outputSize.load(std::memory_order_acquire);
}

std::chrono::seconds Recording::Duration() const
{
    if (_channels == 0 || _sampleRate == 0)
        return std::chrono::seconds(0);
    // 192000 values in 2 channels are 96000 frames, which at 48000 Hz make 2 seconds.
    const std::uint64_t frames = _outputSize.load(std::memory_order_acquire) / _channels;
    return std::chrono::seconds(static_cast<std::chrono::seconds::rep>(frames / _sampleRate));
}

bool Recording::IsRecording() const
{
    return _workerThreadRunning.load(std::memory_order_acquire);
}

void Recording::WorkerThreadLoop()
{
    // An exception leaving a thread's function would terminate the program, so it is reported as
    // an abort instead.
    try {
        WriteRecording();
    } catch (const std::exception& error) {
        SignalRecordingAborted(
            QStringLiteral("The recording of \"%1\" failed: %2").arg(FileName(), QString::fromLocal8Bit(error.what())));
    }
}

void Recording::WriteRecording()
{
    WavFileWriter writer(FileName(), _channels, _sampleRate);
    if (!writer.Open()) {
        SignalRecordingAborted(
            QStringLiteral("Cannot create the recording file \"%1\": %2").arg(writer.FileName(), writer.ErrorString()));
        return;
    }
    {
        std::lock_guard lock(_fileNameMutex);
        _fileName = writer.FileName();
    }
    const auto writeFailure = [&writer] {
        return QStringLiteral("Writing the recording file \"%1\" failed: %2")
            .arg(writer.FileName(), writer.ErrorString());
    };

    bool failed = false;
    // Goes first because this audio is older than anything in the ring. With the pre-roll off
    // nothing is returned and no size change is raised.
    if (const std::optional<std::uint64_t> flushed = FlushPreroll(writer, failed)) {
        _outputSize.fetch_add(*flushed, std::memory_order_release);
        RaiseOutputSizeChanged();
        if (failed)
            SignalRecordingAborted(writeFailure());
    }
    while (!failed && _workerThreadRunning.load(std::memory_order_acquire)) {
        _writeEvent.Wait();
        // The wake may come from Stop; the blocks still waiting are then left to the quiet pass
        // after the loop.
        if (!_workerThreadRunning.load(std::memory_order_acquire))
            break;
        if (!WriteWaitingBlocks(writer, true)) {
            failed = true;
            SignalRecordingAborted(writeFailure());
        }
    }
    // What came in before the stop (or the failure) is still written, quietly.
    if (!WriteWaitingBlocks(writer, false))
        SignalRecordingAborted(writeFailure());
    if (!writer.Close())
        SignalRecordingAborted(QStringLiteral("Finishing the recording file \"%1\" failed: %2")
                                   .arg(writer.FileName(), writer.ErrorString()));
}

bool Recording::WriteWaitingBlocks(WavFileWriter& writer, bool report)
{
    // Only this thread moves the tail, so a relaxed read will do. The head is read anew on each
    // pass, which takes in blocks that arrive meanwhile. A refused block keeps its slot, as the
    // tail moves only after a successful write.
    std::uint32_t tail = _tailPosition.load(std::memory_order_relaxed);
    while (tail != _headPosition.load(std::memory_order_acquire)) {
        if (_beforeBlockWrite)
            _beforeBlockWrite();
        const std::vector<float>& block = _data[tail];
        if (_calculatePeakValues)
            CalculatePeakValues(block);
        if (!writer.Write(block))
            return false;
        const std::size_t length = block.size(); // the slot is the producer's once the tail moves on
        tail = (tail + 1) % QueueSize;
        _tailPosition.store(tail, std::memory_order_release);
        _outputSize.fetch_add(length, std::memory_order_release);
        if (report)
            RaiseOutputSizeChanged();
    }
    return true;
}

void Recording::WritePreroll(std::span<const float> samples)
{
    // Filled slots are counted under the lock and signalled after it is released: a handler that
    // asks for PrerollFillCount would otherwise block on the same mutex.
    int slotsFilled = 0;
    {
        std::lock_guard lock(_prerollMutex);
        if (!_prerollEnabled)
            return;
        std::size_t at = 0;
        while (at < samples.size()) {
            std::vector<float>& slot = _prerollData[_prerollHeadPosition];
            // Allocated on first use and kept at full size from then on, also across resets.
            if (slot.empty())
                slot.resize(PrerollSlotSize);
            // A block may span slots: with the offset at 47000, a block of 3000 values puts 1000
            // here and 2000 at the start of the next slot.
            const std::size_t count = std::min(samples.size() - at, PrerollSlotSize - _prerollHeadOffset);
            std::copy_n(samples.data() + at, count, slot.data() + _prerollHeadOffset);
            _prerollHeadOffset += static_cast<std::uint32_t>(count);
            at += count;
            if (_prerollHeadOffset < PrerollSlotSize)
                continue;
            _prerollHeadPosition = (_prerollHeadPosition + 1) % PrerollQueueSize;
            // The head has caught up with the oldest slot, which is given up. When the head wraps
            // from 19 to 0 with the tail at 0, the tail moves to 1 and slots 1 to 19 remain whole.
            if (_prerollHeadPosition == _prerollTailPosition)
                _prerollTailPosition = (_prerollTailPosition + 1) % PrerollQueueSize;
            _prerollHeadOffset = 0;
            if (_prerollFillCount < PrerollQueueSize) {
                ++_prerollFillCount;
                ++slotsFilled;
            }
        }
    }
    for (; slotsFilled > 0; --slotsFilled)
        emit OnPrerollFillLevelChanged();
}

std::optional<std::uint64_t> Recording::FlushPreroll(WavFileWriter& writer, bool& failed)
{
    std::lock_guard lock(_prerollMutex);
    if (!_prerollEnabled)
        return std::nullopt;
    std::uint64_t written = 0;
    while (!failed && _prerollTailPosition != _prerollHeadPosition) {
        const std::vector<float>& slot = _prerollData[_prerollTailPosition];
        failed = !writer.Write(slot);
        if (!failed)
            written += slot.size();
        _prerollTailPosition = (_prerollTailPosition + 1) % PrerollQueueSize;
    }
    // The tail has now reached the head, whose slot is partly filled; past the offset it may hold
    // older samples, so only that many values are written.
    if (!failed && _prerollHeadOffset != 0) {
        failed = !writer.Write(_prerollData[_prerollTailPosition], _prerollHeadOffset);
        if (!failed)
            written += _prerollHeadOffset;
    }
    // Emptied after a failure too, so this audio does not turn up in a later recording.
    ResetPrerollLocked();
    return written;
}

// The caller holds _prerollMutex. Only positions and counts are cleared; the slots keep their
// storage.
void Recording::ResetPrerollLocked()
{
    _prerollHeadPosition = 0;
    _prerollHeadOffset = 0;
    _prerollTailPosition = 0;
    _prerollFillCount = 0;
}

void Recording::CalculatePeakValues(const std::vector<float>& block)
{
    float left = 0.0f;
    float right = 0.0f;
    // Takes values in pairs and ignores an odd last one: 0.2, -0.5, -0.7, 0.1 gives 0.7 left and
    // 0.5 right.
    for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
        left = std::max(left, std::fabs(block[i]));
        right = std::max(right, std::fabs(block[i + 1]));
    }
    _leftPeakValue.store(left, std::memory_order_relaxed);
    _rightPeakValue.store(right, std::memory_order_relaxed);
}

void Recording::SignalRecordingAborted(const QString& message)
{
    if (_aborted)
        return;
    _aborted = true;
    // Copied now and compared on delivery: if another Start has raised the number in between, the
    // message is dropped.
    const std::uint64_t recording = _recordingNumber;
    UiDispatcher::Post(this, [this, recording, message] {
        if (recording == _recordingNumber)
            emit OnRecordingAborted(message);
    });
}

void Recording::RaiseOutputSizeChanged()
{
    if (_outputSizeChangePosted.exchange(true, std::memory_order_acq_rel))
        return;
    UiDispatcher::Post(this, [this] {
        // Cleared before emitting, so a block written while handlers run posts a new notification
        // and the latest size is not missed.
        _outputSizeChangePosted.store(false, std::memory_order_release);
        emit OnOutputSizeChanged();
    });
}

void Recording::JoinWriter()
{
    // False when no thread was started or it has been joined already, which makes repeated calls
    // harmless.
    if (_workerThread.joinable())
        _workerThread.join();
}
