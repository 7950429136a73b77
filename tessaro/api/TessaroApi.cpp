#include "tessaro/api/TessaroApi.h"

#include "tessaro/BuildInfo.h"

extern "C" const char* tessaro_build_hash(void)
{
    return tessaro::BuildHash();
}
