#pragma once

class ITessaroBackend;

// The engine interface of the process: one TessaroNativeBackendImpl, made by the first call (which
// loads the engine) and kept until the process ends. Concurrent first calls wait for that one
// construction and get the same object.
class TessaroBackendSingleton
{
public:
    static ITessaroBackend* Instance();
};
