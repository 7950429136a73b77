/*
 * Gives engine codes as scoped enums with a fixed 32-bit type, so a static_cast to or from
 * std::int32_t keeps the number; the structs hold no data and only scope the names.
 */
#pragma once

#include <cstdint>

// Enumerations of the engine's classes, with the engine's own values.

enum class TessaroDeviceType : std::int32_t {
    IqDevice = 1,
    NetworkIqDevice = 2,
    NetworkAudioDevice = 3,
    NetworkChannelIqDevice = 4,
};

struct TessaroFftWindow
{
    enum class WindowType : std::int32_t { Sin3 = 0, Sin5 = 1, Nuttall = 2, FlatTop = 3, Blackman = 4 };
};

struct TessaroWfmDemphasisFilter
{
    // The number is the time in microseconds, with 0 for disabled.
    enum class TimeConstant : std::int32_t {
        TimeConstantDisabled = 0,
        TimeConstant50us = 50,
        TimeConstant75us = 75,
    };
};

struct TessaroAudioRoutingProcessor
{
    enum class RoutingMode : std::int32_t { Both = 0, Left = 1, Right = 2 };
};

struct TessaroRdsGroupDecoder
{
    enum class RdsUpdateType : std::int32_t { Reset = 0, PiCode = 1, Ps = 2, RadioText = 3, Pty = 4 };
};
