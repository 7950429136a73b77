#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace tessaro::dsp {

// The chain's stereo audio across a change of what it plays (a start, a retune, another demodulator):
// faded out before the change reaches the output, silent while it passes through the filters, and
// faded in once they have settled. Frames are counted from the last Restart; the gain moves by at
// most one fade's worth a frame, so that a change arriving during another never steps it.
class AudioFade
{
public:
    static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

    explicit AudioFade(std::size_t fadeFrames) : _fadeFrames(fadeFrames > 0 ? fadeFrames : 1) {}

    std::size_t FadeFrames() const { return _fadeFrames; }
    // Frames out since the last Restart.
    std::uint64_t Position() const { return _position; }

    // Silent from the first frame, faded in from `fadeInFrom`.
    void Restart(std::uint64_t fadeInFrom);
    // Silent from `frame` (faded out over the fade before it, or from now if that is later), until
    // FadeInFrom names a frame; a silence already under way goes on.
    void SilenceFrom(std::uint64_t frame);
    void FadeInFrom(std::uint64_t frame) { _fadeInFrom = frame; }

    // Interleaved stereo, in place.
    void Execute(float* interleaved, std::size_t frames);

private:
    std::size_t _fadeFrames;
    std::uint64_t _position = 0;
    std::uint64_t _silentFrom = kNever;
    std::uint64_t _fadeInFrom = kNever;
    float _gain = 1.0f;
};

} // namespace tessaro::dsp
