/*
 * Supplies the function that makes a RadioDeviceController for a given owner. The lambda captures
 * nothing, so it can be stored and called later; each call asks the singletons for their instances
 * and returns a new controller.
 */
#include "viewmodels/DeviceDockFactory.h"

#include "controllers/AudioAgcProfilesControllerSingleton.h"
#include "controllers/DisplayRouterControllerSingleton.h"
#include "controllers/ITessaroBackendSingleton.h"
#include "controllers/ModuleControllerSingleton.h"
#include "controllers/RadioDeviceController.h"

DeviceDockFactory::ControllerFactory DeviceDockFactory::PrimaryControllerOnSingleInstances()
{
    return [](QObject* owner) -> IRadioDeviceController* {
        return new RadioDeviceController(
            ITessaroBackendSingleton::Instance(), nullptr, &DisplayRouterControllerSingleton::Instance(),
            &ModuleControllerSingleton::Instance(), &AudioAgcProfilesControllerSingleton::Instance(), owner);
    };
}
