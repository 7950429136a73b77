#pragma once

#include "controllers/DisplayRouterController.h"

// The process's one DisplayRouterController, built on first use and never replaced.
class DisplayRouterControllerSingleton
{
public:
    static DisplayRouterController& Instance();
};
