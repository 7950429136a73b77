#include "tessaro/dsp/VectorMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace tessaro::dsp;

namespace {

// Points all round the circle, on the axes and the diagonals, at magnitudes from tiny to huge.
std::vector<Complex> Points(std::initializer_list<float> magnitudes = {1e-20f, 1e-6f, 0.5f, 1.0f, 3.0e4f, 1e20f})
{
    std::vector<Complex> points;
    for (float magnitude : magnitudes)
        for (int k = 0; k < 4096; ++k) {
            const double angle = -kPi + kTwoPi * k / 4096.0;
            points.push_back(std::polar(magnitude, static_cast<float>(angle)));
        }
    for (float x : {-1.0f, -0.0f, 0.0f, 1.0f})
        for (float y : {-1.0f, -0.0f, 0.0f, 1.0f})
            points.emplace_back(x, y);
    return points;
}

} // namespace

TEST(VectorMath, Atan2AndThePhaseStepsKeepWithinATenThousandthOfARadian)
{
    const std::vector<Complex> points = Points();
    std::vector<float> out(points.size());
    for (float gain : {1.0f, 0.25f}) {
        Atan2(points.data(), out.data(), points.size(), gain);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double expected = gain * std::atan2(points[i].imag(), points[i].real());
            // -pi and pi are the same angle; the library gives either at the negative axis.
            const double error = std::remainder(out[i] - expected, kTwoPi * gain);
            ASSERT_LT(std::abs(error), 1e-4 * gain) << points[i];
        }
    }
    // Steps: the angle from each point to the next, the first from the one before the block; at
    // magnitudes whose products stay normal numbers.
    const std::vector<Complex> steps = Points({1e-12f, 1e-3f, 1.0f, 1e4f});
    const Complex before = std::polar(1.0f, 2.0f);
    PhaseSteps(steps.data(), before, out.data(), steps.size(), 1.0f);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Complex step = steps[i] * std::conj(i == 0 ? before : steps[i - 1]);
        const double error = std::remainder(out[i] - std::atan2(step.imag(), step.real()), kTwoPi);
        ASSERT_LT(std::abs(error), 1e-4) << i;
    }
}

TEST(VectorMath, PowerInDecibelsKeepsWithinAHundredthOfADecibel)
{
    std::vector<Complex> points = Points();
    points.emplace_back(0.0f, 0.0f);
    std::vector<float> out(points.size());
    for (float scale : {1.0f, 1e-9f, 4.0f / (32768.0f * 32768.0f)}) {
        PowerDb(points.data(), out.data(), points.size(), scale);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float p = scale * std::norm(points[i]);
            if (!std::isfinite(p))
                continue;
            ASSERT_NEAR(out[i], 10.0f * std::log10(p + 1e-30f), 0.01f) << points[i] << " scale " << scale;
        }
    }
}
