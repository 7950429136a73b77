#pragma once

#include <cstdint>

// A virtual receiver's identifier: one bit of a nine-bit mask.
enum class VrxIdentifier : std::int32_t {
    None = 0,
    Zero = 1,
    One = 2,
    Two = 4,
    Three = 8,
    Four = 16,
    Five = 32,
    Six = 64,
    Seven = 128,
    Eight = 256,
};

// Which device pane a source belongs to.
enum class DeviceIdentifier : std::int32_t { None = 0, Primary = 1, Secondary = 3 };
