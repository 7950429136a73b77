#pragma once

#include <cstdint>
#include <string>

namespace tessaro {

// SHA-256 of `data` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& data);

} // namespace tessaro
