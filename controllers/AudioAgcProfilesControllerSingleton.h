#pragma once

#include "controllers/AudioAgcProfilesController.h"

// The process's one AudioAgcProfilesController, built on first use and never replaced.
class AudioAgcProfilesControllerSingleton
{
public:
    static AudioAgcProfilesController& Instance();
};
