/*
 * Gives callers the engine's name and version as one fixed text.
 */
#include "tessaro/core/BuildInfo.h"

namespace tessaro {

const char* BuildHash()
{
    return "tessaro-0.1.0";
}

} // namespace tessaro
