#pragma once

#include "modules/recording/AutoResetEvent.h"

#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

class WavFileWriter;

// The recorder behind the recorder panel: blocks handed over on the UI thread wait in a ring of slots
// and are written to a WAV file by a writer thread of the recording's own. Between recordings the most
// recent audio can be kept in a pre-roll ring, which goes at the head of the next recording.
// Lives on the UI thread; every signal is emitted there.
class Recording : public QObject
{
    Q_OBJECT

public:
    static constexpr std::uint32_t QueueSize = 16;
    static constexpr std::uint32_t PrerollQueueSize = 20;
    // Half a second of stereo audio at 48000 Hz.
    static constexpr std::size_t PrerollSlotSize = 48000;

    explicit Recording(QObject* parent = nullptr);
    // Ends a running recording: the waiting blocks are written and the file is closed.
    ~Recording() override;

    // Starts a recording into `fileName` (a taken name gets a suffix, see FileName); ignored while one runs.
    void Start(const QString& fileName, std::uint16_t channels, std::uint32_t sampleRate, bool calculatePeakValues);
    // Ends the running recording and returns once its file is closed; ignored when none runs.
    void Stop();
    // One block of interleaved frames, copied at once. While recording it joins the ring (or, with the
    // ring full, is dropped and counted in Overflows); otherwise it feeds the pre-roll when that is on.
    void Write(std::span<const float> samples);
    // Empties the pre-roll; raises nothing.
    void ResetPreroll();

    bool PrerollEnabled() const;
    // A change empties the pre-roll.
    void SetPrerollEnabled(bool enabled);
    std::uint32_t PrerollFillCount() const;
    std::uint32_t PrerollFillMax() const { return PrerollQueueSize; }
    // Blocks dropped because the ring was full, in this recording.
    std::uint64_t Overflows() const;
    // Linear peaks of the even and the odd values of the last measured block; -100 until one is measured.
    float LeftPeak() const;
    float RightPeak() const;
    // The file of the running or last recording: once the writer has created it, the name it really has.
    QString FileName() const;
    // Bytes of samples written, the header left out.
    std::uint64_t OutputSize() const;
    // Whole seconds written.
    std::chrono::seconds Duration() const;
    // From Start to Stop, also after the writer gave up (OnRecordingAborted).
    bool IsRecording() const;

signals:
    // After each block written and after the pre-roll went into the file. Coalesced: at most one waits
    // in the event queue, so a busy UI thread sees one notification for many blocks.
    void OnOutputSizeChanged();
    // A pre-roll slot filled while fewer than PrerollFillMax were full; emitted within Write.
    void OnPrerollFillLevelChanged();
    // The file could not be created or written (or finished), at most once per recording. The
    // recording still counts as running until Stop, which the receiver is expected to call; the file
    // keeps every whole block written before the failure.
    void OnRecordingAborted(const QString& message);

private:
    friend struct RecordingSeam;

    void WorkerThreadLoop();
    void WriteRecording();
    // Writes the waiting blocks, oldest first; false at the first block the writer refuses.
    bool WriteWaitingBlocks(WavFileWriter& writer, bool report);
    void WritePreroll(std::span<const float> samples);
    // The values written, or nothing when the pre-roll is off.
    std::optional<std::uint64_t> FlushPreroll(WavFileWriter& writer, bool& failed);
    void ResetPrerollLocked();
    void CalculatePeakValues(const std::vector<float>& block);
    void SignalRecordingAborted(const QString& message);
    void RaiseOutputSizeChanged();
    void JoinWriter();

    std::thread _workerThread;
    std::atomic<bool> _workerThreadRunning{false};
    AutoResetEvent _writeEvent;

    // One producer (the UI thread) moves the head, one consumer (the writer) the tail; each publishes
    // its position with release after it is done with the slot, and reads the other's with acquire.
    std::array<std::vector<float>, QueueSize> _data;
    std::atomic<std::uint32_t> _headPosition{0};
    std::atomic<std::uint32_t> _tailPosition{0};
    std::atomic<std::uint64_t> _outputSize{0};
    std::atomic<std::uint64_t> _overflows{0};
    std::atomic<float> _leftPeakValue{-100.0f};
    std::atomic<float> _rightPeakValue{-100.0f};

    // The pre-roll belongs to the UI thread, but for the flush at the head of a recording on the
    // writer thread; the mutex keeps a reset from the UI thread out of a flush in progress.
    mutable std::mutex _prerollMutex;
    std::array<std::vector<float>, PrerollQueueSize> _prerollData;
    std::uint32_t _prerollHeadPosition = 0;
    std::uint32_t _prerollHeadOffset = 0;
    std::uint32_t _prerollTailPosition = 0;
    std::uint32_t _prerollFillCount = 0;
    bool _prerollEnabled = false;

    mutable std::mutex _fileNameMutex;
    QString _fileName;
    std::uint16_t _channels = 2;
    std::uint32_t _sampleRate = 48000;
    bool _calculatePeakValues = true;

    // Tells the posted abort of a finished recording from the running one's.
    std::uint64_t _recordingNumber = 0;
    bool _aborted = false; // writer thread only
    std::atomic<bool> _outputSizeChangePosted{false};
    // Test seam: called on the writer thread before each block of the ring is written.
    std::function<void()> _beforeBlockWrite;
};
