#include "engine/TessaroBackendSingleton.h"

#include "engine/TessaroNativeBackendImpl.h"

ITessaroBackend* TessaroBackendSingleton::Instance()
{
    // Never destroyed: engine threads may still run while the process ends.
    static ITessaroBackend* const instance = new TessaroNativeBackendImpl();
    return instance;
}
