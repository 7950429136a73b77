#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>

// Small shared definitions of the receiver's signal processing blocks.
//
// Every block has a create / execute / destroy life: it is set up by its constructor or a Create
// call, processes blocks of samples by Execute on one thread at a time, and owns everything it uses.
namespace tessaro::dsp {

using Complex = std::complex<float>;

// The rate of every receiver's audio output, in frames per second.
inline constexpr double kAudioSampleRate = 48000.0;

// Numbered as at the engine boundary.
enum class Demodulator : std::int32_t { AM = 1, USB = 2, LSB = 3, NFM = 4, WFM = 5, CW = 6, SAM = 7, RAW = 8 };
enum class PowerMeasurementMode : std::int32_t { Disabled = 0, RMS = 1, Peak = 2 };
enum class AudioRoutingMode : std::int32_t { Both = 0, Left = 1, Right = 2 };

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

} // namespace tessaro::dsp

// Loops that the compiler vectorises get an AVX2 and an AVX-512 variant besides the baseline one on
// x86-64; the loader picks the best the processor offers. Not under the sanitizers: their run-time
// is not ready yet when the loader resolves the variants.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) &&               \
    !defined(__SANITIZE_THREAD__)
#define TESSARO_VECTORISED __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TESSARO_VECTORISED
#endif
