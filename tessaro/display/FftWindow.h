#pragma once

#include <cstdint>
#include <vector>

namespace tessaro {

// The display windows, numbered as at the engine boundary.
enum class FftWindowType : std::int32_t { Sin3 = 0, Sin5 = 1, Nuttall = 2, FlatTop = 3, Blackman = 4 };

// Window coefficients of `length` points. An unknown type gives the Nuttall window.
std::vector<float> BuildFftWindow(FftWindowType type, std::uint32_t length);

} // namespace tessaro
