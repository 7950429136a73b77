#pragma once

// The engine's flat C entry points. Every name carries the prefix "tessaro_".

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TESSARO_API __attribute__((visibility("default")))

// Identifies the engine's build.
TESSARO_API const char* tessaro_build_hash(void);

#ifdef __cplusplus
}
#endif
