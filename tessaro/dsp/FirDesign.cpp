#include "tessaro/dsp/FirDesign.h"

#include "tessaro/dsp/DspTypes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <mutex>
#include <utility>

namespace tessaro::dsp {

namespace {

// Zeroth-order modified Bessel function of the first kind.
double BesselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    const double quarter = x * x / 4.0;
    for (int k = 1; k < 64; ++k) {
        term *= quarter / (static_cast<double>(k) * k);
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

double Sinc(double x)
{
    if (std::abs(x) < 1e-12)
        return 1.0;
    return std::sin(kPi * x) / (kPi * x);
}

// The frequencies a response is looked at, with the cosines of symmetric filters' terms kept for the
// next filter looked at over the same frequencies.
class ResponseGrid
{
public:
    ResponseGrid(double from, double to, int points)
    {
        for (int p = 0; p <= points; ++p)
            _frequencies.push_back(points > 0 ? from + (to - from) * p / points : from);
        _cosines.resize(_frequencies.size());
    }

    // Largest magnitude in dB of a real filter's response over the grid.
    double PeakDb(const std::vector<float>& taps)
    {
        // A symmetric filter of odd length is a sum of cosines about its centre; skip its zero taps.
        const std::size_t n = taps.size();
        bool symmetric = n % 2 == 1;
        for (std::size_t i = 0; symmetric && i < n / 2; ++i)
            symmetric = taps[i] == taps[n - 1 - i];
        _terms.clear();
        if (symmetric) {
            const std::size_t centre = n / 2;
            for (std::size_t k = 1; k <= centre; ++k)
                if (taps[centre + k] != 0.0f)
                    _terms.emplace_back(k, 2.0 * taps[centre + k]);
            Cover(centre);
        }
        double peak = 0.0;
        for (std::size_t p = 0; p < _frequencies.size(); ++p) {
            const double f = _frequencies[p];
            double magnitude;
            if (symmetric) {
                const std::vector<double>& cosines = _cosines[p];
                double sum = taps[n / 2];
                for (const auto& [k, weight] : _terms)
                    sum += weight * cosines[k - 1];
                magnitude = std::abs(sum);
            } else {
                std::complex<double> sum = 0.0;
                for (std::size_t i = 0; i < n; ++i)
                    sum += static_cast<double>(taps[i]) * std::polar(1.0, -kTwoPi * f * static_cast<double>(i));
                magnitude = std::abs(sum);
            }
            peak = std::max(peak, magnitude);
        }
        return 20.0 * std::log10(std::max(peak, 1e-20));
    }

private:
    // Makes the cosines of the terms 1 .. `terms` at every frequency.
    void Cover(std::size_t terms)
    {
        for (std::size_t p = 0; p < _frequencies.size(); ++p) {
            std::vector<double>& cosines = _cosines[p];
            for (std::size_t k = cosines.size() + 1; k <= terms; ++k)
                cosines.push_back(std::cos(kTwoPi * _frequencies[p] * static_cast<double>(k)));
        }
    }

    std::vector<double> _frequencies;
    std::vector<std::vector<double>> _cosines;
    std::vector<std::pair<std::size_t, double>> _terms;
};

} // namespace

double KaiserBeta(double attenuationDb)
{
    if (attenuationDb > 50.0)
        return 0.1102 * (attenuationDb - 8.7);
    if (attenuationDb > 21.0)
        return 0.5842 * std::pow(attenuationDb - 21.0, 0.4) + 0.07886 * (attenuationDb - 21.0);
    return 0.0;
}

std::size_t EstimateFilterTaps(double transition, double attenuationDb)
{
    transition = std::clamp(transition, 1e-6, 0.5);
    const double taps = (attenuationDb - 7.95) / (14.36 * transition) + 1.0;
    std::size_t n = static_cast<std::size_t>(std::ceil(std::max(taps, 3.0)));
    return n | 1u;
}

std::vector<float> KaiserWindow(std::size_t length, double beta)
{
    std::vector<float> window(length, 1.0f);
    if (length < 2)
        return window;
    const double norm = BesselI0(beta);
    const double half = (static_cast<double>(length) - 1.0) / 2.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double r = (static_cast<double>(i) - half) / half;
        window[i] = static_cast<float>(BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm);
    }
    return window;
}

std::vector<float> DesignLowPass(std::size_t taps, double cutoff, double attenuationDb, double gain)
{
    taps = std::max<std::size_t>(taps, 1);
    const std::vector<float> window = KaiserWindow(taps, KaiserBeta(attenuationDb));
    std::vector<double> h(taps);
    const double half = (static_cast<double>(taps) - 1.0) / 2.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < taps; ++i) {
        const double t = static_cast<double>(i) - half;
        h[i] = 2.0 * cutoff * Sinc(2.0 * cutoff * t) * window[i];
        sum += h[i];
    }
    std::vector<float> out(taps);
    for (std::size_t i = 0; i < taps; ++i)
        out[i] = static_cast<float>(h[i] * gain / sum);
    return out;
}

