#include "tessaro/dsp/SelectionFilter.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace tessaro::dsp;

// New edges in the middle of a block: the samples gathered so far (and the history before them) stay,
// so that from the next block on the output is what a filter with those edges all along gives (the
// output lagging a block behind).
TEST(SelectionFilter, NewEdgesKeepTheSamplesGathered)
{
    const std::size_t n = 5000;
    std::mt19937 random(3);
    std::normal_distribution<float> gauss;
    std::vector<Complex> in(n);
    for (Complex& x : in)
        x = Complex(gauss(random), gauss(random));
    SelectionFilter changed(300000.0, 129), reference(300000.0, 129);
    changed.SetEdges(-20000.0, 50000.0);
    reference.SetEdges(-96000.0, 96000.0);
    std::vector<Complex> a(n + changed.BlockSize()), b(n + reference.BlockSize());
    const std::size_t split = changed.BlockSize() * 3 + 100;
    std::size_t got = changed.Execute(in.data(), split, a.data());
    changed.SetEdges(-96000.0, 96000.0);
    got += changed.Execute(in.data() + split, n - split, a.data() + got);
    const std::size_t wanted = reference.Execute(in.data(), n, b.data());
    ASSERT_EQ(got, wanted);
    for (std::size_t i = changed.BlockSize() * 4; i < got; ++i) {
        ASSERT_NEAR(a[i].real(), b[i].real(), 1e-5f) << i;
        ASSERT_NEAR(a[i].imag(), b[i].imag(), 1e-5f) << i;
    }
}

// Pieces of any length: as many outputs as inputs, the same as one call gives, one block late (zeros
// before).
TEST(SelectionFilter, GivesAnOutputForEachInputOneBlockLate)
{
    const std::size_t n = 20000;
    std::mt19937 random(5);
    std::normal_distribution<float> gauss;
    std::vector<Complex> in(n);
    for (Complex& x : in)
        x = Complex(gauss(random), gauss(random));
    SelectionFilter pieces(62500.0, 1025), whole(62500.0, 1025);
    pieces.SetEdges(-3000.0, 3000.0);
    whole.SetEdges(-3000.0, 3000.0);
    std::vector<Complex> a(n), b(n);
    ASSERT_EQ(whole.Execute(in.data(), n, b.data()), n);
    const std::size_t lengths[] = {1, 7, 128, 3071, 3072, 5000, 333};
    std::size_t at = 0;
    for (std::size_t k = 0; at < n; ++k) {
        const std::size_t take = std::min(lengths[k % std::size(lengths)], n - at);
        ASSERT_EQ(pieces.Execute(in.data() + at, take, a.data() + at), take);
        at += take;
    }
    const std::size_t lag = whole.BlockSize();
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(a[i], b[i]) << i;
        if (i < lag) {
            ASSERT_EQ(b[i], Complex(0.0f, 0.0f)) << i;
        }
    }
    EXPECT_GT(std::abs(b[lag + 1500]), 0.0f);
}
