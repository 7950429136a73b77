#pragma once

#include <QList>
#include <cstdint>

// The colours under a spectrum trace and the colour of the trace.
class SpectrumGradient
{
public:
    struct SpectrumGradientStop
    {
        SpectrumGradientStop() = default;
        SpectrumGradientStop(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b, double stop)
            : A(a), R(r), G(g), B(b), Stop(stop)
        {
        }

        std::uint8_t A = 0;
        std::uint8_t R = 0;
        std::uint8_t G = 0;
        std::uint8_t B = 0;
        double Stop = 0.0;

        bool operator==(const SpectrumGradientStop&) const = default;
    };

    QList<SpectrumGradientStop> Stops;
    // Red in bits 24-31, green 16-23, blue 8-15, alpha 0-7.
    std::uint32_t OutlineColour = 0;

    bool operator==(const SpectrumGradient&) const = default;
};
