#pragma once

#include "controllers/GlobalSettingsProvider.h"

// The process's one GlobalSettingsProvider, built on first use and never replaced.
class GlobalSettingsProviderSingleton
{
public:
    static GlobalSettingsProvider& Instance();
};
