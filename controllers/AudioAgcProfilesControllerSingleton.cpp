#include "controllers/AudioAgcProfilesControllerSingleton.h"

AudioAgcProfilesController& AudioAgcProfilesControllerSingleton::Instance()
{
    // Built once, also under concurrent first reads, and kept until the process ends.
    static AudioAgcProfilesController* const instance = new AudioAgcProfilesController();
    return *instance;
}
