#include "controllers/ModuleControllerSingleton.h"

#include "controllers/ITessaroBackendSingleton.h"

ModuleController& ModuleControllerSingleton::Instance()
{
    // Built once, also under concurrent first reads, and kept until the process ends.
    static ModuleController* const instance = new ModuleController(ITessaroBackendSingleton::Instance());
    return *instance;
}
