#include "engine/IDisplayRouterController.h"
