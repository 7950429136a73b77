#include "tessaro/dsp/OverloadDetector.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace tessaro::dsp;

TEST(OverloadDetector, PeakIsTheLargestComponentWhereverItLies)
{
    // Lengths round the vector widths and their tails; the largest value once in I, once in Q, of
    // either sign, at the start, in the middle and at the end.
    for (std::size_t n : {1u, 3u, 7u, 8u, 16u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 1000u, 4097u}) {
        for (std::size_t at : {std::size_t{0}, 2 * n / 3, 2 * n - 1}) {
            for (float sign : {1.0f, -1.0f}) {
                std::vector<Complex> samples(n);
                for (std::size_t i = 0; i < n; ++i)
                    samples[i] = Complex(0.25f * std::sin(0.1f * static_cast<float>(i)),
                                         -0.25f * std::cos(0.3f * static_cast<float>(i)));
                reinterpret_cast<float*>(samples.data())[at] = sign * 0.75f;
                EXPECT_EQ(OverloadDetector::Peak(samples.data(), n), 0.75f) << n << " samples, at " << at;
            }
        }
    }
    EXPECT_EQ(OverloadDetector::Peak(nullptr, 0), 0.0f);
}