std::vector<float> DesignMaximallyFlatHalfBand(int m)
{
    // The odd taps are half the Lagrange weights that interpolate the midpoint from the 2m nearest
    // even samples, at -(2m - 1) / 2 .. (2m - 1) / 2: all zeros of the response sit at half the rate.
    m = std::max(m, 1);
    std::vector<float> h(static_cast<std::size_t>(4 * m + 1), 0.0f);
    const int centre = 2 * m;
    h[static_cast<std::size_t>(centre)] = 0.5f;
    for (int t = 0; t < m; ++t) {
        const double x = t + 0.5;
        double weight = 1.0;
        for (int j = -m; j < m; ++j) {
            const double other = j + 0.5;
            if (other != x)
                weight *= (0.0 - other) / (x - other);
        }
        const auto value = static_cast<float>(0.5 * weight);
        h[static_cast<std::size_t>(centre + 2 * t + 1)] = value;
        h[static_cast<std::size_t>(centre - 2 * t - 1)] = value;
    }
    return h;
}

std::vector<float> DesignKaiserHalfBand(int m, double beta)
{
    m = std::max(m, 1);
    const std::size_t length = static_cast<std::size_t>(4 * m + 1);
    // The window spans the non-zero taps and reaches zero just beyond them.
    const std::vector<float> window = KaiserWindow(length + 2, beta);
    std::vector<float> h(length, 0.0f);
    const int centre = 2 * m;
    double sum = 0.0;
    for (int i = 0; i < static_cast<int>(length); ++i) {
        const int k = i - centre;
        if (k != 0 && k % 2 == 0)
            continue;
        const double value = 0.5 * Sinc(k / 2.0) * window[static_cast<std::size_t>(i + 1)];
        h[static_cast<std::size_t>(i)] = static_cast<float>(value);
        sum += value;
    }
    for (float& v : h)
        v = static_cast<float>(v / sum);
    return h;
}

namespace {

std::mutex designedMutex;

std::vector<float> SearchHalfBandFor(double passEdge, double attenuationDb)
{
    const double transition = 0.5 - 2.0 * passEdge;
    ResponseGrid stopBand(0.5 - passEdge, 0.5, 64), passBand(0.0, passEdge, 16), passEnd(passEdge, passEdge, 1);
    auto good = [&](const std::vector<float>& h) {
        const double stop = stopBand.PeakDb(h);
        const double passHigh = passBand.PeakDb(h);
        const double passLow = passEnd.PeakDb(h);
        return stop <= -attenuationDb && std::abs(passHigh) < 0.02 && std::abs(passLow) < 0.02;
    };
    // The smaller of two kinds that does: a maximally flat one serves narrow pass bands best, a
    // Kaiser-windowed one (with the window's shape searched, from a little below the usual length
    // estimate) the wider ones.
    int flatM = 1;
    std::vector<float> flat;
    for (; flatM <= 16; ++flatM) {
        flat = DesignMaximallyFlatHalfBand(flatM);
        if (good(flat))
            break;
    }
    const int start = std::max(1, static_cast<int>((EstimateFilterTaps(transition, attenuationDb) - 1) / 4) - 2);
    for (int m = start; m < std::min(flatM, 65); ++m)
        for (double beta = 2.0; beta <= 14.0; beta += 0.5) {
            std::vector<float> windowed = DesignKaiserHalfBand(m, beta);
            if (good(windowed))
                return windowed;
        }
    return flatM <= 16 ? flat : DesignKaiserHalfBand(64, KaiserBeta(attenuationDb));
}

} // namespace

std::vector<float> DesignHalfBandFor(double passEdge, double attenuationDb)
{
    passEdge = std::clamp(passEdge, 1e-6, 0.24);
    if (std::isnan(passEdge) || std::isnan(attenuationDb))
        return SearchHalfBandFor(passEdge, attenuationDb);
    // The search takes milliseconds, and every chain built again asks for the same stages again. Never
    // destroyed: a stream thread may still build a chain while the process ends.
    static auto* const designed = new std::map<std::pair<double, double>, std::vector<float>>();
    const std::pair key(passEdge, attenuationDb);
    {
        std::lock_guard lock(designedMutex);
        if (const auto found = designed->find(key); found != designed->end())
            return found->second;
    }
    std::vector<float> taps = SearchHalfBandFor(passEdge, attenuationDb);
    std::lock_guard lock(designedMutex);
    designed->emplace(key, taps);
    return taps;
}

double PeakResponseDb(const std::vector<float>& taps, double from, double to, int points)
{
    ResponseGrid grid(from, to, points);
    return grid.PeakDb(taps);
}

} // namespace tessaro::dsp
