#pragma once

#include "engine/EngineProxy.h"
#include "engine/TessaroLists.h"

// Runs the engine's headless server; borrowed from the root.
class TessaroServerManager : public EngineProxy
{
public:
    TessaroServerManager(void* cPtr, bool cMemoryOwn) : EngineProxy(cPtr, cMemoryOwn, nullptr) {}

    // Returns when the server ends. Guarded.
    void Execute(const TessaroStringList& args);
};
