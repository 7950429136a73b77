#include "tessaro/dsp/HalfBandDecimator.h"
#include "tessaro/dsp/FirDesign.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace tessaro::dsp;

// The real path against the complex one fed zeros for the imaginary part: the same real outputs, in
// blocks of odd lengths (a sample carried between them); and the complex path, left for the real one
// and taken up again (a receiver switched to mono and back to stereo), goes on as if it had run all along.
TEST(HalfBandDecimator, RealPathGivesTheRealPartOfTheComplexOne)
{
    const std::vector<float> prototype = DesignHalfBandFor(19000.0 / 300000.0, 90.0);
    const std::size_t n = 6000;
    std::mt19937 random(7);
    std::normal_distribution<float> gauss;
    std::vector<float> re(n), im(n), zeros(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        re[i] = gauss(random);
        im[i] = gauss(random);
    }
    // Complex, then real only over the middle third, then complex again.
    const auto real = [n](std::size_t at) { return at >= n / 3 && at < 2 * n / 3; };
    std::vector<float> imWanted(im);
    for (std::size_t i = 0; i < n; ++i)
        if (real(i))
            imWanted[i] = 0.0f;

    HalfBandDecimator reference(prototype, 1024);
    HalfBandDecimator tested(prototype, 1024);
    std::vector<float> wantRe(n), wantIm(n), gotRe(n), gotIm(n);
    std::size_t wanted = 0, got = 0;
    const std::size_t lengths[] = {333, 1, 2, 517, 1000, 3};
    std::size_t at = 0;
    for (std::size_t k = 0; at < n; ++k) {
        std::size_t take = std::min(n - at, lengths[k % std::size(lengths)]);
        if (real(at) != real(at + take - 1))
            take = real(at) ? 2 * n / 3 - at : n / 3 - at;
        wanted += reference.Execute(&re[at], &imWanted[at], take, &wantRe[wanted], &wantIm[wanted]);
        if (real(at))
            got += tested.ExecuteReal(&re[at], take, &gotRe[got]);
        else
            got += tested.Execute(&re[at], &imWanted[at], take, &gotRe[got], &gotIm[got]);
        at += take;
    }
    ASSERT_EQ(got, wanted);
    ASSERT_EQ(got, n / 2);
    // Where the real path ran, the tested one wrote no imaginary part; after it, the first outputs
    // see the history it left.
    for (std::size_t j = 0; j < got; ++j) {
        ASSERT_NEAR(gotRe[j], wantRe[j], 1e-5f) << "output " << j;
        if (!real(2 * j) || !real(2 * j + 1)) {
            ASSERT_NEAR(gotIm[j], wantIm[j], 1e-5f) << "output " << j;
        }
    }
}
