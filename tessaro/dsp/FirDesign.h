#pragma once

#include <cstddef>
#include <vector>

// Filter design helpers. Frequencies are normalised to the sample rate (cycles per sample, 0 .. 0.5).
namespace tessaro::dsp {

// Kaiser window beta for a stop-band attenuation in dB.
double KaiserBeta(double attenuationDb);

// Taps a Kaiser-windowed design needs for a transition band width and a stop-band attenuation.
std::size_t EstimateFilterTaps(double transition, double attenuationDb);

std::vector<float> KaiserWindow(std::size_t length, double beta);

// Windowed-sinc low pass of `taps` taps (odd gives a centred tap), cut-off at the -6 dB point, DC gain `gain`.
std::vector<float> DesignLowPass(std::size_t taps, double cutoff, double attenuationDb, double gain = 1.0);

// Maximally flat half-band of 4m + 1 taps (all zeros at 0.5).
std::vector<float> DesignMaximallyFlatHalfBand(int m);

// Kaiser-windowed half-band of 4m + 1 taps.
std::vector<float> DesignKaiserHalfBand(int m, double beta);

// Smallest half-band (4m + 1 taps) passing 0 .. `passEdge` whose images from 0.5 - `passEdge` .. 0.5 are
// at least `attenuationDb` down.
std::vector<float> DesignHalfBandFor(double passEdge, double attenuationDb);

// Largest magnitude in dB of a real filter's response over [from, to].
double PeakResponseDb(const std::vector<float>& taps, double from, double to, int points = 256);

} // namespace tessaro::dsp
