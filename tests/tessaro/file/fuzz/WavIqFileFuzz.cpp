// IQ recordings as the file source opens and plays them: any file is refused with a reason or read
// within its data, also after it was cut short while open (a copy still being written, a full disk).

#include "fuzz/FuzzSupport.h"
#include "tessaro/file/WavIqFile.h"

#include <cmath>
#include <vector>

using tessaro::WavIqFile;

namespace {

// Reads `count` frames at `frame`; no more than asked and than the file holds can come back.
void CheckRead(WavIqFile& wav, std::uint64_t frame, std::size_t count)
{
    std::vector<std::complex<float>> out(count);
    const std::size_t got = wav.Read(frame, out.data(), count);
    FUZZ_CHECK(got <= count, "more frames than asked for");
    FUZZ_CHECK(frame < wav.Frames() || got == 0, "frames past the end");
    FUZZ_CHECK(got <= wav.Frames() - std::min(frame, wav.Frames()), "more frames than the file holds");
    if (wav.Format() == WavIqFile::SampleFormat::Pcm16)
        for (std::size_t i = 0; i < got; ++i)
            FUZZ_CHECK(std::abs(out[i].real()) <= 1.0f && std::abs(out[i].imag()) <= 1.0f, "a sample out of scale");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::MemoryFile file(data, size);
    std::unique_ptr<WavIqFile> wav;
    std::string why;
    const auto status = WavIqFile::Open(file.Path(), wav, why);
    if (status != WavIqFile::OpenStatus::Ok) {
        FUZZ_CHECK(!wav && !why.empty(), "a refusal without a reason");
        return 0;
    }
    FUZZ_CHECK(wav != nullptr, "no file after an open that succeeded");
    FUZZ_CHECK(std::isfinite(wav->SampleRate()) && wav->SampleRate() > 0, "a sample rate no source can run at");
    FUZZ_CHECK(wav->Frames() > 0 && wav->Frames() <= size, "more frames than bytes");
    const std::uint64_t frames = wav->Frames();
    CheckRead(*wav, 0, 4096);
    CheckRead(*wav, frames / 2, 3);
    CheckRead(*wav, frames - 1, 2);
    CheckRead(*wav, frames, 1);
    CheckRead(*wav, ~std::uint64_t{0}, 1);
    // Cut short while it plays: what is gone reads as the end, never as data.
    file.Truncate(size / 2);
    CheckRead(*wav, 0, 4096);
    CheckRead(*wav, frames - 1, 1);
    return 0;
}
