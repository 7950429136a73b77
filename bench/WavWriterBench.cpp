// The recording file writer: IQ blocks of 16384 frames to a file next to this program, against the same
// disk's raw sequential write rate, and what the writer costs the writer thread at 10 MS/s.
#include "modules/recording/WavFileWriter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The writer's steps after every block, reached one by one.
struct WavFileWriterSeam
{
    static bool UpdateLengthHeader(WavFileWriter& writer) { return writer.UpdateLengthHeader(); }
    static bool FileStillPresent(WavFileWriter& writer) { return writer.FileStillPresent(); }
};

namespace {

constexpr std::size_t kFrames = 16384;
constexpr std::size_t kBlockValues = 2 * kFrames;
// Two bytes for each value as written to the file, although a block in memory holds four-byte
// floats: 16384 frames make 32768 values and 65536 bytes.
constexpr std::size_t kBlockBytes = 2 * kBlockValues;
constexpr std::size_t kBlocks = 8192; // 512 MiB of 16-bit output
constexpr double kIqRate = 10e6;

// The files go beside the executable, so it is that disk which gets measured. If the link cannot
// be read, the error code overload avoids an exception and the current directory is used.
std::string Folder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

std::string PathInFolder(const char* name)
{
    return Folder() + "/" + name;
}

std::vector<float> IqBlock()
{
    std::vector<float> block(kBlockValues);
    for (std::size_t i = 0; i < kFrames; ++i) {
        // One turn every 100 frames, a 100 kHz tone at 10 MS/s. The amplitude of 0.7 keeps both
        // values inside -1 to 1.
        const double phase = 2.0 * M_PI * 0.01 * static_cast<double>(i);
        block[2 * i] = static_cast<float>(0.7 * std::cos(phase));
        block[2 * i + 1] = static_cast<float>(0.7 * std::sin(phase));
    }
    return block;
}

// The caller picks the clock: the monotonic one for elapsed time, the thread one for processor
// time, which leaves out time spent blocked on the disk. Only differences are meaningful.
double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// fsync works on the file, not on the descriptor that wrote it, so a fresh read-only one can flush
// what the closed writer left in the page cache. A file that cannot be opened is passed over
// silently.
void SyncFile(const std::string& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
        ::fsync(file);
        ::close(file);
    }
}

struct WriterRun
{
    // Covers opening, writing, closing and syncing. It stays 0.0 when the writer cannot open its
    // file, which main takes as failure.
    double wallSeconds = 0.0;
    double writeCpuSeconds = 0.0;
};

// kBlocks blocks through the writer, closed and synced to disk.
WriterRun RunWriter(const std::vector<float>& block)
{
    const std::string path = PathInFolder("bench_wav_writer.wav");
    std::filesystem::remove(path);
    WriterRun run;
    const double start = Seconds(CLOCK_MONOTONIC);
    {
        WavFileWriter writer(QString::fromStdString(path), 2, static_cast<std::uint32_t>(kIqRate));
        if (!writer.Open())
            return run;
        for (std::size_t i = 0; i < kBlocks; ++i) {
            // The clock is read around each Write, so opening, closing and syncing stay out of the
            // processor time.
            const double cpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
            writer.Write(block);
            run.writeCpuSeconds += Seconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
        }
        writer.Close();
    }
    // Must come before the clock is read: without it the rate would partly be that of copying into
    // memory. The raw run syncs inside its timed span too, which keeps the two comparable.
    SyncFile(path);
    run.wallSeconds = Seconds(CLOCK_MONOTONIC) - start;
    std::filesystem::remove(path);
    return run;
}

