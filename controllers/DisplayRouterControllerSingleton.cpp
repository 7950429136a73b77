#include "controllers/DisplayRouterControllerSingleton.h"

DisplayRouterController& DisplayRouterControllerSingleton::Instance()
{
    // Built once, also under concurrent first reads, and kept until the process ends.
    static DisplayRouterController* const instance = new DisplayRouterController();
    return *instance;
}
