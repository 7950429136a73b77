#include "module/IModuleController.h"
