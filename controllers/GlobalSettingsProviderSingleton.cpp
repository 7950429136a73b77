#include "controllers/GlobalSettingsProviderSingleton.h"

#include "controllers/ITessaroBackendSingleton.h"

GlobalSettingsProvider& GlobalSettingsProviderSingleton::Instance()
{
    // Built once, also under concurrent first reads, and kept until the process ends.
    static GlobalSettingsProvider* const instance = new GlobalSettingsProvider(ITessaroBackendSingleton::Instance());
    return *instance;
}
