#pragma once

#include "controllers/ModuleController.h"

// The process's one ModuleController, built on first use and never replaced.
class ModuleControllerSingleton
{
public:
    static ModuleController& Instance();
};