// The same bytes with plain writes of the same size, synced to disk.
double RunRawWrites()
{
    const std::string path = PathInFolder("bench_wav_writer_raw.bin");
    std::filesystem::remove(path);
    const std::vector<unsigned char> bytes(kBlockBytes, 0x5A);
    const double start = Seconds(CLOCK_MONOTONIC);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // 0.0 is the failure mark main tests for, as with WriterRun.
    if (file < 0)
        return 0.0;
    for (std::size_t i = 0; i < kBlocks; ++i)
        if (::write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            break;
    ::fsync(file);
    ::close(file);
    const double seconds = Seconds(CLOCK_MONOTONIC) - start;
    std::filesystem::remove(path);
    return seconds;
}

void BM_WriteIqBlock(benchmark::State& state)
{
    const std::vector<float> block = IqBlock();
    const std::string path = PathInFolder("bench_wav_writer_block.wav");
    std::unique_ptr<WavFileWriter> writer;
    std::size_t written = 0;
    for (auto _ : state) {
        // The first pass has no writer yet and also comes through here. Replacing the file keeps
        // its size bounded however many iterations the library chooses, and the pause keeps that
        // work out of the result.
        if (!writer || written == 2048) { // a fresh file every 128 MiB
            state.PauseTiming();
            // The old writer has to be gone before its path is reused. Assigning directly would
            // construct the new writer first and destroy the old one afterwards.
            writer.reset();
            std::filesystem::remove(path);
            writer = std::make_unique<WavFileWriter>(QString::fromStdString(path), 2, 10000000);
            writer->Open();
            written = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(writer->Write(block));
        ++written;
    }
    writer.reset();
    std::filesystem::remove(path);
    // Counts bytes in the file, half the size of the float input.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockBytes));
}
BENCHMARK(BM_WriteIqBlock)->Unit(benchmark::kMicrosecond);

void BM_HeaderUpdate(benchmark::State& state)
{
    const std::string path = PathInFolder("bench_wav_writer_header.wav");
    std::filesystem::remove(path);
    {
        WavFileWriter writer(QString::fromStdString(path), 2, 10000000);
        writer.Open();
        // One block gives the header a data length to record. The loop then adds no more data, so
        // it times the header update alone.
        writer.Write(IqBlock());
        for (auto _ : state)
            benchmark::DoNotOptimize(WavFileWriterSeam::UpdateLengthHeader(writer));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_HeaderUpdate)->Unit(benchmark::kMicrosecond);

// Mean thread CPU seconds of `step` over many calls.
template <typename Step> double CpuPerCall(Step step)
{
    // Enough calls to make the two clock reads negligible: 0.02 s in total comes out as 1 us per
    // call.
    constexpr int kCalls = 20000;
    const double start = Seconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < kCalls; ++i)
        step();
    return (Seconds(CLOCK_THREAD_CPUTIME_ID) - start) / kCalls;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const std::vector<float> block = IqBlock();
    // Decimal megabytes: 8192 blocks of 65536 bytes are about 536.9 MB, so a run of 0.5 s gives
    // about 1074 MB/s.
    const double megabytes = static_cast<double>(kBlocks * kBlockBytes) / 1e6;
    const WriterRun writer = RunWriter(block);
    const double raw = RunRawWrites();
    // Also keeps zero out of the divisions below.
    if (writer.wallSeconds <= 0.0 || raw <= 0.0) {
        std::fprintf(stderr, "wav_writer: cannot write in %s\n", Folder().c_str());
        return 1;
    }
    const double writerRate = megabytes / writer.wallSeconds;
    const double rawRate = megabytes / raw;
    std::printf("wav_writer_sustained_16384_frame_blocks: %.0f MB/s\n", writerRate);
    std::printf("raw_sequential_write_same_disk: %.0f MB/s\n", rawRate);
    std::printf("wav_writer_to_raw_ratio: %.2f ratio\n", writerRate / rawRate);

    // The writer thread's CPU at 10 MS/s: blocks per second times the thread CPU time of one block.
    const double cpuPerBlock = writer.writeCpuSeconds / static_cast<double>(kBlocks);
    // 10,000,000 / 16384 is about 610 blocks per second. At 100 us of processor time per block,
    // the share printed below is about 6.1 % of a core.
    const double blocksPerSecond = kIqRate / static_cast<double>(kFrames);
    std::printf("wav_writer_cpu_per_block: %.1f us\n", cpuPerBlock * 1e6);
    std::printf("wav_writer_core_share_at_10MSps: %.2f %%\n", 100.0 * cpuPerBlock * blocksPerSecond);

    const std::string path = PathInFolder("bench_wav_writer_header.wav");
    std::filesystem::remove(path);
    {
        // The scope ends this writer before its file is removed.
        WavFileWriter headerWriter(QString::fromStdString(path), 2, 10000000);
        headerWriter.Open();
        headerWriter.Write(block);
        const double header = CpuPerCall([&] { WavFileWriterSeam::UpdateLengthHeader(headerWriter); });
        const double presence = CpuPerCall([&] { WavFileWriterSeam::FileStillPresent(headerWriter); });
        std::printf("wav_writer_header_rewrite_per_block: %.2f us\n", header * 1e6);
        std::printf("wav_writer_presence_check_per_block: %.2f us\n", presence * 1e6);
        // Sets both steps against the mean cost of a whole Write from the long run: 2 us and 1 us
        // against 100 us print 3.0 %.
        std::printf("wav_writer_header_share_of_block_cpu: %.1f %%\n", 100.0 * (header + presence) / cpuPerBlock);
    }
    std::filesystem::remove(path);
    return 0;
}
