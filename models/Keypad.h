#pragma once

#include <cstdint>

// The scope of the frequency keypad's actions; never instantiated.
class Keypad
{
public:
    enum class Actions : std::int32_t { Enter = 0, Clear = 1, kHz = 2, MHz = 3, Dot = 4 };

    Keypad() = delete;
};
